/*
 * Places pedestrians on walking segments near the player. Go stores the settings and runs the
 * first Fill; from then on OnLateUpdate calls Fill at intervals. Fill chooses segments and points,
 * and Spawn takes an object from the pool there and hands it its segment. Spawn raises totalHumans
 * and DecreaseCars lowers it, and Fill stops once it reaches maxHumans.
 */
#include "game/traffic/ai_traffic_humans.h"

#include <string>

#include "game/profile/level.h"
#include "game/traffic/ai_human.h"
#include "game/traffic/road_tags.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/world.h"

int AI_TrafficHumans::MaxHumansForRange(int range, int fallback) {
  switch (range) {
    case 2:
      return 10;
    case 3:
      return 15;
    default:
      return fallback;
  }
}

void AI_TrafficHumans::Go(TrafficHost* main, engine::GameObject* player_object, float minDist,
                          float maxDist) {
  main_ = main;
  // The tracked reference lets Main() return null once the driver is gone; a driver that is no
  // component gives null from the start, and then Paused() and IsNight() are false.
  main_component_ = dynamic_cast<engine::Component*>(main);
  player = player_object;
  minimumDistance = minDist;
  maximumDistance = maxDist;
  // The present value is the fallback, so outside ranges 2 and 3 a maximum set beforehand stands.
  maxHumans = MaxHumansForRange(Level::GetDeviceRange(), maxHumans);
  // Must come before Fill, which already draws from the generator.
  random_.seed(seed);
  started_ = true;
  Fill(kInitialFillBand);
}

TrafficHost* AI_TrafficHumans::Main() const { return main_component_ ? main_ : nullptr; }

bool AI_TrafficHumans::IsNight() const {
  const TrafficHost* host = Main();
  return host && host->IsNight();
}

bool AI_TrafficHumans::Paused() const {
  const TrafficHost* host = Main();
  return host && host->Paused();
}

void AI_TrafficHumans::OnLateUpdate() {
  if (!started_ || Paused()) return;
  const float now = static_cast<float>(world().clock().Time());
  // Go leaves last_update alone, so a periodic pass may follow the first fill at once if the clock
  // is already past 2 s.
  if (now - last_update <= kPassInterval) return;
  last_update = now;
  Fill({minimumDistance, maximumDistance});
}

void AI_TrafficHumans::Fill(SpawnBand band) {
  const engine::GameObject* p = player.get();
  if (!p) return;
  const engine::Vec3 from = p->transform().Position();
  const engine::PhysicsScene* physics = world().Physics();
  // Every segment is examined; a trailing end without its partner is no segment.
  for (std::size_t k = 0; k + 1 < waypoints.size() && totalHumans < maxHumans; k += 2) {
    const engine::Vec3 first = waypoints[k];
    const engine::Vec3 second = waypoints[k + 1];
    // Only the first end is tested: with a maximum of 250, a first end at 240 and a segment of 30,
    // the pedestrian may stand up to 270 away.
    if (!band.Contains(engine::Distance(from, first))) continue;
    const engine::Vec3 along = second - first;
    const float length = along.Length();
    const float at = std::uniform_real_distribution<float>(0, length)(random_);
    const engine::Vec3 point = first + along.Normalized() * at;
    if (AreaHoldsTag(physics, point, kHumanSpawnClearance, road_tags::kTrafficHuman)) continue;
    // A failed spawn leaves the count as it was, and the loop simply tries the next segment.
    Spawn(first, second, point);
  }
}

bool AI_TrafficHumans::Spawn(const engine::Vec3& first_end, const engine::Vec3& second_end,
                             const engine::Vec3& at) {
  const int model = std::uniform_int_distribution<int>(0, kModelCount - 1)(random_);
  const std::string name = kModelPrefix + std::to_string(model);
  engine::SpawnPool& pool = world().GetOrCreatePool(kPoolName);
  engine::GameObject* object = pool.Spawn(name, at, engine::Quat::Identity());
  if (!object) return false;  // the pool has logged the unknown model
  AI_Human* human = object->GetComponent<AI_Human>();
  if (!human) {
    // Counting it would hold a place of the maximum for good.
    engine::log::Error("AI_TrafficHumans '" + game_object().Name() + "': model \"" + name +
                       "\" has no AI_Human; given back to the pool");
    pool.Despawn(*object);
    return false;
  }
  ++totalHumans;
  human->Initiate(this, first_end, second_end, player.get());
  return true;
}

std::vector<AI_Human*> AI_TrafficHumans::HumansUnderPool() const {
  const engine::SpawnPool* pool = world().Pool(kPoolName);
  if (!pool) return {};
  return pool->game_object().GetComponentsInChildren<AI_Human>();
}

void AI_TrafficHumans::KillAllCars() {
  for (AI_Human* human : HumansUnderPool())
    if (human->go) human->KillMe();
}

// Each pedestrian holds its own player reference, so changing only the spawner's would reach just
// those spawned later.
void AI_TrafficHumans::ChangeTarget(engine::GameObject* player_object) {
  player = player_object;
  for (AI_Human* human : HumansUnderPool()) human->player = player_object;
}
