// The drive's start-up on small scenes built in the test: what is loaded for each kind of
// drive, where the vehicle appears, what the detail range and the weather set, and the
// way back to the menu.
#include <gtest/gtest.h>

#include "content/data_paths.h"
#include "content/vehicle_templates.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

// Runs the real start-up on scenes built in code. SetUp registers builders for the scenes, Start
// loads the gameplay scene and ticks the world, and the tests then read main for the state of the
// drive and built for the scenes that were loaded. Settings must be written before Start, because
// start-up picks the map, level, weather and vehicle from them.
class DriveStart : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  // Each builder that counts here adds its scene name when it runs, not when it is registered, so
  // a name in this list means the scene was really loaded.
  std::vector<std::string> built;
  // Filled in by the Gameplay builder, so it is null until Start has loaded that scene.
  MainGameplay* main = nullptr;

  // The Level fields are static and would carry over from an earlier test, so the ones used here
  // are set again each time. The store goes in first so that the settings written after it land in
  // memory.
  void SetUp() override {
    Level::UseStore(&store);
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::route = 2;
    Level::map_id = 0;
    Level::loadGame = 1;
    Level::SetMap(3);
    Level::SetDeviceRange(1);
    engine::InstallPhysics(world);
    content::RegisterVehicleTemplates(
        world, content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json"));
    // Two maps are registered so that the multiplayer test can tell the room's map 5 from the
    // profile's map 3.
    for (int m : {3, 5}) RegisterMap(m);
    // Matches route 2 on map 3. The spawn at x 10 and z 20, the rain and the hour 20 are the
    // values the lesson test looks for later.
    RegisterLevel(3, "Level2", {10, 0, 20}, RouteWeather::Rainy, 20.0f);
    // Map 3 gets a multiplayer level as well, so choosing the wrong map would load real scenes and
    // show up in built instead of ending as a missing scene.
    RegisterLevel(3, "Level_Mp", {0, 0, 0}, RouteWeather::Sunny, 12.0f);
    RegisterLevel(5, "Level_Mp", {-30, 0, 40}, RouteWeather::Sunny, 12.0f);
    world.RegisterScene("Map3_B", [this](engine::World&, engine::Scene&) { built.push_back("Map3_B"); });
    world.RegisterScene("LoadGameplay", [this](engine::World&, engine::Scene&) { built.push_back("LoadGameplay"); });
    world.RegisterScene("Gameplay", [this](engine::World& w, engine::Scene&) {
      built.push_back("Gameplay");
      w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
      w.CreateObject("Popup").AddComponent<Popup>();
      engine::GameObject& ground = w.CreateObject("ground");
      // Wheel rays miss very large boxes in Bullet; real maps use meshes.
      ground.AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
      // The box is 1 high and centred at -0.5, which puts its top face at y = 0, the same height
      // as the spawns.
      ground.transform().SetPosition({0, -0.5f, 0});
      main = w.CreateObject("Main").AddComponent<MainGameplay>();
    });
  }
  // Level holds a bare pointer to the fixture's store, so it has to be cleared before the fixture
  // is destroyed.
  void TearDown() override { Level::UseStore(nullptr); }

  void RegisterMap(int m) {
    world.RegisterScene("Maps/Map" + std::to_string(m), [this, m](engine::World& w, engine::Scene&) {
      built.push_back("Maps/Map" + std::to_string(m));
      engine::GameObject& o = w.CreateObject("Map" + std::to_string(m));
      auto* map = o.AddComponent<Map>();
      map->id = std::to_string(m);
      map->init_spawn = &w.CreateObject("free_spawn", &o.transform()).transform();
      // Far from every level's spawn, so the vehicle's position alone shows which spawn was used.
      map->init_spawn->SetPosition({100, 0, 100});
      map->Water_Puddles = &w.CreateObject("puddles", &o.transform());
    });
  }
  void RegisterLevel(int m, const std::string& level, engine::Vec3 spawn, RouteWeather weather,
                     float hour) {
    const std::string scene = "Levels/Map" + std::to_string(m) + "/" + level;
    // Captures the arguments by value because the builder runs at load time, long after this
    // function has returned.
    world.RegisterScene(scene, [=, this](engine::World& w, engine::Scene&) {
      built.push_back(scene);
      engine::GameObject& o = w.CreateObject(level);
      auto* r = o.AddComponent<Route>();
      r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
      r->init_spawn->SetPosition(spawn);
      // A quarter turn gives the heading a value that an ignored rotation would not produce.
      r->init_spawn->SetRotation(engine::Quat::Euler(0, 90, 0));
      r->mp_start_points = {r->init_spawn};
      r->weather = weather;
      r->game_time = hour;
      r->finish_point = &w.CreateObject("finish", &o.transform()).transform();
    });
  }
  // Loads the gameplay scene and runs until the drive has started (or `frames` ran out).
  void Start(int frames = 40) {
    world.LoadScene("Gameplay");
    // Stops at the first tick on which go is set, so time-based tests count from that moment.
    // Forty frames of 0.02 s allow 0.8 s of game time; a start that fails uses them all and
    // returns quietly, so the test has to check go itself.
    for (int i = 0; i < frames && !(main && main->go); ++i) world.Tick(0.02f);
  }
  // Compares whole names, so a level has to be given with its path, such as "Levels/Map3/Level2".
  bool Built(const std::string& name) const {
    return std::find(built.begin(), built.end(), name) != built.end();
  }
};

TEST_F(DriveStart, ALessonLoadsItsMapAndLevelAndSpawnsAboveTheLevelsSpawn) {
  Start();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(Built("Maps/Map3"));
  EXPECT_TRUE(Built("Levels/Map3/Level2"));
  EXPECT_TRUE(Built("Map3_B"));  // detail range above low
  ASSERT_NE(main->vehicle, nullptr);
  EXPECT_TRUE(main->go);
  EXPECT_TRUE(MainGameplay::global_go);
  EXPECT_EQ(MainGameplay::map_id, 3);
  const engine::Vec3 p = main->vehicle->transform().Position();
  EXPECT_NEAR(p.x, 10, 0.05);
  EXPECT_NEAR(p.z, 20, 0.05);
  EXPECT_GT(p.y, 1.0f);  // raised by 1.5 above the spawn, still falling onto the ground
  EXPECT_NEAR(main->vehicle->Heading(), 90, 0.5);
  EXPECT_EQ(main->vehicle->main, main);
  // The level's weather and hour, and what the detail range sets.
  ASSERT_NE(main->weather_sky, nullptr);
  EXPECT_TRUE(main->IsRaining());
  EXPECT_TRUE(main->IsNight());
  EXPECT_TRUE(main->map->Water_Puddles->ActiveSelf());
  // The physics step depends on the detail range: 0.027 s at range 1 here, against 0.03 s at range
  // 0 in the free-ride test.
  EXPECT_FLOAT_EQ(world.clock().FixedDeltaTime(), 0.027f);
  EXPECT_EQ(main->curr_speed_limit, 50);
  EXPECT_FALSE(main->sport_mode);  // every drive starts in normal mode
  // Normal mode leaves the engine three quarters of its initial power, so this also confirms that
  // sport mode is off in the drivetrain and not just in the flag.
  EXPECT_FLOAT_EQ(main->vController->drivetrain.max_power, main->init_hp * 0.75f);
}

TEST_F(DriveStart, FreeRideLoadsNoLevelAndTakesWeatherAndHourFromTheProfile) {
  Level::freeride = 1;
  Level::SetWeather(2);  // stored fog
  Level::SetGameTime(9.5f);
  // The lowest range leaves out the Map3_B scene. The puddle check below covers the low range and
  // the dry weather together, since both hold in this drive.
  Level::SetDeviceRange(0);
  Start();
  EXPECT_FALSE(Built("Levels/Map3/Level2"));
  EXPECT_FALSE(Built("Map3_B"));
  // A route exists even though no level scene was loaded. It carries the stored weather but has no
  // finish and no GPS points.
  ASSERT_NE(main->route, nullptr);
  EXPECT_EQ(main->route->weather, RouteWeather::Foggy);
  EXPECT_EQ(main->route->finish_point, nullptr);
  EXPECT_TRUE(main->route->gps_points.empty());
  EXPECT_FLOAT_EQ(main->weather_sky->current_hour, 9.5f);
  EXPECT_FALSE(main->IsNight());
  EXPECT_FALSE(main->map->Water_Puddles->ActiveSelf());
  EXPECT_NEAR(main->vehicle->transform().Position().x, 100, 0.05);  // the map's free-ride spawn
  EXPECT_FLOAT_EQ(world.clock().FixedDeltaTime(), 0.03f);
}

TEST_F(DriveStart, AMultiplayerDriveLoadsTheRoomsMapNotTheProfiles) {
  Level::multiplayer = 1;
  // The profile still says map 3 from SetUp, so the two sources disagree and the loaded scenes
  // show which one won.
  Level::map_id = 5;
  Level::mp_mode = 0;
  Start();
  EXPECT_TRUE(Built("Maps/Map5"));
  EXPECT_FALSE(Built("Maps/Map3"));
  EXPECT_TRUE(Built("Levels/Map5/Level_Mp"));
  EXPECT_EQ(MainGameplay::map_id, 5);
  EXPECT_NEAR(main->vehicle->transform().Position().x, -30, 0.05);
  // The level does provide a finish point, unlike free ride on one's own; in mode 0 it is present
  // but switched off.
  EXPECT_FALSE(main->route->finish_point->game_object().ActiveSelf());  // free-ride room
}

TEST_F(DriveStart, AStoredVehicleThatDoesNotExistFallsBackToTheFirst) {
  Level::SetVehicle(250);
  // Has to exist before Start, since the warning is logged during start-up.
  engine::ScopedLogCapture capture;
  Start();
  ASSERT_NE(main->vehicle, nullptr);
  EXPECT_EQ(main->vehicle->veh_id, 0);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "There is no vehicle 250"), 1);
}

TEST_F(DriveStart, AMissingLevelSceneStopsTheStartWithAClearError) {
  // No Level4 is registered for map 3. The gameplay scene itself still loads, so main is valid and
  // can be asked why nothing started.
  Level::route = 4;
  engine::ScopedLogCapture capture;
  Start(40);
  EXPECT_FALSE(main->go);
  EXPECT_EQ(main->vehicle, nullptr);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                          "The drive cannot start: there is no level scene Levels/Map3/Level4"),
            1);
}

TEST_F(DriveStart, DrivingStartsHalfASecondAfterStartUpWithTheEngineRunning) {
  Start();
  EXPECT_FALSE(main->engine_on);
  // Thirty frames are 0.6 s, just past the half second.
  world.RunFrames(30, 0.02f);
  EXPECT_TRUE(main->engine_on);
  EXPECT_FALSE(MainGameplay::paused);
}

TEST_F(DriveStart, TheSpawnedVehicleDrivesOnceDrivingHasStarted) {
  Start();
  world.RunFrames(50, 0.02f);  // driving starts half a second after start-up
  ASSERT_TRUE(main->engine_on);
  main->vController->gas = 1;  // the first throttle also releases the start-up handbrake
  world.RunFrames(200, 0.02f);
  EXPECT_FALSE(main->vehicle->handbrake);
  EXPECT_GT(main->vController->vehicleSpeed_Km, 15);
  EXPECT_GT(main->vehicle->distance, 5);
}

TEST_F(DriveStart, TheWayBackToTheMenuCompletesWhilePaused) {
  Start();
  main->Pause(true);
  EXPECT_EQ(world.clock().TimeScale(), 0);
  // Read after the pause, so any later advance of game time would show as a difference.
  const double game_time = world.clock().Time();
  main->MainMenu();
  // The return has to be timed in real time: a wait on game time would never end at time scale 0.
  world.RunFrames(60, 0.02f);  // 1.2 s of real time, no game time
  EXPECT_EQ(world.clock().Time(), game_time);
  EXPECT_TRUE(Built("LoadGameplay"));
  EXPECT_EQ(Level::loadGame, 0);
  EXPECT_FALSE(world.IsSceneLoaded("Gameplay"));
}

TEST_F(DriveStart, PauseFreezesGameTimeAndResumeRestoresIt) {
  Start();
  main->Pause(true);
  const double t = world.clock().Time();
  world.RunFrames(10, 0.02f);
  EXPECT_EQ(world.clock().Time(), t);
  main->Pause(false);
  world.RunFrames(10, 0.02f);
  // Ten frames of 0.02 s add 0.2 s. The frames spent paused must not be caught up on resuming.
  EXPECT_NEAR(world.clock().Time(), t + 0.2, 1e-4);
}

TEST_F(DriveStart, RedMessagesAreShownTwoSecondsApartAndCountWhenShown) {
  Start();
  Popup* popup = main->popup;
  ASSERT_NE(popup, nullptr);
  world.RunFrames(150, 0.02f);  // clear of anything queued at the start
  const int before = main->tot_mistakes;
  // Colour 0 is the red that counts as a mistake. The three messages are queued in the same frame,
  // yet the count rises by one per message as each is shown: at once, after 2 s and after 4 s.
  for (int i = 0; i < 3; ++i) main->PopupText("redlight\n-100 XP", 0);
  world.Tick(0.02f);
  EXPECT_EQ(main->tot_mistakes, before + 1);
  world.RunFrames(99, 0.02f);  // 1.98 s later: still one
  EXPECT_EQ(main->tot_mistakes, before + 1);
  // Together with the 99 frames before, this makes 102 frames, or 2.04 s since the first message,
  // so the second has just appeared.
  world.RunFrames(3, 0.02f);
  EXPECT_EQ(main->tot_mistakes, before + 2);
  world.RunFrames(101, 0.02f);
  EXPECT_EQ(main->tot_mistakes, before + 3);
  EXPECT_TRUE(popup->Queue().empty());
  main->PopupText("blinker_yes\n+50 XP", 1);
  // The last red message still holds its two seconds, so 110 frames, or 2.2 s, are needed before
  // the colour 1 message is up. It leaves the mistake count alone.
  world.RunFrames(110, 0.02f);
  EXPECT_EQ(popup->ShownColor(), 1);
  EXPECT_EQ(main->tot_mistakes, before + 3);
}

}  // namespace

#include "game/controls/input_controller.h"

namespace {

TEST_F(DriveStart, EveryDriveStartClearsTheControlsPressedState) {
  // The flag is static and outlives a scene, so a button held when the previous drive ended would
  // otherwise still count as pressed in the next one.
  InputController::restrictPressed = true;
  Start();
  EXPECT_FALSE(InputController::restrictPressed);
}

}  // namespace
