// The "Gameplay" scene as the game builds it, HUD and all, on a small lesson map: a flat
// road surface with one road drawn, a road network of three nodes turning a corner, and
// lesson 2 of map 3 whose GPS points lie on it and whose finish lies past its end. The
// car stands at the origin facing -z, the way the route starts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/data_paths.h"
#include "content/gameplay_scene.h"
#include "game/controls/input_controller.h"
#include "game/drive_world.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/traffic/waypoint.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/render.h"
#include "platform/world.h"

namespace hud_drive {

using drive_world::kFrame;

class HudDrive : public drive_world::DriveWorld {
 protected:
  void SetUp() override {
    DriveWorld::SetUp();
    Level::SetDrivingMode(1);
    Level::SetGear(0);
    Level::SetSliderPedals(0);
    Level::SetSetDrivingPopup(1);
    world.Texts().LoadFolder(content::DataDir() + "/lang");
    RegisterMap3(false, [](engine::World& w, engine::GameObject& o) {
      FlatRoad(w, &o.transform());
      engine::GameObject& roads = w.CreateObject("Roads", &o.transform());
      auto* street =
          w.CreateObject("street", &roads.transform()).AddComponent<engine::MeshRenderer>();
      street->mesh = std::make_shared<engine::Mesh>();
      Waypoint* previous = nullptr;
      const engine::Vec3 nodes[] = {{0, 0, -20}, {0, 0, -100}, {60, 0, -100}};
      for (int i = 0; i < 3; ++i) {
        engine::GameObject& n = w.CreateObject("node" + std::to_string(i), &o.transform());
        n.transform().SetPosition(nodes[i]);
        auto* wp = n.AddComponent<Waypoint>();
        if (previous) previous->waypoints_next->push_back(wp);
        previous = wp;
      }
    });
    world.RegisterScene("Levels/Map3/Level2", [](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Level2");
      auto* r = o.AddComponent<Route>();
      r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
      r->weather = RouteWeather::Sunny;
      r->game_time = 12.0f;
      const engine::Vec3 gps[] = {{1, 0, -20}, {1, 0, -100}, {60, 0, -99}};
      for (int i = 0; i < 3; ++i) {
        engine::GameObject& g = w.CreateObject("gps_" + std::to_string(i), &o.transform());
        g.transform().SetPosition(gps[i]);
        r->gps_points.push_back(&g.transform());
      }
      engine::GameObject& finish = w.CreateObject("finish", &o.transform());
      finish.transform().SetPosition({60, 0, -130});
      r->finish_point = &finish.transform();
    });
    content::RegisterGameplayScene(world);
  }
  void TearDown() override {
    MainGameplay::paused = false;
    InputController::restrictPressed = false;
    world.Input().touches.clear();
    DriveWorld::TearDown();
  }

  // Loads the scene and runs until driving has started and the engine runs.
  void Start() { StartGameplay(); }
  Vehicle& car() { return *main->vehicle; }
  VehicleController& vc() { return *main->vController; }
};

}  // namespace hud_drive
