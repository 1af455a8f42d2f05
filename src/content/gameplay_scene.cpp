#include "content/gameplay_scene.h"

#include <cmath>

#include "content/gameplay_hud.h"
#include "content/shapes.h"
#include "game/cameras/cam_fixed.h"
#include "game/cameras/cam_pinch_zoom.h"
#include "game/cameras/cam_touch_ext.h"
#include "game/cameras/cam_touch_int.h"
#include "game/cameras/camera_controller.h"
#include "game/cameras/minimap.h"
#include "game/gameplay/cinematic_rig.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/gameplay/route.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/weather.h"

namespace content {

namespace {

using hud::Builder;
using hud::Place;

// The pause map's own markers, seen by the map camera only: the minimap's flat map lies
// under them, and the driving cameras leave this layer out.
constexpr int kPauseMapLayer = 19;
constexpr float kMarkerHeight = Minimap::kLineHeight + 4;  // over the route line and icon

// Ties the pause map to the drive: the vehicle's marker stays over the vehicle, the
// destination's over the finish (the route's last GPS point without one; none in free
// ride), each pause opens the map over the vehicle, and the map camera draws only while
// paused. Our cameras draw in perspective, so the map is zoomed by the field of view;
// the half height of the view on the flat map stands in for the orthographic size, so
// that the markers keep their share of the picture and the pan its pace at every zoom.
class PauseMapFrame : public engine::Component {
 public:
  MainGameplay* main = nullptr;
  CamPinchZoom* map = nullptr;
  engine::Camera* camera = nullptr;

  void OnLateUpdate() override {
    if (!main || !map || !camera) return;
    const bool paused = MainGameplay::paused;
    const Vehicle* car = main->vehicle;
    if (map->gps_vehicle && car) {
      const engine::Vec3 at = car->transform().Position();
      map->gps_vehicle->SetPosition({at.x, kMarkerHeight, at.z});
    }
    PlaceDestination();
    if (paused && !was_paused_ && car) {
      const engine::Vec3 at = car->transform().Position();
      camera->transform().SetPosition({at.x, CamPinchZoom::k_height, at.z});
    }
    was_paused_ = paused;
    if (camera->enabled() != paused) camera->SetEnabled(paused);
    const float half_angle = camera->field_of_view * 0.5f * 3.14159265f / 180;
    map->orthographicSize = (CamPinchZoom::k_height - Minimap::kMapHeight) * std::tan(half_angle);
  }

 private:
  void PlaceDestination() {
    if (!map->gps_destination) return;
    const Route* route = main->route;
    const engine::Transform* goal = nullptr;
    if (route && Level::freeride == 0)
      goal = route->finish_point         ? route->finish_point
             : route->gps_points.empty() ? nullptr
                                         : route->gps_points.back();
    engine::GameObject& marker = map->gps_destination->game_object();
    if (marker.ActiveSelf() != (goal != nullptr)) marker.SetActive(goal != nullptr);
    if (!goal) return;
    const engine::Vec3 at = goal->Position();
    map->gps_destination->SetPosition({at.x, kMarkerHeight, at.z});
  }

  bool was_paused_ = false;
};

engine::Transform& MapMarker(engine::World& w, const std::string& name, engine::Vec3 size,
                             const engine::Color& color) {
  engine::GameObject& o = w.CreateObject(name);
  o.SetLayer(kPauseMapLayer);
  o.transform().SetPosition({0, kMarkerHeight, 0});
  auto* look = o.AddComponent<engine::MeshRenderer>();
  look->mesh = content::BoxMesh(size, name);
  look->materials = {content::MakeMaterial(name, color, 0, 1)};
  look->cast_shadows = false;
  return o.transform();
}

// The pause map: a camera high over the minimap's flat map looking straight down, north
// up, into a picture of its own that the pause panel shows. Its markers are sized for
// the zoom (a tenth of the view across at scale size / 100).
void BuildPauseMapCamera(engine::World& w, MainGameplay& main) {
  engine::GameObject& o = w.CreateObject("map_camera");
  o.transform().SetPositionAndRotation(
      {0, CamPinchZoom::k_height, 0},
      engine::Quat::LookRotation({0, -1, 0}, engine::Vec3::Forward()));
  auto* camera = o.AddComponent<engine::Camera>();
  camera->target = std::make_shared<engine::RenderTarget>();
  camera->target->name = hud::kPauseMapPicture;
  camera->target->width = 480;
  camera->target->height = 320;  // the shape of the pause panel's map
  camera->culling_mask = engine::LayerBit(Minimap::kLayer) | engine::LayerBit(kPauseMapLayer);
  camera->clear = engine::Camera::Clear::SolidColor;
  camera->background = engine::Color(0.18f, 0.3f, 0.16f);
  camera->near_clip = 1;
  camera->far_clip = 200;
  camera->field_of_view = 150;  // some hundred metres round the vehicle
  camera->SetEnabled(false);
  auto* map = o.AddComponent<CamPinchZoom>();
  map->cam = camera;
  map->orthographic = false;
  map->gps_vehicle = &MapMarker(w, "gps_vehicle", {7, 0.5f, 10}, {0.95f, 0.2f, 0.1f, 1});
  map->gps_destination = &MapMarker(w, "gps_destination", {9, 0.5f, 9}, {0.2f, 0.9f, 0.3f, 1});
  auto* frame = o.AddComponent<PauseMapFrame>();
  frame->main = &main;
  frame->map = map;
  frame->camera = camera;
}

// The message pop-up: queued texts shown one at a time in a tinted box.
void BuildPopup(Builder& b, engine::GameObject& hud_root) {
  engine::GameObject& o = b.Group(hud_root, "Popup");
  auto* popup = o.AddComponent<Popup>();
  popup->main = &b.main();
  engine::GameObject& container = b.Box(o, "popup_container", {hud::kTop, {560, 110}, {0, 300}});
  container.AddComponent<engine::WidgetAnimation>();
  popup->container = &container;
  popup->background = b.Picture(container, "popup_background", {hud::kCenter, {560, 110}}, "popup");
  popup->background->depth = hud::kDepthPopup;
  popup->label = b.Text(container, "popup_text", {hud::kCenter, {540, 100}}, "", 26);
  popup->label->depth = hud::kDepthPopup + 1;
  popup->sound_good = b.Sound(o, "popup_good", 0.5f);
  popup->sound_fault = b.Sound(o, "popup_fault", 0.6f);
  container.SetActive(false);
  b.main().popup = popup;
}

// Full-screen overlays: the white flash of a speed camera and the black fade.
void BuildOverlays(Builder& b, engine::GameObject& hud_root) {
  engine::GameObject& flash = b.Group(hud_root, "speed_flash");
  auto* white = flash.AddComponent<engine::Sprite>();
  white->color = engine::Color(1, 1, 1, 0.7f);
  white->depth = hud::kDepthFlash;
  flash.SetActive(false);
  b.main().speed_flash = white;

  engine::GameObject& fade = b.Group(hud_root, "black_transition");
  auto* black = fade.AddComponent<engine::Sprite>();
  black->color = engine::Color::Black();
  black->depth = hud::kDepthFade;
  // Opaque until the drive fades in; it swallows touches while it covers the screen.
  black->raycast_target = true;
  b.main().black_transition = black;
}

// The camera drag area: the free screen between the controls. Made first and drawn
// lowest, so every control on top of it takes its own touches.
void BuildCameraDragArea(Builder& b, engine::GameObject& hud_root) {
  engine::GameObject& area = b.Group(hud_root, "restrict_cam");
  auto* button = area.AddComponent<engine::Button>();
  button->depth = hud::kDepthDragArea;
  auto* controller = area.AddComponent<InputController>();
  controller->main = &b.main();
  controller->restrict_cam = true;
}

// The reversing camera: off until reverse gear, when the driver hangs it on the rear
// parking sensor bar and its picture takes the minimap's place.
void BuildBackupCamera(engine::World& w, MainGameplay& main) {
  engine::GameObject& o = w.CreateObject("backup_camera");
  auto* camera = o.AddComponent<engine::Camera>();
  camera->target = std::make_shared<engine::RenderTarget>();
  camera->target->name = "backup_camera";
  camera->far_clip = 60;
  camera->culling_mask &= ~engine::LayerBit(kPauseMapLayer);
  camera->field_of_view = 80;  // wide, to see both rear corners
  o.SetActive(false);
  main.backup_camera = camera;
  main.backup_camera_texture = std::make_shared<engine::Texture>();
  main.backup_camera_texture->name = "backup_camera";
  main.backup_camera_texture->width = camera->target->width;
  main.backup_camera_texture->height = camera->target->height;
}

// The main camera the camera controller moves, the lamp that lights the cockpit, and the
// rig of the first lesson's opening shots: its poses sit round the vehicle (the rig is
// put at the vehicle when the introduction begins), the last one behind it.
void BuildCameras(engine::World& w, MainGameplay& main) {
  engine::GameObject& cam_object = w.CreateObject("MainCamera");
  cam_object.SetTag("MainCamera");
  auto* camera = cam_object.AddComponent<engine::Camera>();
  camera->field_of_view = 60;
  cam_object.transform().SetPositionAndRotation({0, 3, 8}, engine::Quat::Euler(-12, 0, 0));
  // In the inside view the body moves to layer 21: the mirrors see it, this camera not.
  camera->culling_mask &= ~(engine::LayerBit(21) | engine::LayerBit(kPauseMapLayer));
  main.main_camera = camera;
  // The three camera behaviours and the controller that picks one; it finds them on
  // this object.
  cam_object.AddComponent<CamTouchExt>();
  cam_object.AddComponent<CamTouchInt>();
  cam_object.AddComponent<CamFixed>();
  main.camera_controller = cam_object.AddComponent<CameraController>();

  engine::GameObject& lamp = w.CreateObject("interior_light");
  auto* light = lamp.AddComponent<engine::Light>();
  light->kind = engine::Light::Kind::Directional;
  light->intensity = 0.6f;
  main.interior_light = light;

  engine::GameObject& rig_object = w.CreateObject("CinematicRig");
  auto* rig = rig_object.AddComponent<CinematicRig>();
  engine::GameObject& rig_cam = w.CreateObject("rig_camera", &rig_object.transform());
  rig->rig_camera = rig_cam.AddComponent<engine::Camera>();
  rig->rig_camera->field_of_view = 50;
  rig->rig_camera->culling_mask &= ~engine::LayerBit(kPauseMapLayer);
  rig->rig_camera->SetEnabled(false);
  struct Pose {
    engine::Vec3 at;
    float pitch, yaw;
  };
  // Low at the front left corner, high on the right side, wide at the front, behind.
  const Pose poses[] = {{{-3.5f, 0.8f, -5}, 2, -145},
                        {{5, 2.5f, 1}, -15, 80},
                        {{0, 1.5f, -9}, -5, 180},
                        {{0, 2.8f, 7.5f}, -12, 0}};
  for (size_t i = 0; i < rig->poses.size(); ++i) {
    engine::GameObject& pose = w.CreateObject("pose_" + std::to_string(i), &rig_object.transform());
    pose.transform().SetLocalPosition(poses[i].at);
    pose.transform().SetLocalRotation(engine::Quat::Euler(poses[i].pitch, poses[i].yaw, 0));
    rig->poses[i] = &pose.transform();
  }
}

void BuildGameplay(engine::World& w) {
  auto* sky = w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
  engine::GameObject& main_object = w.CreateObject("Main");
  auto* main = main_object.AddComponent<MainGameplay>();
  main->weather_sky = sky;
  BuildBackupCamera(w, *main);
  BuildCameras(w, *main);
  BuildPauseMapCamera(w, *main);

  engine::GameObject& hud_root = w.CreateObject("HUD");
  hud_root.AddComponent<engine::RectTransform>();
  hud_root.AddComponent<hud::HudScaler>();
  Builder b(w, *main);
  BuildCameraDragArea(b, hud_root);
  hud::BuildDashboard(b, hud_root);
  hud::BuildControlPanels(b, hud_root);
  hud::BuildChallengeDisplays(b, hud_root);
  hud::BuildParkingDisplays(b, hud_root);
  hud::BuildMultiplayerPanels(b, hud_root);
  hud::BuildInfoPanels(b, hud_root);
  hud::BuildResultPanel(b, hud_root);
  BuildPopup(b, hud_root);
  BuildOverlays(b, hud_root);

  // The drive's own sounds, heard alike everywhere.
  main->sound_failed_start = b.Sound(main_object, "engine_failed_start", 1.0f);
  main->sound_refuel = b.Sound(main_object, "refuel", 1.0f, true);
  main->sound_speedcam = b.Sound(main_object, "speed_camera", 0.4f);
  main->sound_coin = b.Sound(main_object, "coin", 0.4f);
  main->sound_jobdone = b.Sound(main_object, "job_done", 2.0f);
  engine::AudioSource** front[] = {&main->sound_parking_sensor_1, &main->sound_parking_sensor_2,
                                   &main->sound_parking_sensor_3, &main->sound_parking_sensor_4};
  engine::AudioSource** back[] = {&main->sound_parking_sensor_B_1, &main->sound_parking_sensor_B_2,
                                  &main->sound_parking_sensor_B_3, &main->sound_parking_sensor_B_4};
  // Each beep clip carries its own rhythm, faster with the level.
  for (int i = 0; i < 4; ++i) {
    const std::string level = std::to_string(i + 1);
    *front[i] = b.Sound(main_object, "parking_beep_" + level, 1.0f, true);
    *back[i] = b.Sound(main_object, "parking_beep_" + level, 1.0f, true);
  }
}

}  // namespace

void RegisterGameplayScene(engine::World& world) {
  world.RegisterScene("Gameplay", [](engine::World& w, engine::Scene&) { BuildGameplay(w); });
}

}  // namespace content
