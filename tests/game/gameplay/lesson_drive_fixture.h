// A running drive on small scenes built in the test: a flat road surface, a day lesson on
// map 3 (route 2) or its exam (route 4), the real vehicle of the catalogue, Bullet
// delivering the trigger and collision events, and short texts for the rule keys so the
// messages can be told apart. Zones are plain trigger boxes placed where the car is moved.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/drive_world.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace lesson_drive {

using drive_world::kFrame;
using drive_world::kRoadLayer;

class LessonDrive : public drive_world::DriveWorld {
 protected:
  float night_hour = -1;  // set before Start for a night drive

  void SetUp() override {
    DriveWorld::SetUp();
    world.Texts().SetTable(
        "English", {{"redlight", "Red light!"},         {"greenlight", "Green light"},
                    {"no_seatbelt", "No seatbelt!"},    {"seatbelt", "Seatbelt on"},
                    {"headlights_off", "Lights off!"},  {"speedlimit", "Speed limit"},
                    {"blinker_yes", "Signalled"},       {"blinker_no", "No signal!"},
                    {"crashed", "Crashed!"},            {"parkreverse", "Park in reverse"},
                    {"wrongway", "Wrong way!"},         {"solid", "Solid line!"},
                    {"pedestrian", "Pedestrian!"},      {"headlights_on_t", "Lights on"},
                    {"headlights_off_t", "Tunnel dark!"}});
    RegisterMap3(false);
    for (int route : {2, 4}) {
      const std::string level = "Level" + std::to_string(route);
      world.RegisterScene("Levels/Map3/" + level, [this, level, route](engine::World& w,
                                                                          engine::Scene&) {
        engine::GameObject& o = w.CreateObject(level);
        auto* r = o.AddComponent<Route>();
        r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
        r->exam = route == 4;
        r->weather = RouteWeather::Sunny;
        r->game_time = night_hour >= 0 ? night_hour : 12.0f;
      });
    }
    world.RegisterScene("Gameplay", [this](engine::World& w, engine::Scene&) {
      w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
      w.CreateObject("Popup").AddComponent<Popup>();
      FlatRoad(w);
      main = w.CreateObject("Main").AddComponent<MainGameplay>();
    });
  }

  // Loads the drive and runs until the car is settled and the engine runs (about 3 s of
  // game time, so that the rules' "more than N s since the last" guards are clear).
  void Start() {
    world.LoadScene("Gameplay");
    for (int i = 0; i < 60 && !(main && main->go); ++i) world.Tick(kFrame);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->go);
    Run(2.5f);
    ASSERT_TRUE(main->engine_on);
    car = main->vehicle;
    popup = main->popup;
    ASSERT_NE(car, nullptr);
    ASSERT_NE(popup, nullptr);
  }
  // Runs until the queue has shown `count` messages in all, at most `seconds` long;
  // false if it did not get there.
  bool RunUntilShown(int count, float seconds = 30) {
    const double end = world.clock().Time() + seconds;
    while (popup->ShownCount() < count && world.clock().Time() < end) world.Tick(kFrame);
    return popup->ShownCount() >= count;
  }
  // A trigger zone with `tag`, centred at `position` on the road.
  engine::GameObject& Zone(const std::string& tag, engine::Vec3 position,
                           engine::Vec3 size = {6, 4, 2}, engine::Transform* parent = nullptr) {
    engine::GameObject& zone = world.CreateObject("zone_" + tag, parent);
    zone.SetTag(tag);
    zone.transform().SetPosition(position);
    auto* box = zone.AddComponent<engine::BoxCollider>();
    box->size = size;
    box->is_trigger = true;
    return zone;
  }
  // Moves the car (standing still) to x/z at its current height and runs two frames, so
  // that a physics step (0.03 s on the low detail range) has seen it there.
  void MoveCarTo(float x, float z) {
    const engine::Vec3 p = car->transform().Position();
    car->rigidbody->Teleport({x, p.y, z}, car->transform().Rotation());
    car->rigidbody->SetVelocity({});
    world.RunFrames(2, kFrame);
  }
  // Drives through the zone at x/z: from 10 m before it, into it, and 10 m past it.
  void PassThrough(float x, float z) {
    MoveCarTo(x, z + 10);
    MoveCarTo(x, z);
    MoveCarTo(x, z - 10);
  }
  // Every message queued so far, shown or waiting.
  int Messages() const { return popup->ShownCount() + static_cast<int>(popup->Queue().size()); }
  // The message queued last (shown already when the queue is empty).
  std::string Last() const {
    return popup->Queue().empty() ? popup->Shown() : popup->Queue().back().text;
  }
  int LastColor() const {
    return popup->Queue().empty() ? popup->ShownColor() : popup->Queue().back().color;
  }

  Vehicle* car = nullptr;
  Popup* popup = nullptr;
};

}  // namespace lesson_drive
