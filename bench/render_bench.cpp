// The desktop renderer at 1280x720: a fixed camera path over the test map (map 0, with
// its extra scenery) for 300 frames, beside an empty scene (sky only) on the same window
// and machine; and the real drive of map 0's second lesson at the highest detail range
// (the gameplay scene with its HUD, the player's car driven by the autopilot, the full
// traffic), shown for 300 frames. Prints the frame rates, their ratios to the empty
// scene (we want a frame of the map within 4 times the empty one) and, for both map
// runs, the milliseconds a frame spends in game logic, physics and rendering, timed
// between the world's stages (we want logic and physics under 2 ms a frame).
// Needs a display (Xvfb with Mesa's llvmpipe will do); without one it says so and exits.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "bench_ratio.h"
#include "content/data_paths.h"
#include "content/game_content.h"
#include "desktop/desktop_presenter.h"
#include "desktop/gl_renderer.h"
#include "desktop/hud_drawer.h"
#include "desktop/window.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/autopilot/autopilot.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/weather.h"
#include "platform/world.h"

namespace {

constexpr int kFrames = 300;
constexpr float kFrameTime = 1.0f / 60;

using Clock = std::chrono::steady_clock;

// Seconds spent in each stage of the frame. The world reports a stage as it ends, so a
// stage's time runs from the previous report (or the frame's start) to its own.
struct StageTimes {
  std::map<std::string, double, std::less<>> seconds;
  Clock::time_point since;

  void StartFrame() { since = Clock::now(); }
  void Ended(std::string_view stage) {
    const Clock::time_point now = Clock::now();
    auto it = seconds.find(stage);
    if (it == seconds.end()) it = seconds.emplace(std::string(stage), 0.0).first;
    it->second += std::chrono::duration<double>(now - since).count();
    since = now;
  }
};

struct Display {
  desktop::Window window;
  desktop::GlRenderer renderer;
  desktop::HudDrawer hud;
  bool ok = false;
  std::string why;

  Display() {
    if (!std::getenv("DISPLAY")) {
      why = "no display (DISPLAY is not set); run it under xvfb-run -a -s \"-screen 0 1280x720x24\"";
      return;
    }
    desktop::WindowOptions options;
    options.vsync = false;  // the frame rate is what is measured
    if (!window.Open(options)) {
      why = "no window: " + window.error();
      return;
    }
    std::string error;
    if (!renderer.Init(&error) || !hud.Init(&error)) {
      why = "the renderer cannot start: " + error;
      return;
    }
    hud.SetRenderer(&renderer);
    ok = true;
  }
};

Display& TheDisplay() {
  static Display display;
  return display;
}

StageTimes g_map_stages;
StageTimes g_drive_stages;
int g_drive_frames = 0;

// Renders kFrames frames of `world` with the camera moved along a loop round `centre`.
void RunPath(benchmark::State& state, engine::World& world, engine::Camera& camera,
             engine::Vec3 centre, float radius, StageTimes* stages) {
  Display& d = TheDisplay();
  desktop::DesktopPresenter presenter(d.window, d.renderer);
  presenter.AddOverlay([&d](engine::World& w, int width, int height) { d.hud.Draw(w, width, height); });
  world.AddPresenter(&presenter);
  if (stages) world.SetStageObserver([stages](std::string_view s) { stages->Ended(s); });
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kFrames;
      const engine::Vec3 at{centre.x + radius * std::cos(a), centre.y + 6, centre.z + radius * std::sin(a)};
      // Looking along the path, a little down, as a chase camera does.
      const engine::Vec3 ahead{-std::sin(a), -0.15f, std::cos(a)};
      camera.transform().SetPositionAndRotation(at, engine::Quat::LookRotation(ahead));
      d.window.PumpEvents();
      if (stages) stages->StartFrame();
      world.Tick(kFrameTime);
    }
  }
  world.SetStageObserver(nullptr);
  world.RemovePresenter(&presenter);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(kFrames) * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

engine::Camera& AddCamera(engine::World& world) {
  auto* sky = world.CreateObject("Sky").AddComponent<engine::WeatherSky>();
  sky->SetHour(12);
  auto* cam = world.CreateObject("MainCamera").AddComponent<engine::Camera>();
  cam->far_clip = 400;
  return *cam;
}

void BM_RenderEmptyScene(benchmark::State& state) {
  if (!TheDisplay().ok) return state.SkipWithError(TheDisplay().why.c_str());
  engine::World world;
  RunPath(state, world, AddCamera(world), {0, 0, 0}, 60, nullptr);
}

void BM_RenderMap0Path(benchmark::State& state) {
  if (!TheDisplay().ok) return state.SkipWithError(TheDisplay().why.c_str());
  engine::World world;
  content::RegisterGameContent(world, content::DataDir());
  if (!world.LoadScene("Maps/Map0")) return state.SkipWithError("map 0 cannot be loaded");
  if (world.HasSceneBuilder("Map0_B")) world.LoadScene("Map0_B", engine::LoadMode::Additive);
  world.Tick(kFrameTime);  // the scenes' objects start
  engine::Camera& camera = AddCamera(world);
  g_map_stages = {};
  RunPath(state, world, camera, {0, 0, 0}, 120, &g_map_stages);
}

// The drive as the player has it on the most detailed range: gameplay scene, HUD, the
// autopilot at the wheel among the traffic. The main camera is the game's own.
void BM_RenderMap0Drive(benchmark::State& state) {
  if (!TheDisplay().ok) return state.SkipWithError(TheDisplay().why.c_str());
  engine::MemoryPreferenceStore store;
  Level::UseStore(&store);
  Level::SetDeviceRange(3);
  struct Unbind {
    ~Unbind() { Level::UseStore(nullptr); }
  } unbind;
  engine::World world;
  engine::InstallPhysics(world);
  content::RegisterGameContent(world, content::DataDir());
  if (!world.HasSceneBuilder("Gameplay") || !world.HasSceneBuilder("Levels/Map0/Level1"))
    return state.SkipWithError("this build cannot drive map 0's lesson 2");
  Level::multiplayer = 0;
  Level::freeride = 0;
  Level::route = 1;  // lesson 1 opens with the first-lesson introduction
  Level::loadGame = 1;
  Level::SetMap(0);
  world.LoadScene("Gameplay");
  MainGameplay* main = nullptr;
  for (int i = 0; i < 3000 && !(main && main->go); ++i) {
    world.Tick(kFrameTime);
    main = world.FindObjectOfType<MainGameplay>();
  }
  if (!main || !main->go || !main->vehicle) return state.SkipWithError("the drive did not start");
  main->vehicle->game_object().AddComponent<Autopilot>();
  // Into traffic before the measured frames: the spawners fill the roads round the car.
  for (int i = 0; i < 120; ++i) world.Tick(kFrameTime);

  Display& d = TheDisplay();
  desktop::DesktopPresenter presenter(d.window, d.renderer);
  presenter.AddOverlay([&d](engine::World& w, int width, int height) { d.hud.Draw(w, width, height); });
  world.AddPresenter(&presenter);
  g_drive_stages = {};
  world.SetStageObserver([](std::string_view s) { g_drive_stages.Ended(s); });
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      d.window.PumpEvents();
      g_drive_stages.StartFrame();
      world.Tick(kFrameTime);
    }
  }
  g_drive_frames = kFrames * static_cast<int>(state.iterations());
  world.SetStageObserver(nullptr);
  world.RemovePresenter(&presenter);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(g_drive_frames),
                                             benchmark::Counter::kIsRate);
  state.counters["driven_m"] = main->vehicle->distance;
}

BENCHMARK(BM_RenderEmptyScene)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderMap0Path)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderMap0Drive)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Milliseconds a frame spends in each part, and their shares.
void PrintFrameParts(const char* what, const StageTimes& stages, int frames) {
  double total = 0, logic = 0, physics = 0, render = 0;
  for (const auto& [stage, s] : stages.seconds) {
    total += s;
    if (stage == "physics" || stage == "physics-events") {
      physics += s;
    } else if (stage == "present") {
      render += s;
    } else {
      logic += s;
    }
  }
  if (total <= 0 || frames <= 0) return;
  const double ms = 1000.0 / frames;
  std::printf("%s a frame: game logic %.2f ms (%.1f %%), physics %.2f ms (%.1f %%), rendering "
              "%.2f ms (%.1f %%); logic and physics %.2f ms\n",
              what, logic * ms, 100 * logic / total, physics * ms, 100 * physics / total,
              render * ms, 100 * render / total, (logic + physics) * ms);
}

}  // namespace

int main(int argc, char** argv) {
  engine::log::SetConsoleLevel(engine::LogLevel::Error);
  if (!TheDisplay().ok) {
    std::printf("render_bench skipped: %s\n", TheDisplay().why.c_str());
    return 0;
  }
  const int rc = bench::RunAndPrintRatios(
      argc, argv,
      {{"frame rate ratio (map 0 path fps / empty scene fps)",
        "BM_RenderEmptyScene/iterations:1/real_time", "BM_RenderMap0Path/iterations:1/real_time"},
       {"frame rate ratio (map 0 drive at range 3 fps / empty scene fps)",
        "BM_RenderEmptyScene/iterations:1/real_time",
        "BM_RenderMap0Drive/iterations:1/real_time"}});
  PrintFrameParts("map 0 path:", g_map_stages, kFrames);
  PrintFrameParts("map 0 drive at range 3:", g_drive_stages, g_drive_frames);
  return rc;
}
