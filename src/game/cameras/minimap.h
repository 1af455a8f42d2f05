// The minimap: a second camera looking straight down on a flat model of the current map,
// shown in a HUD frame. The player's vehicle is an icon on it; in lessons and races the
// route to drive is a line along the roads from the vehicle through the route's GPS points
// to the finish. Two zoom poses, switched by a HUD button.
//
// Heights above the world keep the minimap's things apart from the scene and in order as
// the camera sees them from above: the flat map at 1000, the route line at 1008, the
// vehicle icon (by its own height) above the line.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/transform.h"
#include "platform/ui.h"

class CamFixed;
class MainGameplay;
class Waypoint;

class Minimap : public engine::Component {
 public:
  static constexpr int kLayer = 18;  // what the minimap camera sees, and only it
  static constexpr float kLineHeight = 1008;
  static constexpr float kMapHeight = 1000;

  MainGameplay* main = nullptr;
  engine::Transform* gps_truck = nullptr;  // the vehicle icon
  CamFixed* minimap_camera = nullptr;
  engine::Transform* cam_zoom_point_0 = nullptr;  // near
  engine::Transform* cam_zoom_point_1 = nullptr;  // far
  engine::GameObject* bus_station_icon = nullptr;
  // The road network the route follows (the car network of the map when empty).
  std::vector<engine::Ref<Waypoint>> network;
  std::vector<engine::Vec3> nav_path;  // the corners of the last path computed
  engine::MaterialRef line_renderer_mat;
  engine::Camera* unused_top_isometric_camera = nullptr;
  engine::Ref<engine::GameObject> myLine;  // reads as none once the line is gone
  engine::Transform* map_transform = nullptr;
  int zoom = 0;
  // The HUD frame and the material whose picture it shows: the backup camera swaps that
  // picture while reversing, and the frame follows it.
  engine::Sprite* screen = nullptr;
  engine::MaterialRef screen_material;

  // Draws the route from the vehicle icon through `positions` (consecutive pairs joined
  // along the roads) to `finish_point` when given, on the map "minimap_map" + map_name.
  void NewDestination(const std::vector<engine::Transform*>& positions, const std::string& map_name,
                      engine::Transform* finish_point);
  void DestroyLine();
  void ChangeZoom();
  // The icon at the vehicle's x and z, keeping its own height, turned to its heading.
  void PlaceMarker(const engine::Vec3& position, float heading);
  // The icon at a horizontal position only (a multiplayer spawn).
  void PlaceMarkerAt(const engine::Vec3& position);

  // The zoom pose the camera holds at the start is the near one.
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  std::vector<Waypoint*> Network();
  engine::Transform* FindMap(const std::string& map_name);
  // The corners of the way from `from` to `to`.
  std::vector<engine::Vec3> PathBetween(const engine::Vec3& from, const engine::Vec3& to);
};
