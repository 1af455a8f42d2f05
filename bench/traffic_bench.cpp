// What the traffic's logic costs per frame beside the physics it drives: N AI cars (50,
// 100, 200) driving rings of waypoints round a still player on flat ground, one fixed step
// per frame. Each frame is a whole World::Tick; the physics step and its event delivery
// are timed on their own through a timing stepper, and the rest of the frame (the cars'
// physics-step control, their frame logic with its ray casts, lamps and timers, and the
// spawner's pass) is the traffic's share. The ratio printed is traffic / physics.
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_ratio.h"
#include "content/traffic_car_models.h"
#include "engine/physics/bullet_physics.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/traffic_host.h"
#include "game/traffic/waypoint.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr int kWarmUpFrames = 150;
constexpr float kNodeSpacing = 10;
constexpr float kCarSpacing = 12;

// Times the physics step and its events, passing them on to the real physics.
class TimedPhysics final : public engine::PhysicsStepper {
 public:
  explicit TimedPhysics(engine::BulletPhysics& inner) : inner_(inner) {}
  void Step(engine::World& world, float dt) override {
    const auto start = Clock::now();
    inner_.Step(world, dt);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  void DeliverEvents(engine::World& world) override {
    const auto start = Clock::now();
    inner_.DeliverEvents(world);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  double seconds = 0;

 private:
  engine::BulletPhysics& inner_;
};

struct DayDriver final : engine::Component, TrafficHost {
  bool IsNight() const override { return false; }
  bool Paused() const override { return false; }
};

// N cars on concentric rings round the origin, each ring a loop of nodes every 10 m
// driven anticlockwise, the cars 12 m apart.
class TrafficScene {
 public:
  explicit TrafficScene(int cars) {
    engine::log::SetConsoleLevel(engine::LogLevel::Error);
    world_.clock().SetFixedDeltaTime(kStep);
    physics_ = &engine::InstallPhysics(world_);
    timed_ = std::make_unique<TimedPhysics>(*physics_);
    world_.SetPhysics(timed_.get(), physics_);
    content::RegisterTrafficCarTemplates(world_);
    engine::GameObject& ground = world_.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>()->size = {1000, 1, 1000};
    auto* driver = world_.CreateObject("Main").AddComponent<DayDriver>();
    engine::GameObject& camera = world_.CreateObject("camera");
    camera.transform().SetPosition({0, 2, 0});
    traffic_ = world_.CreateObject("AI_Traffic").AddComponent<AI_Traffic>();
    traffic_->Go(driver, &camera, 150, 300, false);  // no nodes listed: no spawning
    traffic_->maxCars = cars;

    engine::SpawnPool& pool = world_.GetOrCreatePool(AI_Traffic::kPoolName);
    int placed = 0;
    for (float radius = 40; placed < cars; radius += 20) {
      const std::vector<Waypoint*> ring = Ring(radius);
      const float circumference = 2 * engine::kPi * radius;
      const int on_ring = static_cast<int>(circumference / kCarSpacing);
      for (int k = 0; k < on_ring && placed < cars; ++k, ++placed) {
        const int node = static_cast<int>(ring.size()) * k / on_ring;
        Waypoint& from = *ring[static_cast<std::size_t>(node)];
        const SpawnPose pose = PrepareSpawnOn(from);
        engine::GameObject* o =
            pool.Spawn("traffic" + std::to_string(placed % 9), pose.position, pose.rotation);
        auto* car = o->GetComponent<AI_Car>();
        traffic_->totalCars += 1;
        car->Initiate(traffic_, from.Next(0), &camera, false);
        cars_.push_back(car);
      }
    }
    for (int i = 0; i < kWarmUpFrames; ++i) world_.Tick(kStep);
  }

  // One frame: (traffic seconds, physics seconds).
  std::pair<double, double> Frame() {
    timed_->seconds = 0;
    const auto start = Clock::now();
    world_.Tick(kStep);
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    return {total - timed_->seconds, timed_->seconds};
  }
  int LiveCars() const { return traffic_->totalCars; }
  // Shows the cars are driving, not standing in a jam: a still scene would cost less.
  double MeanSpeed() const {
    double sum = 0;
    for (const AI_Car* car : cars_) sum += car->current_speed;
    return cars_.empty() ? 0 : sum / static_cast<double>(cars_.size());
  }

 private:
  std::vector<Waypoint*> Ring(float radius) {
    const int count = static_cast<int>(2 * engine::kPi * radius / kNodeSpacing);
    std::vector<Waypoint*> nodes;
    for (int i = 0; i < count; ++i) {
      const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(count);
      engine::GameObject& o = world_.CreateObject("node");
      o.transform().SetPosition({radius * std::cos(a), 0, -radius * std::sin(a)});
      nodes.push_back(o.AddComponent<Waypoint>());
    }
    for (int i = 0; i < count; ++i)
      nodes[static_cast<std::size_t>(i)]->waypoints_next =
          std::vector<engine::Ref<Waypoint>>{nodes[static_cast<std::size_t>((i + 1) % count)]};
    return nodes;
  }

  engine::World world_;
  engine::BulletPhysics* physics_ = nullptr;
  std::unique_ptr<TimedPhysics> timed_;
  AI_Traffic* traffic_ = nullptr;
  std::vector<AI_Car*> cars_;
};

void BM_TrafficLogic(benchmark::State& state) {
  TrafficScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) state.SetIterationTime(scene.Frame().first);
  state.counters["cars"] = scene.LiveCars();
  state.counters["mean_speed"] = scene.MeanSpeed();
}

void BM_TrafficPhysics(benchmark::State& state) {
  TrafficScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) state.SetIterationTime(scene.Frame().second);
  state.counters["cars"] = scene.LiveCars();
}

BENCHMARK(BM_TrafficLogic)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrafficPhysics)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::log::SetConsoleLevel(engine::LogLevel::Error);
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"traffic / physics per frame, 50 cars", "BM_TrafficLogic/50/manual_time",
        "BM_TrafficPhysics/50/manual_time"},
       {"traffic / physics per frame, 100 cars", "BM_TrafficLogic/100/manual_time",
        "BM_TrafficPhysics/100/manual_time"},
       {"traffic / physics per frame, 200 cars", "BM_TrafficLogic/200/manual_time",
        "BM_TrafficPhysics/200/manual_time"}});
}
