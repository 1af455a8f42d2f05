/*
 * Runs one game-services command by going through the same wrapper the game uses. The profile is
 * opened first, then a local provider on that profile's path, and the provider is plugged into the
 * wrapper singleton. Results are read back from what a player would see: the lines of an on-screen
 * list, or the title of the last dialog. Before returning, the wrapper and Level are detached from
 * the objects that die with the call.
 */
#include "app/sim_services.h"

#include <iostream>
#include <memory>
#include <span>

#include "app/profile_option.h"
#include "engine/services/local_game_services.h"
#include "game/profile/level.h"
#include "game/services/game_services_wrapper.h"
#include "game/services/gpgs_ids.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace app {
namespace {

// Copies the ids and names into strings the provider's options own.
std::vector<engine::NamedId> Names(std::span<const Tandrel::GPGSName> names) {
  std::vector<engine::NamedId> out;
  for (const Tandrel::GPGSName& n : names) out.push_back({std::string(n.id), std::string(n.name)});
  return out;
}

// Reads the list back from the world after the wrapper has shown it. When the object or its
// TextList is missing, nothing is printed.
void PrintList(engine::World& world, const char* list_name) {
  engine::GameObject* object = world.Find(list_name);
  auto* list = object != nullptr ? object->GetComponent<engine::TextList>() : nullptr;
  if (list == nullptr) return;
  for (const std::string& line : list->Lines()) std::cout << line << '\n';
}

// The save and load paths take their exit code from this: only a newest dialog with the expected
// title counts as success, and no dialog at all counts as failure.
bool LastDialogIs(const engine::LocalGameServices& services, const char* title) {
  return !services.Dialogs().empty() && services.Dialogs().back().first == title;
}

// Acts as a player would: opens the selection, clicks a slot, then looks at the dialog. The index
// counts from 1 as in the saves listing, so with two saved games 0 and 3 return 2, and 2 clicks
// SavedGamesSlot2.
int Load(engine::World& world, engine::LocalGameServices& services,
         Tandrel::GameServicesWrapper& wrapper, int index) {
  const std::size_t count = services.Snapshots().size();
  // The test for less than 1 comes first, so a negative index is never cast to a huge unsigned
  // number.
  if (index < 1 || static_cast<std::size_t>(index) > count) {
    std::cerr << "quillrun-sim services load: there is no saved game " << index << "; there "
              << (count == 1 ? "is " : "are ") << count << " (see quillrun-sim services saves)\n";
    return 2;
  }
  wrapper.ShowCloudSaveUI();
  if (!services.SelectionOpen()) {
    std::cerr << "quillrun-sim services load: the saved games did not open\n";
    return 1;
  }
  if (!world.Ui().Click("SavedGamesSlot" + std::to_string(index))) return 1;
  return LastDialogIs(services, "Load game") ? 0 : 1;
}

}  // namespace

int RunServices(ServicesCommand command, int load_index,
                const std::optional<std::string>& profile_path) {
  OpenedProfile opened = OpenProfile(profile_path);
  if (!opened.store) {
    std::cerr << "quillrun-sim: " << opened.error << '\n';
    return 1;
  }
  engine::World world;
  engine::LocalGameServicesOptions options;
  options.profile_path = opened.path;
  options.achievements = Names(Tandrel::kGPGSAchievements);
  options.leaderboards = Names(Tandrel::kGPGSLeaderboards);
  std::string error;
  std::unique_ptr<engine::LocalGameServices> services =
      engine::LocalGameServices::Open(world, options, error);
  if (!services) {
    std::cerr << "quillrun-sim services: " << error << '\n';
    return 1;
  }
  // Prints each dialog as it is raised, which is why save and load print no success message of
  // their own.
  services->on_dialog = [](const std::string& title, const std::string& text) {
    std::cout << title << ": " << text << '\n';
  };
  Tandrel::GameServicesWrapper& wrapper = Tandrel::GameServicesWrapper::Instance();
  wrapper.UseProvider(services.get());

  int code = 0;
  switch (command) {
    case ServicesCommand::Achievements:
      wrapper.ShowAchievements();
      PrintList(world, "AchievementsList");
      break;
    case ServicesCommand::Leaderboards:
      wrapper.ShowLeaderboards();
      PrintList(world, "LeaderboardsList");
      break;
    case ServicesCommand::Saves: {
      wrapper.Login();
      int n = 0;
      for (const engine::SnapshotListing& s : services->Snapshots()) {
        // The number is advanced before the unreadable check, so a broken save keeps its place. If
        // the second of three is unreadable, the third is still listed as 3, the number load
        // expects.
        std::cout << ++n << '\t' << s.metadata.title;
        if (!s.problem.empty()) {
          std::cout << "\tunreadable: " << s.problem << '\n';
          continue;
        }
        std::cout << '\t' << s.metadata.description << "\tplayed " << s.metadata.played_time_ms
                  << " ms\tprogress " << s.metadata.progress_value << '\t'
                  << s.metadata.cover_image_uri << '\n';
      }
      if (n == 0) std::cout << "no saved games in " << services->SavesFolder() << '\n';
      break;
    }
    case ServicesCommand::Save:
      wrapper.CloudSave();
      code = LastDialogIs(*services, "Save game") ? 0 : 1;
      break;
    case ServicesCommand::Load:
      wrapper.Login();
      code = Load(world, *services, wrapper, load_index);
      break;
  }
  // The wrapper is a singleton and outlives this call, while services is destroyed on return, so
  // its raw pointer has to be dropped here. Level is unbound for the same reason, as the opened
  // store goes too. A new case should break to this point rather than return.
  wrapper.UseProvider(nullptr);
  Level::UseStore(nullptr);
  return code;
}

}  // namespace app
