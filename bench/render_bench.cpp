// The desktop renderer at 1280x720: a fixed camera path over the test map (map 0, with
// its extra scenery) for 300 frames, beside an empty scene (sky only) on the same window
// and machine. Prints both frame rates, their ratio, and the share of the map run's frame
// time spent in game logic, physics and rendering, timed between the world's stages.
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

BENCHMARK(BM_RenderEmptyScene)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderMap0Path)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void PrintShares() {
  double total = 0, logic = 0, physics = 0, render = 0;
  for (const auto& [stage, s] : g_map_stages.seconds) {
    total += s;
    if (stage == "physics" || stage == "physics-events") {
      physics += s;
    } else if (stage == "present") {
      render += s;
    } else {
      logic += s;
    }
  }
  if (total <= 0) return;
  std::printf("map 0 frame time: game logic %.1f %%, physics %.1f %%, rendering %.1f %%\n",
              100 * logic / total, 100 * physics / total, 100 * render / total);
}

}  // namespace

int main(int argc, char** argv) {
  engine::log::SetConsoleLevel(engine::LogLevel::Error);
  if (!TheDisplay().ok) {
    std::printf("render_bench skipped: %s\n", TheDisplay().why.c_str());
    return 0;
  }
  const int rc = bench::RunAndPrintRatios(
      argc, argv, {{"frame rate ratio (map 0 path fps / empty scene fps)",
                    "BM_RenderEmptyScene/iterations:1/real_time",
                    "BM_RenderMap0Path/iterations:1/real_time"}});
  PrintShares();
  return rc;
}
