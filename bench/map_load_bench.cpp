// Loading the largest committed map: its file parsed and checked into a map description
// and its map scene and exam scene built into a fresh world, beside the bare JSON parse of
// the same text. We want the whole load under 1 s, within 5x of the parse, and the
// process's peak memory under 400 MB; the ratio and the peak are printed at the end.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "bench_ratio.h"
#include "content/data_paths.h"
#include "content/map_file.h"
#include "content/map_scenes.h"
#include "content/traffic_car_models.h"
#include "engine/physics/bullet_physics.h"
#include "game/traffic/traffic_host.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

struct DayDriver final : engine::Component, TrafficHost {
  bool IsNight() const override { return false; }
  bool Paused() const override { return false; }
};

struct MapText {
  std::string path;
  std::string text;
};

// The largest file of data/maps, read once.
const MapText& LargestMap() {
  static const MapText largest = [] {
    MapText out;
    std::uintmax_t size = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(content::DataDir() + "/maps", ec)) {
      if (e.path().extension() != ".json" || e.file_size() <= size) continue;
      size = e.file_size();
      out.path = e.path().string();
    }
    std::ifstream in(out.path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out.text = s.str();
    return out;
  }();
  return largest;
}

void BM_ParseMapJson(benchmark::State& state) {
  const MapText& map = LargestMap();
  if (map.text.empty()) {
    state.SkipWithError("no map file in the data folder");
    return;
  }
  for (auto _ : state) {
    nlohmann::json doc = nlohmann::json::parse(map.text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetLabel(std::filesystem::path(map.path).filename().string());
}

void BM_LoadMapAndLevel(benchmark::State& state) {
  const MapText& map = LargestMap();
  for (auto _ : state) {
    const content::MapReadResult r = content::ParseMapFile(map.text, map.path);
    if (!r.map || r.map->levels.empty()) {
      state.SkipWithError("the largest map does not read or has no level");
      return;
    }
    engine::World world;
    engine::InstallPhysics(world);
    // The parked cars, trams and policemen of the map are built from the game's templates.
    content::RegisterTrafficCarTemplates(world);
    content::RegisterMapScenes(world, *r.map);
    // As in the game, the driver's scene is there first: road furniture looks it up.
    world.RegisterScene("Driver", [](engine::World& w, engine::Scene&) {
      w.CreateObject("Main").AddComponent<DayDriver>();
    });
    world.LoadScene("Driver");
    world.LoadScene(content::MapSceneName(r.map->id), engine::LoadMode::Additive);
    world.LoadScene(content::LevelSceneName(r.map->id, r.map->levels.back().route),
                    engine::LoadMode::Additive);
    // The scenes are built on the next frame.
    world.Tick(0.02f);
    benchmark::DoNotOptimize(world.Find("Map" + std::to_string(r.map->id)));
  }
  state.counters["peak_MB"] = PeakMegabytes();
  state.SetLabel(std::filesystem::path(map.path).filename().string());
}

BENCHMARK(BM_ParseMapJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapAndLevel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int code = bench::RunAndPrintRatios(
      argc, argv, {{"load ratio (map and level scenes / JSON parse)", "BM_LoadMapAndLevel",
                    "BM_ParseMapJson"}});
  std::printf("peak memory: %.0f MB\n", PeakMegabytes());
  return code;
}
