// The spawn point test and the clearance checks every spawner shares, on single nodes
// with the player at the origin and blocking colliders placed by hand.
#include "game/traffic/spawn_point.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/bullet_physics.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/waypoint.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

// Nodes and boxes are placed around a player at the origin, so for a node on the Z axis its z
// coordinate is also its distance from the player. No frames are run: each check queries the
// physics right after the objects are placed.
class SpawnPointTest : public ::testing::Test {
 protected:
  engine::World world;
  // Must stay below the world member, because members are initialised in declaration order and the
  // physics is installed into that world.
  engine::BulletPhysics& physics = engine::InstallPhysics(world);
  const Vec3 player{0, 0, 0};

  // With a second position it also creates a successor there and links to it. That successor gets
  // no link of its own; without the second position the node is left as a dead end.
  Waypoint& Node(const Vec3& at, const Vec3* next_at = nullptr) {
    engine::GameObject& o = world.CreateObject("node" + std::to_string(count_++));
    o.transform().SetPosition(at);
    auto& node = *o.AddComponent<Waypoint>();
    if (next_at) Link(node, Node(*next_at));
    return node;
  }
  // Replaces the whole successor list, so a node linked twice keeps the later target only.
  static void Link(Waypoint& from, Waypoint& to) {
    from.waypoints_next = std::vector<engine::Ref<Waypoint>>{&to};
  }
  // The box extends 1 m either way along X and 2 m along Z from its centre, which is what decides
  // whether it reaches into a clearance radius. For a trigger, Rebuild comes last, once size and
  // flag are set.
  engine::GameObject& Box(const Vec3& at, const std::string& tag, bool trigger = false) {
    engine::GameObject& o = world.CreateObject("box" + std::to_string(count_++));
    o.SetTag(tag);
    o.transform().SetPosition(at);
    auto* c = o.AddComponent<engine::BoxCollider>();
    c->size = {2, 1.5f, 4};
    c->is_trigger = trigger;
    if (trigger) c->Rebuild();
    return o;
  }

 private:
  int count_ = 0;
};

struct HeadingCase {
  const char* name;
  Vec3 node;
  Vec3 next;
  SpawnHeading heading;
  bool passes;
};

// Node and successor distances are compared from the player: a node at 200 with its successor at
// 190 leads towards the player, one at 210 leads away. No box is placed, so just the band and the
// heading can fail a case.
TEST_F(SpawnPointTest, HeadingAndBandDecideOnAClearSpot) {
  const SpawnBand band{150, 300};
  const HeadingCase cases[] = {
      {"towards, successor nearer", {0, 0, 200}, {0, 0, 190}, SpawnHeading::TowardsPlayer, true},
      {"towards, successor farther", {0, 0, 200}, {0, 0, 210}, SpawnHeading::TowardsPlayer, false},
      {"away, successor farther", {0, 0, 200}, {0, 0, 210}, SpawnHeading::AwayFromPlayer, true},
      {"away, successor nearer", {0, 0, 200}, {0, 0, 190}, SpawnHeading::AwayFromPlayer, false},
      // A successor on the circle round the player is neither nearer nor farther.
      {"towards, equal distance", {0, 0, 200}, {200, 0, 0}, SpawnHeading::TowardsPlayer, false},
      {"away, equal distance", {0, 0, 200}, {200, 0, 0}, SpawnHeading::AwayFromPlayer, false},
      {"on the lower edge", {0, 0, 150}, {0, 0, 160}, SpawnHeading::AwayFromPlayer, false},
      {"just inside the lower edge",
       {0, 0, 150.5f},
       {0, 0, 160},
       SpawnHeading::AwayFromPlayer,
       true},
      {"on the upper edge", {0, 0, 300}, {0, 0, 290}, SpawnHeading::TowardsPlayer, false},
      {"beyond the band", {0, 0, 400}, {0, 0, 390}, SpawnHeading::TowardsPlayer, false},
      {"inside the player's surroundings",
       {0, 0, 40},
       {0, 0, 30},
       SpawnHeading::TowardsPlayer,
       false},
  };
  for (const HeadingCase& c : cases) {
    const Waypoint& node = Node(c.node, &c.next);
    EXPECT_EQ(PassesSpawnTest(node, player, band, c.heading, &physics), c.passes) << c.name;
  }
}

// The successor at 60 is farther out than all three nodes, so the heading fits each time and the
// band alone decides: 15 and 50 fail, 16 passes.
TEST_F(SpawnPointTest, TheFirstFillBandExcludesBothEdges) {
  const Vec3 at15{0, 0, 15}, at16{0, 0, 16}, at50{0, 0, 50}, next{0, 0, 60};
  EXPECT_FALSE(PassesSpawnTest(Node(at15, &next), player, kInitialFillBand,
                               SpawnHeading::AwayFromPlayer, &physics));
  EXPECT_TRUE(PassesSpawnTest(Node(at16, &next), player, kInitialFillBand,
                              SpawnHeading::AwayFromPlayer, &physics));
  EXPECT_FALSE(PassesSpawnTest(Node(at50, &next), player, kInitialFillBand,
                               SpawnHeading::AwayFromPlayer, &physics));
}

// Covers the default successor list, an absent list and a list whose single entry is null. The
// nodes stand at 200, inside the band, so the missing successor is the sole reason to fail.
TEST_F(SpawnPointTest, ANodeWithoutAUsableSuccessorNeverPassesAndTossesNothing) {
  Waypoint& dead_end = Node({0, 0, 200});
  Waypoint& no_array = Node({0, 0, 200});
  no_array.waypoints_next.reset();
  Waypoint& unset = Node({0, 0, 200});
  unset.waypoints_next = std::vector<engine::Ref<Waypoint>>{nullptr};
  std::mt19937 random{3};
  const std::mt19937 before = random;
  for (const Waypoint* node : {&dead_end, &no_array, &unset}) {
    EXPECT_FALSE(PassesSpawnTest(*node, player, {150, 300}, random, &physics));
    EXPECT_FALSE(PassesSpawnTest(*node, player, {150, 300}, SpawnHeading::TowardsPlayer, &physics));
  }
  // Generators compare equal when their internal state matches, so one draw would break this. A
  // draw spent on an unusable node would shift the random choices made after it.
  EXPECT_EQ(random, before);
}

// The successor is nearer, so the node passes when the toss picks the heading towards the player.
// Over 2000 fair tosses about 1000 pass with a standard deviation near 22, which leaves the limits
// of 900 and 1100 more than four deviations away. The fixed seed makes the run repeatable.
TEST_F(SpawnPointTest, TheTossMakesHalfTheNodesQualifyInEachDirection) {
  const Vec3 next{0, 0, 190};
  const Waypoint& towards = Node({0, 0, 200}, &next);
  std::mt19937 random{11};
  int passed = 0;
  for (int i = 0; i < 2000; ++i)
    passed += PassesSpawnTest(towards, player, {150, 300}, random, &physics);
  EXPECT_GT(passed, 900);
  EXPECT_LT(passed, 1100);
}

struct ClearanceCase {
  const char* name;
  bool highway;
  Vec3 blocker;  // relative to the node
  const char* tag;
  bool trigger;
  bool clear;
};

// The near face of the box counts, not its centre: at 15.5 it starts at 14.5 and blocks a radius
// of 15, at 17 it starts at 16 and does not. On a highway node, 25 starts at 24 and blocks, while
// 32 starts at 31 and clears 30. Boxes stay in the world between cases, so the spacing must exceed
// the largest radius.
TEST_F(SpawnPointTest, OnlyTrafficWithinTheNodesRadiusBlocksIt) {
  // The blocker's box reaches 1 m to each side of its centre along X.
  const ClearanceCase cases[] = {
      {"traffic next to the node", false, {5, 0, 0}, road_tags::kTraffic, false, false},
      {"traffic just inside 15", false, {15.5f, 0, 0}, road_tags::kTraffic, false, false},
      {"traffic beyond 15", false, {17, 0, 0}, road_tags::kTraffic, false, true},
      {"traffic at 25 on a highway node", true, {25, 0, 0}, road_tags::kTraffic, false, false},
      {"traffic beyond 30 on a highway node", true, {32, 0, 0}, road_tags::kTraffic, false, true},
      {"the player's car", false, {5, 0, 0}, road_tags::kCar, false, true},
      {"a pedestrian", false, {5, 0, 0}, road_tags::kTrafficHuman, false, true},
      {"a traffic sensor volume", false, {5, 0, 0}, road_tags::kTraffic, true, false},
  };
  float x = 0;
  for (const ClearanceCase& c : cases) {
    x += 1000;  // each case far from the others
    Waypoint& node = Node({x, 0, 0});
    node.highway_start = c.highway;
    Box(Vec3{x, 0, 0} + c.blocker, c.tag, c.trigger);
    EXPECT_EQ(SpawnSpotClear(&physics, node), c.clear) << c.name;
  }
}

// The wheel ends up at x = 30 - 20 = 10, within the radius of 15, and is the one collider on the
// car. It carries no traffic tag itself, so the tag has to be found through the parent.
TEST_F(SpawnPointTest, AWheelOnAChildObjectOfATrafficCarBlocks) {
  engine::GameObject& car = world.CreateObject("car");
  car.SetTag(road_tags::kTraffic);
  car.transform().SetPosition({30, 0, 0});
  car.AddComponent<engine::RigidBody>()->use_gravity = false;
  engine::GameObject& wheel = world.CreateObject("wheel", &car.transform());
  wheel.transform().SetLocalPosition({-20, 0, 0});  // 10 from the node; the body is 30 away
  wheel.AddComponent<engine::SphereCollider>();
  Waypoint& node = Node({0, 0, 0});
  EXPECT_FALSE(SpawnSpotClear(&physics, node));
}

// The same node passes before the box is added, so the failure afterwards can come from nothing
// but the clearance check.
TEST_F(SpawnPointTest, ABlockedSpotFailsTheWholeTest) {
  const Vec3 next{0, 0, 210};
  const Waypoint& node = Node({0, 0, 200}, &next);
  ASSERT_TRUE(PassesSpawnTest(node, player, {150, 300}, SpawnHeading::AwayFromPlayer, &physics));
  Box({3, 0, 200}, road_tags::kTraffic);
  EXPECT_FALSE(PassesSpawnTest(node, player, {150, 300}, SpawnHeading::AwayFromPlayer, &physics));
}

// The pedestrian box spans x from 2 to 4. Seen from the origin it is 2 m away and found; from -10
// it is 12 m away and missed. The last query sits right on the traffic box, so there the tag alone
// makes it false.
TEST_F(SpawnPointTest, PedestrianClearanceLooksForPedestriansOnly) {
  Box({3, 0, 0}, road_tags::kTrafficHuman);
  Box({100, 0, 0}, road_tags::kTraffic);
  EXPECT_TRUE(AreaHoldsTag(&physics, {0, 0, 0}, kHumanSpawnClearance, road_tags::kTrafficHuman));
  EXPECT_FALSE(AreaHoldsTag(&physics, {-10, 0, 0}, kHumanSpawnClearance, road_tags::kTrafficHuman));
  EXPECT_FALSE(AreaHoldsTag(&physics, {100, 0, 0}, kHumanSpawnClearance, road_tags::kTrafficHuman));
}

// Uses a bare world without the fixture, since the fixture would install physics. A null physics
// pointer is a valid argument here and counts as a clear spot.
TEST(SpawnPointNoPhysics, WithoutPhysicsNothingBlocks) {
  engine::World world;
  engine::GameObject& o = world.CreateObject("n");
  const Waypoint& node = *o.AddComponent<Waypoint>();
  EXPECT_TRUE(SpawnSpotClear(nullptr, node));
}

}  // namespace
