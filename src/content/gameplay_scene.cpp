#include "content/gameplay_scene.h"

#include "content/gameplay_hud.h"
#include "game/cameras/cam_fixed.h"
#include "game/cameras/cam_touch_ext.h"
#include "game/cameras/cam_touch_int.h"
#include "game/cameras/camera_controller.h"
#include "game/gameplay/cinematic_rig.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/weather.h"

namespace content {

namespace {

using hud::Builder;
using hud::Place;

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
  camera->culling_mask &= ~engine::LayerBit(21);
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
