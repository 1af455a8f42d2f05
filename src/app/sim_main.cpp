// quillrun-sim: the game with no window. Its commands run scenes headless at a fixed
// frame time and inspect or edit a profile.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "app/profile_option.h"
#include "app/sim_vehicle_test.h"
#include "game/profile/level.h"
#include "game/profile/profile_facts.h"
#include "platform/log.h"

namespace {

int ProfileShow(engine::PreferenceStore& store) {
  for (const FactRow& row : ProfileFacts::ShowAllFacts(store)) {
    std::cout << row.key << '\t' << row.value << '\n';
    if (!row.note.empty()) std::cerr << row.key << ": " << row.note << '\n';
  }
  return 0;
}

int ProfileGet(engine::PreferenceStore& store, const std::string& key) {
  const FactResult r = ProfileFacts::GetFactText(store, key);
  if (!r.ok()) {
    std::cerr << "quillrun-sim: " << r.error << '\n';
    return 2;
  }
  std::cout << r.text << '\n';
  if (!r.note.empty()) std::cerr << key << ": " << r.note << '\n';
  return 0;
}

int ProfileSet(engine::PreferenceStore& store, const std::string& key, const std::string& value) {
  const FactResult r = ProfileFacts::SetFactFromText(store, key, value);
  if (!r.ok()) {
    std::cerr << "quillrun-sim: " << r.error << " (nothing was written)\n";
    return 2;
  }
  std::cout << key << '\t' << r.text << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"quillrun-sim: the driving-school game without a window"};
  cli.require_subcommand(1);
  std::optional<std::string> profile_path;
  bool verbose = false;
  cli.add_option("--profile", profile_path, "the profile file (default: the player's profile)");
  cli.add_flag("--verbose", verbose, "log information lines too");

  CLI::App* profile = cli.add_subcommand("profile", "show, read or change stored facts");
  profile->require_subcommand(1);
  CLI::App* show = profile->add_subcommand("show", "every stored fact as key<TAB>value");
  std::string key, value;
  CLI::App* get = profile->add_subcommand("get", "one stored fact");
  get->add_option("KEY", key, "the stored key, e.g. vehiclepaint12")->required();
  CLI::App* set = profile->add_subcommand("set", "change one stored fact");
  set->add_option("KEY", key, "the stored key, e.g. levelinfo32")->required();
  set->add_option("VALUE", value, "the new value")->required();
  for (CLI::App* sub : {show, get, set})
    sub->add_option("--profile", profile_path, "the profile file");

  CLI::App* vehicle_test = cli.add_subcommand(
      "vehicle-test", "drive a vehicle on the flat test track: 0-100, top speed, braking, gears");
  int vehicle_id = 0;
  bool json = false;
  vehicle_test->add_option("--vehicle", vehicle_id, "the catalogue id")->required();
  vehicle_test->add_flag("--json", json, "print one JSON object");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  engine::log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  if (*vehicle_test) return app::RunVehicleTest(vehicle_id, json);

  app::OpenedProfile opened = app::OpenProfile(profile_path);
  if (!opened.store) {
    std::cerr << "quillrun-sim: " << opened.error << '\n';
    return 1;
  }
  if (*show) return ProfileShow(*opened.store);
  if (*get) return ProfileGet(*opened.store, key);
  if (*set) return ProfileSet(*opened.store, key, value);
  return 2;
}
