// Lays out a road network and its furniture from a small description: waypoints with their
// successors, lanes and lane gates, plain tagged zones, one-way entries, traffic lights
// with their heads and timetables, barriers and gates, railway and pedestrian crossings,
// beacons and street lamps. Scenario tests describe an intersection in a few lines with it;
// the map files will be read into the same description.
//
// Positions are in the world. Every object gets a name from the description, unique in the
// network, so that anything built can be found again with RoadNetwork::Get. Faults of the
// description (a name used twice, a successor, lane or zone that is not there) are logged
// with the network's and the object's names and the rest is built.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/world.h"

class Waypoint;

namespace content {

// A box-shaped trigger zone.
struct ZoneBox {
  engine::Vec3 position{};
  engine::Vec3 size{4, 2, 1};
  float yaw = 0;  // degrees, positive turns left
};

struct WaypointSpec {
  std::string name{};
  engine::Vec3 position{};
  std::vector<std::string> next{};  // successors by name; none is a dead end
  bool no_successor_array = false;  // a map fault: agents keep their last inputs
  bool is_intersection = false;
  bool low_speed_start = false;
  bool normal_speed_start = false;
  bool highway_start = false;
};

// A zone that only carries an authored tag ("lane_check", "traffic_blinkL", "low_speed",
// "interzis", "caleferata_go", ...).
struct ZoneSpec {
  std::string name{};
  std::string tag{};
  ZoneBox box{};
};

struct LaneSpec {
  std::string name{};
  bool occupied = false;
};

// A zone tagged "start_lane_check" whose gate checks `lane`.
struct LaneCheckSpec {
  std::string name{};
  ZoneBox box{};
  std::string lane{};
};

// A zone tagged "disable_interzis" that disarms the wrong-way zone named `wrong_way_zone`.
struct OneWayEntrySpec {
  std::string name{};
  ZoneBox box{};
  std::string wrong_way_zone{};
};

// One head of a light: its stop-line zone, with its lamps above it.
struct SignalHeadSpec {
  std::string name{};
  ZoneBox stop_line{};
};

struct TrafficLightSpec {
  std::string name{};
  engine::Vec3 position{};
  int green_time = 11;                  // one head's turn, whole seconds
  std::vector<SignalHeadSpec> heads{};  // in turn order
};

// A boom barrier or a sliding gate with its zone tagged "barrier" (a child of the barrier).
struct BarrierSpec {
  std::string name{};
  engine::Vec3 position{};
  float yaw = 0;
  bool is_gate = true;
  ZoneBox zone{};
  float clip_length = 2;  // seconds of each opening or closing clip
};

struct RailwayCrossingSpec {
  std::string name{};
  ZoneBox zone{};  // the crossing's own zone, where the rails cross the road
  bool simple = false;
  engine::Vec3 train_start{};
  engine::Vec3 target_train_pos{};
  engine::Vec3 train_size{3, 4, 20};
  float train_yaw = 0;
  ZoneBox start_trigger{};          // tagged "caleferata"
  ZoneBox stop0{}, stop1{};         // the stop zones on both sides
  std::vector<ZoneBox> go_zones{};  // tagged "caleferata_go"
  engine::Vec3 barrier0{}, barrier1{};
};

struct PedestrianCrossingSpec {
  std::string name{};
  ZoneBox crossing_area{};           // the crossing on the road
  ZoneBox rule_zone{};               // the player's rule zone
  ZoneBox stop0{}, stop1{};          // traffic of the two directions stops here
  std::vector<engine::Vec3> walk{};  // the walker's path across and back
  float walk_speed = 1.2f;
  float pause_at_ends = 2;
};

struct LampPostSpec {
  std::string name{};
  engine::Vec3 position{};
  int halos = 1;
};

struct RoadNetworkSpec {
  std::string name = "RoadNetwork";
  std::vector<WaypointSpec> waypoints{};  // also the order of the spawners' node list
  std::vector<LaneSpec> lanes{};
  std::vector<LaneCheckSpec> lane_checks{};
  std::vector<ZoneSpec> zones{};
  std::vector<OneWayEntrySpec> one_way_entries{};
  std::vector<TrafficLightSpec> traffic_lights{};
  std::vector<BarrierSpec> barriers{};
  std::vector<RailwayCrossingSpec> railway_crossings{};
  std::vector<PedestrianCrossingSpec> pedestrian_crossings{};
  std::vector<LampPostSpec> blink_lights{};
  std::vector<LampPostSpec> street_lights{};
};

// What was built. Objects are found by the names of the description.
struct RoadNetwork {
  engine::GameObject* root = nullptr;
  std::vector<engine::Ref<Waypoint>> waypoints;  // in description order
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> objects;
  int faults = 0;  // faults of the description that were logged

  engine::GameObject* Object(std::string_view name) const {
    const auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second.get();
  }
  // The T on the object of that name, or null.
  template <class T>
  T* Get(std::string_view name) const {
    engine::GameObject* o = Object(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

// Builds the network in the active scene (or the scene being built) under one root object
// named after the network. Components are created once everything is in place.
RoadNetwork BuildRoadNetwork(engine::World& world, const RoadNetworkSpec& spec);

}  // namespace content
