// The traffic models the "Traffic" pool makes: the AI cars "traffic0".."traffic8" and
// "traffic12" (plain boxes of different sizes and colours with their wheels, lamps,
// sensor and engine sound), and the map-placed traffic: the tram, the policeman and the
// parked car.
#pragma once

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/world.h"

namespace content {

struct TrafficCarModel {
  int id = 0;
  engine::Vec3 size{1.8f, 1.45f, 4.2f};  // width, height, length
  float mass = 1200;
  float wheelbase = 2.6f;
  engine::Color paint{0.7f, 0.7f, 0.7f};
  bool twin_rear_axle = false;  // a second rear pair (vans and buses)
};

// The ten car models, by pool number.
const std::vector<TrafficCarModel>& TrafficCarModels();

// One AI car in the world's current scene.
engine::GameObject* BuildTrafficCar(engine::World& world, const TrafficCarModel& model);

// Template names of the map-placed traffic.
inline constexpr char kTramTemplate[] = "Traffic/Tram";
inline constexpr char kPoliceTemplate[] = "Traffic/Police";
inline constexpr char kParkedCarTemplate[] = "Traffic/ParkedCar";

// The tram's body: width, height, length. The map's tram lines must leave it room.
inline constexpr engine::Vec3 kTramSize{2.4f, 3.2f, 15};

void RegisterTrafficCarTemplates(engine::World& world);

}  // namespace content
