// Where a spawner may place a traffic agent: the spawn point test of the car and bike
// spawners (a node with a successor, heading towards or away from the player by a coin
// toss, strictly inside a distance band, on a clear spot) and the clearance checks of all
// spawners. Free functions so every spawner runs the very same test.
#pragma once

#include <random>
#include <string_view>

#include "platform/math.h"
#include "platform/physics.h"

class Waypoint;

// A distance band from the player; both edges are excluded.
struct SpawnBand {
  float minimum;
  float maximum;
  bool Contains(float distance) const { return distance > minimum && distance < maximum; }
};
// The band of a spawner's first fill, right round the player.
inline constexpr SpawnBand kInitialFillBand{15, 50};

// Which way a spawned agent must drive relative to the player.
enum class SpawnHeading { AwayFromPlayer = 0, TowardsPlayer = 1 };
// The coin toss: 0 or 1, equally likely.
SpawnHeading DrawSpawnHeading(std::mt19937& random);

// Clearance radii round a node: highway nodes need more room (faster traffic).
inline constexpr float kSpawnClearance = 15;
inline constexpr float kHighwaySpawnClearance = 30;
// Clearance round a pedestrian's spawn point (against other pedestrians).
inline constexpr float kHumanSpawnClearance = 5;

float SpawnClearanceRadius(const Waypoint& node);

// Whether any collider (triggers included) within `radius` of `center` is tagged `tag`,
// on its own object or on the object of the body it belongs to. Without physics nothing
// can be found, so nothing blocks.
bool AreaHoldsTag(const engine::PhysicsScene* physics, const engine::Vec3& center, float radius,
                  std::string_view tag);

// No "Traffic" vehicle within the node's clearance radius.
bool SpawnSpotClear(const engine::PhysicsScene* physics, const Waypoint& node);

// The spawn point test with the heading already tossed: the node has a first successor;
// with TowardsPlayer the successor is nearer the player than the node, with AwayFromPlayer
// farther (equal distances never pass); the node's distance lies strictly inside `band`;
// the spot is clear.
bool PassesSpawnTest(const Waypoint& node, const engine::Vec3& player, SpawnBand band,
                     SpawnHeading heading, const engine::PhysicsScene* physics);
// The same, tossing the heading first (only for nodes that have a successor, so nodes
// passed over draw nothing).
bool PassesSpawnTest(const Waypoint& node, const engine::Vec3& player, SpawnBand band,
                     std::mt19937& random, const engine::PhysicsScene* physics);
