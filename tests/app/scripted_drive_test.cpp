// Scripted drives on small scenes built here: a flat road, a day lesson on map 3 (level 2)
// with its finish 25 m ahead of the spawn, the real vehicle of the catalogue and short
// texts for the rule keys. The HUD has no controls unless a test adds one.
#include "app/scripted_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/drive_script.h"
#include "content/data_paths.h"
#include "content/game_content.h"
#include "content/vehicle_templates.h"
#include "data/test_map_folder.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "run_program.h"

namespace {

constexpr int kRoadLayer = 17;

// Every test gets its own world and in-memory profile store. SetUp only registers scene builders;
// they run when a scene is loaded, and the Gameplay builder reads hud_seatbelt and driver through
// the captured this at that moment. A test can therefore change the two flags in its body, as long
// as it does so before the drive starts.
class ScriptedDrive : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  bool hud_seatbelt = false;  // the scene brings its own seatbelt control
  bool driver = true;         // the scene has a gameplay driver

  void SetUp() override {
    // Level reaches the store through static state, so it must point at this fixture's store
    // before other Level calls. TearDown takes the pointer away again before the store member is
    // destroyed; otherwise Level would keep a dangling pointer into the next test.
    Level::UseStore(&store);
    Level::SetDeviceRange(0);
    engine::InstallPhysics(world);
    content::RegisterVehicleTemplates(
        world, content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json"));
    // These are the first lines of the messages the tests expect. The points follow on a second
    // line, so no_seatbelt appears in a report as "No seatbelt!\n-100 XP".
    world.Texts().SetTable("English", {{"no_seatbelt", "No seatbelt!"},
                                       {"seatbelt", "Seatbelt on"},
                                       {"headlights_off", "Lights off!"},
                                       {"speedlimit", "Speed limit"}});
    world.RegisterScene("Maps/Map3", [](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Map3");
      auto* map = o.AddComponent<Map>();
      map->id = "3";
      map->init_spawn = &w.CreateObject("free_spawn", &o.transform()).transform();
    });
    world.RegisterScene("Levels/Map3/Level2", [](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Level2");
      auto* r = o.AddComponent<Route>();
      r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
      r->weather = RouteWeather::Sunny;
      r->game_time = 12.0f;
      engine::GameObject& finish = w.CreateObject("finish", &o.transform());
      finish.SetTag("finish_point");
      finish.transform().SetPosition({0, 1, -25});  // forward is -z
      auto* box = finish.AddComponent<engine::BoxCollider>();
      // The box is 4 deep around z = -25, so its near face lies at z = -23 and the vehicle can
      // touch it before it has gone the full 25 m. It reaches 15 m to each side of the straight
      // line from the spawn, so a drive without steering runs into it.
      box->size = {30, 4, 4};
      box->is_trigger = true;
      r->finish_point = &finish.transform();
    });
    world.RegisterScene("Gameplay", [this](engine::World& w, engine::Scene&) {
      w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
      w.CreateObject("Popup").AddComponent<Popup>();
      engine::GameObject& ground = w.CreateObject("road");
      ground.SetLayer(kRoadLayer);
      ground.AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
      // The box is 1 high, so a centre at -0.5 puts its top face at y = 0, the height of the
      // spawn.
      ground.transform().SetPosition({0, -0.5f, 0});
      if (hud_seatbelt)
        w.CreateObject("btn_seatbelt").AddComponent<InputController>()->seatbelt = true;
      if (driver) w.CreateObject("Main").AddComponent<MainGameplay>();
    });
    // Empty on purpose: the menu button test only needs a scene of this name that can be loaded
    // and then asked for.
    world.RegisterScene("LoadGameplay", [](engine::World&, engine::Scene&) {});
  }
  void TearDown() override { Level::UseStore(nullptr); }

  // A script that does not parse is recorded as a failure here but does not stop the test, so
  // callers still check r.started. Calls within one test share the world and the store, so profile
  // values written by an earlier drive are still there for the next one.
  app::DriveReport Drive(const std::string& script, app::DriveOptions o = Lesson()) {
    const app::ParsedDriveScript parsed = app::ParseDriveScript(script, "test.txt");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return app::RunScriptedDrive(world, o, parsed.script);
  }
  static app::DriveOptions Lesson() {
    app::DriveOptions o;
    o.map = 3;
    o.level = 2;
    return o;
  }
  // Gives null when the drive did not change the key. The pointer leads into the report, so it is
  // good only while that report lives.
  static const app::ProfileChange* Change(const app::DriveReport& r, const std::string& key) {
    for (const app::ProfileChange& c : r.profile_changes)
      if (c.key == key) return &c;
    return nullptr;
  }
};

TEST_F(ScriptedDrive, PressesShowTheirMessagesWhenTheQueueShowsThem) {
  // Two presses without the seatbelt: the second message waits its 2 s in the queue.
  const app::DriveReport r = Drive(
      "1 press accelerate\n1.2 release accelerate\n1.4 press accelerate\n"
      "1.6 release accelerate\n6 end\n");
  ASSERT_TRUE(r.started) << r.error;
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_DOUBLE_EQ(r.messages[0].t, 1.0);
  EXPECT_EQ(r.messages[0].color, 0);
  EXPECT_EQ(r.messages[0].text, "No seatbelt!\n-100 XP");
  // The second press comes at 1.4, but its message has to wait until the first has had its 2 s
  // from 1.0 on. The upper bound leaves 0.06 s for the frame on which the queue moves on. The
  // points do not wait: both presses count, which gives 2 x -100 = -200.
  EXPECT_GT(r.messages[1].t, 3.0);  // more than 2 s after the first
  EXPECT_LE(r.messages[1].t, 3.06);
  EXPECT_EQ(r.messages[1].text, "No seatbelt!\n-100 XP");
  EXPECT_EQ(r.xp_points, -200);
  EXPECT_EQ(r.tot_mistakes, 2);
  EXPECT_EQ(r.result, "none");
  EXPECT_EQ(r.stop_reason, "end");
}

// Both passes must give the same messages and points, whichever control is pressed. What differs
// is the object ScriptedControl_seatbelt, which may exist only when the scene brought no seatbelt
// control. No scene here has an accelerator control, so ScriptedControl_accelerate is expected
// both times.
TEST_F(ScriptedDrive, TheScenesOwnControlIsPressedElseOneIsMadeForTheScript) {
  for (bool in_scene : {true, false}) {
    SCOPED_TRACE(in_scene ? "scene control" : "made control");
    hud_seatbelt = in_scene;
    const app::DriveReport r =
        Drive("0.5 press seatbelt\n0.5 release seatbelt\n1 press accelerate\n3 end\n");
    ASSERT_TRUE(r.started) << r.error;
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(r.messages[0].t, 0.5);
    EXPECT_EQ(r.messages[0].color, 1);
    EXPECT_EQ(r.messages[0].text, "Seatbelt on\n+250 XP");
    EXPECT_EQ(r.xp_points, 250);  // the belt is on: the accelerator costs nothing
    EXPECT_EQ(world.Find("ScriptedControl_seatbelt") != nullptr, !in_scene);
    EXPECT_NE(world.Find("ScriptedControl_accelerate"), nullptr);
  }
}

// The script has no end step, so the 4 s in the options stop the first drive. W and D are never
// released, which is why gas and steer still read 1 afterwards; the world stays loaded after the
// run, so the driver and its vehicle can be looked at directly.
TEST_F(ScriptedDrive, KeysSetAndTiltReachTheVehicle) {
  Level::SetDrivingMode(1);  // buttons: the tilt does not overwrite the keys' steering
  app::DriveOptions o = Lesson();
  o.seconds = 4;
  const app::DriveReport r = Drive(
      "0.6 press seatbelt\n0.6 release seatbelt\n0.7 key down W\n"
      "1 key down D\n2 tilt 0.4\n",
      o);
  ASSERT_TRUE(r.started) << r.error;
  MainGameplay* main = world.FindObjectOfType<MainGameplay>();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->vController->gas, 1);
  EXPECT_EQ(main->vController->steer, 1);
  EXPECT_FLOAT_EQ(world.Input().acceleration.x, 0.4f);
  EXPECT_GT(main->vehicle->distance, 3);
  // A set step overrides a key's value.
  const app::DriveReport s = Drive(
      "0.6 set gas 0.3\n0.6 set steer -0.5\n1 set brake 1\n"
      "1 set clutch 0.25\n1.5 end\n");
  ASSERT_TRUE(s.started) << s.error;
  // The second drive loads its scenes again, so the driver is looked up anew instead of using the
  // pointer from the first drive.
  main = world.FindObjectOfType<MainGameplay>();
  EXPECT_FLOAT_EQ(main->vController->gas, 0.3f);
  EXPECT_FLOAT_EQ(main->vController->brakeValue, 1);
  EXPECT_FLOAT_EQ(main->vController->clutch, 0.25f);
}

// Each case pairs a script with an optional limit. With "2 end", a limit of 1.5 stops first and
// the reason is "seconds", while a limit of 3 is never reached and the reason is "end". The empty
// script shows that a limit alone is enough.
TEST_F(ScriptedDrive, TheEarlierOfEndAndSecondsStopsTheDrive) {
  struct Case {
    std::string script;
    std::optional<double> seconds;
    double drive_seconds;
    std::string reason;
  } cases[] = {
      {"2 end\n", std::nullopt, 2.0, "end"},
      {"2 end\n", 1.5, 1.5, "seconds"},
      {"2 end\n", 3, 2.0, "end"},
      {"", 1.0, 1.0, "seconds"},
      {"7 press accelerate\n", 2.5, 2.5, "seconds"},  // steps later than the stop never run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + " / " + (c.seconds ? std::to_string(*c.seconds) : "-"));
    app::DriveOptions o = Lesson();
    o.seconds = c.seconds;
    const app::DriveReport r = Drive(c.script, o);
    ASSERT_TRUE(r.started) << r.error;
    // The tolerance is far smaller than a frame, so a drive that stops one frame early or late
    // fails here.
    EXPECT_NEAR(r.drive_seconds, c.drive_seconds, 1e-9);
    EXPECT_EQ(r.stop_reason, c.reason);
    // No script has a press before its stop: the only one is at 7 s, and that drive is over at 2.5
    // s.
    EXPECT_TRUE(r.messages.empty());
    EXPECT_GT(r.simulated_seconds, r.drive_seconds);  // the start-up is simulated too
  }
}

// The profile starts with 100 XP and with level 2 of map 3 at 1, so the changes can be told from
// the starting values. The keys end in map and level: the win takes levelinfo32 from 1 to 2 and
// gives the next lesson, levelinfo33, the value 1. The total becomes 100 + 2000 = 2100.
TEST_F(ScriptedDrive, AWonLessonReportsItsMedalAndWhatItWroteToTheProfile) {
  Level::SetTotalXP(100);
  Level::SetLevelInfo(3, 2, 1);
  // No end and no seconds: the drive runs to its result and 5 s more.
  const app::DriveReport r =
      Drive("0.5 press seatbelt\n0.5 release seatbelt\n1 press accelerate\n");
  ASSERT_TRUE(r.started) << r.error;
  ASSERT_EQ(r.result, "won");
  EXPECT_EQ(r.stop_reason, "result");
  EXPECT_EQ(r.xp_points, 250 + 250 + 1500);  // seatbelt, finish, win
  // The medal is compared with the game's own table, so its limits are not repeated here. The next
  // check is needed as well, since two zeros would also be equal.
  EXPECT_EQ(r.medal, LevelsInfo::MedalFor(r.xp_points, 3, 2));
  EXPECT_GT(r.medal, 0);
  EXPECT_LT(r.drive_seconds, 60);
  struct Expected {
    const char* key;
    engine::PrefValue value;
  } expected[] = {{"xppoints", 100 + r.xp_points},
                  {"levelinfo32", 2},
                  {"levelinfo33", 1},
                  {"levelstars32", r.medal},
                  {"totaljobsdone", 1}};
  for (const Expected& e : expected) {
    const app::ProfileChange* c = Change(r, e.key);
    ASSERT_NE(c, nullptr) << e.key;
    ASSERT_TRUE(c->value.has_value()) << e.key;
    EXPECT_EQ(*c->value, e.value) << e.key;
  }
  // The choice the runner wrote before the drive is not a change of the drive.
  EXPECT_EQ(Change(r, "map"), nullptr);
  EXPECT_EQ(Level::GetMap(), 3);
}

// The seatbelt stays off, so each press of the accelerator costs 100 and the fifth brings the
// drive to -500, where the lesson fails. The loss stays in the report: the 4000 XP in the profile
// are not reduced.
TEST_F(ScriptedDrive, AFailedLessonAtMinus500ChangesNothing) {
  Level::SetTotalXP(4000);
  std::string script;
  // Presses fall at 1.0, 1.5, 2.0, 2.5 and 3.0, each released 0.2 s later so that the next one
  // counts as new. The fail therefore comes at about 3 s, and 5 s more would end the drive at
  // about 8 s, before the fifth message can appear at about 9 s.
  for (int i = 0; i < 5; ++i)
    script += std::to_string(1 + i * 0.5) + " press accelerate\n" + std::to_string(1.2 + i * 0.5) +
              " release accelerate\n";
  const app::DriveReport r = Drive(script);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.result, "failed");
  EXPECT_EQ(r.medal, 0);
  EXPECT_EQ(r.xp_points, -500);
  // The drive goes on past the result until the queued messages are shown: five red ones
  // 2 s apart need 8 s after the first, more than the 5 s after the result alone.
  EXPECT_EQ(r.messages.size(), 5u);
  EXPECT_EQ(r.tot_mistakes, 5);
  EXPECT_TRUE(r.profile_changes.empty());
  EXPECT_EQ(Level::GetTotalXP(), 4000);
}

// Escape is released at 1.1 so that the key down at 3 is a new press and ends the pause. If the
// script ran on game time, that second press would never come, because game time stands still from
// 1 to 3.
TEST_F(ScriptedDrive, PausingDoesNotHoldTheScriptBack) {
  // Escape pauses (game time stops) and unpauses: the script's clock counts frames.
  const app::DriveReport r =
      Drive("1 key down Escape\n1.1 key up Escape\n3 key down Escape\n4 end\n");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.stop_reason, "end");
  EXPECT_NEAR(r.drive_seconds, 4, 1e-9);
  EXPECT_FALSE(MainGameplay::paused);
  // The world clock loses the 2 s of the pause, while simulated_seconds goes on counting. The
  // bound of 1.5 leaves half a second of room.
  EXPECT_LT(world.clock().Time(), r.simulated_seconds - 1.5);  // about 2 s frozen
}

// The end step at 30 s is far beyond the expected stop, so a run that failed to notice the scene
// change would show up in both the reason and the time.
TEST_F(ScriptedDrive, LeavingTheDriveByTheMenuButtonStopsTheRun) {
  const app::DriveReport r = Drive("1 press main_menu\n1 release main_menu\n30 end\n");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.stop_reason, "left the drive");
  EXPECT_LT(r.drive_seconds, 5);  // the fade takes a second
  EXPECT_TRUE(world.IsSceneLoaded("LoadGameplay"));
}

// Map 5 is not used by any case, so finding it unchanged shows that a refused drive leaves the
// player's choice as it was. The fixture registers only Map3 and its Level2, which makes map 7 and
// level 1 missing, and 999 is not in the catalogue.
TEST_F(ScriptedDrive, MissingContentIsNamedAndTheProfileIsLeftAlone) {
  Level::SetMap(5);
  Level::SetVehicle(0);
  struct Case {
    int map, level;
    std::optional<int> vehicle;
    std::string error;
  } cases[] = {
      {7, 0, std::nullopt, "there is no map 7 (no scene \"Maps/Map7\")"},
      {3, 1, std::nullopt, "map 3 has no level 1 (no scene \"Levels/Map3/Level1\")"},
      {3, 2, 999, "there is no vehicle 999"},
  };
  for (const Case& c : cases) {
    app::DriveOptions o;
    o.map = c.map;
    o.level = c.level;
    o.vehicle = c.vehicle;
    const app::DriveReport r = app::RunScriptedDrive(world, o, {});
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(Level::GetMap(), 5);
  }
  // Free ride needs no level scene.
  app::DriveOptions free;
  free.map = 3;
  // The same missing level that was refused as a lesson above; with freeride set the drive must
  // start all the same.
  free.level = 1;
  free.freeride = true;
  free.seconds = 1;
  const app::DriveReport r = app::RunScriptedDrive(world, free, {});
  EXPECT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.result, "none");
  // This is static and outlives the fixture, so it is put back for tests that run later in the
  // same process.
  Level::freeride = 0;
}

// Map 5 and vehicle 0 differ from the requested map 3 and vehicle 1. With equal values the last
// two checks would pass even if nothing were put back.
TEST_F(ScriptedDrive, AStartThatNeverRunsGivesUpAndPutsTheProfileBack) {
  driver = false;  // a gameplay scene without its driver never sets go
  Level::SetMap(5);
  Level::SetVehicle(0);
  app::DriveOptions o = Lesson();
  o.vehicle = 1;
  const app::DriveReport r = app::RunScriptedDrive(world, o, {});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, "the drive did not start within 10 s of game time (the log says why)");
  // The allowance of 0.05 s covers the frame on which the 10 s limit is noticed.
  EXPECT_NEAR(r.simulated_seconds, 10, 0.05);
  EXPECT_EQ(Level::GetMap(), 5);
  EXPECT_EQ(Level::GetVehicle(), 0);
}

// The key sets are compared for equality, not just searched, so adding, renaming or dropping a key
// in the JSON fails here and readers of that output must be thought of. The drive is a won lesson,
// so messages and profile changes both have content to check.
TEST_F(ScriptedDrive, TheJsonHasExactlyTheListedKeys) {
  const app::DriveReport r =
      Drive("0.5 press seatbelt\n0.5 release seatbelt\n1 press accelerate\n");
  ASSERT_TRUE(r.started) << r.error;
  std::ostringstream out;
  app::PrintDriveJson(r, out);
  const nlohmann::json j = nlohmann::json::parse(out.str());
  std::set<std::string> keys;
  for (const auto& item : j.items()) keys.insert(item.key());
  EXPECT_EQ(keys, (std::set<std::string>{"messages", "xp_points", "tot_mistakes", "result", "medal",
                                         "profile_changes", "sim_speed"}));
  ASSERT_TRUE(j["messages"].is_array());
  ASSERT_FALSE(j["messages"].empty());
  for (const auto& m : j["messages"]) {
    std::set<std::string> mk;
    for (const auto& item : m.items()) mk.insert(item.key());
    EXPECT_EQ(mk, (std::set<std::string>{"t", "color", "text"}));
  }
  EXPECT_EQ(j["messages"][0]["t"], 0.5);
  EXPECT_EQ(j["messages"][0]["color"], 1);
  EXPECT_EQ(j["messages"][0]["text"], "Seatbelt on\n+250 XP");
  EXPECT_EQ(j["xp_points"], r.xp_points);
  EXPECT_EQ(j["tot_mistakes"], 0);
  EXPECT_EQ(j["result"], "won");
  EXPECT_EQ(j["medal"], r.medal);
  EXPECT_EQ(j["profile_changes"]["levelinfo32"], 2);
  EXPECT_TRUE(j["sim_speed"].is_number());
  EXPECT_GT(j["sim_speed"].get<double>(), 0);

  std::ostringstream text;
  app::PrintDriveText(r, text);
  // The text form puts each message on one line: the line break inside "Seatbelt on\n+250 XP"
  // becomes a space, and colour 1 is written as green.
  for (const char* part : {"    0.50 s  green  Seatbelt on +250 XP\n", "result: won\n",
                           "profile changes:\n", "  levelinfo32 = 2\n"})
    EXPECT_NE(text.str().find(part), std::string::npos) << part << "\n" << text.str();
}

// quillrun-sim drive, run as a player or a content check would run it.
namespace cli {

const std::string kSim = QUILLRUN_SIM_PATH;

// The stream is a temporary, so it is flushed and closed at the end of the statement, before a
// child process reads the file.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Exit code 2 stands for a bad command line or script, 1 for content that does not exist. The
// misspelt flag is on the script's third line, since the comment line counts too, and the message
// must name that line.
TEST(SimDrive, BadInputStopsBeforeTheDriveAndTouchesNoProfile) {
  TempDir dir;
  const std::string profile = dir.File("p.db");
  const std::string script = dir.File("lesson.txt");
  WriteFile(script, "# the first lesson\n0.5 press seatbelt\n1 press accelerat\n9 end\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  } cases[] = {
      {{"--map", "0", "--level", "1", "--script", script},
       2,
       script + ":3: unknown control flag 'accelerat'"},
      {{"--map", "0", "--level", "1", "--script", dir.File("missing.txt")},
       2,
       "cannot read the script " + dir.File("missing.txt")},
      {{"--map", "0"}, 2, "--level is required for a lesson"},
      {{"--map", "77", "--level", "0"}, 1, "there is no map 77 (no scene \"Maps/Map77\")"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"drive", "--profile", profile};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.message);
    const ProgramResult r = RunProgram(kSim, args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Map 77 exits with 1 and is left out of this check, so nothing is required of the profile
    // file in that case.
    if (c.exit_code == 2) {
      EXPECT_FALSE(std::filesystem::exists(profile));  // checked before the profile opened
    }
  }
}

TEST(SimDrive, ARealLessonDrivenByScriptReportsAsJson) {
  const test_data::TestMapDataDir data;
  {
    // Looks at the content in this process first, in a world that is gone again before the child
    // starts. Without map 0 or a Gameplay scene the test is skipped instead of failed.
    engine::World world;
    const content::ContentReport content = content::RegisterGameContent(world, data.path());
    if (std::find(content.maps.begin(), content.maps.end(), 0) == content.maps.end() ||
        !world.HasSceneBuilder("Gameplay"))
      GTEST_SKIP() << "the game content has no map 0 or no \"Gameplay\" scene yet";
  }
  TempDir dir;
  const std::string script = dir.File("lesson.txt");
  // A short pull-away and a stop: nothing on the map can end the drive in that time.
  WriteFile(script,
            "0.5 press seatbelt\n0.5 release seatbelt\n1 press accelerate\n3 release accelerate\n"
            "3 press brake\n8 end\n");
  const ProgramResult r = RunProgram(kSim, {"drive", "--map", "0", "--level", "1", "--script",
                                            script, "--json", "--profile", dir.File("p.db")},
                                     {{"QUILLRUN_DATA_DIR", data.path()}});
  // Parsing throws on text that is not JSON, so a failed run has to stop here, where its stderr is
  // shown.
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_TRUE(j["messages"].is_array());
  // Other messages may come on a real map, so any one that fits is enough. Its time may be later
  // than the press at 0.5, because it may have to wait in the queue.
  bool belt = false;
  for (const auto& m : j["messages"])
    belt = belt || (m["t"].get<double>() >= 0.5 && m["color"] == 1 &&
                    m["text"].get<std::string>().find("+250 XP") != std::string::npos);
  EXPECT_TRUE(belt) << r.out;
  EXPECT_TRUE(j["xp_points"].is_number_integer());
  EXPECT_TRUE(j["tot_mistakes"].is_number_integer());
  EXPECT_EQ(j["result"], "none");
  EXPECT_EQ(j["medal"], 0);
  EXPECT_TRUE(j["profile_changes"].is_object());
  EXPECT_GT(j["sim_speed"].get<double>(), 1);
}

// No script and no time limit are given, so the autopilot has to bring the drive to its result by
// itself. The win must also reach the profile: levelinfo04 is map 0, level 4, and 2 is the value
// of a won lesson.
TEST(SimDrive, TheAutopilotWinsTheExamOfTheTestMap) {
  const test_data::TestMapDataDir data;
  {
    engine::World world;
    const content::ContentReport content = content::RegisterGameContent(world, data.path());
    if (std::find(content.maps.begin(), content.maps.end(), 0) == content.maps.end() ||
        !world.HasSceneBuilder("Gameplay"))
      GTEST_SKIP() << "the game content has no map 0 or no \"Gameplay\" scene yet";
  }
  TempDir dir;
  const ProgramResult r = RunProgram(kSim, {"drive", "--map", "0", "--level", "4", "--autopilot",
                                            "--json", "--profile", dir.File("p.db")},
                                     {{"QUILLRUN_DATA_DIR", data.path()}});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["result"], "won") << r.out;
  EXPECT_EQ(j["tot_mistakes"], 0) << r.out;
  EXPECT_GE(j["medal"].get<int>(), 1) << r.out;
  EXPECT_EQ(j["profile_changes"]["levelinfo04"], 2) << r.out;
}

}  // namespace cli

}  // namespace
