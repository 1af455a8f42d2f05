// quillrun: the desktop game. It opens the player's profile, shows where the player
// stands on every map, and drives the chosen vehicle on the test track. With a display
// the drive is shown in a window (and can be saved as a screenshot); without one it
// runs headless and reports the drive as text.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "app/demo_drive.h"
#include "app/profile_option.h"
#include "content/data_paths.h"
#include "content/map_scenes.h"
#include "content/shapes.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_templates.h"
#include "desktop/desktop_presenter.h"
#include "desktop/gl_renderer.h"
#include "desktop/hud_drawer.h"
#include "desktop/window.h"
#include "engine/physics/bullet_physics.h"
#include "engine/vehicle/drive_test.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/services/startup_hooks.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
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
  desktop::DesktopPresenter presenter(window, renderer);
  engine::World world;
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
  bool braking = false, shot_requested = false;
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

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"quillrun: the driving-school game"};
  std::optional<std::string> profile_path;
  ShowOptions show;
  bool windowed = false, fullscreen = false, headless = false;
  std::string weather = "clear";
  const std::map<std::string, engine::WeatherKind> weathers{
      {"clear", engine::WeatherKind::Clear},
      {"cloudy", engine::WeatherKind::Cloudy},
      {"fog", engine::WeatherKind::Fog},
      {"rain", engine::WeatherKind::LightPrecipitation},
      {"heavy-rain", engine::WeatherKind::HeavyPrecipitation},
      {"storm", engine::WeatherKind::Storm},
      {"snow", engine::WeatherKind::LightPrecipitation}};
  cli.add_option("--profile", profile_path, "the profile file (default: the player's profile)");
  cli.add_option("--seconds", show.seconds, "game seconds the demo drive lasts")
      ->check(CLI::Range(0.0f, 3600.0f));
  cli.add_option("--screenshot", show.screenshot,
                 "save the window's picture to this PNG file and exit (needs a display)");
  cli.add_option("--after", show.screenshot_after,
                 "game seconds into the drive at which the screenshot is taken (default 2)")
      ->check(CLI::Range(0.0f, 3600.0f));
  auto* windowed_flag =
      cli.add_flag("--windowed", windowed, "show the game in a 1280x720 window (default)");
  cli.add_flag("--fullscreen", fullscreen, "show the game full screen")->excludes(windowed_flag);
  cli.add_flag("--headless", headless, "run the headless demo even when there is a display");
  cli.add_option("--hour", show.hour, "hour of day of the drive, 0 to 24 (default 14)")
      ->check(CLI::Range(0.0f, 24.0f));
  cli.add_option("--weather", weather, "clear, cloudy, fog, rain, heavy-rain, storm or snow")
      ->check(CLI::IsMember({"clear", "cloudy", "fog", "rain", "heavy-rain", "storm", "snow"}));
  cli.add_option("--render-scale", show.render_scale,
                 "fraction of the window's resolution the scene is drawn at (default 1)")
      ->check(CLI::Range(0.1f, 1.0f));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  show.weather = weathers.at(weather);
  show.snow = weather == "snow";
  show.window.fullscreen = fullscreen;

  app::OpenedProfile opened = app::OpenProfile(profile_path);
  if (!opened.store) {
    std::cerr << "quillrun: " << opened.error << '\n';
    return 1;
  }
  engine::log::OpenFile(app::DataFolderOf(opened.path) + "/quillrun.log");
  std::cout << "profile: " << opened.path << "\n\n";
  ShowProgress();

  // Start-up order: the services and the persistent event raiser, then the drive.
  Tandrel::StartupHooks::RunOnce();
  std::cout << '\n';

  desktop::Window window;
  if (!headless) {
    if (window.Open(show.window)) {
      return RunShownDrive(window, show);
    }
    std::cout << "quillrun: no display (" << window.error() << "); running the headless demo.\n";
  } else {
    std::cout << "quillrun: running the headless demo.\n";
  }
  if (show.screenshot) {
    std::cerr << "quillrun: no screenshot: it needs a display\n";
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  if (!app::RunDemoDrive(Level::GetVehicle(), show.seconds, std::cout)) return 1;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << std::fixed << std::setprecision(3) << "ran " << show.seconds << " game seconds in "
            << wall << " s of real time\n";
  return 0;
}
