/*
 * Decides whether a traffic agent may appear at a waypoint. A node is tested for a successor, then
 * heading, then distance, and last for nearby traffic, so the physics query runs only for nodes
 * that passed everything else. The overload taking a generator tosses the heading and hands over
 * to the one that takes it ready made.
 */
#include "game/traffic/spawn_point.h"

#include "game/traffic/road_tags.h"
#include "game/traffic/waypoint.h"
#include "platform/game_object.h"
#include "platform/transform.h"

SpawnHeading DrawSpawnHeading(std::mt19937& random) {
  // Both bounds are inclusive, so the draw is 0 or 1.
  return std::uniform_int_distribution<int>(0, 1)(random) == 1 ? SpawnHeading::TowardsPlayer
                                                               : SpawnHeading::AwayFromPlayer;
}

float SpawnClearanceRadius(const Waypoint& node) {
  return node.highway_start ? kHighwaySpawnClearance : kSpawnClearance;
}

bool AreaHoldsTag(const engine::PhysicsScene* physics, const engine::Vec3& center, float radius,
                  std::string_view tag) {
  if (!physics) return false;
  for (engine::Collider* collider :
       physics->OverlapSphere(center, radius, engine::kAllLayers, /*hit_triggers=*/true)) {
    if (collider->game_object().CompareTag(tag)) return true;
    // A vehicle's wheel or sensor may sit on a child object with a tag of its own; the
    // vehicle is still there.
    if (engine::RigidBody* body = collider->AttachedBody())
      if (body->game_object().CompareTag(tag)) return true;
  }
  return false;
}

bool SpawnSpotClear(const engine::PhysicsScene* physics, const Waypoint& node) {
  return !AreaHoldsTag(physics, node.transform().Position(), SpawnClearanceRadius(node),
                       road_tags::kTraffic);
}

bool PassesSpawnTest(const Waypoint& node, const engine::Vec3& player, SpawnBand band,
                     SpawnHeading heading, const engine::PhysicsScene* physics) {
  const Waypoint* first = node.Next(0);
  if (!first) return false;
  const float d0 = (node.transform().Position() - player).Length();
  const float d1 = (first->transform().Position() - player).Length();
  // With the node 30 m from the player and its successor 25 m, TowardsPlayer passes and
  // AwayFromPlayer fails.
  const bool heading_ok = heading == SpawnHeading::TowardsPlayer ? d1 < d0 : d1 > d0;
  return heading_ok && band.Contains(d0) && SpawnSpotClear(physics, node);
}

bool PassesSpawnTest(const Waypoint& node, const engine::Vec3& player, SpawnBand band,
                     std::mt19937& random, const engine::PhysicsScene* physics) {
  // Repeats the successor check ahead of the toss, since a draw here would shift the random
  // sequence for later nodes.
  if (!node.Next(0)) return false;
  return PassesSpawnTest(node, player, band, DrawSpawnHeading(random), physics);
}
