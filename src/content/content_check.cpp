#include "content/content_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/map_file.h"
#include "content/traffic_car_models.h"
#include "platform/math.h"

namespace content {

namespace {

using engine::Vec3;
using nlohmann::json;

// Points closer than this to a road's edge still count as on it (rounding of the files).
constexpr float kRoadSlack = 0.05f;
// Step along a straight stretch between route points when looking for a way off the road.
constexpr float kSampleStep = 0.5f;

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::string Where(const Vec3& p) {
  std::ostringstream s;
  s << "(" << std::round(p.x * 10) / 10 << ", " << std::round(p.z * 10) / 10 << ")";
  return s.str();
}

float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float len2 = dx * dx + dz * dz;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
  return std::sqrt(ex * ex + ez * ez);
}

// A footprint on the ground: a rectangle with its centre, its unit length axis and its half
// width and half length.
struct Footprint {
  float cx = 0, cz = 0;
  float ax = 0, az = 1;  // along the length
  float half_width = 0, half_length = 0;

  // A box of that size turned by `yaw` degrees, as the scenes place it.
  static Footprint Turned(const Vec3& at, float yaw, float half_width, float half_length) {
    const float r = yaw * engine::kDegToRad;
    return {at.x, at.z, std::sin(r), std::cos(r), half_width, half_length};
  }
  // The strip from `a` to `b`, `half_width` to each side, reaching `beyond` past both ends.
  static Footprint Along(const Vec3& a, const Vec3& b, float half_width, float beyond) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len < 1e-4f) return {a.x, a.z, 0, 1, half_width, beyond};
    return {(a.x + b.x) / 2, (a.z + b.z) / 2, dx / len, dz / len, half_width, len / 2 + beyond};
  }

  // Half its extent along the unit direction (x, z).
  float Reach(float x, float z) const {
    return std::abs(ax * x + az * z) * half_length + std::abs(az * x - ax * z) * half_width;
  }
  // Whether the two overlap by more than `slack` (separating axes: the four edge normals).
  bool Overlaps(const Footprint& o, float slack) const {
    const float axes[4][2] = {{ax, az}, {-az, ax}, {o.ax, o.az}, {-o.az, o.ax}};
    for (const auto& a : axes) {
      const float gap = std::abs((o.cx - cx) * a[0] + (o.cz - cz) * a[1]);
      if (gap >= Reach(a[0], a[1]) + o.Reach(a[0], a[1]) - slack) return false;
    }
    return true;
  }
};

// Half the room a policeman takes where he stands and walks, and a walker on a
// pavement, m.
constexpr float kPoliceRoom = 0.6f, kWalkerRoom = 0.4f;

// Bodies closer than this to a building or a road count as clear of it (rounding).
constexpr float kFootprintSlack = 0.05f;
// A lane's line lies this far inside the road's edge at least: half a car's width.
constexpr float kLaneRoom = 0.9f;
// Lanes side by side lie this far apart at least, or the cars in them touch.
constexpr float kLaneSpacing = 3.0f;

std::string Metres(float m) {
  std::ostringstream s;
  s << std::round(m * 10) / 10 << " m";
  return s.str();
}

class MapChecker {
 public:
  MapChecker(const MapSpec& m, const json& doc, std::vector<std::string>& faults)
      : m_(m), doc_(doc), faults_(faults) {}

  void Run() {
    CheckGround();
    CheckNames();
    CheckNetwork();
    CheckLevels();
    CheckMultiplayer();
    CheckPlacedTraffic();
    CheckChallengeLevels();
  }

 private:
  void Fault(const std::string& object, const std::string& why) {
    faults_.push_back(m_.source + ": " + object + ": " + why);
  }

  // How far inside the edge of the roads `p` lies (negative: off them).
  float RoomOnRoad(const Vec3& p) const {
    float best = -std::numeric_limits<float>::max();
    for (const RoadSpec& r : m_.roads) {
      float d = r.points.size() == 1 ? SegmentDistance(p, r.points[0], r.points[0])
                                     : std::numeric_limits<float>::max();
      for (size_t i = 0; i + 1 < r.points.size(); ++i)
        d = std::min(d, SegmentDistance(p, r.points[i], r.points[i + 1]));
      best = std::max(best, r.width / 2 - d);
    }
    return best;
  }

  bool OnRoad(const Vec3& p) const {
    for (const RoadSpec& r : m_.roads) {
      const float half = r.width / 2 + kRoadSlack;
      if (r.points.size() == 1 && SegmentDistance(p, r.points[0], r.points[0]) <= half) return true;
      for (size_t i = 0; i + 1 < r.points.size(); ++i)
        if (SegmentDistance(p, r.points[i], r.points[i + 1]) <= half) return true;
    }
    return false;
  }

  void MustBeOnRoad(const std::string& object, const Vec3& p) {
    if (!OnRoad(p)) Fault(object, "lies off the roads at " + Where(p));
  }

  // The car drives the straight line from one route point to the next.
  void MustDriveOnRoad(const std::string& object, const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    const int steps = std::max(1, static_cast<int>(std::ceil(len / kSampleStep)));
    for (int i = 1; i < steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const Vec3 p{a.x + dx * t, 0, a.z + dz * t};
      if (!OnRoad(p)) {
        Fault(object, "the way from " + Where(a) + " to " + Where(b) + " leaves the roads at " +
                          Where(p));
        return;
      }
    }
  }

  void MustBeOnGround(const std::string& object, const Vec3& p) {
    const float half = m_.ground_size / 2 + 0.01f;
    if (std::abs(p.x) > half || std::abs(p.z) > half)
      Fault(object, "lies outside the ground square of " + std::to_string(static_cast<int>(m_.ground_size)) +
                        " m at " + Where(p));
  }

  void CheckGround() {
    for (size_t i = 0; i < m_.roads.size(); ++i)
      for (size_t j = 0; j < m_.roads[i].points.size(); ++j)
        MustBeOnGround(Index(Index("roads", i) + ".points", j), m_.roads[i].points[j]);
    const RoadNetworkSpec& n = m_.network;
    for (const WaypointSpec& w : n.waypoints) MustBeOnGround("network.waypoints." + w.name, w.position);
    for (const ZoneSpec& z : n.zones) MustBeOnGround("network.zones." + z.name, z.box.position);
    for (const OneWayEntrySpec& e : n.one_way_entries)
      MustBeOnGround("network.one_way_entries." + e.name, e.box.position);
    for (const TrafficLightSpec& t : n.traffic_lights) {
      MustBeOnGround("network.traffic_lights." + t.name, t.position);
      for (const SignalHeadSpec& h : t.heads)
        MustBeOnGround("network.traffic_lights." + t.name + "." + h.name, h.stop_line.position);
    }
    for (const RailwayCrossingSpec& c : n.railway_crossings) {
      const std::string at = "network.railway_crossings." + c.name;
      MustBeOnGround(at, c.zone.position);
      MustBeOnGround(at + ".train_start", c.train_start);
      MustBeOnGround(at + ".train_target", c.target_train_pos);
      // The train waits there until a car comes: standing on a road, it blocks that road.
      const Footprint train = Footprint::Turned(c.train_start, c.train_yaw, c.train_size.x / 2,
                                                c.train_size.z / 2);
      if (const std::optional<size_t> r = RoadUnder(train))
        Fault(at + ".train_start", "the waiting train stands on " + Index("roads", *r) + " at " +
                                       Where(c.train_start));
      // On its run it crosses only the road of its own crossing, where the barriers close.
      const Footprint run = Footprint::Along(c.train_start, c.target_train_pos,
                                             c.train_size.x / 2, c.train_size.z / 2);
      const Footprint zone = Footprint::Turned(c.zone.position, c.zone.yaw, c.zone.size.x / 2,
                                               c.zone.size.z / 2);
      for (size_t i = 0; i < m_.roads.size(); ++i)
        if (RoadOverlaps(i, run) && !RoadOverlaps(i, zone))
          Fault(at + ".train_target",
                "the train's run from its start crosses " + Index("roads", i) +
                    " away from the crossing");
    }
    for (const PedestrianCrossingSpec& c : n.pedestrian_crossings)
      for (size_t i = 0; i < c.walk.size(); ++i)
        MustBeOnGround(Index("network.pedestrian_crossings." + c.name + ".walk", i), c.walk[i]);
    for (const BarrierSpec& b : n.barriers) MustBeOnGround("network.barriers." + b.name, b.position);
    for (const ZoneSpec& z : m_.zones) MustBeOnGround("zones." + z.name, z.box.position);
    for (const FuelPointSpec& f : m_.fuel_points) MustBeOnGround("fuel_points." + f.name, f.place.at);
    for (const CoinSpec& c : m_.coins) MustBeOnGround("coins." + std::to_string(c.id), c.at);
    for (const PuddleSpec& p : m_.puddles) MustBeOnGround("puddles." + p.name, p.at);
    for (size_t i = 0; i < m_.pavements.size(); ++i) {
      MustBeOnGround(Index("pavements", i), m_.pavements[i].first);
      MustBeOnGround(Index("pavements", i), m_.pavements[i].second);
    }
    for (size_t i = 0; i < m_.buildings.size(); ++i)
      MustBeOnGround(Index("scenery.buildings", i), m_.buildings[i].at);
    for (size_t i = 0; i < m_.trees.size(); ++i) MustBeOnGround(Index("scenery.trees", i), m_.trees[i]);
    MustBeOnGround("free_spawn", m_.free_spawn.at);
    MustBeOnRoad("free_spawn", m_.free_spawn.at);
    for (size_t i = 0; i < m_.enter_spawn_points.size(); ++i)
      MustBeOnRoad(Index("enter_spawn_points", i), m_.enter_spawn_points[i].at);
  }

  // The network's objects share one parent, the roads another: each name once in each.
  void CheckNames() {
    std::set<std::string> roads;
    for (size_t i = 0; i < m_.roads.size(); ++i)
      if (!roads.insert(m_.roads[i].name).second)
        Fault(Index("roads", i), "the name '" + m_.roads[i].name + "' is used twice");
    std::set<std::string> names;
    const auto name = [&](const std::string& kind, const std::string& n) {
      if (!names.insert(n).second) Fault("network." + kind + "." + n, "the name is used twice in the network");
    };
    const RoadNetworkSpec& n = m_.network;
    for (const auto& w : n.waypoints) name("waypoints", w.name);
    for (const auto& l : n.lanes) name("lanes", l.name);
    for (const auto& l : n.lane_checks) name("lane_checks", l.name);
    for (const auto& z : n.zones) name("zones", z.name);
    for (const auto& e : n.one_way_entries) name("one_way_entries", e.name);
    for (const auto& t : n.traffic_lights) {
      name("traffic_lights", t.name);
      for (const auto& h : t.heads) name("traffic_lights." + t.name, h.name);
    }
    for (const auto& b : n.barriers) name("barriers", b.name);
    for (const auto& c : n.railway_crossings) name("railway_crossings", c.name);
    for (const auto& c : n.pedestrian_crossings) name("pedestrian_crossings", c.name);
    for (const auto& l : n.blink_lights) name("blink_lights", l.name);
    for (const auto& l : n.street_lights) name("street_lights", l.name);
  }

  // Waypoints the file marks as deliberate dead ends ("despawn": true): traffic leaves there.
  std::set<std::string> DeliberateDeadEnds() const {
    std::set<std::string> out;
    const auto net = doc_.find("network");
    if (net == doc_.end() || !net->is_object()) return out;
    const auto wps = net->find("waypoints");
    if (wps == net->end() || !wps->is_array()) return out;
    for (const json& w : *wps)
      if (w.is_object() && w.value("despawn", false) == true && w.contains("name") && w["name"].is_string())
        out.insert(w["name"].get<std::string>());
    return out;
  }

  void CheckNetwork() {
    const RoadNetworkSpec& n = m_.network;
    std::map<std::string, const WaypointSpec*> by_name;
    for (const auto& w : n.waypoints) by_name.emplace(w.name, &w);
    const std::set<std::string> despawn = DeliberateDeadEnds();
    for (const auto& w : n.waypoints) {
      const std::string at = "network.waypoints." + w.name;
      if (w.next.empty() && !despawn.count(w.name))
        Fault(at, "is a dead end (no successor); mark it \"despawn\": true if traffic should leave there");
      for (const std::string& next : w.next)
        if (!by_name.count(next)) Fault(at, "its successor '" + next + "' is not a waypoint of the network");
    }
    std::map<std::string, std::string> zone_tags;
    for (const auto& z : n.zones) zone_tags.emplace(z.name, z.tag);
    for (const auto& e : n.one_way_entries) {
      const auto it = zone_tags.find(e.wrong_way_zone);
      if (it == zone_tags.end())
        Fault("network.one_way_entries." + e.name, "its wrong-way zone '" + e.wrong_way_zone + "' is not a zone of the network");
      else if (it->second != "interzis")
        Fault("network.one_way_entries." + e.name, "its wrong-way zone '" + e.wrong_way_zone + "' is not tagged interzis");
    }
    CheckLaneLines();
    std::set<std::string> lanes;
    for (const auto& l : n.lanes) lanes.insert(l.name);
    for (const auto& c : n.lane_checks)
      if (!lanes.count(c.lane)) Fault("network.lane_checks." + c.name, "its lane '" + c.lane + "' is not a lane of the network");
  }

  // Traffic drives along its lanes' nodes: each with room for a car on the road surface,
  // and, but inside a junction where lanes meet, clear of the nodes of every other lane
  // (a street of two lanes each way narrower than its lanes, say, puts them on top of each
  // other or over the kerb).
  void CheckLaneLines() {
    const std::vector<WaypointSpec>& w = m_.network.waypoints;
    for (const WaypointSpec& node : w) {
      const float room = RoomOnRoad(node.position);
      if (room < 0)
        Fault("network.waypoints." + node.name, "lies off the roads at " + Where(node.position));
      else if (room < kLaneRoom)
        Fault("network.waypoints." + node.name,
              "lies " + Metres(room) + " inside the road's edge at " + Where(node.position) +
                  ": a car in its lane runs off the road");
    }
    const auto linked = [](const WaypointSpec& a, const WaypointSpec& b) {
      return std::find(a.next.begin(), a.next.end(), b.name) != a.next.end() ||
             std::find(b.next.begin(), b.next.end(), a.name) != b.next.end();
    };
    for (size_t i = 0; i < w.size(); ++i) {
      if (w[i].is_intersection) continue;
      for (size_t j = i + 1; j < w.size(); ++j) {
        if (w[j].is_intersection || linked(w[i], w[j])) continue;
        const float d = SegmentDistance(w[i].position, w[j].position, w[j].position);
        if (d < kLaneSpacing)
          Fault("network.waypoints." + w[i].name,
                "lies " + Metres(d) + " from waypoint '" + w[j].name +
                    "' of another lane: cars in the two lanes touch");
      }
    }
  }

  // Spawn, GPS points and finish of a level: on the roads and drivable in a line.
  void CheckRoute(const std::string& at, const LevelSpec& l) {
    MustBeOnGround(at + ".spawn", l.spawn.at);
    MustBeOnRoad(at + ".spawn", l.spawn.at);
    if (l.gps.empty()) Fault(at + ".gps", "a level needs its route drawn by GPS points");
    for (size_t i = 0; i < l.gps.size(); ++i) {
      MustBeOnGround(Index(at + ".gps", i), l.gps[i]);
      MustBeOnRoad(Index(at + ".gps", i), l.gps[i]);
    }
    if (!l.gps.empty()) MustDriveOnRoad(at + ".gps[0]", l.spawn.at, l.gps[0]);
    for (size_t i = 0; i + 1 < l.gps.size(); ++i) MustDriveOnRoad(Index(at + ".gps", i + 1), l.gps[i], l.gps[i + 1]);
    if (!l.finish) {
      Fault(at + ".finish", "is missing: the level cannot be won");
    } else {
      MustBeOnGround(at + ".finish", l.finish->box.position);
      MustBeOnRoad(at + ".finish", l.finish->box.position);
      if (!l.gps.empty()) MustDriveOnRoad(at + ".finish", l.gps.back(), l.finish->box.position);
    }
    std::set<std::string> names;
    if (l.finish) names.insert(l.finish->name);
    for (size_t i = 0; i < l.zones.size(); ++i) {
      MustBeOnGround(Index(at + ".zones", i), l.zones[i].box.position);
      if (!names.insert(l.zones[i].name).second)
        Fault(Index(at + ".zones", i), "the name '" + l.zones[i].name + "' is used twice in the level");
    }
    for (size_t i = 0; i < l.coins.size(); ++i) MustBeOnGround(Index(at + ".coins", i), l.coins[i].at);
  }

  void CheckLevels() {
    std::map<int, const LevelSpec*> by_route;
    for (const LevelSpec& l : m_.levels) by_route.emplace(l.route, &l);
    for (int route = 0; route <= 4; ++route)
      if (!by_route.count(route)) Fault("levels", "route " + std::to_string(route) + " is missing");
    for (size_t i = 0; i < m_.levels.size(); ++i) {
      const LevelSpec& l = m_.levels[i];
      const std::string at = Index("levels", i);
      if (l.route == 4 && !l.exam) Fault(at, "route 4 is the exam but is not marked \"exam\": true");
      if (l.route != 4 && l.exam) Fault(at, "only route 4 is the exam");
      CheckRoute(at, l);
    }
  }

  void CheckMultiplayer() {
    if (!m_.multiplayer) {
      Fault("multiplayer", "is missing: the map has no room level");
      return;
    }
    const auto& starts = m_.multiplayer->start_points;
    if (starts.size() != kMultiplayerStartPoints)
      Fault("multiplayer.start_points", "a room needs " + std::to_string(kMultiplayerStartPoints) +
                                            " start points, found " + std::to_string(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i) MustBeOnRoad(Index("multiplayer.start_points", i), starts[i].at);
    if (m_.multiplayer->finish) MustBeOnRoad("multiplayer.finish", m_.multiplayer->finish->box.position);
  }

  // The road a footprint stands on, if any: each segment of a road is built lengthened by
  // half the width at both ends.
  std::optional<size_t> RoadUnder(const Footprint& f) const {
    for (size_t i = 0; i < m_.roads.size(); ++i)
      if (RoadOverlaps(i, f)) return i;
    return std::nullopt;
  }

  bool RoadOverlaps(size_t road, const Footprint& f) const {
    const RoadSpec& r = m_.roads[road];
    for (size_t j = 0; j + 1 < r.points.size(); ++j)
      if (f.Overlaps(Footprint::Along(r.points[j], r.points[j + 1], r.width / 2, r.width / 2),
                     kFootprintSlack))
        return true;
    return false;
  }

  // The building a footprint runs into, if any, of those lower down than `height`.
  std::optional<size_t> BuildingIn(const Footprint& f, float height) const {
    for (size_t i = 0; i < m_.buildings.size(); ++i) {
      const BuildingSpec& b = m_.buildings[i];
      if (b.at.y >= height) continue;  // a roof over the way
      if (f.Overlaps(Footprint::Turned(b.at, b.yaw, b.size.x / 2, b.size.z / 2), kFootprintSlack))
        return i;
    }
    return std::nullopt;
  }

  // Where a tram's body goes from point `i` of its line to the next, half a tram past both.
  static Footprint TrackOf(const TramSpec& t, size_t i) {
    return Footprint::Along(t.line[i], t.line[i + 1], kTramSize.x / 2, kTramSize.z / 2);
  }

  // Trams, policemen and parked cars stand on the ground square (trams run on their own
  // track, off the roads, ends included). A tram's track leaves its body room to pass every
  // building, from its first point, where it starts, to its last: a tram that meets a wall
  // stands there with its throttle open for good.
  void CheckPlacedTraffic() {
    for (const ParkedCarSpec& c : m_.parked_cars) MustBeOnGround("parked_cars." + c.name, c.place.at);
    for (const TramSpec& t : m_.trams) {
      for (size_t i = 0; i < t.line.size(); ++i) MustBeOnGround(Index("trams." + t.name + ".line", i), t.line[i]);
      for (size_t i = 0; i + 1 < t.line.size(); ++i) {
        const Footprint track = TrackOf(t, i);
        if (const std::optional<size_t> b = BuildingIn(track, kTramSize.y))
          Fault(Index("trams." + t.name + ".line", i),
                "the track to the next point runs into " + Index("scenery.buildings", *b) + " at " +
                    Where(m_.buildings[*b].at));
        // Its own track lies beside the roads: a tram on one stands in the traffic's lanes.
        if (const std::optional<size_t> r = RoadUnder(track))
          Fault(Index("trams." + t.name + ".line", i),
                "the track to the next point runs onto " + Index("roads", *r));
      }
    }
    // The walkers keep to their pavements: one over a tram's track is run down.
    for (size_t i = 0; i < m_.pavements.size(); ++i) {
      const Footprint walk = Footprint::Along(m_.pavements[i].first, m_.pavements[i].second,
                                              kWalkerRoom, kWalkerRoom);
      for (const TramSpec& t : m_.trams)
        for (size_t j = 0; j + 1 < t.line.size(); ++j)
          if (walk.Overlaps(TrackOf(t, j), kFootprintSlack))
            Fault(Index("pavements", i),
                  "the walkers' way runs over the track of " + Index("trams." + t.name + ".line", j));
    }
    for (const PoliceSpec& p : m_.police) {
      MustBeOnGround("police." + p.name, p.place.at);
      for (size_t i = 0; i < p.path.size(); ++i) MustBeOnGround(Index("police." + p.name + ".path", i), p.path[i]);
      // Where he stands and walks, with room for his body: a tram would run him down.
      std::vector<Footprint> walk{Footprint::Turned(p.place.at, 0, kPoliceRoom, kPoliceRoom)};
      for (size_t i = 0; i + 1 < p.path.size(); ++i)
        walk.push_back(Footprint::Along(p.path[i], p.path[i + 1], kPoliceRoom, kPoliceRoom));
      for (const TramSpec& t : m_.trams)
        for (size_t i = 0; i + 1 < t.line.size(); ++i) {
          const Footprint track = TrackOf(t, i);
          if (std::any_of(walk.begin(), walk.end(),
                          [&](const Footprint& f) { return f.Overlaps(track, kFootprintSlack); }))
            Fault("police." + p.name,
                  "stands or walks on the track of " + Index("trams." + t.name + ".line", i));
        }
    }
  }

  // The challenge levels (route 99) have a level's form; each is read as a level of its own
  // by the map reader, then checked like one.
  void CheckChallengeLevels() {
    const auto list = doc_.find("challenge_levels");
    if (list == doc_.end()) return;
    if (!list->is_array()) {
      Fault("challenge_levels", "expected a list");
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string at = Index("challenge_levels", i);
      json level = (*list)[i];
      if (!level.is_object()) {
        Fault(at, "expected an object");
        continue;
      }
      if (level.value("route", -1) != 99) Fault(at + ".route", "a challenge level is route 99");
      level["route"] = 0;
      const json wrapper{{"id", 0}, {"free_spawn", {{"at", {0, 0}}}}, {"levels", json::array({level})}};
      const MapReadResult r = ParseMapFile(wrapper.dump(), m_.source);
      for (std::string f : r.faults) {
        const std::string from = m_.source + ": levels[0]";
        if (f.rfind(from, 0) == 0) f = m_.source + ": " + at + f.substr(from.size());
        faults_.push_back(f);
      }
      if (r.map && !r.map->levels.empty()) CheckRoute(at, r.map->levels.front());
    }
  }

  const MapSpec& m_;
  const json& doc_;
  std::vector<std::string>& faults_;
};

}  // namespace

std::vector<std::string> CheckMapText(const std::string& json_text, const std::string& source) {
  MapReadResult read = ParseMapFile(json_text, source);
  if (!read.map) return read.faults;
  const json doc = json::parse(json_text, nullptr, false);
  std::vector<std::string> faults;
  MapChecker(*read.map, doc, faults).Run();
  return faults;
}

ContentCheckResult CheckMapFolder(const std::string& folder, std::optional<int> only_map) {
  ContentCheckResult out;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    out.faults.push_back(folder + ": cannot be read (" + ec.message() + ")");
    return out;
  }
  if (files.empty()) out.faults.push_back(folder + ": holds no map file");
  std::sort(files.begin(), files.end());
  std::map<int, std::string> ids;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
      out.faults.push_back(name + ": file: cannot be read");
      continue;
    }
    // The id decides whether the file is wanted and whether another file has it too.
    const json doc = json::parse(text.str(), nullptr, false);
    std::optional<int> id;
    if (doc.is_object() && doc.contains("id") && doc["id"].is_number_integer()) id = doc["id"].get<int>();
    if (only_map && id != only_map) continue;
    ++out.files;
    if (id) {
      const auto [it, fresh] = ids.emplace(*id, name);
      if (!fresh) out.faults.push_back(name + ": id: map id " + std::to_string(*id) + " is also the id of " + it->second);
    }
    const std::vector<std::string> faults = CheckMapText(text.str(), name);
    out.faults.insert(out.faults.end(), faults.begin(), faults.end());
  }
  if (only_map && out.files == 0)
    out.faults.push_back(folder + ": map " + std::to_string(*only_map) + ": no map file has this id");
  return out;
}

}  // namespace content
