// A scripted lesson drive without traffic, headless at 0.02 s a frame: seatbelt, then full
// throttle along a straight road for two minutes of game time; and map 0's exam driven by
// the autopilot among the full traffic of the highest detail range. Reports the simulated
// seconds per wall-clock second (we want 200 or more on one core) and the peak memory, and
// compares the scripted runner with the same drive ticked by hand, which shows what the
// runner itself costs. Drives the game's own map 0 when the content has it, else a test
// scene built here.
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/drive_script.h"
#include "app/scripted_drive.h"
#include "bench_ratio.h"
#include "content/data_paths.h"
#include "content/game_content.h"
#include "content/vehicle_templates.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr double kDriveSeconds = 120;
const char* const kScript =
    "0.5 press seatbelt\n"
    "0.5 release seatbelt\n"
    "1 press accelerate\n"
    "120 end\n";

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

// A straight road 8 km long with the finish at its far end, which two minutes do not reach.
// The road is tiles of 400 m: the wheel rays miss much larger boxes.
void RegisterTestScenes(engine::World& world) {
  world.Texts().SetTable("English", {{"seatbelt", "Seatbelt on"}, {"speedlimit", "Speed limit"}});
  world.RegisterScene("Maps/Map3", [](engine::World& w, engine::Scene&) {
    engine::GameObject& o = w.CreateObject("Map3");
    auto* map = o.AddComponent<Map>();
    map->id = "3";
    map->init_spawn = &w.CreateObject("free_spawn", &o.transform()).transform();
  });
  world.RegisterScene("Levels/Map3/Level2", [](engine::World& w, engine::Scene&) {
    engine::GameObject& o = w.CreateObject("Level2");
    auto* r = o.AddComponent<Route>();
    r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
    r->init_spawn->SetPosition({0, 0, 3900});
    r->weather = RouteWeather::Sunny;
    r->game_time = 12.0f;
    engine::GameObject& finish = w.CreateObject("finish", &o.transform());
    finish.SetTag("finish_point");
    finish.transform().SetPosition({0, 1, -3950});
    auto* box = finish.AddComponent<engine::BoxCollider>();
    box->size = {30, 4, 4};
    box->is_trigger = true;
    r->finish_point = &finish.transform();
  });
  world.RegisterScene("Gameplay", [](engine::World& w, engine::Scene&) {
    w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
    w.CreateObject("Popup").AddComponent<Popup>();
    for (int i = 0; i < 20; ++i) {
      engine::GameObject& road = w.CreateObject("road" + std::to_string(i));
      road.SetLayer(17);
      road.AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
      road.transform().SetPosition({0, -0.5f, -3800.0f + 400.0f * static_cast<float>(i)});
    }
    w.CreateObject("Main").AddComponent<MainGameplay>();
  });
}

struct Drive {
  engine::MemoryPreferenceStore store;
  std::unique_ptr<engine::World> world;
  app::DriveOptions options;
  bool real_content = false;

  // `traffic`: the map's traffic at the highest detail range, the autopilot driving the
  // exam of map 0 among it; else the lesson without traffic at the low range.
  explicit Drive(bool real, bool traffic = false) : real_content(real) {
    engine::log::SetConsoleLevel(engine::LogLevel::Error);
    Level::UseStore(&store);
    Level::SetDeviceRange(traffic ? 3 : 0);
    world = std::make_unique<engine::World>();
    engine::InstallPhysics(*world);
    if (real) {
      content::RegisterGameContent(*world, content::DataDir());
      options.map = 0;
      options.level = 1;  // level 0 opens with the first-lesson introduction
    } else {
      content::RegisterVehicleTemplates(
          *world, content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json"));
      RegisterTestScenes(*world);
      options.map = 3;
      options.level = 2;
    }
    options.traffic = traffic;
    if (traffic) {
      options.level = 4;
      options.autopilot = true;
    }
  }
  ~Drive() { Level::UseStore(nullptr); }
};

bool RealContentDrives() {
  engine::log::SetConsoleLevel(engine::LogLevel::Error);
  engine::World world;
  const content::ContentReport report = content::RegisterGameContent(world, content::DataDir());
  return std::find(report.maps.begin(), report.maps.end(), 0) != report.maps.end() &&
         world.HasSceneBuilder("Gameplay");
}

void ScriptedLesson(benchmark::State& state, bool real, bool traffic = false) {
  const app::ParsedDriveScript script = app::ParseDriveScript(kScript, "bench");
  double simulated = 0, wall = 0;
  float driven = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Drive drive(real, traffic);
    state.ResumeTiming();
    const app::DriveReport report =
        app::RunScriptedDrive(*drive.world, drive.options, script.script);
    if (!report.started) {
      state.SkipWithError(report.error.c_str());
      break;
    }
    simulated += report.simulated_seconds;
    wall += report.wall_seconds;
    if (MainGameplay* main = drive.world->FindObjectOfType<MainGameplay>())
      driven = main->vehicle ? main->vehicle->distance : 0;
    benchmark::DoNotOptimize(report.xp_points);
  }
  // A drive that went nowhere would measure an idle car.
  state.counters["driven_m"] = driven;
  state.counters["sim_speed"] = wall > 0 ? simulated / wall : 0;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_ScriptedLesson(benchmark::State& state) { ScriptedLesson(state, false); }

void BM_ScriptedLessonMap0(benchmark::State& state) { ScriptedLesson(state, true); }

// The exam of map 0 driven by the autopilot with the full traffic of the highest detail
// range (we want 100 times real time or more on one core; about 22.1 here, where the same
// drive gave 20.0 before the sphere overlaps walked a per-filter copy of the broadphase trees
// and boxes stopped being tested against the mesh triangles out of their reach; 19.4 on a
// busier machine, and 17.2 before the sensors got a layer of their own, GetComponent kept its
// answers, Refs stopped locking and sphere overlaps stopped at the first triangle of a mesh;
// 15.9 before Transforms kept their world values). What is left: Bullet's narrowphase of the
// car, tram and bike boxes sliding on the road meshes (about a quarter: a sliding box loses
// its contact points every step, so each triangle under it gets the four GJK runs of the
// multipoint perturbation), the look-ahead's sphere queries and the conflict tests on what
// they find, the broadphase updates of moving bodies and sensors, the solver.
void BM_AutopilotExamMap0FullTraffic(benchmark::State& state) { ScriptedLesson(state, true, true); }

// The same drive with the controls written directly and the frames ticked by hand.
void BM_HandTickedLesson(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Drive drive(false);
    Level::route = drive.options.level;
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::SetMap(drive.options.map);
    state.ResumeTiming();
    engine::World& w = *drive.world;
    w.LoadScene("Gameplay");
    MainGameplay* main = nullptr;
    while (!(main && main->go)) {
      w.Tick(app::kDriveFrame);
      main = w.FindObjectOfType<MainGameplay>();
    }
    const int frames = static_cast<int>(kDriveSeconds / 0.02);
    for (int i = 1; i <= frames; ++i) {
      if (i == 25) main->Seatbelt();
      if (i == 50) main->AcceleratorPressed();
      w.Tick(app::kDriveFrame);
    }
    benchmark::DoNotOptimize(main->xp_points);
  }
}

}  // namespace

BENCHMARK(BM_ScriptedLesson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandTickedLesson)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (RealContentDrives())
  {
    benchmark::RegisterBenchmark("BM_ScriptedLessonMap0", BM_ScriptedLessonMap0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AutopilotExamMap0FullTraffic", BM_AutopilotExamMap0FullTraffic)
        ->Unit(benchmark::kMillisecond);
  }
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"runner overhead (scripted / hand-ticked)", "BM_ScriptedLesson", "BM_HandTickedLesson"}});
}
