// The scenes of the test map (registered as map 0) as the drive loads them, and drives on them: the real vehicle
// on the map's road meshes, the map's zones, lights and crossings told to the rules by
// Bullet's trigger events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/data_paths.h"
#include "content/game_content.h"
#include "content/map_scenes.h"
#include "data/test_map_scenes.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/effects/puddle_water.h"
#include "game/cameras/camera_controller.h"
#include "game/gameplay/cinematic_rig.h"
#include "game/gameplay/coin3d.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/service_point.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/traffic/ai_human.h"
#include "game/traffic/ai_traffic_humans.h"
#include "game/traffic/parked_car.h"
#include "game/traffic/police.h"
#include "game/traffic/semafor.h"
#include "game/traffic/tram.h"
#include "game/traffic/trecere_pietoni.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;

class TestMap : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  content::ContentReport content;
  MainGameplay* main = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::loadGame = 1;
    Level::SetMap(0);
    Level::SetDeviceRange(0);
    world.clock().SetFixedDeltaTime(kFrame);
    engine::InstallPhysics(world);
    content = content::RegisterGameContent(world, content::DataDir());
    ASSERT_TRUE(test_data::RegisterTestMap(world));
    // The drive's own scene, reduced to what the rules need.
    world.RegisterScene("DriveOnTestMap", [this](engine::World& w, engine::Scene&) {
      w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
      w.CreateObject("Popup").AddComponent<Popup>();
      main = w.CreateObject("Main").AddComponent<MainGameplay>();
    });
  }
  void TearDown() override { Level::UseStore(nullptr); }

  void Start(int route) {
    Level::route = route;
    world.LoadScene("DriveOnTestMap");
    for (int i = 0; i < 100 && !(main && main->go); ++i) world.Tick(kFrame);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->go);
    Run(2.5f);
    ASSERT_TRUE(main->engine_on);
    car = main->vehicle;
    ASSERT_NE(car, nullptr);
  }
  void Run(float seconds) {
    const double end = world.clock().Time() + seconds;
    while (world.clock().Time() < end - kFrame / 2) world.Tick(kFrame);
  }
  engine::Vec3 CarAt() const { return car->transform().Position(); }

  // Drives north along the lane at x = 2 towards `end_z` at about `kmh`, holding the lane,
  // stopping fully once in the stop window and waiting at the crossing and the light while
  // they say so. Returns when the drive is complete or after `limit` seconds.
  void DriveNorth(float end_z, float kmh, float limit = 120) {
    auto* head = world.Find("head_n");
    auto* crossing = world.FindObjectOfType<TrecerePietoni>();
    engine::GameObject* crossing_rule = crossing ? &crossing->trigger_om->game_object() : nullptr;
    bool stopped_at_sign = false;
    float held = 0;
    const double give_up = world.clock().Time() + limit;
    while (!main->jobcomplete && world.clock().Time() < give_up) {
      const engine::Vec3 p = CarAt();
      const engine::Vec3 f = car->transform().Forward();
      const float speed = car->vehicleController->vehicleSpeed_Km;
      float target = kmh;
      const auto stop_before = [&](float line_z, bool wait) {
        if (wait && p.z > line_z && p.z - line_z < 15) target = std::min(target, (p.z - line_z) * 2 - 2);
      };
      // The stop window opens on the sign's zone (z 23..25): a full stop there.
      if (!stopped_at_sign && p.z < 27 && p.z > 20) {
        target = 0;
        if (speed < 0.5f && (held += kFrame) > 1) stopped_at_sign = true;
      }
      stop_before(6 + 2, crossing_rule && crossing_rule->Tag() == "trecere_pietoni");
      stop_before(-49 + 2, head && head->Tag() == "semaforOff");
      if (p.z < end_z) target = 0;
      auto* c = car->vehicleController;
      c->steer = std::clamp(-0.2f * (p.x - 2) - 2.0f * f.x, -1.0f, 1.0f);
      c->gas = speed < target - 1 ? std::clamp((target - speed) / 10, 0.2f, 0.7f) : 0.0f;
      c->brakeValue = speed > target + 2 || target <= 0 ? 1.0f : 0.0f;
      world.Tick(kFrame);
    }
  }

  Vehicle* car = nullptr;
};

TEST_F(TestMap, TheContentRegistersEveryMapWithoutFault) {
  EXPECT_TRUE(content.ok()) << (content.faults.empty() ? "" : content.faults[0]);
  EXPECT_NE(std::find(content.maps.begin(), content.maps.end(), 0), content.maps.end());
  // Every map of the catalogue, its five levels and its room; the drag runs' level on
  // the maps whose challenges are quarter and half miles.
  for (int map = 0; map < 20; ++map) {
    SCOPED_TRACE(map);
    EXPECT_TRUE(world.HasSceneBuilder(content::MapSceneName(map)));
    for (int route = 0; route < 5; ++route)
      EXPECT_TRUE(world.HasSceneBuilder(content::LevelSceneName(map, route)));
    EXPECT_TRUE(world.HasSceneBuilder(content::MultiplayerLevelSceneName(map)));
  }
  for (int map : {11, 13}) EXPECT_TRUE(world.HasSceneBuilder(content::LevelSceneName(map, 99)));
}

TEST_F(TestMap, EachSceneHoldsWhatTheDriveLooksFor) {
  world.LoadScene(content::MapSceneName(0));
  world.LoadScene(content::LevelSceneName(0, 4), engine::LoadMode::Additive);
  world.LoadScene(content::MultiplayerLevelSceneName(0), engine::LoadMode::Additive);
  world.LoadScene(content::SceneryScene(0), engine::LoadMode::Additive);
  world.Tick(kFrame);

  engine::GameObject* map_object = world.Find("Map0");
  ASSERT_NE(map_object, nullptr);
  auto* map = map_object->GetComponent<Map>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->id, "0");
  ASSERT_NE(map->init_spawn, nullptr);
  EXPECT_FLOAT_EQ(map->init_spawn->Position().z, 140);
  EXPECT_NE(map->Water_Puddles, nullptr);
  EXPECT_EQ(map->enter_spawn_points.size(), 3u);
  ASSERT_NE(world.Find("light_centre"), nullptr);
  EXPECT_NE(world.Find("light_centre")->GetComponent<Semafor>(), nullptr);
  EXPECT_EQ(world.FindObjectsOfType<Coin3D>().size(), 3u);  // two on the map, one on the level

  auto* level = world.Find("Level4")->GetComponent<Route>();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->exam);
  ASSERT_NE(level->finish_point, nullptr);
  EXPECT_EQ(level->finish_point->game_object().Tag(), "finish_point");
  EXPECT_EQ(level->gps_points.size(), 2u);
  auto* room = world.Find("Level_Mp")->GetComponent<Route>();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->mp_start_points.size(), 8u);
  EXPECT_NE(world.Find("MP_Players"), nullptr);
  EXPECT_NE(world.Find("Map0_B"), nullptr);

  // Traffic placed by the map: parked cars, the tram on its line, the policeman.
  EXPECT_EQ(world.FindObjectsOfType<ParkedCar>().size(), 2u);
  auto* tram = world.FindObjectOfType<Tram>();
  ASSERT_NE(tram, nullptr);
  ASSERT_EQ(tram->waypoints.size(), 2u);
  EXPECT_FLOAT_EQ(tram->waypoints[1].x, 140);
  EXPECT_NEAR(tram->transform().Position().x, 30, 0.01f);
  auto* police = world.FindObjectOfType<Police>();
  ASSERT_NE(police, nullptr);
  EXPECT_FLOAT_EQ(police->last_point.x, 5);
  for (const char* spawner : {"AI_Traffic", "AI_TrafficBike", "AI_TrafficHumans"})
    EXPECT_NE(world.Find(spawner), nullptr) << spawner;
}

TEST_F(TestMap, TheVehicleSpawnsAboveTheLevelSpawnAndSettlesOnTheRoad) {
  Start(1);
  const engine::Vec3 p = CarAt();
  EXPECT_NEAR(p.x, 2, 0.2f);
  EXPECT_NEAR(p.z, 130, 0.5f);
  EXPECT_LT(p.y, 1.2f);  // on its wheels, not falling through nor hanging in the air
  EXPECT_GT(p.y, 0.1f);
}

TEST_F(TestMap, TheExamDrivenByTheRulesIsWonWithAMedal) {
  Start(4);
  main->Seatbelt();
  DriveNorth(-140, 30);
  ASSERT_TRUE(main->jobcomplete) << "stuck at " << CarAt().z;
  EXPECT_TRUE(main->drive_won);
  EXPECT_EQ(main->tot_mistakes, 0) << main->popup->Shown();
  EXPECT_GE(main->drive_medal, 1);
  EXPECT_EQ(Level::GetLevelInfo(0, 4), 2);
  EXPECT_EQ(Level::GetCollectedCoin(1), 1);  // the coin in the lane
  EXPECT_GE(main->camera_value_speed, 20);   // the speed camera read the car
}

TEST_F(TestMap, RunningTheRedLightOnTheMapCostsAMistake) {
  Start(4);
  main->Seatbelt();
  // Wait until the northbound head is red, then drive through it.
  auto* head = world.Find("head_n");
  ASSERT_NE(head, nullptr);
  const int before = main->xp_points;
  car->rigidbody->Teleport({2, CarAt().y, -42}, car->transform().Rotation());
  Run(0.5f);
  for (int i = 0; i < 3000 && head->Tag() != "semaforOff"; ++i) world.Tick(kFrame);
  ASSERT_EQ(head->Tag(), "semaforOff");
  car->vehicleController->gas = 1;
  car->vehicleController->brakeValue = 0;
  for (int i = 0; i < 500 && CarAt().z > -58; ++i) world.Tick(kFrame);
  ASSERT_LT(CarAt().z, -58);  // past the stop line
  car->vehicleController->gas = 0;
  car->vehicleController->brakeValue = 1;
  Run(2.5f);
  EXPECT_EQ(main->tot_mistakes, 1);
  EXPECT_EQ(main->xp_points - before, -100);
}

TEST_F(TestMap, TheFuelPointsMarkerHidesWhileTheCarIsThereAndComesBackAfterItLeft) {
  Start(1);
  engine::GameObject* zone = world.Find("fuel_east");
  ASSERT_NE(zone, nullptr);
  auto* point = zone->GetComponent<Point>();
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(point->to_hide);
  const auto move_to = [&](float x, float z) {
    car->rigidbody->Teleport({x, CarAt().y, z}, car->transform().Rotation());
    car->rigidbody->SetVelocity({});
    Run(0.1f);
  };
  move_to(14, 110);
  EXPECT_FALSE(point->to_hide->ActiveSelf());
  EXPECT_EQ(main->current_point_id, 1);  // the engine runs: stop it first
  move_to(2, 60);
  Run(2.5f);
  EXPECT_FALSE(point->to_hide->ActiveSelf());
  Run(1);
  EXPECT_TRUE(point->to_hide->ActiveSelf());
}

TEST_F(TestMap, APuddleSplashesUnderACarDrivingThrough) {
  Start(3);  // a rainy lesson: the puddles are shown only in the rain
  engine::GameObject* object = world.Find("puddle_main");
  ASSERT_NE(object, nullptr);
  auto* puddle = object->GetComponent<PuddleWater>();
  ASSERT_NE(puddle, nullptr);
  car->rigidbody->Teleport({2, CarAt().y, 58}, car->transform().Rotation());
  car->rigidbody->SetVelocity(car->transform().Forward() * 8.0f);
  car->vehicleController->gas = 0.3f;
  for (int i = 0; i < 100 && CarAt().z > 48; ++i) world.Tick(kFrame);
  EXPECT_TRUE(puddle->WavesPlaying());
  int sounds = 0;
  for (auto* s : puddle->splash_sounds) sounds += s->PlayCount();
  EXPECT_EQ(sounds, 1);
}

// The real gameplay scene on the first lesson of map 0: the introduction takes the
// picture from the main camera, runs its shots and ends at the first hint.
TEST_F(TestMap, TheFirstLessonOpensWithTheIntroductionInTheGameplayScene) {
  Level::route = 0;
  world.LoadScene("Gameplay");
  auto* rig = world.FindObjectOfType<CinematicRig>();
  MainGameplay* driver = MainGameplay::Instance();
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(driver->main_camera, nullptr);
  for (int i = 0; i < 200 && !rig->Started(); ++i) world.Tick(kFrame);
  ASSERT_TRUE(rig->Started());
  EXPECT_FALSE(driver->main_camera->enabled());
  EXPECT_TRUE(rig->rig_camera->enabled());
  ASSERT_NE(driver->Panel_Tutorial_0, nullptr);
  for (int i = 0; i < 1000 && !driver->Panel_Tutorial_0->active; ++i) world.Tick(kFrame);
  EXPECT_TRUE(driver->Panel_Tutorial_0->active);
  EXPECT_EQ(rig->status, 3);
  EXPECT_TRUE(driver->main_camera->enabled());
}

// The real gameplay scene's main camera follows the car from behind, and its button
// goes round the views, remembering the choice.
TEST_F(TestMap, TheMainCameraFollowsTheCarAndItsButtonGoesRoundTheViews) {
  Level::route = 1;
  world.LoadScene("Gameplay");
  MainGameplay* driver = MainGameplay::Instance();
  ASSERT_NE(driver, nullptr);
  for (int i = 0; i < 200 && !driver->go; ++i) world.Tick(kFrame);
  Run(1);
  ASSERT_NE(driver->camera_controller, nullptr);
  const auto camera_to_car = [&] {
    return driver->vehicle->transform().Position() - driver->main_camera->transform().Position();
  };
  engine::Vec3 d = camera_to_car();
  EXPECT_LT(d.Length(), 25);
  EXPECT_LT(d.z, 0);  // behind the car, which faces -Z
  for (int expected : {CameraController::k_interior, CameraController::k_fixed_top,
                       CameraController::k_exterior}) {
    ASSERT_TRUE(world.Ui().Press("btn_camera"));
    world.Tick(kFrame);
    ASSERT_TRUE(world.Ui().Release("btn_camera"));
    Run(0.5f);
    EXPECT_EQ(driver->camera_controller->curr_cam, expected);
    EXPECT_EQ(Level::GetGameCamera(), expected);
  }
  driver->vController->handbrakeValue = 0;
  driver->vController->gas = 1;
  Run(4);
  d = camera_to_car();
  EXPECT_LT(d.Length(), 25);  // still with the car after it drove off
}

// A pedestrian run into falls, and the lesson does not score it as a crash into traffic.
TEST_F(TestMap, APedestrianHitByTheCarFallsAndCostsNoPoints) {
  Start(1);
  auto* spawner = world.FindObjectOfType<AI_TrafficHumans>();
  ASSERT_NE(spawner, nullptr);
  engine::GameObject* o =
      world.GetOrCreatePool("Traffic").Spawn("TrafficHuman0", {2, 0, 100}, engine::Quat::Identity());
  ASSERT_NE(o, nullptr);
  auto* human = o->GetComponent<AI_Human>();
  ASSERT_NE(human, nullptr);
  human->Initiate(spawner, {2, 0, 100}, {2.5f, 0, 100}, &car->game_object());
  const int points = main->xp_points;
  car->rigidbody->Teleport({2, CarAt().y, 112}, car->transform().Rotation());
  car->rigidbody->SetVelocity(car->transform().Forward() * 6.0f);
  car->vehicleController->handbrakeValue = 0;
  for (int i = 0; i < 150 && !human->hit; ++i) world.Tick(kFrame);
  EXPECT_TRUE(human->hit);
  EXPECT_EQ(main->xp_points, points);
  EXPECT_EQ(main->tot_mistakes, 0);
}

}  // namespace
