// What every drive built in a test starts from: a fresh store, a day lesson on map 3
// (route 2) at the low detail range, Bullet at a fixed 0.02 s frame and the catalogue's
// vehicles; plus the flat road most of them drive on and the start-up wait of the
// "Gameplay" scene. Fixtures derive from it and add the scenes and settings they test.
#pragma once

#include <gtest/gtest.h>

#include "content/data_paths.h"
#include "content/vehicle_templates.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/map.h"
#include "game/profile/level.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace drive_world {

constexpr float kFrame = 0.02f;
constexpr int kRoadLayer = 17;

class DriveWorld : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  MainGameplay* main = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::route = 2;
    Level::loadGame = 1;
    Level::SetMap(3);
    Level::SetDeviceRange(0);
    world.clock().SetFixedDeltaTime(kFrame);
    engine::InstallPhysics(world);
    content::RegisterVehicleTemplates(
        world, content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json"));
  }
  void TearDown() override {
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::UseStore(nullptr);
  }

  // A flat road surface 400 m across on the road layer: the wheel rays miss a much larger
  // box.
  static engine::GameObject& FlatRoad(engine::World& w, engine::Transform* parent = nullptr) {
    engine::GameObject& ground = w.CreateObject("road", parent);
    ground.SetLayer(kRoadLayer);
    ground.AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    ground.transform().SetPosition({0, -0.5f, 0});
    return ground;
  }
  // "Maps/Map3": the map object with its free-ride spawn at the origin, and the flat road
  // under it when `with_road`; `extra` adds what a fixture needs on the map.
  template <typename Extra>
  void RegisterMap3(bool with_road, Extra extra) {
    world.RegisterScene("Maps/Map3", [with_road, extra](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Map3");
      auto* map = o.AddComponent<Map>();
      map->id = "3";
      map->init_spawn = &w.CreateObject("free_spawn", &o.transform()).transform();
      if (with_road) FlatRoad(w);
      extra(w, o);
    });
  }
  void RegisterMap3(bool with_road) {
    RegisterMap3(with_road, [](engine::World&, engine::GameObject&) {});
  }

  // Loads the "Gameplay" scene and runs until driving has started, past the fade-in, with
  // the engine running.
  void StartGameplay() {
    ASSERT_TRUE(world.LoadScene("Gameplay"));
    main = world.FindObjectOfType<MainGameplay>(true);
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < 60 && !main->go; ++i) world.Tick(kFrame);
    ASSERT_TRUE(main->go);
    Run(2.5f);
    ASSERT_TRUE(main->engine_on);
  }
  void Run(float seconds) {
    const double end = world.clock().Time() + seconds;
    while (world.clock().Time() < end - kFrame / 2) world.Tick(kFrame);
  }
};

}  // namespace drive_world
