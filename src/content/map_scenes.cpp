/*
 * Turns a parsed map file into the objects of the drive's scenes. ReadMapFolder loads the specs
 * from disk, and RegisterMapScenes gives the world one builder per scene name, each sharing a
 * single copy of the spec. When a builder runs, it creates a root object, hangs the record
 * component (Map or Route) on it where the scene has one, and fills in that record's references as
 * the spawns, zones and finish are made. Place and Zone are the helpers that nearly everything
 * positioned passes through, while Surface gives the ground and the roads their collider and mesh.
 */
#include "content/map_scenes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "content/shapes.h"
#include "content/traffic_car_models.h"
#include "game/effects/puddle_water.h"
#include "game/gameplay/coin3d.h"
#include "game/gameplay/map.h"
#include "game/gameplay/route.h"
#include "game/gameplay/service_point.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/ai_traffic_bikes.h"
#include "game/traffic/ai_traffic_humans.h"
#include "game/traffic/path_mover.h"
#include "game/traffic/police.h"
#include "game/traffic/tram.h"
#include "game/traffic/waypoint.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle_dynamics.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec3;

// Placement is a position and a yaw in degrees; pitch and roll are zero, so objects placed this
// way stand upright.
GameObject& Place(engine::World& w, const std::string& name, engine::Transform* parent,
                  const Placement& p) {
  GameObject& o = w.CreateObject(name, parent);
  o.transform().SetPositionAndRotation(p.at, engine::Quat::Euler(0, p.yaw, 0));
  return o;
}

// The box is a trigger, so it reports overlaps instead of blocking bodies; the tag is what tells
// one kind of zone from another. Position and yaw go on the object and only the size on the
// collider, so the zone's position is the middle of its box. Callers pass map coordinates even
// when the parent is itself placed somewhere, as with coins and puddles.
GameObject& Zone(engine::World& w, const ZoneSpec& z, engine::Transform* parent) {
  GameObject& o = Place(w, z.name, parent, {z.box.position, z.box.yaw});
  o.SetTag(z.tag);
  auto* box = o.AddComponent<engine::BoxCollider>();
  box->size = z.box.size;
  box->is_trigger = true;
  return o;
}

// A flat surface of quads as a static collider and its drawn mesh.
void Surface(GameObject& o, const std::vector<Vec3>& vertices, const std::vector<int>& indices,
             const engine::MaterialRef& material) {
  // Collider and mesh get the same vertices and indices, so what is drawn is exactly what the
  // wheels touch. The order of the indices decides which way the triangles face, and callers must
  // list them so that they face up.
  auto* collider = o.AddComponent<engine::MeshCollider>();
  collider->vertices = vertices;
  collider->indices = indices;
  collider->friction = 1.0f;
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = o.Name();
  mesh->vertices = vertices;
  mesh->indices = indices;
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  auto* renderer = o.AddComponent<engine::MeshRenderer>();
  renderer->mesh = std::move(mesh);
  renderer->materials = {material};
  renderer->cast_shadows = false;
}

// The longest quad of a road's surface.
constexpr float kRoadPiece = 25;

// The ground in tiles of at most 50 m: wheel rays are imprecise against huge triangles.
void BuildGround(engine::World& w, const MapSpec& m, engine::Transform* root) {
  GameObject& ground = w.CreateObject("Ground", root);
  ground.SetLayer(kGroundLayer);
  ground.SetTag("Offroad");
  // Rounding up keeps a tile within 50 m, and the max keeps one tile for a tiny or zero size. A
  // ground of 120 m gives ceil(2.4) = 3 tiles of 40 m, running from -60 to 60 on both axes.
  const int tiles = std::max(1, static_cast<int>(std::ceil(m.ground_size / 50)));
  const float step = m.ground_size / static_cast<float>(tiles), half = m.ground_size / 2;
  std::vector<Vec3> v;
  std::vector<int> idx;
  for (int i = 0; i <= tiles; ++i)
    for (int j = 0; j <= tiles; ++j) v.push_back({-half + j * step, 0, half - i * step});
  for (int i = 0; i < tiles; ++i)
    for (int j = 0; j < tiles; ++j) {
      // Vertices lie in rows of tiles + 1, going towards +x within a row and towards -z from row
      // to row. With 3 tiles, i = 1 and j = 2 give a = 6, b = 7, c = 10 and d = 11. The order a,
      // b, c and b, d, c makes both triangles face up.
      const int a = i * (tiles + 1) + j, b = a + 1, c = a + tiles + 1, d = c + 1;
      idx.insert(idx.end(), {a, b, c, b, d, c});
    }
  Surface(ground, v, idx, MakeMaterial("grass", {0.33f, 0.5f, 0.25f, 1}));
}

// A road a little above the ground, each segment lengthened by half the width at both
// ends so that bends have no gap, and laid in quads of at most kRoadPiece: on a triangle
// hundreds of metres long the contacts of the bodies sliding on it are so imprecise that
// a traffic car shakes in place and never gets past a crawl.
void BuildRoad(engine::World& w, const RoadSpec& r, engine::Transform* parent) {
  GameObject& road = w.CreateObject(r.name, parent);
  road.SetLayer(kRoadLayer);
  // The lift keeps the road's surface from coinciding with the ground's, which lies at y = 0.
  constexpr float kLift = 0.02f;
  std::vector<Vec3> v;
  std::vector<int> idx;
  const float half = r.width / 2;
  // Written as i + 1 < size so that an empty list does not wrap the unsigned subtraction; fewer
  // than two points give no quads.
  for (size_t i = 0; i + 1 < r.points.size(); ++i) {
    Vec3 a = r.points[i], b = r.points[i + 1];
    Vec3 dir{b.x - a.x, 0, b.z - a.z};
    const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    // Repeated points have no direction, and the division by len below would fail on them. The
    // length is measured on the plane, so a slope does not count towards it.
    if (len < 0.01f) continue;
    dir = {dir.x / len, 0, dir.z / len};
    const Vec3 side{-dir.z * half, 0, dir.x * half};  // to the left of the direction
    a = {a.x - dir.x * half, a.y + kLift, a.z - dir.z * half};
    b = {b.x + dir.x * half, b.y + kLift, b.z + dir.z * half};
    // The length includes the half width added at each end. A 100 m segment of an 8 m road is 108
    // m long, so it takes ceil(4.32) = 5 pieces of 21.6 m, with 6 rows of vertices.
    const int pieces = std::max(1, static_cast<int>(std::ceil((len + r.width) / kRoadPiece)));
    // One row of vertices across the road at each cut, shared by the quads on both sides.
    const int first = static_cast<int>(v.size());
    // Height is interpolated along with x and z, so a sloping segment stays straight between its
    // two ends. Row k lands at index first + 2k, with its partner across the road right after it.
    for (int k = 0; k <= pieces; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(pieces);
      const Vec3 c{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
      v.push_back({c.x + side.x, c.y, c.z + side.z});  // left
      v.push_back({c.x - side.x, c.y, c.z - side.z});  // right
    }
    // Counter-clockwise seen from above whichever way the segment runs.
    const Vec3 e1{v[first + 1].x - v[first].x, 0, v[first + 1].z - v[first].z};
    const Vec3 e2{v[first + 2].x - v[first].x, 0, v[first + 2].z - v[first].z};
    // This is the y part of the cross product e1 x e2, positive when the corners first, first + 1,
    // first + 2 already face up. For an 8 m road running towards +x with 20 m pieces, e1 = (0, 0,
    // -8) and e2 = (20, 0, 0) give -160, so the other order of corners is used.
    const bool up = e1.z * e2.x - e1.x * e2.z > 0;
    for (int k = 0; k < pieces; ++k) {
      const int base = first + 2 * k;
      if (up)
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
      else
        idx.insert(idx.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
  }
  Surface(road, v, idx, MakeMaterial("asphalt", {0.22f, 0.22f, 0.24f, 1}, 0.05f));
}

void BuildCoin(engine::World& w, const CoinSpec& c, engine::Transform* parent) {
  // The id is kept both in the object's name and in coin_id. The coin is then raised 1 m above the
  // point given in the map.
  GameObject& coin = Place(w, "Coin" + std::to_string(c.id), parent, {c.at, 0});
  coin.transform().SetPosition({c.at.x, c.at.y + 1, c.at.z});
  coin.AddComponent<Coin3D>()->coin_id = c.id;
  auto* look = coin.AddComponent<engine::MeshRenderer>();
  look->mesh = WheelMesh(0.5f, 0.1f, 16, "coin");
  look->materials = {MakeMaterial("coin", {1, 0.8f, 0.1f, 1}, 0.6f, 0.3f)};
  // The trigger is a 2 m cube centred on the raised coin, reaching from the given point to 2 m
  // above it. It is a child of the coin, so it belongs to the coin's own hierarchy.
  ZoneSpec zone{"zone", "coins50", ZoneBox{{c.at.x, c.at.y + 1, c.at.z}, {2, 2, 2}, 0}};
  Zone(w, zone, &coin.transform());
}

// The traffic spawners the drive starts: cars on every waypoint of the network, bikes on
// the ones the map names, pedestrians on the pavements.
void BuildSpawners(engine::World& w, const MapSpec& m, const RoadNetwork& network,
                   engine::Transform& root) {
  // A spawner object is made only when the map has something for it, so a map without bikes has no
  // AI_TrafficBike object at all.
  if (!network.waypoints.empty()) {
    auto* cars = w.CreateObject("AI_Traffic", &root).AddComponent<AI_Traffic>();
    cars->waypoints = network.waypoints;
  }
  if (!m.bike_waypoints.empty()) {
    auto* bikes = w.CreateObject("AI_TrafficBike", &root).AddComponent<AI_TrafficBikes>();
    // A name that is not a waypoint of the network is passed over, so the list can be shorter than
    // the one in the map.
    for (const std::string& name : m.bike_waypoints)
      if (auto* node = network.Get<Waypoint>(name)) bikes->waypoints.push_back(node);
  }
  if (!m.pavements.empty()) {
    auto* people = w.CreateObject("AI_TrafficHumans", &root).AddComponent<AI_TrafficHumans>();
    // The pairs are flattened: two pavements give a0, b0, a1, b1, so entries 2k and 2k + 1 are the
    // ends of pavement k. Keep this pairing when adding points.
    for (const auto& [a, b] : m.pavements) {
      people->waypoints.push_back(a);
      people->waypoints.push_back(b);
    }
  }
}

// Parked cars, trams and policemen live for the whole drive: they are not pooled.
void BuildPlacedTraffic(engine::World& w, const MapSpec& m, engine::Transform& root) {
  if (m.parked_cars.empty() && m.trams.empty() && m.police.empty()) return;
  GameObject& group = w.CreateObject("PlacedTraffic", &root);
  // Instantiates a template at the pose, then renames it and moves it under the group. The result
  // is null when there is no such template, so callers that go on to use the object must check it.
  const auto place = [&](const char* templ, const std::string& name, const Placement& p) {
    GameObject* o = w.Instantiate(templ, p.at, engine::Quat::Euler(0, p.yaw, 0));
    if (!o) return o;  // the template is missing: logged by Instantiate
    o->SetName(name);
    o->transform().SetParent(&group.transform());
    return o;
  };
  for (const ParkedCarSpec& c : m.parked_cars) place(kParkedCarTemplate, c.name, c.place);
  for (const TramSpec& t : m.trams) {
    // Set off along the line's first leg.
    const Vec3 d = t.line[1] - t.line[0];
    // Yaw 0 looks towards -z, hence the negated parts. A first leg towards -z gives atan2(0, 1) =
    // 0 degrees, and one towards -x gives atan2(1, 0) = 90. The line must hold at least two points
    // for the leg to exist.
    const float yaw = std::atan2(-d.x, -d.z) * engine::kRadToDeg;
    if (GameObject* o = place(kTramTemplate, t.name, {t.line[0], yaw}))
      if (auto* tram = o->GetComponent<Tram>()) {
        tram->waypoints = t.line;
        tram->maxSpeed_toSet = t.speed;
      }
  }
  for (const PoliceSpec& p : m.police) {
    GameObject* o = place(kPoliceTemplate, p.name, p.place);
    auto* police = o ? o->GetComponent<Police>() : nullptr;
    // A policeman without a path keeps what the template set up and simply stands at his place.
    if (!police || p.path.empty()) continue;
    police->last_point = p.path.back();
    // The path mover is optional on the template; last_point is set whether or not there is one.
    if (PathMover* path = police->path_follow.get()) path->points = p.path;
  }
}

// The id is the one the scene was registered under, which can differ from m.id, so use the
// parameter for names and for the record.
void BuildMap(engine::World& w, const MapSpec& m, int id) {
  GameObject& root = w.CreateObject("Map" + std::to_string(id));
  auto* map = root.AddComponent<Map>();
  map->id = std::to_string(id);
  map->isCity = m.is_city;
  map->init_spawn = &Place(w, "free_spawn", &root.transform(), m.free_spawn).transform();
  for (size_t i = 0; i < m.enter_spawn_points.size(); ++i)
    map->enter_spawn_points.push_back(
        &Place(w, "enter_spawn_" + std::to_string(i), &root.transform(), m.enter_spawn_points[i])
             .transform());

  BuildGround(w, m, &root.transform());
  GameObject& roads = w.CreateObject("Roads", &root.transform());
  for (const RoadSpec& r : m.roads) BuildRoad(w, r, &roads.transform());
  // The network must exist before the spawners, which store pointers to its waypoints. Its root is
  // built on its own and then moved under the map, so that it belongs to the map's hierarchy.
  const RoadNetwork network = BuildRoadNetwork(w, m.network);
  network.root->transform().SetParent(&root.transform());
  BuildSpawners(w, m, network, root.transform());
  BuildPlacedTraffic(w, m, root.transform());

  GameObject& zones = w.CreateObject("Zones", &root.transform());
  for (const ZoneSpec& z : m.zones) Zone(w, z, &zones.transform());
  for (const FuelPointSpec& f : m.fuel_points) {
    GameObject& zone = Zone(w, {f.name, "point_gas", {f.place.at, f.size, f.place.yaw}},
                            &zones.transform());
    GameObject& marker = w.CreateObject("marker", &zone.transform());
    // A local position, so the marker floats 2.5 m above the middle of the zone's box, whatever
    // its yaw.
    marker.transform().SetLocalPosition({0, 2.5f, 0});
    auto* look = marker.AddComponent<engine::MeshRenderer>();
    look->mesh = BoxMesh({0.6f, 0.6f, 0.6f}, "fuel marker");
    look->materials = {MakeMaterial("fuel marker", {0.1f, 0.6f, 1, 1}, 0, 0.8f)};
    auto* point = zone.AddComponent<Point>();
    // The zone's Point component holds the marker it may hide, so the marker is a separate object:
    // the trigger does not go with it.
    point->to_hide = &marker;
    point->rotable = true;
  }
  GameObject& coins = w.CreateObject("Coins", &root.transform());
  for (const CoinSpec& c : m.coins) BuildCoin(w, c, &coins.transform());
  if (!m.puddles.empty()) {
    GameObject& puddles = w.CreateObject("Water_Puddles", &root.transform());
    for (const PuddleSpec& p : m.puddles) {
      GameObject& puddle = Place(w, p.name, &puddles.transform(), {p.at, 0});
      auto* look = puddle.AddComponent<engine::MeshRenderer>();
      look->mesh = BoxMesh({p.size.x, 0.01f, p.size.z}, "puddle");
      look->materials = {MakeMaterial("puddle", {0.3f, 0.35f, 0.45f, 1}, 0.9f)};
      // What is drawn is a sheet 1 cm thick, but the trigger takes the full size from the map,
      // height included.
      Zone(w, {"zone", "puddle_water", {p.at, p.size, 0}}, &puddle.transform());
      auto* water = puddle.AddComponent<PuddleWater>();
      GameObject& impact = w.CreateObject("water_impact", &puddle.transform());
      water->water_impact = impact.AddComponent<engine::ParticleEmitter>();
      water->water_impact->emission_rate = 200;
      water->water_impact->lifetime = 0.8f;
      GameObject& waves = w.CreateObject("water_waves", &puddle.transform());
      water->water_waves = waves.AddComponent<engine::ParticleEmitter>();
      water->water_waves->emission_rate = 20;
      water->water_waves->lifetime = 1.5f;
      // Both sources sit on the puddle itself, one for each of the clips splash0 and splash1.
      for (int i = 0; i < 2; ++i) {
        auto* sound = puddle.AddComponent<engine::AudioSource>();
        sound->clip = "splash" + std::to_string(i);
        sound->clip_length = 0.6f;
        water->splash_sounds.push_back(sound);
      }
    }
    // Set only when the map has puddles; otherwise the record's reference keeps its default, and
    // users have to allow for that.
    map->Water_Puddles = &puddles;
  }
  GameObject& buildings = w.CreateObject("Buildings", &root.transform());
  for (size_t i = 0; i < m.buildings.size(); ++i) {
    const BuildingSpec& b = m.buildings[i];
    // The map gives the foot of the building while the box is centred on its object, so it is
    // raised by half its height: a 12 m building at y = 0 has its centre at y = 6.
    GameObject& o = Place(w, "building_" + std::to_string(i), &buildings.transform(),
                          {{b.at.x, b.at.y + b.size.y / 2, b.at.z}, b.yaw});
    o.SetLayer(kBuildingLayer);
    o.AddComponent<engine::BoxCollider>()->size = b.size;
    auto* look = o.AddComponent<engine::MeshRenderer>();
    look->mesh = BoxMesh(b.size, "building");
    look->materials = {MakeMaterial("building", b.color)};
  }
}

void BuildLevel(engine::World& w, const LevelSpec& l) {
  GameObject& root = w.CreateObject("Level" + std::to_string(l.route));
  auto* route = root.AddComponent<Route>();
  route->init_spawn = &Place(w, "spawn", &root.transform(), l.spawn).transform();
  route->play_time = l.play_time;
  route->exam = l.exam;
  // A plain cast from the file's value, so the numbers used in map files must match the values of
  // RouteWeather.
  route->weather = static_cast<RouteWeather>(l.weather);
  route->game_time = l.hour;
  // The points keep the order of the file, which is the order in which the route holds them.
  for (size_t i = 0; i < l.gps.size(); ++i)
    route->gps_points.push_back(
        &Place(w, "gps_" + std::to_string(i), &root.transform(), {l.gps[i], 0}).transform());
  // The finish is optional; without one, finish_point stays at its default.
  if (l.finish) route->finish_point = &Zone(w, *l.finish, &root.transform()).transform();
  for (const ZoneSpec& z : l.zones) Zone(w, z, &root.transform());
  for (const CoinSpec& c : l.coins) BuildCoin(w, c, &root.transform());
}

void BuildMultiplayerLevel(engine::World& w, const MultiplayerLevelSpec& mp) {
  GameObject& root = w.CreateObject("Level_Mp");
  auto* route = root.AddComponent<Route>();
  for (size_t i = 0; i < mp.start_points.size(); ++i)
    route->mp_start_points.push_back(
        &Place(w, "start_" + std::to_string(i), &root.transform(), mp.start_points[i]).transform());
  // The first start point doubles as the ordinary spawn, so a multiplayer level needs at least
  // one.
  route->init_spawn = route->mp_start_points.front();
  if (mp.finish) route->finish_point = &Zone(w, *mp.finish, &root.transform()).transform();
  // Created without a parent, so it stands beside Level_Mp and not under it.
  w.CreateObject("MP_Players");
}

void BuildScenery(engine::World& w, const MapSpec& m, int id) {
  GameObject& root = w.CreateObject("Map" + std::to_string(id) + "_B");
  // Meshes and materials are made once and shared by every tree, so changing one of them changes
  // the whole scenery.
  auto trunk = BoxMesh({0.4f, 3, 0.4f}, "tree trunk");
  auto crown = BoxMesh({3, 3, 3}, "tree crown");
  auto bark = MakeMaterial("bark", {0.4f, 0.27f, 0.15f, 1});
  auto leaves = MakeMaterial("leaves", {0.15f, 0.45f, 0.15f, 1});
  for (size_t i = 0; i < m.trees.size(); ++i) {
    GameObject& tree = Place(w, "tree_" + std::to_string(i), &root.transform(), {m.trees[i], 0});
    tree.SetLayer(kVegetationLayer);
    GameObject& t = w.CreateObject("trunk", &tree.transform());
    t.transform().SetLocalPosition({0, 1.5f, 0});
    auto* tl = t.AddComponent<engine::MeshRenderer>();
    tl->mesh = trunk;
    tl->materials = {bark};
    GameObject& c = w.CreateObject("crown", &tree.transform());
    // The 3 m trunk centred at 1.5 reaches from 0 to 3 m, and the 3 m crown centred at 4.5 sits
    // right on top, up to 6 m.
    c.transform().SetLocalPosition({0, 4.5f, 0});
    auto* cl = c.AddComponent<engine::MeshRenderer>();
    cl->mesh = crown;
    cl->materials = {leaves};
  }
}

}  // namespace

std::string MapSceneName(int map_id) { return "Maps/Map" + std::to_string(map_id); }
std::string LevelSceneName(int map_id, int route) {
  return "Levels/Map" + std::to_string(map_id) + "/Level" + std::to_string(route);
}
std::string MultiplayerLevelSceneName(int map_id) {
  return "Levels/Map" + std::to_string(map_id) + "/Level_Mp";
}
// Unlike the other names it has no folder in front, and it equals the name of the root object that
// BuildScenery makes.
std::string SceneryScene(int map_id) { return "Map" + std::to_string(map_id) + "_B"; }

void RegisterMapScenes(engine::World& world, const MapSpec& map, int as_id) {
  // Zero is a valid id; any negative as_id selects the file's own.
  const int id = as_id >= 0 ? as_id : map.id;
  // The builders share ownership of this copy, so they still work after the caller's map is gone.
  // Since the copy is const, the level indexes they capture stay valid.
  auto spec = std::make_shared<const MapSpec>(map);
  world.RegisterScene(MapSceneName(id),
                      [spec, id](engine::World& w, engine::Scene&) { BuildMap(w, *spec, id); });
  for (size_t i = 0; i < spec->levels.size(); ++i)
    world.RegisterScene(LevelSceneName(id, spec->levels[i].route),
                        [spec, i](engine::World& w, engine::Scene&) { BuildLevel(w, spec->levels[i]); });
  // Challenge levels use the same naming as ordinary ones, so route numbers must differ across
  // both lists or two scenes would claim one name.
  for (size_t i = 0; i < spec->challenge_levels.size(); ++i)
    world.RegisterScene(LevelSceneName(id, spec->challenge_levels[i].route),
                        [spec, i](engine::World& w, engine::Scene&) {
                          BuildLevel(w, spec->challenge_levels[i]);
                        });
  if (spec->multiplayer)
    world.RegisterScene(MultiplayerLevelSceneName(id), [spec](engine::World& w, engine::Scene&) {
      BuildMultiplayerLevel(w, *spec->multiplayer);
    });
  world.RegisterScene(SceneryScene(id),
                      [spec, id](engine::World& w, engine::Scene&) { BuildScenery(w, *spec, id); });
}

MapFolder ReadMapFolder(const std::string& folder) {
  MapFolder out;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
  // an exception, and ec is looked at afterwards. The extension must match exactly, so ".JSON" is
  // not picked up.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    out.faults.push_back(folder + ": cannot be read (" + ec.message() + ")");
    return out;
  }
  // Directory order is unspecified; sorting makes the result repeatable, including which of two
  // maps with the same id wins. The order is by characters, so map10.json comes before map2.json.
  std::sort(files.begin(), files.end());
  std::map<int, std::string> ids;
  for (const auto& file : files) {
    MapReadResult r = ReadMapFile(file.string());
    // Faults are collected before the check for a map, so a file that yields none still reports
    // why.
    out.faults.insert(out.faults.end(), r.faults.begin(), r.faults.end());
    if (!r.map) continue;
    // emplace leaves an existing entry alone, so the first file keeps the id and it->second names
    // it in the message. If a.json and b.json both have id 3, a.json is loaded and b.json becomes
    // a fault.
    if (const auto [it, fresh] = ids.emplace(r.map->id, r.map->source); !fresh) {
      out.faults.push_back(r.map->source + ": map id " + std::to_string(r.map->id) +
                           " is also the id of " + it->second + "; this file is left out");
      continue;
    }
    // The map is moved out last, since the duplicate check above still reads its id and source.
    out.maps.push_back(std::move(*r.map));
  }
  return out;
}

}  // namespace content
