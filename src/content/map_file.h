// A map as its data file describes it (data/maps/*.json): the ground and roads, the road
// network with its furniture, the map's own rule zones, fuel points, coins and puddles,
// scenery, the free-ride spawn, and the levels with their spawn, route, finish, weather,
// hour and zones, plus the multiplayer level.
//
// Positions are [x, z] on the ground (y = 0) or [x, y, z]; yaw is in degrees, positive
// turning left; a heading of 0 faces -Z. Reading collects every fault, each naming the
// file and the object ("test_map.json: levels[2].finish.at: expected [x, z] or [x, y,
// z]"); a file with any fault is not used.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/road_network_builder.h"
#include "platform/color.h"
#include "platform/math.h"

namespace content {

struct Placement {
  engine::Vec3 at{};
  float yaw = 0;
};

// A road surface along a polyline on the ground.
struct RoadSpec {
  std::string name{};
  std::vector<engine::Vec3> points{};
  float width = 8;
};

struct CoinSpec {
  int id = 0;  // unique among the coins of the map and its levels
  engine::Vec3 at{};
};

struct FuelPointSpec {
  std::string name{};
  Placement place{};
  engine::Vec3 size{8, 4, 8};
};

struct PuddleSpec {
  std::string name{};
  engine::Vec3 at{};
  engine::Vec3 size{4, 1, 4};
};

struct BuildingSpec {
  engine::Vec3 at{};
  engine::Vec3 size{10, 12, 10};
  float yaw = 0;
  engine::Color color{0.7f, 0.7f, 0.7f, 1};
};

// Traffic placed by the map rather than spawned: parked cars, trams on their line and
// policemen with the path they walk to a stopped vehicle.
struct ParkedCarSpec {
  std::string name{};
  Placement place{};
  int model = 0;
};

struct TramSpec {
  std::string name{};
  std::vector<engine::Vec3> line{};  // driving order; the tram starts again at the first
                                     // point once it reaches the second
  float speed = 5;                   // metres per second
};

struct PoliceSpec {
  std::string name{};
  Placement place{};
  std::vector<engine::Vec3> path{};
};

struct LevelSpec {
  int route = 0;  // 0..4; the exam is the level with `exam` set
  Placement spawn{};
  int play_time = 300;
  bool exam = false;
  int weather = 0;  // route weather: 0 sunny, 1 foggy, 2 rainy, 3 snowy
  float hour = 12;
  std::vector<engine::Vec3> gps{};
  std::optional<ZoneSpec> finish{};  // tagged "finish_point"
  std::vector<ZoneSpec> zones{};     // the level's own rule zones
  std::vector<CoinSpec> coins{};
};

struct MultiplayerLevelSpec {
  std::vector<Placement> start_points{};
  std::optional<ZoneSpec> finish{};
};

struct MapSpec {
  std::string source{};  // the file it came from, for messages
  int id = -1;
  std::string name{};
  bool is_city = true;
  bool drive_left = false;
  float ground_size = 400;  // the square ground's side, centred on the origin
  std::vector<RoadSpec> roads{};
  RoadNetworkSpec network{};
  std::vector<ZoneSpec> zones{};  // map-wide rule zones (limits, stops, cameras, ...)
  std::vector<FuelPointSpec> fuel_points{};
  std::vector<CoinSpec> coins{};
  std::vector<PuddleSpec> puddles{};
  // Traffic: cars spawn on the network's waypoints (the spawner "AI_Traffic" whenever the
  // network has any), bikes on the waypoints named here, pedestrians along the pavement
  // segments (each two ends).
  std::vector<std::string> bike_waypoints{};
  std::vector<std::pair<engine::Vec3, engine::Vec3>> pavements{};
  std::vector<ParkedCarSpec> parked_cars{};
  std::vector<TramSpec> trams{};
  std::vector<PoliceSpec> police{};
  std::vector<BuildingSpec> buildings{};
  std::vector<engine::Vec3> trees{};  // scenery of the higher detail ranges
  Placement free_spawn{};
  std::vector<Placement> enter_spawn_points{};
  std::vector<LevelSpec> levels{};
  // Levels that only a challenge drives (the drag runs' "Level99"), outside the five.
  std::vector<LevelSpec> challenge_levels{};
  std::optional<MultiplayerLevelSpec> multiplayer{};
};

struct MapReadResult {
  std::optional<MapSpec> map;        // set only when the file had no fault
  std::vector<std::string> faults;
};

MapReadResult ParseMapFile(const std::string& json_text, const std::string& source);
MapReadResult ReadMapFile(const std::string& path);

// The zone tags a map or level file may give its zones: the ones the player's rules and
// the traffic react to.
bool IsKnownZoneTag(const std::string& tag);

}  // namespace content
