/*
 * Builds the route line on the minimap and handles its zoom, vehicle icon and HUD picture.
 * NewDestination removes the old line, finds or builds the map, joins the GPS points pair by pair
 * through PathBetween, flattens the result and hands it to a new line object. Network supplies the
 * road nodes for this and caches the traffic system's list on first use.
 */
#include "game/cameras/minimap.h"

#include "game/cameras/cam_fixed.h"
#include "game/cameras/minimap_map.h"
#include "game/cameras/minimap_path.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/waypoint.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

engine::Vec3 Flat(engine::Vec3 p) { return {p.x, Minimap::kLineHeight, p.z}; }

}  // namespace

void Minimap::OnStart() {
  if (minimap_camera && !minimap_camera->target) minimap_camera->target = cam_zoom_point_0;
}

void Minimap::OnLateUpdate() {
  if (screen && screen_material) {
    const engine::TextureRef& t = screen_material->main_texture;
    screen->picture = t ? t->name : "";
  }
}

// Nodes that have since been destroyed are dropped from the result. If none are left, every
// Waypoint in the world is used, and as that list is not cached the search runs again on the next
// call.
std::vector<Waypoint*> Minimap::Network() {
  if (network.empty())
    if (auto* cars = world().FindObjectOfType<AI_Traffic>(true)) network = cars->waypoints;
  std::vector<Waypoint*> out;
  for (const engine::Ref<Waypoint>& w : network)
    if (w) out.push_back(w.get());
  if (out.empty())
    for (Waypoint* w : world().FindObjectsOfType<Waypoint>(true)) out.push_back(w);
  return out;
}

// A map built here carries the name searched for, so a later call can find it instead of building
// a second one.
engine::Transform* Minimap::FindMap(const std::string& map_name) {
  if (engine::GameObject* o = world().Find("minimap_map" + map_name)) return &o->transform();
  return BuildFlatMap(world(), map_name);
}

std::vector<engine::Vec3> Minimap::PathBetween(const engine::Vec3& from, const engine::Vec3& to) {
  nav_path = NetworkPath(Network(), from, to);
  return nav_path;
}

void Minimap::NewDestination(const std::vector<engine::Transform*>& positions,
                             const std::string& map_name, engine::Transform* finish_point) {
  // The old line goes first, so it disappears even when the new destination yields no line.
  DestroyLine();
  map_transform = FindMap(map_name);
  std::vector<engine::Vec3> points;
  // The icon is joined to the first GPS point by a straight segment; only pairs of GPS points
  // follow the roads.
  if (gps_truck) points.push_back(gps_truck->Position());
  // A missing GPS point breaks the chain there: the pairs on both sides of it are left
  // out rather than joined through nowhere.
  for (size_t i = 0; i + 1 < positions.size(); ++i) {
    if (!positions[i] || !positions[i + 1]) {
      engine::log::Warning("Minimap: GPS point " + std::to_string(positions[i] ? i + 1 : i) +
                           " of map " + map_name + " is missing");
      continue;
    }
    std::vector<engine::Vec3> corners =
        PathBetween(positions[i]->Position(), positions[i + 1]->Position());
    // The first corner of every later pair repeats the end of the one before.
    const size_t skip = i == 0 ? 0 : 1;
    points.insert(points.end(), corners.begin() + static_cast<std::ptrdiff_t>(skip), corners.end());
  }
  // Flattening waits until the paths are found, because the path search measures lengths between
  // nodes at their real heights.
  for (engine::Vec3& p : points) p = Flat(p);
  if (finish_point) points.push_back(Flat(finish_point->Position()));
  if (points.size() < 2) return;  // nothing to join: no line

  engine::GameObject& line = world().CreateObject("MinimapLine");
  line.SetLayer(kLayer);
  auto* r = line.AddComponent<engine::LineRenderer>();
  r->points = std::move(points);
  r->width = 15;
  r->continuous = true;
  r->end_cap_length = 10;
  r->repeat_texture = true;
  r->texture_scale = 1;
  // A copy is taken because the shader is overwritten below, which would otherwise change
  // line_renderer_mat itself.
  r->material =
      line_renderer_mat ? line_renderer_mat->Copy() : std::make_shared<engine::Material>();
  r->material->shader = "Unlit/TransparentNoFog";
  r->camera = unused_top_isometric_camera;
  myLine = &line;
}

void Minimap::DestroyLine() {
  // myLine reads as null once its object is gone, so a line that was removed elsewhere is not
  // destroyed twice.
  if (engine::GameObject* line = myLine.get()) world().Destroy(*line);
  myLine = nullptr;
}

void Minimap::ChangeZoom() {
  zoom = zoom == 1 ? 0 : 1;
  if (minimap_camera) minimap_camera->target = zoom == 0 ? cam_zoom_point_0 : cam_zoom_point_1;
}

void Minimap::PlaceMarker(const engine::Vec3& position, float heading) {
  if (!gps_truck) return;
  PlaceMarkerAt(position);
  gps_truck->SetRotation(engine::Quat::Euler(0, heading, 0));
}

void Minimap::PlaceMarkerAt(const engine::Vec3& position) {
  if (!gps_truck) return;
  gps_truck->SetPosition({position.x, gps_truck->Position().y, position.z});
}
