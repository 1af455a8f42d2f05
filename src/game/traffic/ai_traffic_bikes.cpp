/*
 * Keeps bikes on the road nodes round the player, up to the maximum given to Go. Go only stores
 * its settings and seeds the draws; the bikes come from OnLateUpdate, which runs Pass when the
 * interval is over. Pass picks nodes, Spawn takes a bike from the pool for each, and totalBikes,
 * raised there, ends the pass at maxBikes.
 */
#include "game/traffic/ai_traffic_bikes.h"

#include <string>

#include "game/traffic/ai_bike.h"
#include "game/traffic/spawn_point.h"
#include "game/traffic/waypoint.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/world.h"

void AI_TrafficBikes::Go(TrafficHost* main, engine::GameObject* player_object, float minDist,
                         float maxDist, int maxBikes_) {
  main_ = main;
  main_component_ = dynamic_cast<engine::Component*>(main);
  player = player_object;
  minimumDistance = minDist;
  maximumDistance = maxDist;
  maxBikes = maxBikes_;
  random_.seed(seed);
  started_ = true;
}

// A driver that is not a Component leaves main_component_ null and counts as none: day, and not
// paused.
TrafficHost* AI_TrafficBikes::Main() const { return main_component_ ? main_ : nullptr; }

bool AI_TrafficBikes::IsNight() const {
  const TrafficHost* host = Main();
  return host && host->IsNight();
}

bool AI_TrafficBikes::Paused() const {
  const TrafficHost* host = Main();
  return host && host->Paused();
}

void AI_TrafficBikes::OnLateUpdate() {
  // Tested before the timer, so last_update stands still during a pause and an overdue pass runs
  // on the first frame after it.
  if (!started_ || Paused()) return;
  const float now = static_cast<float>(world().clock().Time());
  if (now - last_update <= kPassInterval) return;
  last_update = now;
  Pass();
}

void AI_TrafficBikes::Pass() {
  const engine::GameObject* p = player.get();
  if (totalBikes >= maxBikes || !p) return;
  const engine::Vec3 from = p->transform().Position();
  const SpawnBand band{minimumDistance, maximumDistance};
  const engine::PhysicsScene* physics = world().Physics();
  const int count = static_cast<int>(waypoints.size());
  for (int a = 0; a < count && totalBikes < maxBikes;) {
    Waypoint* node = waypoints[static_cast<std::size_t>(a)].get();
    // A node without successors (or a missing one) is passed over with no skip.
    if (!node || !node->Next(0)) {
      ++a;
      continue;
    }
    if (PassesSpawnTest(*node, from, band, random_, physics)) Spawn(*node);
    // The random skip spreads the passes over the whole list.
    const int r = std::uniform_int_distribution<int>(3, 9)(random_);
    // With 30 nodes, a = 10 and r = 5 give 15, and the ++a below makes it 16. At a = 27 even the
    // smallest skip is too long, so the last nodes are taken singly.
    if (a + r < count - 1) a += r;
    ++a;
  }
}

bool AI_TrafficBikes::Spawn(Waypoint& node) {
  const SpawnPose pose = PrepareSpawnOn(node);
  // Both bounds are included, hence the - 1: models are numbered from 0.
  const int model = std::uniform_int_distribution<int>(0, kModelCount - 1)(random_);
  const std::string name = kModelPrefix + std::to_string(model);
  engine::SpawnPool& pool = world().GetOrCreatePool(kPoolName);
  engine::GameObject* object = pool.Spawn(name, pose.position, pose.rotation);
  if (!object) return false;  // the pool has logged the unknown model
  AI_Bike* bike = object->GetComponent<AI_Bike>();
  if (!bike) {
    // Counting it would hold a place of the maximum for good.
    engine::log::Error("AI_TrafficBikes '" + game_object().Name() + "': model \"" + name +
                       "\" has no AI_Bike; given back to the pool");
    pool.Despawn(*object);
    return false;
  }
  // Raised only for a bike that is really handed over, as Pass reads this count before going on to
  // another node.
  ++totalBikes;
  bike->Initiate(this, &node, player.get());
  return true;
}

std::vector<AI_Bike*> AI_TrafficBikes::BikesUnderPool() const {
  const engine::SpawnPool* pool = world().Pool(kPoolName);
  if (!pool) return {};
  return pool->game_object().GetComponentsInChildren<AI_Bike>();
}

void AI_TrafficBikes::KillAllCars() {
  for (AI_Bike* bike : BikesUnderPool())
    if (bike->go) bike->KillMe();
}

void AI_TrafficBikes::ChangeTarget(engine::GameObject* player_object) {
  player = player_object;
  // Bikes already out hold their own player reference and need the new one too.
  for (AI_Bike* bike : BikesUnderPool()) bike->player = player_object;
}
