// quillrun: the desktop game. This build has no game window yet, so it starts the
// headless demo: it opens the player's profile, shows where the player stands on every
// map, and drives the chosen vehicle on the test track for a few game seconds.
#include <CLI/CLI.hpp>

#include <chrono>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>

#include "app/demo_drive.h"
#include "app/profile_option.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/services/startup_hooks.h"
#include "platform/log.h"

namespace {

const char* kMedals[] = {"-", "bronze", "silver", "gold"};
const char* kStates[] = {"locked", "open", "passed"};

void ShowProgress() {
  std::cout << "Player level " << Level::GetLevel() << ", " << Level::GetTotalXP() << " XP, "
            << Level::GetMoney() << " coins, " << Level::GetTotalJobsDone() << " lessons won\n\n";
  for (int map = 0; map < LevelsInfo::k_map_count; ++map) {
    std::cout << std::setw(3) << map << "  " << std::left << std::setw(16)
              << LevelsInfo::MapName(map) << std::right;
    for (int level = 0; level < LevelsInfo::k_level_count; ++level) {
      const int state = Level::GetLevelInfo(map, level);
      const int stars = Level::GetLevelStars(map, level);
      std::cout << "  " << (level == LevelsInfo::k_exam_level ? "exam" : "L" + std::to_string(level + 1))
                << ":" << (state >= 0 && state <= 2 ? kStates[state] : "?");
      if (stars > 0 && stars <= 3) std::cout << "/" << kMedals[stars];
    }
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"quillrun: the driving-school game"};
  std::optional<std::string> profile_path;
  float seconds = 12.0f;
  cli.add_option("--profile", profile_path, "the profile file (default: the player's profile)");
  cli.add_option("--seconds", seconds, "game seconds the headless demo runs")
      ->check(CLI::Range(0.0f, 3600.0f));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }

  app::OpenedProfile opened = app::OpenProfile(profile_path);
  if (!opened.store) {
    std::cerr << "quillrun: " << opened.error << '\n';
    return 1;
  }
  engine::log::OpenFile(app::DataFolderOf(opened.path) + "/quillrun.log");
  std::cout << "quillrun: this build has no game window yet; running the headless demo.\n"
            << "profile: " << opened.path << "\n\n";
  ShowProgress();

  // Start-up order: the world, then the services and the persistent event raiser, then
  // the first scene.
  // Start-up order: the services and the persistent event raiser, then the drive.
  Tandrel::StartupHooks::RunOnce();
  std::cout << '\n';
  const auto start = std::chrono::steady_clock::now();
  if (!app::RunDemoDrive(Level::GetVehicle(), seconds, std::cout)) return 1;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << std::fixed << std::setprecision(3) << "ran " << seconds
            << " game seconds in " << wall << " s of real time\n";
  return 0;
}
