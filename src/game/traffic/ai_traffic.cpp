/*
 * Puts AI cars on road nodes round the player, up to a maximum. Go must come first: it stores the
 * driver, the player and the distance band and makes one pass at once; OnLateUpdate then repeats
 * the pass at intervals. Both use Fill, which tests the nodes in order and hands those that pass
 * to Spawn. Spawn raises totalCars, and Fill stops when that reaches maxCars.
 */
#include "game/traffic/ai_traffic.h"

#include <string>

#include "game/profile/level.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/spawn_point.h"
#include "game/traffic/waypoint.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {
constexpr float kPassInterval = 2;
}

int AI_Traffic::MaxCarsForRange(int range, int fallback) {
  switch (range) {
    case -1:
      return 5;
    case 0:
      return 10;
    case 1:
      return 25;
    case 2:
      return 30;
    case 3:
      return 35;
    default:
      return fallback;
  }
}

// On map 10 a draw of 2 comes back as 12 while 5 stays 5, so 12 stands for two of the nine draws
// there.
int AI_Traffic::DrawModel(int map, std::mt19937& random) {
  const int m = std::uniform_int_distribution<int>(0, 8)(random);
  if (map >= 9 && map <= 12 && (m == 0 || m == 2)) return 12;
  return m;
}

// main_ is a plain pointer, so it is handed out only while main_component_, set from the same
// object, still holds.
TrafficHost* AI_Traffic::Main() const { return main_component_ ? main_ : nullptr; }

bool AI_Traffic::IsNight() const {
  const TrafficHost* host = Main();
  return host && host->IsNight();
}

bool AI_Traffic::Paused() const {
  const TrafficHost* host = Main();
  return host && host->Paused();
}

void AI_Traffic::Go(TrafficHost* main, engine::GameObject* player_object, float minDist,
                    float maxDist, bool /*allowTrucks*/) {
  main_ = main;
  main_component_ = dynamic_cast<engine::Component*>(main);
  player = player_object;
  minimumDistance = minDist;
  maximumDistance = maxDist;
  maxCars = MaxCarsForRange(Level::GetDeviceRange(), maxCars);
  random_.seed(seed);
  running_ = true;
  Fill(kInitialFillBand.minimum, kInitialFillBand.maximum, /*skip=*/false);
}

void AI_Traffic::OnLateUpdate() {
  if (!running_) return;
  const float now = static_cast<float>(world().clock().Time());
  if (now - last_update <= kPassInterval) return;
  // Noted before the pause test: a pass that falls due during a pause is dropped, not made up on
  // resuming.
  last_update = now;
  if (Paused()) return;
  Fill(minimumDistance, maximumDistance, /*skip=*/true);
}

void AI_Traffic::Fill(float minimum, float maximum, bool skip) {
  const engine::GameObject* p = player.get();
  if (!p || totalCars >= maxCars) return;
  const engine::Vec3 at = p->transform().Position();
  const engine::PhysicsScene* physics = world().Physics();
  const int count = static_cast<int>(waypoints.size());
  for (int a = 0; a < count && totalCars < maxCars; ++a) {
    Waypoint* node = waypoints[static_cast<std::size_t>(a)].get();
    // A node with nowhere to go is passed over without a skip.
    if (!node || !node->Next(0)) continue;
    if (PassesSpawnTest(*node, at, {minimum, maximum}, random_, physics)) Spawn(*node);
    // The periodic pass spreads its cost (and its cars) with a random skip.
    if (skip) {
      const int r = std::uniform_int_distribution<int>(3, 9)(random_);
      // The loop's ++a comes on top: with 20 nodes, a = 4 and r = 6 lead to node 11. A skip that
      // would reach the last node is not taken, and the walk moves on by one.
      if (a + r < count - 1) a += r;
    }
  }
}

engine::SpawnPool& AI_Traffic::Pool() { return world().GetOrCreatePool(kPoolName); }

bool AI_Traffic::Spawn(Waypoint& node) {
  const SpawnPose pose = PrepareSpawnOn(node);
  const int model = DrawModel(Level::GetMap(), random_);
  const std::string name = kModelPrefix + std::to_string(model);
  engine::GameObject* car = Pool().Spawn(name, pose.position, pose.rotation);
  // A missing model costs this car, not the count: the spawner keeps filling.
  if (!car) return false;
  auto* ai = car->GetComponent<AI_Car>();
  if (!ai) {
    engine::log::Error("Traffic model '" + name + "' has no AI_Car; it is given back");
    Pool().Despawn(*car);
    return false;
  }
  if (engine::RigidBody* b = ai->body.get()) b->Teleport(pose.position, pose.rotation);
  totalCars += 1;
  ai->Initiate(this, &node, player.get(), false);
  return true;
}

std::vector<AI_Car*> AI_Traffic::CarsUnderPool() const {
  std::vector<AI_Car*> cars;
  if (engine::SpawnPool* pool = world().Pool(kPoolName))
    for (AI_Car* car : pool->game_object().GetComponentsInChildren<AI_Car>()) cars.push_back(car);
  return cars;
}

void AI_Traffic::KillAllCars() {
  // The list is complete before the first KillMe. running_ stays set, so later passes can fill the
  // roads again.
  for (AI_Car* car : CarsUnderPool()) car->KillMe();
}

void AI_Traffic::ChangeTarget(engine::GameObject* player_object) {
  player = player_object;
  // Each car keeps its own reference, given by Initiate, so changing the spawner's alone would not
  // reach it.
  for (AI_Car* car : CarsUnderPool()) car->player = player_object;
}
