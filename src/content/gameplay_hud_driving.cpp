// The main driving panels: the dashboard (top information strip, mirrors, minimap and the
// instrument cluster) and the left and right control panels with every driving control.
// Controls that only some steering modes or settings use are all built; the driver's
// steering layout shows the ones the stored settings ask for.
#include "content/gameplay_hud.h"
#include "content/shapes.h"
#include "game/cameras/cam_fixed.h"
#include "game/cameras/minimap.h"
#include "game/controls/h_shifter.h"
#include "game/controls/slider_pedal.h"
#include "game/controls/ui_steering_wheel.h"
#include "game/profile/level.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content::hud {

namespace {

using IC = InputController;

const engine::Color kDimmed(1, 1, 1, 0.35f);

// A caption over a value label in a small box.
engine::Label* Stat(Builder& b, engine::GameObject& parent, const std::string& name,
                    const Place& at, const std::string& key, const std::string& initial) {
  engine::GameObject& box = b.Box(parent, name + "_box", at);
  b.Picture(box, "back", {kCenter, at.size}, "stat_box", engine::Color(0, 0, 0, 0.45f));
  b.Caption(box, "caption", {kTop, {at.size.x, 22}, {0, 2}}, key, 16);
  return b.Text(box, name, {kBottom, {at.size.x, at.size.y - 24}, {0, 2}}, initial, 28);
}

void BuildInfoStrip(Builder& b, engine::GameObject& dash) {
  MainGameplay& m = b.main();
  m.val_xp = Stat(b, dash, "val_xp", {kTopLeft, {140, 70}, {110, 20}}, "hud_points", "0");
  m.val_time = Stat(b, dash, "val_time", {kTopLeft, {120, 70}, {260, 20}}, "hud_time", "00:00");
  m.val_mistakes =
      Stat(b, dash, "val_mistakes", {kTopLeft, {140, 60}, {110, 100}}, "hud_mistakes", "0");
  m.val_level = Stat(b, dash, "val_level", {kTopLeft, {120, 60}, {260, 100}}, "hud_level",
                     std::to_string(Level::GetLevel()));
}

// The on-screen mirror images show the vehicle's mirror cameras; the driver shows them by
// the mirror mode.
void BuildMirrors(Builder& b, engine::GameObject& dash) {
  MainGameplay& m = b.main();
  auto mirror = [&](const std::string& name, float x, const std::string& camera) {
    engine::Sprite* image = b.Picture(dash, name, {kTop, {220, 90}, {x, 10}}, camera);
    b.Picture(image->game_object(), "frame", {kCenter, {230, 100}}, "mirror_frame");
    image->game_object().SetActive(false);
    return image;
  };
  m.mirror_left_image = mirror("mirror_left_image", -125, "mirror_l");
  m.mirror_right_image = mirror("mirror_right_image", 125, "mirror_r");
  m.btn_mirrors =
      &b.Control(dash, "btn_mirrors", {kTop, {60, 50}, {0, 110}}, &IC::mirror_switch, "mirrors")
           ->game_object();
}

// The minimap's camera looks straight down on the vehicle icon from one of two heights,
// turning with it so the way ahead is up; what it sees (the flat map, the route line, the
// icon, all on the minimap layer) is the picture in the HUD frame.
void BuildMinimapCamera(Builder& b, engine::Sprite& frame) {
  engine::World& w = b.world();
  MainGameplay& m = b.main();
  auto* minimap = w.CreateObject("Minimap").AddComponent<Minimap>();
  minimap->main = &m;

  engine::GameObject& icon = w.CreateObject("gps_truck");
  icon.SetLayer(Minimap::kLayer);
  icon.transform().SetPosition({0, Minimap::kLineHeight + 2, 0});  // over the route line
  auto* look = icon.AddComponent<engine::MeshRenderer>();
  look->mesh = content::BoxMesh({4, 0.2f, 7}, "gps_truck");
  look->materials = {content::MakeMaterial("gps_truck", {1, 0.8f, 0.1f, 1}, 0, 1)};
  look->cast_shadows = false;
  minimap->gps_truck = &icon.transform();

  const engine::Quat down = engine::Quat::LookRotation({0, -1, 0}, engine::Vec3::Forward());
  auto zoom_point = [&](const std::string& name, float height) {
    engine::GameObject& o = w.CreateObject(name, &icon.transform());
    o.transform().SetLocalPosition({0, height, 0});
    o.transform().SetLocalRotation(down);
    return &o.transform();
  };
  minimap->cam_zoom_point_0 = zoom_point("cam_zoom_point_0", 70);
  minimap->cam_zoom_point_1 = zoom_point("cam_zoom_point_1", 160);

  engine::GameObject& cam_object = w.CreateObject("minimap_camera");
  auto* camera = cam_object.AddComponent<engine::Camera>();
  camera->target = std::make_shared<engine::RenderTarget>();
  camera->target->name = "minimap";
  camera->culling_mask = engine::LayerBit(Minimap::kLayer);
  camera->clear = engine::Camera::Clear::SolidColor;
  camera->background = engine::Color(0.18f, 0.3f, 0.16f);
  camera->far_clip = 400;
  auto* follow = cam_object.AddComponent<CamFixed>();
  follow->target = minimap->cam_zoom_point_0;
  minimap->minimap_camera = follow;
  minimap->unused_top_isometric_camera = camera;

  minimap->line_renderer_mat = content::MakeMaterial("minimap_route", {0.2f, 0.55f, 1, 1});
  minimap->line_renderer_mat->main_texture = std::make_shared<engine::Texture>();
  minimap->line_renderer_mat->main_texture->name = "minimap_route";

  // The frame shows the minimap material's picture, which the backup camera borrows.
  m.minimap_material = std::make_shared<engine::Material>();
  m.minimap_material->name = "minimap";
  m.minimap_material->main_texture = std::make_shared<engine::Texture>();
  m.minimap_material->main_texture->name = camera->target->name;
  m.minimap_material->main_texture->width = camera->target->width;
  m.minimap_material->main_texture->height = camera->target->height;
  minimap->screen = &frame;
  minimap->screen_material = m.minimap_material;
  m.minimap = minimap;
}

void BuildMinimap(Builder& b, engine::GameObject& dash) {
  engine::Sprite* map = b.Picture(dash, "minimap", {kTopRight, {200, 200}, {20, 20}}, "minimap");
  map->color = engine::Color(1, 1, 1, 0.9f);
  b.Control(dash, "btn_minimap_zoom", {kTopRight, {60, 60}, {220, 150}}, &IC::minimap_zoom, "zoom");
  BuildMinimapCamera(b, *map);
}

// A gauge with a needle that turns round its local z.
engine::Transform* Gauge(Builder& b, engine::GameObject& parent, const std::string& name,
                         const Place& at, const std::string& needle_name) {
  engine::Sprite* dial = b.Picture(parent, name, at, name);
  engine::Sprite* needle =
      b.Picture(dial->game_object(), needle_name, {kCenter, {8, at.size.y * 0.45f}}, "needle",
                engine::Color(1, 0.25f, 0.1f));
  return &needle->transform();
}

void BuildCluster(Builder& b, engine::GameObject& dash) {
  MainGameplay& m = b.main();
  engine::GameObject& cluster = b.Box(dash, "cluster", {kBottom, {400, 170}, {0, 10}});
  b.Picture(cluster, "cluster_back", {kCenter, {400, 170}}, "cluster",
            engine::Color(0, 0, 0, 0.5f));
  m.rpm_needle = Gauge(b, cluster, "rpm_gauge", {kBottomLeft, {150, 150}, {10, 10}}, "rpm_needle");
  m.fuel_needle =
      Gauge(b, cluster, "fuel_gauge", {kBottomRight, {110, 110}, {10, 10}}, "fuel_needle");
  m.val_speed = b.Text(cluster, "val_speed", {kBottom, {120, 60}, {0, 80}}, "0", 48);
  m.val_speed_unit = b.Text(cluster, "val_speed_unit", {kBottom, {120, 28}, {0, 48}},
                            Level::GetSpeed() == 1 ? "MPH" : "KM/H", 18);
  m.val_gear = b.Text(cluster, "val_gear", {kBottom, {60, 30}, {0, 12}}, "N", 24);
  // The off, low and high beam icons share a place: one of them shows.
  auto icon = [&](const std::string& name, const engine::Color& c, bool shown) {
    engine::Sprite* s = b.Picture(cluster, name, {kBottomRight, {40, 34}, {70, 126}}, name, c);
    s->game_object().SetActive(shown);
    return &s->game_object();
  };
  m.headlights_off_icon = icon("headlights_off_icon", kDimmed, true);
  m.headlights_low_icon = icon("headlights_low_icon", engine::Color(0.3f, 1, 0.3f), false);
  m.headlights_high_icon = icon("headlights_high_icon", engine::Color(0.3f, 0.5f, 1), false);
  m.handbrake_symbol =
      b.Picture(cluster, "handbrake_symbol", {kBottomRight, {40, 34}, {20, 126}}, "handbrake");
}

engine::Slider* PedalSlider(Builder& b, engine::GameObject& parent, const std::string& name,
                            const Place& at, void (MainGameplay::*apply)(float)) {
  auto* s = b.Box(parent, name, at).AddComponent<engine::Slider>();
  s->direction = engine::FillDirection::BottomToTop;
  s->SetValue(1);  // at rest: 1 - value is no input
  MainGameplay* m = &b.main();
  s->on_change.push_back([m, apply](float v) { (m->*apply)(v); });
  // Let go, the pedal springs back to rest.
  auto* pedal = s->game_object().AddComponent<SliderPedal>();
  pedal->slider = s;
  pedal->gas = apply == &MainGameplay::SliderGas;
  pedal->brake = apply == &MainGameplay::SliderBrake;
  pedal->clutch = apply == &MainGameplay::SliderClutch;
  return s;
}

// Left panel: pause, camera, the left column of switches, and the steering buttons, the
// clutch button and the clutch slider in the bottom-left corner.
void BuildLeftPanel(Builder& b, engine::GameObject& left) {
  MainGameplay& m = b.main();
  b.Control(left, "btn_pause", {kTopLeft, {70, 70}, {20, 20}}, &IC::pause, "pause");
  b.Control(left, "btn_camera", {kTopLeft, {70, 70}, {20, 100}}, &IC::camera, "camera");
  m.blink_left = b.Control(left, "btn_blink_left", {kTopLeft, {80, 80}, {20, 180}}, &IC::blink_left,
                           "blink_left");
  b.Control(left, "btn_wipers", {kTopLeft, {80, 80}, {110, 180}}, &IC::wipers, "wipers");
  b.Control(left, "btn_lights", {kTopLeft, {80, 80}, {20, 270}}, &IC::lights_switch, "lights");
  b.Control(left, "btn_blitz", {kTopLeft, {80, 80}, {110, 270}}, &IC::blitz, "blitz");
  b.Control(left, "btn_horn", {kTopLeft, {80, 80}, {20, 360}}, &IC::horn, "horn");

  engine::GameObject& steering =
      b.Box(left, "steering_buttons", {kBottomLeft, {300, 140}, {20, 20}});
  b.Control(steering, "btn_steer_left", {kBottomLeft, {140, 140}}, &IC::steer_left, "arrow_left");
  b.Control(steering, "btn_steer_right", {kBottomRight, {140, 140}}, &IC::steer_right,
            "arrow_right");
  m.steering_buttons = &steering;
  m.btn_clutch = &b.Control(left, "btn_clutch", {kBottomLeft, {140, 140}, {20, 20}}, &IC::clutch,
                            "pedal_clutch")
                      ->game_object();

  engine::GameObject& sliders = b.Box(left, "slider_pedals_1", {kBottomLeft, {90, 220}, {180, 20}});
  PedalSlider(b, sliders, "slider_clutch", {kCenter, {90, 220}}, &MainGameplay::SliderClutch);
  m.slider_pedals_1 = &sliders;

  // The touch wheel takes the bottom-left corner in wheel mode; its turning is the
  // wheel's own behaviour, the driver only shows it.
  engine::Sprite* wheel =
      b.Picture(left, "steering_wheel", {kBottomLeft, {260, 260}, {30, 20}}, "steering_wheel");
  wheel->raycast_target = true;
  // One finger grabs and turns it: a button over the picture gives the wheel its finger.
  auto* grip = wheel->game_object().AddComponent<engine::Button>();
  grip->color = engine::Color(1, 1, 1, 0);
  grip->depth = wheel->depth;
  wheel->game_object().AddComponent<UISteeringWheel>()->main = &m;
  m.steering_wheel = &wheel->game_object();
  for (engine::GameObject* o : {&steering, m.btn_clutch, &sliders, m.steering_wheel})
    o->SetActive(false);
}

void BuildGearboxes(Builder& b, engine::GameObject& right) {
  MainGameplay& m = b.main();
  const Place slot{kBottomRight, {100, 200}, {300, 20}};
  engine::GameObject& automatic = b.Box(right, "gearbox_auto", slot);
  b.Control(automatic, "btn_gear_auto", {kTop, {100, 150}}, &IC::gear_auto, "gear_rd");
  m.gear_indicator =
      b.Box(automatic, "gear_indicator", {kBottom, {100, 40}}).AddComponent<engine::ProgressBar>();
  m.gear_indicator->SetValue(1);  // forward
  m.gearbox_auto = &automatic;

  engine::GameObject& manual = b.Box(right, "gearbox_manual", slot);
  b.Control(manual, "btn_gear_up", {kTop, {100, 95}}, &IC::gear_up, "gear_up");
  b.Control(manual, "btn_gear_down", {kBottom, {100, 95}}, &IC::gear_down, "gear_down");
  m.gearbox_manual = &manual;

  // The H-shifter's gate: four columns of slots, odd gears at the top, even ones at the
  // bottom, reverse top right; neutral in the middle. The knob is dragged between them.
  const Place gate{kBottomRight, {160, 200}, {290, 20}};
  engine::GameObject& shifter = b.Box(right, "gearbox_hshifter", gate);
  b.Picture(shifter, "hshifter_gate", {kCenter, gate.size}, "hshifter_gate");
  auto gear_slot = [&](const std::string& name, int column, int row) {
    const float x = -60.0f + 40.0f * static_cast<float>(column);
    const float y = 62.0f * static_cast<float>(row);
    return &b.Box(shifter, name, {kCenter, {36, 72}, {x, y}});
  };
  engine::Sprite* knob = b.Picture(shifter, "hshifter_knob", {kCenter, {44, 44}}, "hshifter_knob");
  knob->raycast_target = true;
  auto* knob_grip = knob->game_object().AddComponent<engine::Button>();
  knob_grip->color = engine::Color(1, 1, 1, 0);
  knob_grip->depth = knob->depth;
  auto* h = knob->game_object().AddComponent<HShifter>();
  h->main = &m;
  h->container_collider = &shifter;
  h->gear_1 = gear_slot("gear_1", 0, 1);
  h->gear_2 = gear_slot("gear_2", 0, -1);
  h->gear_3 = gear_slot("gear_3", 1, 1);
  h->gear_4 = gear_slot("gear_4", 1, -1);
  h->gear_5 = gear_slot("gear_5", 2, 1);
  h->gear_6 = gear_slot("gear_6", 2, -1);
  h->gear_r = gear_slot("gear_r", 3, 1);
  h->gear_n = &b.Box(shifter, "gear_n", {kCenter, {44, 44}});
  m.hshifter = h;
  m.gearbox_hshifter = &shifter;
  manual.SetActive(false);
  shifter.SetActive(false);
}

// Right panel: the right column of switches, the engine, drive mode and parking sensor
// buttons, the gearboxes and the pedals in the bottom-right corner.
void BuildRightPanel(Builder& b, engine::GameObject& right) {
  MainGameplay& m = b.main();
  m.btn_seatbelt =
      b.Control(right, "btn_seatbelt", {kTopRight, {80, 70}, {20, 240}}, &IC::seatbelt, "seatbelt");
  m.blink_right = b.Control(right, "btn_blink_right", {kTopRight, {80, 70}, {110, 240}},
                            &IC::blink_right, "blink_right");
  m.hazards =
      b.Control(right, "btn_hazards", {kTopRight, {80, 70}, {20, 320}}, &IC::hazards, "hazards");
  m.btn_cruise = b.Control(right, "btn_cruise", {kTopRight, {80, 70}, {110, 320}},
                           &IC::cruisecontrol, "cruise");
  m.btn_sport = b.Control(right, "btn_sport", {kBottomRight, {120, 60}, {20, 220}}, &IC::sport,
                          "sport", "hud_sport");
  b.Control(right, "btn_parking_sensors", {kBottomRight, {120, 50}, {160, 270}},
            &IC::parking_sensors, "parking_sensors");
  b.Control(right, "btn_handbrake", {kBottomRight, {120, 70}, {160, 180}}, &IC::handbrake,
            "handbrake");
  m.btn_engine = &b.Control(right, "btn_engine", {kBottomRight, {100, 70}, {300, 240}},
                            &IC::start_engine, "engine_start", "hud_engine")
                      ->game_object();
  BuildGearboxes(b, right);

  engine::GameObject& push_brake =
      b.Box(right, "push_pedals_1", {kBottomRight, {120, 140}, {160, 20}});
  b.Control(push_brake, "btn_brake", {kCenter, {120, 140}}, &IC::brake, "pedal_brake");
  engine::GameObject& push_gas =
      b.Box(right, "push_pedals_2", {kBottomRight, {120, 180}, {20, 20}});
  b.Control(push_gas, "btn_accelerate", {kCenter, {120, 180}}, &IC::accelerate, "pedal_gas");
  m.push_pedals_1 = &push_brake;
  m.push_pedals_2 = &push_gas;

  engine::GameObject& sliders =
      b.Box(right, "slider_pedals_2", {kBottomRight, {260, 180}, {20, 20}});
  PedalSlider(b, sliders, "slider_gas", {kBottomRight, {120, 180}}, &MainGameplay::SliderGas);
  PedalSlider(b, sliders, "slider_brake", {kBottomLeft, {120, 140}}, &MainGameplay::SliderBrake);
  m.slider_pedals_2 = &sliders;
  sliders.SetActive(false);
}

}  // namespace

void BuildDashboard(Builder& b, engine::GameObject& hud) {
  engine::GameObject& dash = b.Group(hud, "Panel_Dashboard");
  BuildInfoStrip(b, dash);
  BuildMirrors(b, dash);
  BuildMinimap(b, dash);
  BuildCluster(b, dash);
  b.main().Panel_Dashboard = &dash;
}

void BuildControlPanels(Builder& b, engine::GameObject& hud) {
  engine::GameObject& left = b.Group(hud, "Panel_Left");
  BuildLeftPanel(b, left);
  engine::GameObject& right = b.Group(hud, "Panel_Right");
  BuildRightPanel(b, right);
  b.main().Panel_Left = &left;
  b.main().Panel_Right = &right;
}

}  // namespace content::hud
