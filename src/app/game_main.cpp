// quillrun: the desktop game. It opens the player's profile and shows where the player
// stands on every map. With --map it drives that lesson (or free ride) of the real game
// in a window: the gameplay scene with its HUD and cameras, played with the keyboard,
// the mouse, touch fingers and gamepads. Without --map it drives the demo on the test
// track until the menu exists. Without a display either drive runs headless and says so.
// The platform services (local game services, house ads, social) start with the world
// the drive runs in; --open shows one of their screens or ad cards over the drive.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/demo_drive.h"
#include "app/game_services_start.h"
#include "app/profile_option.h"
#include "app/scripted_drive.h"
#include "content/data_paths.h"
#include "content/game_content.h"
#include "content/map_scenes.h"
#include "content/shapes.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_templates.h"
#include "desktop/app_pause.h"
#include "desktop/audio_device.h"
#include "desktop/desktop_presenter.h"
#include "desktop/gl_renderer.h"
#include "desktop/hud_drawer.h"
#include "desktop/input_bindings.h"
#include "desktop/input_device.h"
#include "desktop/input_replay.h"
#include "desktop/url_opener.h"
#include "desktop/window.h"
#include "engine/physics/bullet_physics.h"
#include "engine/services/social_local.h"
#include "engine/vehicle/drive_test.h"
#include "game/autopilot/autopilot.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/menu/future_ad.h"
#include "game/menu/intro.h"
#include "game/menu/main_menu.h"
#include "game/menu/options.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/input_bindings.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/weather.h"
#include "platform/world.h"

namespace {

using engine::Color;
using engine::Vec3;

const char* kMedals[] = {"-", "bronze", "silver", "gold"};
const char* kStates[] = {"locked", "open", "passed"};

void ShowProgress() {
  std::cout << "Player level " << Level::GetLevel() << ", " << Level::GetTotalXP() << " XP, "
            << Level::GetMoney() << " coins, " << Level::GetTotalJobsDone() << " lessons won\n\n";
  for (int map = 0; map < LevelsInfo::k_map_count; ++map) {
    std::cout << std::setw(3) << map << "  " << std::left << std::setw(16)
              << LevelsInfo::MapName(map) << std::right;
    for (int level = 0; level < LevelsInfo::k_level_count; ++level) {
      const int state = Level::GetLevelInfo(map, level);
      const int stars = Level::GetLevelStars(map, level);
      std::cout << "  "
                << (level == LevelsInfo::k_exam_level ? "exam" : "L" + std::to_string(level + 1))
                << ":" << (state >= 0 && state <= 2 ? kStates[state] : "?");
      if (stars > 0 && stars <= 3) std::cout << "/" << kMedals[stars];
    }
    std::cout << '\n';
  }
}

// What the window shows and how long.
struct ShowOptions {
  float seconds = 12;
  std::optional<std::string> screenshot;
  float screenshot_after = 2;
  float hour = 14;
  engine::WeatherKind weather = engine::WeatherKind::Clear;
  bool snow = false;
  float render_scale = 1;
  desktop::WindowOptions window;
  std::string profile_path;          // the services' files go beside it
  std::optional<app::OpenScreen> open;  // shown over the drive once it runs
};

bool IsNightHour(float hour) { return (hour >= 0 && hour < 7) || (hour > 18.5f && hour < 24); }

// Until the camera controller arrives: the main camera rides behind the player's car and
// looks a little ahead of it. Late pass, so it sees where physics put the car this frame.
class ChaseCamera : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  void OnLateUpdate() override {
    if (!target) return;
    const Vec3 forward = Vec3{target->Forward().x, 0, target->Forward().z}.Normalized();
    const Vec3 at = target->Position();
    transform().SetPosition(at - forward * 7.0f + Vec3{0, 2.6f, 0});
    transform().LookAt(at + forward * 4.0f + Vec3{0, 0.8f, 0});
  }
};

engine::GameObject& Box(engine::World& w, const std::string& name, const Vec3& at, const Vec3& size,
                        const engine::MaterialRef& material, int layer) {
  engine::GameObject& o = w.CreateObject(name);
  o.transform().SetPosition(at);
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->mesh = content::BoxMesh(size, name);
  r->materials = {material};
  o.SetLayer(layer);
  return o;
}

// The flat test track is only a collider: give it asphalt, markings, grass, street lamps
// and a row of buildings on each side so the drive has something to be seen against.
void DressTestTrack(engine::World& w, engine::GameObject& track, bool night) {
  if (auto* collider = track.GetComponent<engine::MeshCollider>()) {
    auto road = std::make_shared<engine::Mesh>();
    road->name = "test track";
    road->vertices = collider->vertices;
    road->indices = collider->indices;
    road->RecalculateNormals();
    road->RecalculateBounds();
    auto* r = track.AddComponent<engine::MeshRenderer>();
    r->mesh = road;
    r->materials = {content::MakeMaterial("asphalt", Color(0.24f, 0.24f, 0.26f), 0.05f)};
    track.SetLayer(content::kRoadLayer);
  }
  Box(w, "grass", {0, -0.08f, -2450}, {3000, 0.1f, 5200},
      content::MakeMaterial("grass", Color(0.22f, 0.42f, 0.16f)), content::kGroundLayer);
  const auto paint = content::MakeMaterial("road paint", Color(0.92f, 0.92f, 0.9f));
  const auto pole = content::MakeMaterial("lamp pole", Color(0.35f, 0.36f, 0.38f), 0.2f);
  const auto lamp = content::MakeMaterial("lamp", Color(1.0f, 0.88f, 0.6f), 0, night ? 1.0f : 0);
  const Color facades[] = {
      {0.75f, 0.68f, 0.58f}, {0.55f, 0.58f, 0.62f}, {0.70f, 0.45f, 0.35f}, {0.85f, 0.82f, 0.74f}};
  // Windows: dark glass by day, lit rooms at night.
  const auto window = night ? content::MakeMaterial("lit window", Color(1.0f, 0.85f, 0.5f), 0, 0.8f)
                            : content::MakeMaterial("window", Color(0.12f, 0.16f, 0.22f), 0.6f);
  for (int i = 0; i < 60; ++i) {
    const float z = 40.0f - static_cast<float>(i) * 25.0f;
    Box(w, "centre line", {0, 0.01f, z}, {0.2f, 0.02f, 6}, paint, content::kRoadLayer);
    for (int side = -1; side <= 1; side += 2) {
      const float s = static_cast<float>(side);
      Box(w, "edge line", {s * 19.4f, 0.01f, z}, {0.25f, 0.02f, 25}, paint, content::kRoadLayer);
      if (i % 2 == 0) {
        Box(w, "lamp post", {s * 21.0f, 3.0f, z}, {0.2f, 6, 0.2f}, pole, 15);
        Box(w, "lamp head", {s * 20.3f, 6.0f, z}, {1.2f, 0.2f, 0.5f}, lamp, 15);
      }
      // Buildings of a few sizes and colours, from the index so every run looks the same.
      const float height = 8.0f + static_cast<float>((i * 7 + side + 3) % 5) * 4.0f;
      const auto facade = content::MakeMaterial(
          "facade", facades[static_cast<std::size_t>((i + (side > 0 ? 1 : 0)) % 4)]);
      Box(w, "building", {s * 38.0f, height * 0.5f, z}, {14, height, 18}, facade,
          content::kBuildingLayer);
      Box(w, "windows", {s * 30.95f, height * 0.55f, z}, {0.1f, height * 0.6f, 14}, window,
          content::kBuildingLayer);
    }
  }
}

// The demo's dashboard until the game's HUD is shown here: speed, gear and a rev bar in
// the bottom-left corner.
struct DemoDashboard {
  engine::Label* speed = nullptr;
  engine::Label* gear = nullptr;
  engine::ProgressBar* revs = nullptr;

  void Build(engine::World& w) {
    engine::GameObject& panel = w.CreateObject("Panel_Dashboard");
    auto* back = panel.AddComponent<engine::Sprite>();
    back->color = Color(0, 0, 0, 0.55f);
    back->rect().SetAnchoredSize({0, 0}, {300, 130}, {170, 85});
    speed = Child(w, panel, "val_speed", {0, 0.45f}, {1, 1});
    speed->font_size = 56;
    gear = Child(w, panel, "val_gear", {0, 0.15f}, {1, 0.45f});
    gear->font_size = 26;
    engine::GameObject& bar = w.CreateObject("rev_bar", &panel.transform());
    revs = bar.AddComponent<engine::ProgressBar>();
    revs->color = Color(1.0f, 0.55f, 0.1f);
    revs->rect().anchor_min = {0.08f, 0.05f};
    revs->rect().anchor_max = {0.92f, 0.14f};
  }
  void Show(const VehicleController& c) {
    speed->text = std::to_string(static_cast<int>(c.vehicleSpeed_Km)) + " km/h";
    const int g = c.drivetrain.Gear();
    gear->text = g == 0 ? "R" : g == 1 ? "N" : "gear " + std::to_string(g - 1);
    const float max_rpm = c.drivetrain.max_rpm > 0 ? c.drivetrain.max_rpm : 7000;
    revs->SetValue(std::clamp(c.drivetrain.Rpm() / max_rpm, 0.0f, 1.0f));
  }

 private:
  static engine::Label* Child(engine::World& w, engine::GameObject& parent, const std::string& name,
                              engine::Vec2 lo, engine::Vec2 hi) {
    engine::GameObject& o = w.CreateObject(name, &parent.transform());
    auto* label = o.AddComponent<engine::Label>();
    label->rect().anchor_min = lo;
    label->rect().anchor_max = hi;
    return label;
  }
};

// Sound: an SDL audio device mixing the world's sources, fed by the presenter every frame
// with the drive's listener volume and pause (the profile's volume outside a drive).
// Without a device the game goes on silent.
void StartSound(desktop::AudioDevice& audio, desktop::DesktopPresenter& presenter) {
  if (!audio.Open()) {
    std::cout << "quillrun: no sound (" << audio.error() << ")\n";
    return;
  }
  audio.SetControl([](engine::World& w) {
    if (const MainGameplay* main = w.FindObjectOfType<MainGameplay>())
      return desktop::AudioControl{main->listener_volume, main->audio_paused};
    if (const MainMenu* menu = w.FindObjectOfType<MainMenu>())
      return desktop::AudioControl{menu->listener_volume, menu->audio_paused};
    return desktop::AudioControl{Level::GetVolume(), false};
  });
  presenter.SetAudio(&audio);
}

// The demo drive of app/demo_drive.h, shown in the window: the same track, car and
// controls, run in real time. Returns the exit code.
int RunShownDrive(desktop::Window& window, const ShowOptions& show) {
  desktop::GlRenderer renderer;
  desktop::HudDrawer hud;
  std::string error;
  if (!renderer.Init(&error) || !hud.Init(&error)) {
    std::cerr << "quillrun: the renderer cannot start: " << error << '\n';
    return 1;
  }
  const content::VehicleCatalog catalog =
      content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
  int vehicle_id = Level::GetVehicle();
  const content::VehicleSpec* spec = catalog.Find(vehicle_id);
  if (!spec) {
    std::cout << "vehicle " << vehicle_id
              << " is not in this build's catalogue; the demo drives vehicle 0\n";
    vehicle_id = 0;
    spec = catalog.Find(0);
  }
  if (!spec) {
    std::cout << "the vehicle catalogue could not be read";
    for (const std::string& e : catalog.errors) std::cout << ": " << e;
    std::cout << '\n';
    return 1;
  }

  // Made before the world, so it outlives the world's last frame whatever way we leave.
  desktop::AudioDevice audio;
  desktop::DesktopPresenter presenter(window, renderer);
  StartSound(audio, presenter);
  engine::World world;
  // Before the first scene: the services' screens and cards belong to this world.
  app::GameServicesStart services(world, show.profile_path, std::cout);
  desktop::AppPauseWatch pause;
  window.SetEventListener([&](const SDL_Event& e) {
    if (std::optional<bool> paused = pause.Handle(e)) world.SetApplicationPaused(*paused);
  });
  struct Unhook {
    desktop::Window& win;
    ~Unhook() { win.SetEventListener(nullptr); }
  } unhook{window};
  const float step = 0.02f;
  world.clock().SetFixedDeltaTime(step);
  world.Render().render_scale = show.render_scale;
  world.Render().fog = true;
  world.Render().fog_start = 80;
  world.Render().fog_end = 500;
  engine::InstallPhysics(world);
  content::RegisterVehicleTemplates(world, catalog);
  const bool night = IsNightHour(show.hour);
  DressTestTrack(world, engine::BuildFlatTestTrack(world), night);

  auto* sky = world.CreateObject("Sky").AddComponent<engine::WeatherSky>();
  sky->SetHour(show.hour);
  sky->start_hour = sky->current_hour;
  sky->weather = show.weather;
  if (show.snow) {
    // Winter: precipitation below freezing falls as snow.
    sky->month = 12;
    sky->temperature = -15;
  }

  auto* host = world.CreateObject("Main").AddComponent<TrackHost>();
  host->vehicle_id = vehicle_id;
  host->multiplayer = false;
  host->raining = sky->IsPrecipitating() && !sky->IsSnowing();
  engine::GameObject* car =
      world.Instantiate("Vehicles/car" + std::to_string(vehicle_id),
                        {0, spec->size.y * 0.5f + spec->wheel_radius * 0.4f, 0}, {});
  auto* vehicle = car ? car->GetComponent<Vehicle>() : nullptr;
  if (!vehicle || !vehicle->vehicleController) {
    std::cout << "vehicle " << vehicle_id << " could not be built\n";
    return 1;
  }
  host->player = vehicle;
  VehicleController* c = vehicle->vehicleController;

  engine::GameObject& eye = world.CreateObject("MainCamera");
  eye.SetTag("MainCamera");
  auto* camera = eye.AddComponent<engine::Camera>();
  camera->far_clip = 600;
  eye.AddComponent<ChaseCamera>()->target = &car->transform();

  DemoDashboard dashboard;
  dashboard.Build(world);
  presenter.AddOverlay(
      [&hud](engine::World& w, int width, int height) { hud.Draw(w, width, height); });
  world.AddPresenter(&presenter);
  std::cout << "demo drive: " << spec->name << " (" << spec->power_kw << " kW, " << spec->mass
            << " kg) on the test track, shown in the window (" << window.GlRenderer() << ", "
            << window.GlVersion() << ")\n";

  // Settle on the wheels, then full throttle for two thirds of the time, then brake.
  world.RunFrames(25, step);
  if (night) vehicle->Headlights(1);
  const double start = world.clock().Time();
  double next_report = 0;
  bool braking = false, shot_requested = false, opened = !show.open;
  app::AdsCardNarrator cards;
  const auto shown = std::chrono::steady_clock::now();
  auto last = shown;
  for (;;) {
    if (!window.PumpEvents()) {
      std::cout << "the window was closed\n";
      break;
    }
    const double t = world.clock().Time() - start;
    if (auto shot = presenter.TakeScreenshotResult()) {
      if (!shot->ok) {
        std::cerr << "quillrun: no screenshot: " << shot->error << '\n';
        return 1;
      }
      std::cout << "screenshot saved to " << shot->path << " at t=" << std::fixed
                << std::setprecision(1) << t << " s\n";
      break;
    }
    if (show.screenshot && !shot_requested && t >= show.screenshot_after) {
      presenter.RequestScreenshot(*show.screenshot);
      shot_requested = true;
    }
    if (t >= show.seconds && !show.screenshot) break;
    if (!braking && t >= show.seconds * 2 / 3) {
      braking = true;
      c->gas = 0;
      c->brakeValue = 1;
      vehicle->TurnSignals(1);  // pulling over
    } else if (!braking) {
      c->gas = 1;
    }
    if (t >= next_report) {
      std::cout << std::fixed << std::setprecision(0) << "  t=" << std::setw(3) << t << " s  "
                << std::setw(4) << c->vehicleSpeed_Km << " km/h  gear " << c->drivetrain.Gear()
                << "  " << std::setw(5) << c->drivetrain.Rpm() << " rpm" << '\n';
      next_report += 1.0;
    }
    dashboard.Show(*c);
    if (!opened) opened = app::TryOpenScreen(*show.open, std::cout);
    cards.Watch(std::cout);
    // Real time, but a slow frame (a software renderer) slows the game down rather than
    // jumping it forward.
    const auto now = std::chrono::steady_clock::now();
    const float real = std::chrono::duration<float>(now - last).count();
    last = now;
    world.Tick(std::clamp(real, 0.001f, 0.1f));
  }
  world.RemovePresenter(&presenter);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
  std::cout << std::fixed << std::setprecision(1) << "  driven " << vehicle->distance << " m; "
            << presenter.FramesPresented() << " frames in " << wall << " s\n";
  return 0;
}


// --- the real game's drive in the window ---

// What quillrun was asked to drive with --map.
struct LessonOptions {
  bool direct = false;  // --map: straight into that drive; otherwise the intro and the menu
  app::DriveOptions drive;
  // Stop after this much of the run (from the first drive's start with --map, from the
  // intro without); none: until the game is quit.
  std::optional<float> seconds;
  std::optional<std::string> screenshot;
  float screenshot_after = 2;
  desktop::InputReplay replay;
  bool replaying = false;
  std::string profile_path;
  std::optional<app::OpenScreen> open;
};

// Hands the wheel of the drive's vehicle to the autopilot, once per drive.
void StartAutopilot(MainGameplay& m) {
  if (!m.vehicle || m.vehicle->GetComponent<Autopilot>()) return;
  m.vehicle->game_object().AddComponent<Autopilot>();
  std::cout << "the autopilot drives\n";
}

// What a missing scene or vehicle is called; empty when the drive can be had.
std::string MissingLesson(const engine::World& world, const app::DriveOptions& o) {
  const std::string map_scene = "Maps/Map" + std::to_string(o.map);
  if (!world.HasSceneBuilder(map_scene))
    return "there is no map " + std::to_string(o.map) + " (no scene \"" + map_scene + "\")";
  if (!o.freeride) {
    const std::string level_scene =
        "Levels/Map" + std::to_string(o.map) + "/Level" + std::to_string(o.level);
    if (!world.HasSceneBuilder(level_scene))
      return "map " + std::to_string(o.map) + " has no level " + std::to_string(o.level) +
             " (levels are 0 to 3, the exam 4)";
  }
  if (o.vehicle && !world.HasTemplate("Vehicles/car" + std::to_string(*o.vehicle)))
    return "there is no vehicle " + std::to_string(*o.vehicle);
  if (!world.HasSceneBuilder("Gameplay")) return "this build has no \"Gameplay\" scene";
  return {};
}

// The object name of the shown HUD button that does `control`; empty when none is shown
// (a hidden control cannot be touched, so its key does nothing either).
std::string ShownControl(engine::World& world, std::string_view control) {
  for (InputController* c : world.FindObjectsOfType<InputController>()) {
    const bool* flag = InputController::Flag(*c, control);
    if (!flag || !*flag) continue;
    auto* button = c->game_object().GetComponent<engine::Button>();
    if (!button || !button->visible() || !button->is_enabled) continue;
    // Pressed by name: the name must lead to this very object.
    if (world.Find(c->game_object().Name()) != &c->game_object()) continue;
    return c->game_object().Name();
  }
  return {};
}

// The desktop's input device, and what only the game knows to do with a gamepad: the
// drive's and the controller's connected flags (the drive clears its flag when it
// starts, so a connected pad sets it every frame) and the triggers' travel as pedal
// values. Runs in the input stage, before anything of the frame reads the controls.
class GameInput : public engine::InputSource {
 public:
  explicit GameInput(desktop::InputDevice& device) : device_(device) {}

  void Poll(engine::World& world) override {
    device_.Poll(world);
    const engine::InputState& in = world.Input();
    const bool pad = in.gamepad_connected;
    if (pad || pad_was_connected_) MainGameplay::controller_connected = pad;
    pad_was_connected_ = pad;
    MainGameplay* m = world.FindObjectOfType<MainGameplay>();
    if (!m || !m->vController) return;
    VehicleController& vc = *m->vController;
    vc.controller_connected = pad;
    if (!pad) return;
    // The trigger held the pedal control (which set full travel); how far it is pulled
    // is the pedal's value.
    const float gas = in.GetAxis("Gas"), brake = in.GetAxis("Brake");
    if (gas > desktop::kTriggerRelease && vc.gas > 0) vc.gas = gas;
    if (brake > desktop::kTriggerRelease && vc.brakeValue > 0) vc.brakeValue = brake;
  }

 private:
  desktop::InputDevice& device_;
  bool pad_was_connected_ = false;
};

// The camera drag area is a button the size of the screen, there to take the touches
// that miss the controls; it has no look of its own. The HUD drawer paints every button
// as a rectangle of its colour, so it is made see-through here (it still takes touches).
void SeeThroughDragArea(engine::World& world) {
  if (engine::GameObject* area = world.Find("restrict_cam"))
    if (auto* button = area->GetComponent<engine::Button>()) button->color.a = 0;
}

// The choice as the menu writes it.
void WriteChoice(const app::DriveOptions& o) {
  Level::multiplayer = 0;
  Level::freeride = o.freeride ? 1 : 0;
  Level::route = o.level;
  Level::loadGame = 1;
  Level::SetMap(o.map);
  if (o.vehicle) Level::SetVehicle(*o.vehicle);
}

const char* GearText(int gear) { return gear == 0 ? "R" : gear == 1 ? "N" : nullptr; }

// One line a second while driving, and a line when something the player did shows.
class DriveNarrator {
 public:
  void Second(double t, const MainGameplay& m) {
    const VehicleController& c = *m.vController;
    const int gear = c.drivetrain.Gear();
    std::cout << std::fixed << std::setprecision(0) << "  t=" << std::setw(3) << t << " s  "
              << std::setw(4) << c.vehicleSpeed_Km << " km/h  gear "
              << (GearText(gear) ? GearText(gear) : std::to_string(gear - 1))
              << std::setprecision(2) << "  gas " << c.gas << "  brake " << c.brakeValue
              << "  steer " << c.steer << "  " << m.xp_points << " XP\n";
  }
  void Changes(const MainGameplay& m) {
    if (m.seatbelt_on != seatbelt_) {
      seatbelt_ = m.seatbelt_on;
      std::cout << (seatbelt_ ? "the seatbelt is fastened\n" : "the seatbelt is open\n");
    }
    const bool panel = m.Panel_Pause && m.Panel_Pause->active;
    if (MainGameplay::paused != paused_ || panel != pause_panel_) {
      paused_ = MainGameplay::paused;
      pause_panel_ = panel;
      std::cout << (paused_ ? "paused" : "driving")
                << (pause_panel_ ? " (Panel_Pause shown)\n" : "\n");
    }
    if (m.jobcomplete && !result_) {
      result_ = true;
      std::cout << "result: " << (m.drive_won ? "won" : "failed") << ", " << m.xp_points
                << " XP, " << m.tot_mistakes << " mistakes\n";
    }
  }

 private:
  bool seatbelt_ = false, paused_ = false, pause_panel_ = false, result_ = false;
};

// The real game in the window: from the intro through the menu, or straight into the
// drive of --map. Returns the exit code.
int RunShownGame(desktop::Window& window, LessonOptions& options, float render_scale) {
  desktop::GlRenderer renderer;
  desktop::HudDrawer hud;
  std::string error;
  if (!renderer.Init(&error) || !hud.Init(&error)) {
    std::cerr << "quillrun: the renderer cannot start: " << error << '\n';
    return 1;
  }
  // Made before the world, so they outlive its last frame whatever way we leave.
  desktop::AudioDevice audio;
  desktop::DesktopPresenter presenter(window, renderer);
  StartSound(audio, presenter);
  desktop::InputDevice device;
  device.SetWindow(&window);
  device.SetControlFinder(ShownControl);
  GameInput input(device);

  engine::World world;
  world.Render().render_scale = render_scale;
  // Before the first scene: the services' screens and cards belong to this world.
  app::GameServicesStart services(world, options.profile_path, std::cout);
  // The profile is open now: the player's bindings are read from it, and the options
  // screen rebinds the device's own table. Handed back before the device goes.
  device.UseBindingStore(&Level::Store);
  engine::SetInputBindings(&device.Bindings());
  struct BindingsHandBack {
    ~BindingsHandBack() { engine::SetInputBindings(nullptr); }
  } bindings_hand_back;
  engine::InstallPhysics(world);
  const content::ContentReport content = content::RegisterGameContent(world, content::DataDir());
  for (const std::string& fault : content.faults) std::cerr << "content: " << fault << '\n';
  if (options.direct) {
    if (std::string missing = MissingLesson(world, options.drive); !missing.empty()) {
      std::cerr << "quillrun: " << missing << '\n';
      return 2;
    }
    WriteChoice(options.drive);
  } else {
    for (const char* needed : {"Intro", "MainMenu", "LoadGameplay", "Gameplay"})
      if (!world.HasSceneBuilder(needed)) {
        std::cerr << "quillrun: this build has no \"" << needed << "\" scene\n";
        return 1;
      }
  }

  presenter.AddOverlay(
      [&hud](engine::World& w, int width, int height) { hud.Draw(w, width, height); });
  world.AddPresenter(&presenter);
  world.SetInputSource(&input);
  desktop::AppPauseWatch pause;
  window.SetEventListener([&device, &pause, &world](const SDL_Event& e) {
    device.HandleEvent(e);
    if (std::optional<bool> paused = pause.Handle(e)) world.SetApplicationPaused(*paused);
  });
  // However we leave, nothing in the world may call back into what dies before it.
  struct Unhook {
    engine::World& w;
    desktop::Window& win;
    desktop::DesktopPresenter& p;
    ~Unhook() {
      win.SetEventListener(nullptr);
      w.SetInputSource(nullptr);
      w.RemovePresenter(&p);
    }
  } unhook{world, window, presenter};

  const std::string how = std::string(" in the window (") + window.GlRenderer() + ", " +
                          window.GlVersion() + "); " + std::to_string(device.GamepadCount()) +
                          " gamepad(s), " +
                          (device.HasAccelerometer() ? "tilt from the accelerometer"
                                                     : "tilt from the arrow keys or the right stick");
  if (options.direct) {
    const std::string what =
        options.drive.freeride
            ? "free ride on map " + std::to_string(options.drive.map)
            : "map " + std::to_string(options.drive.map) + ", level " +
                  std::to_string(options.drive.level);
    std::cout << "driving " << what << how << '\n';
    world.LoadScene("Gameplay");
  } else {
    std::cout << "the game starts at the intro" << how << '\n';
    world.LoadScene("Intro");
  }

  engine::Ref<MainGameplay> scene, drive;  // the scene's driver; the one whose drive runs
  engine::Ref<MainMenu> menu;              // the menu last shown
  // run_t: the run's clock for --seconds, --after and the replay (from the first drive's
  // start with --map, from the intro without); drive_t: the current drive's.
  double run_t = 0, drive_t = 0, starting = 0, next_second = 0;
  bool counting = !options.direct, drove = false;
  bool shot_requested = false, opened = !options.open;
  DriveNarrator narrator;
  app::AdsCardNarrator cards;
  const auto shown = std::chrono::steady_clock::now();
  auto last = shown;
  int code = 0;
  for (;;) {
    if (!window.PumpEvents()) {
      std::cout << "the window was closed\n";
      break;
    }
    if (world.QuitRequested()) {
      std::cout << "the game ends\n";
      break;
    }
    if (auto shot = presenter.TakeScreenshotResult()) {
      if (!shot->ok) {
        std::cerr << "quillrun: no screenshot: " << shot->error << '\n';
        code = 1;
        break;
      }
      std::cout << "screenshot saved to " << shot->path << " at t=" << std::fixed
                << std::setprecision(1) << run_t << " s\n";
      break;
    }
    MainGameplay* m = world.FindObjectOfType<MainGameplay>();
    if (m && m != scene.get()) {
      scene = m;
      SeeThroughDragArea(world);
    }
    if (m && m->go && m != drive.get()) {
      if (drove) std::cout << "the drive starts again\n";
      else if (!options.direct) std::cout << "a drive starts: map " << Level::GetMap() << '\n';
      drive = m;
      drove = counting = true;
      drive_t = next_second = 0;
      if (options.drive.autopilot) StartAutopilot(*m);
    }
    if (MainMenu* shown_menu = world.FindObjectOfType<MainMenu>();
        shown_menu && shown_menu != menu.get()) {
      menu = shown_menu;
      std::cout << (drove ? "left the drive for the main menu\n" : "the main menu is shown\n");
    }
    if (counting && options.replaying)
      for (const std::string& problem : options.replay.PushDue(world, window, run_t))
        std::cerr << "quillrun: " << problem << '\n';
    if (MainGameplay* d = drive.get(); d && d->vController) {
      narrator.Changes(*d);
      if (!opened) opened = app::TryOpenScreen(*options.open, std::cout);
      if (drive_t >= next_second) {
        narrator.Second(drive_t, *d);
        next_second += 1.0;
      }
    } else if (!m) {
      drive = nullptr;
    }
    if (counting) {
      if (options.screenshot && !shot_requested && run_t >= options.screenshot_after) {
        presenter.RequestScreenshot(*options.screenshot);
        shot_requested = true;
      }
      if (options.seconds && run_t >= *options.seconds && !options.screenshot) break;
    }
    cards.Watch(std::cout);
    // Real time, but a slow frame (a software renderer) slows the game down rather than
    // jumping it forward.
    const auto now = std::chrono::steady_clock::now();
    const float real = std::clamp(std::chrono::duration<float>(now - last).count(), 0.001f, 0.1f);
    last = now;
    world.Tick(real);
    if (counting) run_t += real;
    if (drive.get()) drive_t += real;
    // Between scenes (loading) nothing is shown that the player could act on; a load that
    // never lands is reported rather than waited for.
    if (drive.get() || menu.get() || world.FindObjectOfType<Intro>()) {
      starting = 0;
    } else if ((starting += real) > app::kStartLimitSeconds) {
      std::cerr << "quillrun: " << (options.direct && !drove ? "the drive" : "the next scene")
                << " did not start within " << app::kStartLimitSeconds
                << " s (the log says why)\n";
      code = 1;
      break;
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
  std::cout << std::fixed << std::setprecision(1) << presenter.FramesPresented() << " frames in "
            << wall << " s\n";
  return code;
}

// The same drive with no window, for --seconds of game time.
int RunHeadlessLesson(const LessonOptions& options) {
  engine::World world;
  app::GameServicesStart services(world, options.profile_path, std::cout);
  engine::InstallPhysics(world);
  const content::ContentReport content = content::RegisterGameContent(world, content::DataDir());
  for (const std::string& fault : content.faults) std::cerr << "content: " << fault << '\n';
  if (std::string missing = MissingLesson(world, options.drive); !missing.empty()) {
    std::cerr << "quillrun: " << missing << '\n';
    return 2;
  }
  const app::DriveReport report = app::RunScriptedDrive(world, options.drive, {});
  if (!report.started) {
    std::cerr << "quillrun: " << report.error << '\n';
    return 1;
  }
  app::PrintDriveText(report, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"quillrun: the driving-school game"};
  std::optional<std::string> profile_path;
  ShowOptions show;
  bool windowed = false, fullscreen = false, headless = false, demo = false;
  std::string weather = "clear";
  const std::map<std::string, engine::WeatherKind> weathers{
      {"clear", engine::WeatherKind::Clear},
      {"cloudy", engine::WeatherKind::Cloudy},
      {"fog", engine::WeatherKind::Fog},
      {"rain", engine::WeatherKind::LightPrecipitation},
      {"heavy-rain", engine::WeatherKind::HeavyPrecipitation},
      {"storm", engine::WeatherKind::Storm},
      {"snow", engine::WeatherKind::LightPrecipitation}};
  LessonOptions lesson;
  std::optional<int> map, level;
  std::optional<std::string> replay_path;
  std::optional<float> seconds;
  cli.add_option("--map", map, "drive a lesson (or free ride) of this map, 0 to 19");
  cli.add_option("--level", level, "the lesson of the map: 0 to 3, 4 the exam (with --map)");
  cli.add_option("--vehicle", lesson.drive.vehicle,
                 "the catalogue id of the vehicle (default: the profile's)");
  cli.add_flag("--freeride", lesson.drive.freeride, "free ride on the map: no rules, no result");
  cli.add_flag("--autopilot", lesson.drive.autopilot,
               "the autopilot drives every drive by the rules (the one of --map, or each one "
               "started from the menu)");
  cli.add_option("--replay-input", replay_path,
                 "play the key, mouse and finger presses of this file into the drive");
  cli.add_option("--profile", profile_path, "the profile file (default: the player's profile)");
  cli.add_option("--seconds", seconds,
                 "seconds the game runs, counted from the drive's start with --map and from "
                 "the intro without (default: until it is quit; the demo 12; headless 12)")
      ->check(CLI::Range(0.0f, 3600.0f));
  cli.add_option("--screenshot", show.screenshot,
                 "save the window's picture to this PNG file and exit (needs a display)");
  cli.add_option("--after", show.screenshot_after,
                 "seconds into the run (as --seconds counts) at which the screenshot is taken "
                 "(default 2)")
      ->check(CLI::Range(0.0f, 3600.0f));
  auto* windowed_flag =
      cli.add_flag("--windowed", windowed, "show the game in a 1280x720 window (default)");
  cli.add_flag("--fullscreen", fullscreen, "show the game full screen")->excludes(windowed_flag);
  cli.add_flag("--headless", headless, "run the headless demo even when there is a display");
  cli.add_flag("--demo", demo, "the demo drive on the flat test track instead of the game");
  cli.add_option("--hour", show.hour, "hour of day of the demo drive, 0 to 24 (default 14)")
      ->check(CLI::Range(0.0f, 24.0f));
  cli.add_option("--weather", weather,
                 "the demo's weather: clear, cloudy, fog, rain, heavy-rain, storm or snow")
      ->check(CLI::IsMember({"clear", "cloudy", "fog", "rain", "heavy-rain", "storm", "snow"}));
  cli.add_option("--render-scale", show.render_scale,
                 "fraction of the window's resolution the scene is drawn at (default 1)")
      ->check(CLI::Range(0.1f, 1.0f));
  std::optional<std::string> open;
  cli.add_option("--open", open,
                 "once the drive runs, open this over it: achievements, leaderboards, "
                 "saved-games (the game services' screens), interstitial or rewarded-video "
                 "(the house ad cards)")
      ->check(CLI::IsMember(std::vector<std::string>(std::begin(app::kOpenScreenNames),
                                                     std::end(app::kOpenScreenNames))));
  cli.footer(
      "quillrun starts at the intro and the main menu. To go straight into a lesson:\n"
      "quillrun --map 0 --level 1   (free ride: quillrun --map 3 --freeride)\n"
      "In the drive Escape pauses; the pause panel's main menu button goes to the menu.\n\n" +
      desktop::InputLayoutHelp());
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (map) {
    if (!lesson.drive.freeride && !level) {
      std::cerr << "quillrun: --level is required with --map (or give --freeride)\n";
      return 2;
    }
    lesson.drive.map = *map;
    lesson.drive.level = level.value_or(0);
  } else if (level || lesson.drive.freeride || lesson.drive.vehicle) {
    std::cerr << "quillrun: --level, --vehicle and --freeride need --map\n";
    return 2;
  }
  if (demo && (map || replay_path || lesson.drive.autopilot)) {
    std::cerr << "quillrun: --demo drives the test track alone (no --map, --replay-input or "
                 "--autopilot)\n";
    return 2;
  }
  lesson.direct = map.has_value();
  if (replay_path) {
    std::ifstream in(*replay_path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
      std::cerr << "quillrun: cannot read the input replay " << *replay_path << '\n';
      return 2;
    }
    desktop::ParsedReplay parsed = desktop::ParseInputReplay(text.str(), *replay_path);
    if (!parsed.ok()) {
      std::cerr << "quillrun: " << parsed.error << '\n';
      return 2;
    }
    lesson.replay = desktop::InputReplay(std::move(parsed.steps));
    lesson.replaying = true;
  }
  if (open) show.open = lesson.open = app::ParseOpenScreen(*open);
  if (seconds) show.seconds = *seconds;
  lesson.seconds = seconds;
  lesson.screenshot = show.screenshot;
  lesson.screenshot_after = show.screenshot_after;
  show.weather = weathers.at(weather);
  show.snow = weather == "snow";

  app::OpenedProfile opened = app::OpenProfile(profile_path);
  if (!opened.store) {
    std::cerr << "quillrun: " << opened.error << '\n';
    return 1;
  }
  engine::log::OpenFile(app::DataFolderOf(opened.path) + "/quillrun.log");
  std::cout << "profile: " << opened.path << "\n\n";
  ShowProgress();

  // Shares go beside the profile; pages open in the desktop's browser. The other services
  // start with the world the game runs in (app::GameServicesStart).
  engine::LocalSocial::Process().SetDataFolder(app::DataFolderOf(opened.path));
  FutureAd::SetDataFolder(app::DataFolderOf(opened.path));
  // The window mode of the options screen, unless the command line chose one.
  show.window.fullscreen = fullscreen || (!windowed && Options::GetWindowMode() == 1);
  static desktop::XdgUrlOpener url_opener;
  engine::SetUrlOpener(&url_opener);
  std::cout << '\n';
  show.profile_path = lesson.profile_path = opened.path;

  desktop::Window window;
  const char* headless_what = map ? "the lesson headless" : "the headless demo";
  if (!headless) {
    if (window.Open(show.window)) {
      return demo ? RunShownDrive(window, show) : RunShownGame(window, lesson, show.render_scale);
    }
    std::cout << "quillrun: no display (" << window.error() << "); running " << headless_what
              << ".\n";
  } else {
    std::cout << "quillrun: running " << headless_what << ".\n";
  }
  if (show.screenshot) {
    std::cerr << "quillrun: no screenshot: it needs a display\n";
    return 1;
  }
  if (lesson.replaying) {
    std::cerr << "quillrun: no input replay: it needs a display\n";
    return 1;
  }
  if (open) {
    std::cerr << "quillrun: --open needs a display: the screens are drawn in the window\n";
    return 1;
  }
  if (!map && lesson.drive.autopilot) {
    std::cerr << "quillrun: the menu needs a display; give --map to drive headless\n";
    return 1;
  }
  if (map) {
    lesson.drive.seconds = seconds.value_or(12);
    std::cout << "running " << *lesson.drive.seconds << " s of the drive"
              << (lesson.drive.autopilot ? ", the autopilot driving\n" : " with nobody driving\n");
    return RunHeadlessLesson(lesson);
  }
  // The headless demo's world is its own; the services start in one that lives as long.
  engine::World services_world;
  app::GameServicesStart services(services_world, opened.path, std::cout);
  const auto start = std::chrono::steady_clock::now();
  if (!app::RunDemoDrive(Level::GetVehicle(), show.seconds, std::cout)) return 1;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << std::fixed << std::setprecision(3) << "ran " << show.seconds << " game seconds in "
            << wall << " s of real time\n";
  return 0;
}
