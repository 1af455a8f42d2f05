// A small lesson for the autopilot, built in the test: a flat road surface, a day lesson
// on map 3 (route 2) whose GPS line, finish, rule zones and road furniture the test lays
// out, the real vehicle of the catalogue and Bullet delivering the zone events. Short
// texts for the rule keys let the messages be told apart.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/road_network_builder.h"
#include "game/autopilot/autopilot.h"
#include "game/drive_world.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace autopilot_scene {

using drive_world::kFrame;

struct TaggedZone {
  std::string tag;
  content::ZoneBox box;
};

struct Lesson {
  std::vector<engine::Vec3> gps;  // the first is the spawn, the car facing the second
  content::ZoneBox finish{{0, 1, -80}, {6, 4, 4}};
  std::vector<TaggedZone> zones;
  // Solid boxes on the default layer, standing where a car would stand in the way.
  std::vector<content::ZoneBox> blocks;
  content::RoadNetworkSpec network;
};

class AutopilotScene : public drive_world::DriveWorld {
 protected:
  Lesson lesson;
  Autopilot* autopilot = nullptr;
  content::RoadNetwork network;
  // Everything the autopilot waited for on the way, and every message shown.
  std::set<std::string> waited_for;
  std::vector<std::string> messages;
  // Where the car was, frame by frame, from the autopilot's first frame on.
  std::vector<engine::Vec3> track;

  void SetUp() override {
    DriveWorld::SetUp();
    world.Texts().SetTable("English", {{"redlight", "Red light!"},
                                       {"greenlight", "Green light"},
                                       {"no_seatbelt", "No seatbelt!"},
                                       {"seatbelt", "Seatbelt on"},
                                       {"blinker_yes", "Signalled"},
                                       {"blinker_no", "No signal!"},
                                       {"crashed", "Crashed!"},
                                       {"parkreverse", "Park in reverse"},
                                       {"pedestrian", "Pedestrian!"},
                                       {"speedlimit", "Speed limit"},
                                       {"wrongway", "Wrong way!"},
                                       {"solid", "Solid line!"}});
    RegisterMap3(false);
    world.RegisterScene("Levels/Map3/Level2",
                        [this](engine::World& w, engine::Scene&) { BuildLevel(w); });
    world.RegisterScene("Gameplay", [this](engine::World& w, engine::Scene&) {
      w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
      w.CreateObject("Popup").AddComponent<Popup>();
      FlatRoad(w);
      main = w.CreateObject("Main").AddComponent<MainGameplay>();
    });
  }

  // Starts the drive, puts the autopilot in the car and lets it drive until the result,
  // at most `seconds` of game time; then shows what was still queued.
  void Drive(double seconds = 120) {
    world.LoadScene("Gameplay");
    for (int i = 0; i < 100 && !(main && main->go); ++i) world.Tick(kFrame);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->go);
    ASSERT_NE(main->vehicle, nullptr);
    autopilot = main->vehicle->game_object().AddComponent<Autopilot>();
    DriveOn(seconds);
  }

  // Drives on after `Drive`, until the result or `seconds` more.
  void DriveOn(double seconds) {
    const double end = world.clock().Time() + seconds;
    while (!main->jobcomplete && world.clock().Time() < end) Frame();
    for (int i = 0; i < 300 && main->popup && !main->popup->Queue().empty(); ++i) Frame();
  }

  bool Shown(const std::string& text) const {
    for (const std::string& m : messages)
      if (m == text) return true;
    return false;
  }
  std::string Messages() const {
    std::string out;
    for (const std::string& m : messages) out += m + " | ";
    return out;
  }

 private:
  void Frame() {
    world.Tick(kFrame);
    track.push_back(main->vehicle->transform().Position());
    if (!autopilot->WaitingFor().empty()) waited_for.insert(autopilot->WaitingFor());
    Popup* popup = main->popup;
    if (popup && popup->ShownCount() != shown_) {
      shown_ = popup->ShownCount();
      messages.push_back(popup->Shown());
    }
  }

  void BuildLevel(engine::World& w) {
    engine::GameObject& root = w.CreateObject("Level2");
    auto* route = root.AddComponent<Route>();
    engine::GameObject& spawn = w.CreateObject("spawn", &root.transform());
    if (lesson.gps.size() >= 2) {
      const engine::Vec3 d = lesson.gps[1] - lesson.gps[0];
      // Our forward is -z; the yaw turns it towards the second point.
      const float yaw = std::atan2(-d.x, -d.z) * engine::kRadToDeg;
      spawn.transform().SetPositionAndRotation(lesson.gps[0], engine::Quat::Euler(0, yaw, 0));
    }
    route->init_spawn = &spawn.transform();
    route->weather = RouteWeather::Sunny;
    route->game_time = 12;
    for (const engine::Vec3& p : lesson.gps) {
      engine::GameObject& g = w.CreateObject("gps", &root.transform());
      g.transform().SetPosition(p);
      route->gps_points.push_back(&g.transform());
    }
    route->finish_point = &Zone(w, "finish_point", lesson.finish, root).transform();
    for (const TaggedZone& z : lesson.zones) Zone(w, z.tag, z.box, root);
    for (const content::ZoneBox& b : lesson.blocks) {
      engine::GameObject& block = w.CreateObject("standing_car", &root.transform());
      block.transform().SetPositionAndRotation(b.position, engine::Quat::Euler(0, b.yaw, 0));
      block.AddComponent<engine::BoxCollider>()->size = b.size;
    }
    network = content::BuildRoadNetwork(w, lesson.network);
  }

  static engine::GameObject& Zone(engine::World& w, const std::string& tag,
                                  const content::ZoneBox& box, engine::GameObject& root) {
    engine::GameObject& zone = w.CreateObject("zone_" + tag, &root.transform());
    zone.SetTag(tag);
    zone.transform().SetPositionAndRotation(box.position, engine::Quat::Euler(0, box.yaw, 0));
    auto* collider = zone.AddComponent<engine::BoxCollider>();
    collider->size = box.size;
    collider->is_trigger = true;
    return zone;
  }

  int shown_ = 0;
};

}  // namespace autopilot_scene
