#include "content/map_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/traffic/road_tags.h"

namespace content {

namespace {

using nlohmann::json;
using engine::Vec3;

// Reader::Zone looks a zone's tag up here through IsKnownZoneTag. The match is exact, including
// case, so "speedcam" is refused while "SpeedCam" passes. A new tag has to be added here before a
// map can use it.
const std::set<std::string, std::less<>> kZoneTags = {
    // the player's rules and drive events
    "limit10", "limit30", "limit50", "limit70", "limit90", "limit100", "limit_end", "stop",
    "tunnel_lights", "linie_continua", "blinkerLeft", "blinkerRight", "reverse_park",
    "finish_point", "SpeedCam", "StartMileCounter", "StopMileCounter", "tutorial",
    "point_gas", "point_service", "point_sleep", "point_warehouse", "point_wash",
    "puddle_water", "coins50",
    // shared with the traffic
    road_tags::kSemaforOn, road_tags::kSemaforOff, road_tags::kCaleferata,
    road_tags::kCaleferataStop, road_tags::kCaleferataGo, road_tags::kTrafficStopTrecere,
    road_tags::kTrecerePietoni, road_tags::kTrafficBlinkL, road_tags::kTrafficBlinkR,
    road_tags::kTrafficBlinkStop, road_tags::kLowSpeed, road_tags::kStartLaneCheck,
    road_tags::kLaneCheck, road_tags::kBarrier, road_tags::kInterzis,
    road_tags::kDisableInterzis};

// Reads one JSON value at a path ("levels[2].spawn"), collecting faults instead of
// stopping at the first; what cannot be read keeps its default.
class Reader {
 public:
  // The fault list is held by reference, so it must outlive the Reader; ParseMapFile passes the
  // list inside its own result.
  explicit Reader(std::vector<std::string>& faults, std::string source)
      : faults_(faults), source_(std::move(source)) {}

  // There is no milder grade of message: a single entry is enough to make ParseMapFile withhold
  // the map.
  void Fault(const std::string& path, const std::string& why) {
    faults_.push_back(source_ + ": " + path + ": " + why);
  }

  // The two At overloads build a path step by step: "" with "roads" gives "roads", index 1 makes
  // it "roads[1]", and "width" makes it "roads[1].width". The empty path is the document itself
  // and must not leave a leading dot.
  static std::string At(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
  }
  static std::string At(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
  }

  // The member `key` of the object, or null (and a fault when required).
  const json* Member(const json& obj, const std::string& path, const char* key,
                     bool required = false) {
    // A value that is not an object is treated like an object without the key, so a required
    // member is then reported as missing. A JSON null does count as present and is left to the
    // caller's type check. The returned pointer leads into the parsed document and is good as long
    // as that lives.
    if (obj.is_object()) {
      const auto it = obj.find(key);
      if (it != obj.end()) return &*it;
    }
    if (required) Fault(At(path, key), "is missing");
    return nullptr;
  }

  // Returns true when out was written. An absent optional key gives false without a fault, so
  // false alone does not mean the file is wrong.
  bool Number(const json& obj, const std::string& path, const char* key, float& out, float lo,
              float hi, bool required = false) {
    const json* v = Member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_number()) {
      Fault(At(path, key), "expected a number");
      return false;
    }
    const double d = v->get<double>();
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
    // would be refused too.
    if (!(d >= lo && d <= hi)) {
      std::ostringstream why;
      why << d << " is outside " << lo << " to " << hi;
      Fault(At(path, key), why.str());
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }

  bool Int(const json& obj, const std::string& path, const char* key, int& out, int lo, int hi,
           bool required = false) {
    const json* v = Member(obj, path, key, required);
    if (!v) return false;
    // The parser stores 3.0 as a floating-point number, so it is refused here although its value
    // is whole.
    if (!v->is_number_integer()) {
      Fault(At(path, key), "expected a whole number");
      return false;
    }
    // The range is tested in the wide type before narrowing; 4294967296 cast straight to a 32-bit
    // int would turn into 0 and pass a range that starts at 0.
    const auto i = v->get<long long>();
    if (i < lo || i > hi) {
      Fault(At(path, key), std::to_string(i) + " is outside " + std::to_string(lo) + " to " +
                               std::to_string(hi));
      return false;
    }
    out = static_cast<int>(i);
    return true;
  }

  void Bool(const json& obj, const std::string& path, const char* key, bool& out) {
    const json* v = Member(obj, path, key);
    if (!v) return;
    if (!v->is_boolean())
      Fault(At(path, key), "expected true or false");
    else
      out = v->get<bool>();
  }

  void Text(const json& obj, const std::string& path, const char* key, std::string& out,
            bool required = false) {
    const json* v = Member(obj, path, key, required);
    if (!v) return;
    if (!v->is_string())
      Fault(At(path, key), "expected a text");
    else
      out = v->get<std::string>();
  }

  // [x, z] on the ground or [x, y, z]; coordinates within the map's 10 km.
  bool Point(const json& v, const std::string& path, Vec3& out) {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) {
      Fault(path, "expected [x, z] or [x, y, z]");
      return false;
    }
    float c[3] = {0, 0, 0};
    // The coordinates are gathered in c first, so a bad third number leaves out untouched instead
    // of half written.
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number() || !(std::abs(v[i].get<double>()) <= 10000)) {
        Fault(path, "expected numbers within 10000 m of the origin");
        return false;
      }
      c[i] = static_cast<float>(v[i].get<double>());
    }
    // With two numbers the second one is z, not y: [3, -7] becomes (3, 0, -7).
    out = v.size() == 2 ? Vec3{c[0], 0, c[1]} : Vec3{c[0], c[1], c[2]};
    return true;
  }
  // Unlike the other readers, this one treats the key as required unless told otherwise, so an
  // object without its position is a fault by default.
  bool Point(const json& obj, const std::string& path, const char* key, Vec3& out,
             bool required = true) {
    const json* v = Member(obj, path, key, required);
    return v && Point(*v, At(path, key), out);
  }

  // A positive size [x, y, z].
  void Size(const json& obj, const std::string& path, const char* key, Vec3& out) {
    const json* v = Member(obj, path, key);
    if (!v) return;
    Vec3 s;
    // The length is tested before Point is called because Point would also accept two numbers and
    // set the height to 0. Going through Point also limits each side to 10000.
    if (!v->is_array() || v->size() != 3) {
      Fault(At(path, key), "expected [x, y, z]");
      return;
    }
    if (!Point(*v, At(path, key), s)) return;
    if (!(s.x > 0 && s.y > 0 && s.z > 0)) {
      Fault(At(path, key), "every side must be above 0");
      return;
    }
    out = s;
  }

  // Each element of the array `key` (absent: none), read by `each(element, path)`.
  template <class F>
  void Each(const json& obj, const std::string& path, const char* key, F each) {
    // An absent list and an empty one look the same to the caller; where at least one element is
    // needed, the caller tests its own vector afterwards, as for the heads of a traffic light.
    const json* v = Member(obj, path, key);
    if (!v) return;
    if (!v->is_array()) {
      Fault(At(path, key), "expected a list");
      return;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const std::string p = At(At(path, key), i);
      // Arrays are let through as well as objects. An array element then has no members, so the
      // callback's required keys are reported as missing. Any other element is reported and
      // skipped, and the callback does not run for it.
      if (!(*v)[i].is_object() && !(*v)[i].is_array())
        Fault(p, "expected an object");
      else
        each((*v)[i], p);
    }
  }

  // The position is required and the yaw optional. The members are read from obj itself, which
  // lets a parked car or fuel point carry "at" and "yaw" beside its name; PlaceAt is for a
  // placement nested under a key.
  void Place(const json& obj, const std::string& path, Placement& out) {
    Point(obj, path, "at", out.at);
    Number(obj, path, "yaw", out.yaw, -360, 360);
  }
  Placement PlaceAt(const json& obj, const std::string& path, const char* key) {
    Placement p;
    // When the key is missing the fault is recorded and a default placement returned, so callers
    // can assign the result without a test.
    if (const json* v = Member(obj, path, key, true)) Place(*v, At(path, key), p);
    return p;
  }

  // Only the position is required; a missing size or yaw keeps what out already holds. As with
  // Place, the members sit in obj itself, while BoxAt steps into a nested object first.
  void Box(const json& obj, const std::string& path, ZoneBox& out) {
    Point(obj, path, "at", out.position);
    Size(obj, path, "size", out.size);
    Number(obj, path, "yaw", out.yaw, -360, 360);
  }
  ZoneBox BoxAt(const json& obj, const std::string& path, const char* key) {
    ZoneBox b;
    if (const json* v = Member(obj, path, key, true)) Box(*v, At(path, key), b);
    return b;
  }

  // With fixed_tag the zone's use decides its tag, and a "tag" key in the file is not looked at.
  // Without it the tag is required and must be a known one.
  ZoneSpec Zone(const json& obj, const std::string& path, const char* fixed_tag = nullptr) {
    ZoneSpec z;
    Text(obj, path, "name", z.name, true);
    if (fixed_tag) {
      z.tag = fixed_tag;
    } else {
      Text(obj, path, "tag", z.tag, true);
      // A missing tag leaves z.tag empty and has been reported by Text, so the lookup is skipped
      // to avoid a second fault for the same mistake.
      if (!z.tag.empty() && !IsKnownZoneTag(z.tag))
        Fault(At(path, "tag"), "'" + z.tag + "' is not a zone tag the game knows");
    }
    Box(obj, path, z.box);
    return z;
  }

  std::vector<std::string> Names(const json& obj, const std::string& path, const char* key) {
    std::vector<std::string> out;
    const json* v = Member(obj, path, key);
    if (!v) return out;
    if (!v->is_array()) {
      Fault(At(path, key), "expected a list of names");
      return out;
    }
    // Entries that are not strings are reported and dropped, so after a fault the positions in the
    // result can differ from those in the file.
    for (size_t i = 0; i < v->size(); ++i) {
      if ((*v)[i].is_string())
        out.push_back((*v)[i].get<std::string>());
      else
        Fault(At(At(path, key), i), "expected a name");
    }
    return out;
  }

 private:
  std::vector<std::string>& faults_;
  std::string source_;
};

// Fills out from the "network" object. References between items, such as a waypoint's next or a
// lane check's lane, are copied as plain names and not resolved here. An item with a bad value is
// still appended, which keeps later items at their own index.
void ReadNetwork(Reader& r, const json& net, const std::string& path, RoadNetworkSpec& out) {
  out.name = "RoadNetwork";
  r.Each(net, path, "waypoints", [&](const json& w, const std::string& p) {
    WaypointSpec s;
    r.Text(w, p, "name", s.name, true);
    r.Point(w, p, "at", s.position);
    s.next = r.Names(w, p, "next");
    r.Bool(w, p, "intersection", s.is_intersection);
    r.Bool(w, p, "low_speed_start", s.low_speed_start);
    r.Bool(w, p, "normal_speed_start", s.normal_speed_start);
    r.Bool(w, p, "highway_start", s.highway_start);
    out.waypoints.push_back(std::move(s));
  });
  r.Each(net, path, "lanes", [&](const json& l, const std::string& p) {
    LaneSpec s;
    r.Text(l, p, "name", s.name, true);
    out.lanes.push_back(std::move(s));
  });
  r.Each(net, path, "lane_checks", [&](const json& l, const std::string& p) {
    LaneCheckSpec s;
    r.Text(l, p, "name", s.name, true);
    r.Box(l, p, s.box);
    r.Text(l, p, "lane", s.lane, true);
    out.lane_checks.push_back(std::move(s));
  });
  r.Each(net, path, "zones", [&](const json& z, const std::string& p) {
    out.zones.push_back(r.Zone(z, p));
  });
  r.Each(net, path, "one_way_entries", [&](const json& e, const std::string& p) {
    OneWayEntrySpec s;
    r.Text(e, p, "name", s.name, true);
    r.Box(e, p, s.box);
    r.Text(e, p, "wrong_way_zone", s.wrong_way_zone, true);
    out.one_way_entries.push_back(std::move(s));
  });
  r.Each(net, path, "traffic_lights", [&](const json& t, const std::string& p) {
    TrafficLightSpec s;
    r.Text(t, p, "name", s.name, true);
    r.Point(t, p, "at", s.position);
    r.Int(t, p, "green_time", s.green_time, 2, 600);
    r.Each(t, p, "heads", [&](const json& h, const std::string& hp) {
      SignalHeadSpec head;
      r.Text(h, hp, "name", head.name, true);
      head.stop_line = r.BoxAt(h, hp, "stop_line");
      s.heads.push_back(std::move(head));
    });
    // This covers an absent list as well as an empty one, since Each passes over an absent key
    // silently. A head with faults of its own still counts as a head.
    if (s.heads.empty()) r.Fault(Reader::At(p, "heads"), "a traffic light needs at least one head");
    out.traffic_lights.push_back(std::move(s));
  });
  r.Each(net, path, "barriers", [&](const json& b, const std::string& p) {
    BarrierSpec s;
    r.Text(b, p, "name", s.name, true);
    r.Point(b, p, "at", s.position);
    r.Number(b, p, "yaw", s.yaw, -360, 360);
    r.Bool(b, p, "gate", s.is_gate);
    s.zone = r.BoxAt(b, p, "zone");
    r.Number(b, p, "clip_length", s.clip_length, 0.1f, 30);
    out.barriers.push_back(std::move(s));
  });
  r.Each(net, path, "railway_crossings", [&](const json& c, const std::string& p) {
    RailwayCrossingSpec s;
    r.Text(c, p, "name", s.name, true);
    s.zone = r.BoxAt(c, p, "zone");
    r.Bool(c, p, "simple", s.simple);
    r.Point(c, p, "train_start", s.train_start);
    r.Point(c, p, "train_target", s.target_train_pos);
    r.Number(c, p, "train_yaw", s.train_yaw, -360, 360);
    s.start_trigger = r.BoxAt(c, p, "start_trigger");
    s.stop0 = r.BoxAt(c, p, "stop0");
    s.stop1 = r.BoxAt(c, p, "stop1");
    // Each element is a box itself, with "at", "size" and "yaw" directly in it, and the list may
    // be absent.
    r.Each(c, p, "go_zones", [&](const json& g, const std::string& gp) {
      ZoneBox box;
      r.Box(g, gp, box);
      s.go_zones.push_back(box);
    });
    r.Point(c, p, "barrier0", s.barrier0);
    r.Point(c, p, "barrier1", s.barrier1);
    out.railway_crossings.push_back(std::move(s));
  });
  r.Each(net, path, "pedestrian_crossings", [&](const json& c, const std::string& p) {
    PedestrianCrossingSpec s;
    r.Text(c, p, "name", s.name, true);
    s.crossing_area = r.BoxAt(c, p, "area");
    s.rule_zone = r.BoxAt(c, p, "rule_zone");
    s.stop0 = r.BoxAt(c, p, "stop0");
    s.stop1 = r.BoxAt(c, p, "stop1");
    if (const json* walk = r.Member(c, p, "walk", true)) {
      // The count is taken from the file's list, before bad points are dropped. The walk can end
      // up shorter than two points, but then a fault has been recorded and the map is not used.
      if (!walk->is_array() || walk->size() < 2) {
        r.Fault(Reader::At(p, "walk"), "expected a list of at least two points");
      } else {
        for (size_t i = 0; i < walk->size(); ++i) {
          Vec3 v;
          if (r.Point((*walk)[i], Reader::At(Reader::At(p, "walk"), i), v)) s.walk.push_back(v);
        }
      }
    }
    r.Number(c, p, "walk_speed", s.walk_speed, 0.1f, 5);
    r.Number(c, p, "pause_at_ends", s.pause_at_ends, 0, 60);
    out.pedestrian_crossings.push_back(std::move(s));
  });
  // Both lamp lists have the same layout, so one reader serves them; key picks the list in the
  // file and list the vector that receives it.
  const auto lamps = [&](const char* key, std::vector<LampPostSpec>& list) {
    r.Each(net, path, key, [&](const json& l, const std::string& p) {
      LampPostSpec s;
      r.Text(l, p, "name", s.name, true);
      r.Point(l, p, "at", s.position);
      r.Int(l, p, "halos", s.halos, 0, 8);
      list.push_back(std::move(s));
    });
  };
  lamps("blink_lights", out.blink_lights);
  lamps("street_lights", out.street_lights);
}

void ReadLevel(Reader& r, const json& l, const std::string& p, LevelSpec& s,
               bool challenge = false) {
  if (challenge) {
    // The drag runs' level scene: the only level outside the five.
    s.route = -1;
    // The wide range lets a plausible but wrong number reach the clearer message: 3 passes Int and
    // is then refused as not being 99, while 2000 is refused by Int itself. Either way the route
    // ends as -1, which CheckWhole leaves out of its duplicate test.
    if (r.Int(l, p, "route", s.route, 0, 1000, true) && s.route != 99) {
      r.Fault(Reader::At(p, "route"), "a challenge level is route 99");
      s.route = -1;
    }
  } else
    r.Int(l, p, "route", s.route, 0, 4, true);
  s.spawn = r.PlaceAt(l, p, "spawn");
  r.Int(l, p, "play_time", s.play_time, 0, 24 * 3600);
  r.Bool(l, p, "exam", s.exam);
  if (const json* w = r.Member(l, p, "weather")) {
    static const std::pair<const char*, int> kinds[] = {
        {"sunny", 0}, {"foggy", 1}, {"rainy", 2}, {"snowy", 3}};
    bool known = false;
    for (const auto& [name, value] : kinds)
      if (w->is_string() && w->get<std::string>() == name) {
        s.weather = value;
        known = true;
      }
    if (!known) r.Fault(Reader::At(p, "weather"), "expected sunny, foggy, rainy or snowy");
  }
  r.Number(l, p, "hour", s.hour, 0, 24);
  if (const json* gps = r.Member(l, p, "gps")) {
    if (!gps->is_array()) r.Fault(Reader::At(p, "gps"), "expected a list of points");
    // The fault above does not leave the function, so the loop tests the type again. A string, for
    // instance, reports a size of 1, and indexing it would throw.
    for (size_t i = 0; gps->is_array() && i < gps->size(); ++i) {
      Vec3 v;
      if (r.Point((*gps)[i], Reader::At(Reader::At(p, "gps"), i), v)) s.gps.push_back(v);
    }
  }
  if (const json* f = r.Member(l, p, "finish")) s.finish = r.Zone(*f, Reader::At(p, "finish"), "finish_point");
  r.Each(l, p, "zones", [&](const json& z, const std::string& zp) { s.zones.push_back(r.Zone(z, zp)); });
  r.Each(l, p, "coins", [&](const json& c, const std::string& cp) {
    CoinSpec coin;
    r.Int(c, cp, "id", coin.id, 0, 1 << 20, true);
    r.Point(c, cp, "at", coin.at);
    s.coins.push_back(coin);
  });
}

// Faults that need the whole file: names and ids used twice, levels twice or missing.
void CheckWhole(Reader& r, const MapSpec& m) {
  // One set serves both kinds of level. With the ranges ReadLevel enforces, an accepted map has at
  // most five ordinary levels, routes 0 to 4, and at most one challenge level, route 99.
  std::set<int> routes;
  for (size_t i = 0; i < m.levels.size(); ++i)
    if (!routes.insert(m.levels[i].route).second)
      r.Fault(Reader::At("levels", i), "route " + std::to_string(m.levels[i].route) + " is given twice");
  for (size_t i = 0; i < m.challenge_levels.size(); ++i)
    if (m.challenge_levels[i].route >= 0 && !routes.insert(m.challenge_levels[i].route).second)
      r.Fault(Reader::At("challenge_levels", i),
              "route " + std::to_string(m.challenge_levels[i].route) + " is given twice");
  // Coin ids share one set across the map, its levels and its challenge levels, so a level may not
  // reuse the id of a coin lying on the map.
  std::set<int> coin_ids;
  const auto coin = [&](const CoinSpec& c, const std::string& where) {
    if (!coin_ids.insert(c.id).second)
      r.Fault(where, "coin id " + std::to_string(c.id) + " is used twice");
  };
  for (size_t i = 0; i < m.coins.size(); ++i) coin(m.coins[i], Reader::At("coins", i));
  for (size_t l = 0; l < m.levels.size(); ++l)
    for (size_t i = 0; i < m.levels[l].coins.size(); ++i)
      coin(m.levels[l].coins[i], Reader::At(Reader::At(Reader::At("levels", l), "coins"), i));
  for (size_t l = 0; l < m.challenge_levels.size(); ++l)
    for (size_t i = 0; i < m.challenge_levels[l].coins.size(); ++i)
      coin(m.challenge_levels[l].coins[i],
           Reader::At(Reader::At(Reader::At("challenge_levels", l), "coins"), i));
  // Bike waypoints are plain names, so they can be checked only once the network has been read;
  // this is one reason for running after all sections.
  std::set<std::string> waypoints;
  for (const auto& w : m.network.waypoints) waypoints.insert(w.name);
  for (size_t i = 0; i < m.bike_waypoints.size(); ++i)
    if (!waypoints.count(m.bike_waypoints[i]))
      r.Fault(Reader::At("bike_waypoints", i), "'" + m.bike_waypoints[i] + "' is not a waypoint of the network");
  std::set<std::string> names;
  const auto name = [&](const std::string& n, const std::string& where) {
    // Empty names are left out, otherwise two objects whose names are missing would also be
    // reported as sharing one.
    if (!n.empty() && !names.insert(n).second) r.Fault(where, "the name '" + n + "' is used twice");
  };
  // These six lists share one set of names: a puddle and a tram may not have the same name. Zones
  // inside levels and objects of the network are not part of it.
  for (size_t i = 0; i < m.zones.size(); ++i) name(m.zones[i].name, Reader::At("zones", i));
  for (size_t i = 0; i < m.fuel_points.size(); ++i) name(m.fuel_points[i].name, Reader::At("fuel_points", i));
  for (size_t i = 0; i < m.puddles.size(); ++i) name(m.puddles[i].name, Reader::At("puddles", i));
  for (size_t i = 0; i < m.parked_cars.size(); ++i) name(m.parked_cars[i].name, Reader::At("parked_cars", i));
  for (size_t i = 0; i < m.trams.size(); ++i) name(m.trams[i].name, Reader::At("trams", i));
  for (size_t i = 0; i < m.police.size(); ++i) name(m.police[i].name, Reader::At("police", i));
}

}  // namespace

// Defined outside the unnamed namespace because the header offers it to other code too; that
// declaration is also what lets Reader::Zone call it further up.
bool IsKnownZoneTag(const std::string& tag) { return kZoneTags.count(tag) > 0; }

// The source is used as the prefix of each fault and is kept in the spec; nothing is opened here,
// so text from anywhere can be parsed.
MapReadResult ParseMapFile(const std::string& json_text, const std::string& source) {
  MapReadResult result;
  // The last argument turns exceptions off: broken text gives a discarded value, which becomes an
  // ordinary fault instead of an exception for the caller.
  json doc = json::parse(json_text, nullptr, false);
  if (doc.is_discarded()) {
    result.faults.push_back(source + ": not valid JSON");
    return result;
  }
  if (!doc.is_object()) {
    result.faults.push_back(source + ": expected a JSON object");
    return result;
  }
  Reader r(result.faults, source);
  MapSpec m;
  m.source = source;
  r.Int(doc, "", "id", m.id, 0, 19, true);
  r.Text(doc, "", "name", m.name);
  r.Bool(doc, "", "city", m.is_city);
  if (const json* side = r.Member(doc, "", "drive_side")) {
    // Comparing a JSON value with a text is simply false when the value has another type, so a
    // number or null falls through to the fault without a type test.
    if (*side == "left")
      m.drive_left = true;
    else if (*side != "right")
      r.Fault("drive_side", "expected left or right");
  }
  r.Number(doc, "", "ground_size", m.ground_size, 50, 10000);
  r.Each(doc, "", "roads", [&](const json& road, const std::string& p) {
    RoadSpec s;
    r.Text(road, p, "name", s.name, true);
    r.Number(road, p, "width", s.width, 2, 60);
    if (const json* pts = r.Member(road, p, "points", true)) {
      if (!pts->is_array() || pts->size() < 2) {
        r.Fault(Reader::At(p, "points"), "expected a list of at least two points");
      } else {
        for (size_t i = 0; i < pts->size(); ++i) {
          Vec3 v;
          if (r.Point((*pts)[i], Reader::At(Reader::At(p, "points"), i), v)) s.points.push_back(v);
        }
      }
    }
    m.roads.push_back(std::move(s));
  });
  if (const json* net = r.Member(doc, "", "network")) ReadNetwork(r, *net, "network", m.network);
  r.Each(doc, "", "zones", [&](const json& z, const std::string& p) { m.zones.push_back(r.Zone(z, p)); });
  r.Each(doc, "", "fuel_points", [&](const json& f, const std::string& p) {
    FuelPointSpec s;
    r.Text(f, p, "name", s.name, true);
    r.Place(f, p, s.place);
    r.Size(f, p, "size", s.size);
    m.fuel_points.push_back(std::move(s));
  });
  r.Each(doc, "", "coins", [&](const json& c, const std::string& p) {
    CoinSpec s;
    r.Int(c, p, "id", s.id, 0, 1 << 20, true);
    r.Point(c, p, "at", s.at);
    m.coins.push_back(s);
  });
  r.Each(doc, "", "puddles", [&](const json& c, const std::string& p) {
    PuddleSpec s;
    r.Text(c, p, "name", s.name, true);
    r.Point(c, p, "at", s.at);
    r.Size(c, p, "size", s.size);
    m.puddles.push_back(std::move(s));
  });
  m.bike_waypoints = r.Names(doc, "", "bike_waypoints");
  if (const json* pavements = r.Member(doc, "", "pavements")) {
    if (!pavements->is_array()) r.Fault("pavements", "expected a list of [end, end] segments");
    for (size_t i = 0; pavements->is_array() && i < pavements->size(); ++i) {
      const json& seg = (*pavements)[i];
      const std::string p = Reader::At("pavements", i);
      Vec3 a, b;
      // The ends are read in order and the second is skipped when the first is bad, so a segment
      // with two bad ends yields one fault. A segment is stored only when both ends were read.
      if (!seg.is_array() || seg.size() != 2)
        r.Fault(p, "expected [end, end]");
      else if (r.Point(seg[0], p + "[0]", a) && r.Point(seg[1], p + "[1]", b))
        m.pavements.emplace_back(a, b);
    }
  }
  // at_least does two jobs: it is the minimum length, and above 0 it makes the key required. A
  // tram's line passes 2 and must be there; a policeman's path passes 0 and may be absent or
  // empty.
  const auto points = [&](const json& obj, const std::string& p, const char* key,
                          size_t at_least, std::vector<Vec3>& out) {
    const json* v = r.Member(obj, p, key, at_least > 0);
    if (!v) return;
    if (!v->is_array() || v->size() < at_least) {
      r.Fault(Reader::At(p, key), "expected a list of at least " + std::to_string(at_least) + " points");
      return;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      Vec3 pt;
      if (r.Point((*v)[i], Reader::At(Reader::At(p, key), i), pt)) out.push_back(pt);
    }
  };
  r.Each(doc, "", "parked_cars", [&](const json& c, const std::string& p) {
    ParkedCarSpec s;
    r.Text(c, p, "name", s.name, true);
    r.Place(c, p, s.place);
    r.Int(c, p, "model", s.model, 0, 12);
    m.parked_cars.push_back(std::move(s));
  });
  r.Each(doc, "", "trams", [&](const json& t, const std::string& p) {
    TramSpec s;
    r.Text(t, p, "name", s.name, true);
    points(t, p, "line", 2, s.line);
    r.Number(t, p, "speed", s.speed, 0.5f, 30);
    m.trams.push_back(std::move(s));
  });
  r.Each(doc, "", "police", [&](const json& c, const std::string& p) {
    PoliceSpec s;
    r.Text(c, p, "name", s.name, true);
    r.Place(c, p, s.place);
    points(c, p, "path", 0, s.path);
    m.police.push_back(std::move(s));
  });
  if (const json* scenery = r.Member(doc, "", "scenery")) {
    r.Each(*scenery, "scenery", "buildings", [&](const json& b, const std::string& p) {
      BuildingSpec s;
      r.Point(b, p, "at", s.at);
      r.Size(b, p, "size", s.size);
      r.Number(b, p, "yaw", s.yaw, -360, 360);
      if (const json* c = r.Member(b, p, "color")) {
        Vec3 rgb;
        // Point serves here as a reader of three numbers, which is why the length is tested first
        // and the 0 to 1 range afterwards. A component that is not a number yields Point's fault
        // as well as this one.
        if (!c->is_array() || c->size() != 3 || !r.Point(*c, Reader::At(p, "color"), rgb) ||
            rgb.x < 0 || rgb.x > 1 || rgb.y < 0 || rgb.y > 1 || rgb.z < 0 || rgb.z > 1)
          r.Fault(Reader::At(p, "color"), "expected [r, g, b] each from 0 to 1");
        else
          s.color = {rgb.x, rgb.y, rgb.z, 1};
      }
      m.buildings.push_back(s);
    });
    if (const json* trees = r.Member(*scenery, "scenery", "trees")) {
      if (!trees->is_array()) r.Fault("scenery.trees", "expected a list of points");
      for (size_t i = 0; trees->is_array() && i < trees->size(); ++i) {
        Vec3 v;
        if (r.Point((*trees)[i], Reader::At("scenery.trees", i), v)) m.trees.push_back(v);
      }
    }
  }
  // Unlike the optional sections around it, this one must be present, even in a map that lists
  // levels.
  m.free_spawn = r.PlaceAt(doc, "", "free_spawn");
  r.Each(doc, "", "enter_spawn_points", [&](const json& e, const std::string& p) {
    Placement s;
    r.Place(e, p, s);
    m.enter_spawn_points.push_back(s);
  });
  r.Each(doc, "", "levels", [&](const json& l, const std::string& p) {
    LevelSpec s;
    ReadLevel(r, l, p, s);
    m.levels.push_back(std::move(s));
  });
  r.Each(doc, "", "challenge_levels", [&](const json& l, const std::string& p) {
    LevelSpec s;
    ReadLevel(r, l, p, s, true);
    m.challenge_levels.push_back(std::move(s));
  });
  if (const json* mp = r.Member(doc, "", "multiplayer")) {
    MultiplayerLevelSpec s;
    r.Each(*mp, "multiplayer", "start_points", [&](const json& e, const std::string& p) {
      Placement sp;
      r.Place(e, p, sp);
      s.start_points.push_back(sp);
    });
    // The whole section may be left out, but once it is present it must hold at least one start
    // point.
    if (s.start_points.empty()) r.Fault("multiplayer.start_points", "a room needs start points");
    if (const json* f = r.Member(*mp, "multiplayer", "finish"))
      s.finish = r.Zone(*f, "multiplayer.finish", "finish_point");
    m.multiplayer = std::move(s);
  }
  // Runs even when faults have been found, so duplicates are reported together with the rest. It
  // must stay before the test below, or its faults would not hold the map back.
  CheckWhole(r, m);
  if (result.faults.empty()) result.map = std::move(m);
  return result;
}

// A file that cannot be opened comes back as a fault with the full path, in the same form as a
// parse error, so callers have one kind of failure to handle.
MapReadResult ReadMapFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    MapReadResult result;
    result.faults.push_back(path + ": cannot be read");
    return result;
  }
  // An empty file leaves the text empty, which ParseMapFile then reports as not valid JSON.
  std::ostringstream text;
  text << in.rdbuf();
  // Faults carry just the file name: "data/maps/test_map.json" becomes "test_map.json". Without a
  // slash find_last_of returns npos, and adding 1 wraps it to 0, which keeps the whole path.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return ParseMapFile(text.str(), name);
}

}  // namespace content
