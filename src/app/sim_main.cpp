// quillrun-sim: the game with no window. Its commands run scenes headless at a fixed
// frame time and inspect or edit a profile.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/drive_script.h"
#include "app/profile_option.h"
#include "app/scripted_drive.h"
#include "app/sim_content_check.h"
#include "app/sim_services.h"
#include "app/sim_traffic.h"
#include "app/sim_vehicle_test.h"
#include "content/data_paths.h"
#include "content/game_content.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/profile/profile_facts.h"
#include "platform/log.h"

namespace {

// The table goes to standard output and the notes to standard error, so the output can be piped as
// plain key and value columns. A note does not change the exit code.
int ProfileShow(engine::PreferenceStore& store) {
  for (const FactRow& row : ProfileFacts::ShowAllFacts(store)) {
    std::cout << row.key << '\t' << row.value << '\n';
    if (!row.note.empty()) std::cerr << row.key << ": " << row.note << '\n';
  }
  return 0;
}

// Prints the bare value without its key, unlike show, so a shell script can capture it directly. A
// failed lookup leaves standard output empty and returns 2.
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

// Echoes the text that came back in the result, not the argument as typed. A refused key or value
// returns 2.
int ProfileSet(engine::PreferenceStore& store, const std::string& key, const std::string& value) {
  const FactResult r = ProfileFacts::SetFactFromText(store, key, value);
  if (!r.ok()) {
    std::cerr << "quillrun-sim: " << r.error << " (nothing was written)\n";
    return 2;
  }
  std::cout << key << '\t' << r.text << '\n';
  return 0;
}

// CLI11 writes straight into these fields through the options bound in main, so the object has to
// outlive the parse. The level is optional because 0 is a real lesson: a missing --level must stay
// distinct from --level 0.
struct DriveCommand {
  int map = 0;
  std::optional<int> level;
  std::optional<int> vehicle;
  bool freeride = false;
  std::optional<std::string> script;
  std::optional<double> seconds;
  bool json = false;
  bool autopilot = false;
};

// Bad input (a missing level, an unreadable or malformed script) stops with 2 before
// anything is loaded or written; a drive that cannot start stops with 1.
int Drive(const DriveCommand& d, const std::optional<std::string>& profile_path) {
  if (!d.freeride && !d.level) {
    std::cerr << "quillrun-sim drive: --level is required for a lesson (or give --freeride)\n";
    return 2;
  }
  // Without --script this default-constructed script is what the drive gets.
  app::DriveScript script;
  if (d.script) {
    std::ifstream in(*d.script, std::ios::binary);
    std::ostringstream text;
    // The insertion reads the buffer directly. An empty file therefore sets the fail bit on text
    // and not on in, so it passes the check below and reaches the parser as an empty string; a
    // file that could not be opened is caught there.
    if (in) text << in.rdbuf();
    if (!in) {
      std::cerr << "quillrun-sim drive: cannot read the script " << *d.script << '\n';
      return 2;
    }
    app::ParsedDriveScript parsed = app::ParseDriveScript(text.str(), *d.script);
    if (!parsed.ok()) {
      std::cerr << "quillrun-sim drive: " << parsed.error << '\n';
      return 2;
    }
    script = std::move(parsed.script);
  }
  // Declared before the world, so the store is destroyed after it and is there for as long as the
  // world is.
  app::OpenedProfile opened = app::OpenProfile(profile_path);
  if (!opened.store) {
    std::cerr << "quillrun-sim: " << opened.error << '\n';
    return 1;
  }
  engine::World world;
  // RunScriptedDrive expects physics installed and scenes and vehicle templates registered, so
  // both steps come before it.
  engine::InstallPhysics(world);
  const content::ContentReport content = content::RegisterGameContent(world, content::DataDir());
  // Content faults are only reported. The drive is still tried, and whether it started decides the
  // exit code.
  for (const std::string& fault : content.faults) std::cerr << "content: " << fault << '\n';

  app::DriveOptions options;
  options.map = d.map;
  // The fallback 0 is reached only in free ride, where the level is ignored; a lesson without a
  // level has already returned above.
  options.level = d.level.value_or(0);
  options.vehicle = d.vehicle;
  options.freeride = d.freeride;
  options.seconds = d.seconds;
  options.autopilot = d.autopilot;
  const app::DriveReport report = app::RunScriptedDrive(world, options, script);
  if (!report.started) {
    std::cerr << "quillrun-sim drive: " << report.error << '\n';
    return 1;
  }
  // From here the code is 0 even when the report's result is "failed": it says that the drive ran,
  // not how it went. Scripts that need the outcome read it from the report.
  if (d.json) {
    app::PrintDriveJson(report, std::cout);
  } else {
    app::PrintDriveText(report, std::cout);
  }
  return 0;
}

// The seed is held here as a signed 64-bit number, beside the 32-bit one in run, so that Traffic
// can see an out-of-range value before narrowing it. The seed inside run is overwritten and never
// read from the command line.
struct TrafficCommand {
  app::TrafficRunOptions run;
  std::int64_t seed = 1;
  bool json = false;
};

// The soak runs on a scratch profile: the detail range and the drive's choice it writes
// are no business of the player's.
int Traffic(const TrafficCommand& t) {
  // Checked before the cast below: 4294967295 is accepted, while 4294967296 would narrow to 0 and
  // quietly repeat another seed's run.
  if (t.seed < 0 || t.seed > static_cast<std::int64_t>(UINT32_MAX)) {
    std::cerr << "quillrun-sim traffic: --seed must lie in 0.." << UINT32_MAX << '\n';
    return 2;
  }
  // Level is handed the address of this local, so it must be unbound before the function returns.
  // Being declared first, the store also outlives the world.
  engine::MemoryPreferenceStore store;
  Level::UseStore(&store);
  engine::World world;
  engine::InstallPhysics(world);
  const content::ContentReport content = content::RegisterGameContent(world, content::DataDir());
  for (const std::string& fault : content.faults) std::cerr << "content: " << fault << '\n';
  app::TrafficRunOptions options = t.run;
  options.seed = static_cast<std::uint32_t>(t.seed);
  const app::TrafficRunReport report = app::RunTraffic(world, options);
  // Done before the started check so that both the failing and the normal return leave Level
  // without a pointer to the local store.
  Level::UseStore(nullptr);
  if (!report.started) {
    std::cerr << "quillrun-sim traffic: " << report.error << '\n';
    return 1;
  }
  if (t.json) {
    app::PrintTrafficJson(report, std::cout);
  } else {
    app::PrintTrafficText(report, std::cout);
  }
  return 0;
}

}  // namespace

// Declares the commands, parses, then dispatches to the one that was named. The commands tested
// before the profile is opened at the end either use no player profile or open it themselves, so
// only profile show, get and set reach that last part. A new command that manages its own profile
// belongs above it.
int main(int argc, char** argv) {
  CLI::App cli{"quillrun-sim: the driving-school game without a window"};
  cli.require_subcommand(1);
  // One variable serves the top-level --profile and the one on each subcommand that takes it, so
  // the option may stand before or after the subcommand's name.
  std::optional<std::string> profile_path;
  bool verbose = false;
  cli.add_option("--profile", profile_path, "the profile file (default: the player's profile)");
  cli.add_flag("--verbose", verbose, "log information lines too");

  CLI::App* profile = cli.add_subcommand("profile", "show, read or change stored facts");
  profile->require_subcommand(1);
  CLI::App* show = profile->add_subcommand("show", "every stored fact as key<TAB>value");
  // Shared by get and set. They cannot clash, because exactly one subcommand of profile is
  // accepted per run.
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

  CLI::App* drive = cli.add_subcommand(
      "drive", "drive a lesson or free ride headless at 0.02 s a frame, by a script");
  DriveCommand drive_cmd;
  drive->add_option("--map", drive_cmd.map, "the map id")->required();
  drive->add_option("--level", drive_cmd.level,
                    "the level of the map: 0..3 lessons, 4 the exam (not with --freeride)");
  drive->add_option("--vehicle", drive_cmd.vehicle, "the catalogue id (default: the profile's)");
  drive->add_flag("--freeride", drive_cmd.freeride, "free ride: no rules, no result");
  drive->add_option("--script", drive_cmd.script, "the steps to drive by (see below)");
  // The shortest stop time is one frame, 0.02 s.
  drive->add_option("--seconds", drive_cmd.seconds, "stop after this many seconds of the drive")
      ->check(CLI::Range(static_cast<double>(app::kDriveFrame), app::kMaxScriptSeconds));
  drive->add_flag("--json", drive_cmd.json, "print one JSON object");
  drive->add_flag("--autopilot", drive_cmd.autopilot,
                  "the autopilot drives the lesson by the rules (a script may still press controls)");
  drive->add_option("--profile", profile_path, "the profile file");
  drive->footer(
      "Without an end step or --seconds the drive runs until its result and 5 s more (at "
      "most 30 minutes).\n" +
      app::DriveScriptHelp());

  CLI::App* traffic = cli.add_subcommand(
      "traffic", "run a map's traffic round the parked player's vehicle and count its faults");
  TrafficCommand traffic_cmd;
  traffic->add_option("--map", traffic_cmd.run.map, "the map id")->required();
  traffic->add_option("--detail", traffic_cmd.run.detail, "the detail range, -1..3 (default 3)")
      ->check(CLI::Range(-1, 3));
  // These are the --seconds limits expressed in minutes, since RunTraffic multiplies by 60 again.
  // The lower one is a single frame: 0.02 / 60, about 0.00033 minutes.
  traffic->add_option("--minutes", traffic_cmd.run.minutes, "simulated minutes (default 10)")
      ->check(CLI::Range(app::kDriveFrame / 60.0, app::kMaxScriptSeconds / 60));
  traffic->add_option("--seed", traffic_cmd.seed, "the spawners' seed (default 1)");
  traffic->add_flag("--json", traffic_cmd.json, "print one JSON object");

  CLI::App* content_cmd = cli.add_subcommand("content", "look at the game's data files");
  content_cmd->require_subcommand(1);
  CLI::App* content_check = content_cmd->add_subcommand(
      "check", "validate every map file and level; print each fault as FILE: OBJECT: reason");
  std::optional<int> check_map;
  std::optional<std::string> data_dir;
  // An id outside 0..19 is refused by the parser, so the check itself never sees it.
  content_check->add_option("--map", check_map, "only the map of this id")
      ->check(CLI::Range(0, 19));
  content_check->add_option("--data-dir", data_dir,
                            "the data folder (default: $QUILLRUN_DATA_DIR or the source tree's)");

  CLI::App* services_cmd =
      cli.add_subcommand("services", "the local game services: achievements, leaderboards, saves");
  services_cmd->require_subcommand(1);
  // Filled only by load, where N is required. The other services commands pass on the 0, and
  // RunServices uses the index for load alone.
  int load_index = 0;
  // Ties each subcommand to its enum value, so a single loop after the parse can dispatch them
  // all.
  struct ServicesEntry {
    CLI::App* sub;
    app::ServicesCommand command;
  };
  // The position of load in this array matters: the line that adds N picks it by index. Add new
  // entries after it or change that index too.
  const ServicesEntry services_entries[] = {
      {services_cmd->add_subcommand("achievements", "sign in and show the achievements screen"),
       app::ServicesCommand::Achievements},
      {services_cmd->add_subcommand("leaderboards",
                                    "sign in (submitting the scores) and show every board"),
       app::ServicesCommand::Leaderboards},
      {services_cmd->add_subcommand("saves", "list the saved games, numbered for load"),
       app::ServicesCommand::Saves},
      {services_cmd->add_subcommand("save", "save the profile as a new saved game"),
       app::ServicesCommand::Save},
      {services_cmd->add_subcommand("load", "load saved game N of the list into the profile"),
       app::ServicesCommand::Load},
  };
  // Index 4 is load, the last entry above.
  services_entries[4].sub->add_option("N", load_index, "the number shown by saves")->required();
  for (const ServicesEntry& entry : services_entries)
    entry.sub->add_option("--profile", profile_path, "the profile file");

  // Asking for --help also arrives here as an exception. CLI11's exit prints the help or the error
  // and returns 0 for help, nonzero for a real parse error.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  // Must follow the parse, which fills verbose, and precede the dispatch, so that the chosen level
  // already holds while a command loads its content.
  engine::log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  // A CLI11 subcommand converts to true when it was named on the command line.
  if (*vehicle_test) return app::RunVehicleTest(vehicle_id, json);
  if (*drive) return Drive(drive_cmd, profile_path);
  // The --data-dir option affects this check alone; the drive and traffic commands ask
  // content::DataDir() themselves.
  if (*content_check) return app::RunContentCheck(data_dir.value_or(content::DataDir()), check_map);
  if (*traffic) return Traffic(traffic_cmd);
  for (const ServicesEntry& entry : services_entries)
    if (*entry.sub) return app::RunServices(entry.command, load_index, profile_path);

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
