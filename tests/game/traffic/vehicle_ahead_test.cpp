// What an AI car sees down the road beyond its front sensor, and how it brakes for it:
// the bodies in its corridors, the ones it leaves to the sensor, the speed it may keep,
// and, driven in the test world, a car that stops short of a car standing round a corner
// and one that starts braking for a standing car long before its sensor reaches it.
#include "game/traffic/vehicle_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/road_network_builder.h"
#include "game/traffic/ai_car.h"
#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;

class VehicleAheadTest : public TrafficWorld {
 protected:
  // A body of that tag: a 2 x 4.4 box facing `yaw` (0 heads -Z), moving at `velocity`.
  engine::GameObject& Body(const char* tag, const Vec3& at, float yaw, const Vec3& velocity = {}) {
    engine::GameObject& o = world.CreateObject(std::string(tag) + "_body");
    o.SetTag(tag);
    o.SetLayer(kTrafficLayer);
    o.transform().SetPosition(at);
    o.transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
    auto* b = o.AddComponent<engine::RigidBody>();
    b->SetKinematic(true);
    moving_.push_back({b, velocity});
    auto* c = o.AddComponent<engine::BoxCollider>();
    c->size = {2, 1.5f, 4.4f};
    c->center = {0, 0.75f, 0};
    return o;
  }
  // The looking car's stand-in: a body at the origin heading -Z.
  engine::GameObject& Self() {
    if (!self_) self_ = &Body(road_tags::kTraffic, {0, 0, 2.2f}, 0);
    return *self_;
  }
  std::optional<VehicleAhead> Look(std::initializer_list<vehicle_ahead::Corridor> strips,
                                   const engine::GameObject* trailer = nullptr) {
    world.Tick(kStep);  // the bodies take their places in the physics
    for (const auto& [body, velocity] : moving_) body->SetVelocity(velocity);
    const std::vector<vehicle_ahead::Corridor> list(strips);
    return vehicle_ahead::Find(*world.Physics(), Self(), trailer, list, engine::kAllLayers);
  }
  static vehicle_ahead::Corridor Ahead(float length = 30) {
    return {{0, 0.75f, 0}, {0, 0, -1}, length, 1.3f};
  }
  engine::GameObject* self_ = nullptr;
  std::vector<std::pair<engine::RigidBody*, Vec3>> moving_;
};

struct SeenCase {
  const char* name;
  const char* tag;
  Vec3 at;
  float yaw;
  Vec3 velocity;
  std::optional<float> distance;  // to its nearest part; nothing: not seen
};

class BodiesAhead : public VehicleAheadTest, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(BodiesAhead, AreSeenInTheCorridorOnly) {
  const SeenCase& c = GetParam();
  Self();
  const engine::GameObject& other = Body(c.tag, c.at, c.yaw, c.velocity);
  const std::optional<VehicleAhead> seen = Look({Ahead()});
  ASSERT_EQ(seen.has_value(), c.distance.has_value());
  if (!seen) return;
  EXPECT_EQ(seen->object, &other);
  EXPECT_NEAR(seen->distance, *c.distance, 0.01f);
  EXPECT_NEAR(seen->speed_along, -c.velocity.z, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, BodiesAhead,
    ::testing::Values(
        SeenCase{"StandingCarInTheLane", road_tags::kTraffic, {0, 0, -12.2f}, 0, {}, 10},
        SeenCase{"ThePlayersCar", road_tags::kCar, {0.5f, 0, -8.2f}, 0, {}, 6},
        SeenCase{"CarDrivingOnAhead", road_tags::kTraffic, {0, 0, -20}, 0, {0, 0, -4}, 17.8f},
        // Turned across the lane, its length lies across the corridor.
        SeenCase{"CarCrossingTheLane", road_tags::kTraffic, {0, 0, -15}, 90, {-3, 0, 0}, 14},
        SeenCase{"PedestrianOnTheRoad", road_tags::kTrafficHuman, {1.5f, 0, -6}, 90, {}, 5},
        SeenCase{"CarInTheNextLane", road_tags::kTraffic, {3.5f, 0, -12}, 0, {}, std::nullopt},
        SeenCase{"CarAlongside", road_tags::kTraffic, {2.2f, 0, -1}, 0, {}, std::nullopt},
        SeenCase{"BeyondTheLookAhead", road_tags::kTraffic, {0, 0, -40}, 0, {}, std::nullopt},
        SeenCase{"UntaggedBox", road_tags::kBarrier, {0, 0, -10}, 0, {}, std::nullopt},
        // Facing this car and standing, it waits for this car: the sensor settles it.
        SeenCase{"OncomingStandingInTheLane", road_tags::kTraffic, {0, 0, -12.2f}, 180, {},
                 std::nullopt},
        SeenCase{"OncomingDrivingAtIt", road_tags::kTraffic, {0, 0, -12.2f}, 180, {0, 0, 4},
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleAheadTest, OfSeveralTheNearestCountsAndTheOwnTrailerIsNone) {
  Self();
  engine::GameObject& trailer = Body(road_tags::kTraffic, {0, 0, -3}, 0);  // as if hooked on
  Body(road_tags::kTraffic, {0, 0, -25}, 0);
  engine::GameObject& near = Body(road_tags::kTraffic, {0.8f, 0, -14.2f}, 0);
  const std::optional<VehicleAhead> seen = Look({Ahead()}, &trailer);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->object, &near);
  EXPECT_NEAR(seen->distance, 12, 0.01f);
}

TEST_F(VehicleAheadTest, RoundACornerTheRouteCorridorsSeeWhatTheHeadingMisses) {
  Self();
  // The road bends right at (0, -10): the car standing on it lies off the heading.
  Waypoint& corner = Node("corner", {0, 0, -10});
  Waypoint& on = Node("on", {30, 0, -10});
  Link(corner, {&on});
  engine::GameObject& round = Body(road_tags::kTraffic, {12, 0, -10}, -90);
  const vehicle_ahead::Corridors route =
      vehicle_ahead::AlongRoute({0, 0.75f, 0}, {0, 0, -1}, 30, 1.3f, &corner, 0);
  ASSERT_EQ(route.count, 3u);
  EXPECT_FALSE(Look({Ahead()}));
  const std::optional<VehicleAhead> seen = vehicle_ahead::Find(
      *world.Physics(), Self(), nullptr, route.Strips(), engine::kAllLayers);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->object, &round);
  // Measured along the way: 10 m to the corner, then on along the road beyond it.
  EXPECT_NEAR(seen->distance, 19.8f, 0.01f);
}

// A van or truck that faces the looker while it turns hard has swung out of a tight corner
// into the looker's lane and needs room to swing back: it is found that much nearer, so the
// looker stops that much farther off. Anything else that faces the looker is left to the
// sensor, as is every facing body when the look asks for no such room.
TEST_F(VehicleAheadTest, ALongVehicleTurningTowardsItIsKeptFurtherOff) {
  struct Case {
    const char* name;
    int model;  // 1: a 4.3 m car, 7: a 5.4 m van, 8: an 11 m truck
    float steer;
    float room;
    bool found;
  };
  const Case cases[] = {
      {"ATruckTurning", 8, 3, 6, true},
      {"AVanTurningTheOtherWay", 7, -3, 6, true},
      {"ACarTurning", 1, 3, 6, false},
      {"ATruckDrivingStraight", 8, 0.5f, 6, false},
      {"ATruckTurningWithNoRoomAsked", 8, 3, 0, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 40;
    // The looker at x heading -Z, its front at z = 0; the other 20 m down its lane facing it.
    engine::GameObject& self = Body(road_tags::kTraffic, {x, 0, 2.2f}, 0);
    AI_Car& other = SpawnCar(c.model, {x, 0.2f, -20}, 180, nullptr);
    world.Tick(kStep);
    other.body->SetVelocity({});
    other.inputSteer = c.steer;
    const vehicle_ahead::Corridor strip{{x, 0.75f, 0}, {0, 0, -1}, 30, 1.3f};
    const std::optional<VehicleAhead> seen = vehicle_ahead::Find(
        *world.Physics(), self, nullptr, {&strip, 1}, engine::kAllLayers, false, {}, c.room);
    ASSERT_EQ(seen.has_value(), c.found);
    if (!seen) continue;
    const float half_length = other.GetComponent<engine::BoxCollider>()->size.z / 2;
    EXPECT_EQ(seen->object, &other.game_object());
    EXPECT_NEAR(seen->distance, 20 - half_length - c.room, 0.3f);
    EXPECT_TRUE(seen->turning_towards);
  }
}

TEST(VehicleAheadRoute, CorridorsFollowTheChosenBranchAndEndAtTheLookAhead) {
  engine::World world;
  auto node = [&](const char* name, const Vec3& at) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<Waypoint>();
  };
  Waypoint* fork = node("fork", {0, 0, -10});
  Waypoint* left = node("left", {-20, 0, -10});
  Waypoint* right = node("right", {20, 0, -10});
  fork->waypoints_next = std::vector<engine::Ref<Waypoint>>{left, right};
  const Vec3 front{0, 0.5f, 0}, heading{0, 0, -1};

  const vehicle_ahead::Corridors to_right =
      vehicle_ahead::AlongRoute(front, heading, 25, 1, fork, 1);
  ASSERT_EQ(to_right.count, 3u);
  EXPECT_NEAR(to_right.strips[1].length, 10, 1e-4f);
  EXPECT_NEAR(to_right.strips[2].direction.x, 1, 1e-4f);
  EXPECT_NEAR(to_right.strips[2].length, 15, 1e-4f);
  EXPECT_NEAR(to_right.strips[2].front.y, 0.5f, 1e-4f);  // at the front's height
  EXPECT_NEAR(to_right.strips[2].offset, 10, 1e-4f);
  EXPECT_NEAR(vehicle_ahead::AlongRoute(front, heading, 25, 1, fork, 0).strips[2].direction.x, -1,
              1e-4f);
  // Short of the node, the look-ahead ends before it.
  const vehicle_ahead::Corridors short_of = vehicle_ahead::AlongRoute(front, heading, 6, 1, fork, 1);
  ASSERT_EQ(short_of.count, 2u);
  EXPECT_NEAR(short_of.strips[1].length, 6, 1e-4f);
  // A node behind the front adds nothing to the heading.
  EXPECT_EQ(vehicle_ahead::AlongRoute({0, 0, -20}, heading, 25, 1, fork, 1).count, 1u);
  EXPECT_EQ(vehicle_ahead::AlongRoute(front, heading, 25, 1, nullptr, 0).count, 1u);
}

struct CapCase {
  const char* name;
  float distance, speed_along, speed;
  std::optional<float> cap;  // nothing: no need to brake yet
};

class Caps : public ::testing::TestWithParam<CapCase> {};

TEST_P(Caps, BrakeToKeepTheGap) {
  const CapCase& c = GetParam();
  constexpr float dt = 0.02f;
  const std::optional<float> cap =
      vehicle_ahead::SpeedCap({nullptr, c.distance, c.speed_along}, c.speed, dt);
  ASSERT_EQ(cap.has_value(), c.cap.has_value());
  if (cap) {
    EXPECT_NEAR(*cap, *c.cap, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Caps,
    ::testing::Values(
        // 12 m/s and 13 m to a standing car: 12 m of room, 6 m/s² is just enough.
        CapCase{"FarEnoughToWait", 13.1f, 0, 12, std::nullopt},
        CapCase{"BrakesAtTheRate", 13, 0, 12, 12 - 6 * 0.02f},
        CapCase{"HarderWhenCloser", 7, 0, 12, 12 - 12 * 0.02f},
        CapCase{"InsideTheGapStands", 0.8f, 0, 3, 0},
        CapCase{"InsideTheGapFollows", 0.8f, 2, 3, 2},
        CapCase{"InsideTheGapOfAnOncomingOneStands", 0.8f, -2, 3, 0},
        CapCase{"LeaderAsFastIsNoReason", 4, 6, 6, std::nullopt},
        // Closing at 4 m/s on 2 m of room: 4 m/s² is not yet braking.
        CapCase{"SlowerLeaderFarEnough", 3, 4, 8, std::nullopt},
        CapCase{"SlowerLeaderClose", 2, 4, 8, 8 - 8 * 0.02f}),
    [](const auto& info) { return std::string(info.param.name); });

// Driven: the cars of the content on roads of the test world.
class VehicleAheadDriveTest : public TrafficWorld {
 protected:
  VehicleAheadDriveTest() { StartTraffic(); }
  // Whether a point lies within `margin` of the body's box, in its frame.
  static bool Touches(const engine::GameObject& body, const Vec3& p, float margin) {
    const auto* c = body.GetComponent<engine::BoxCollider>();
    const Vec3 local = body.transform().InverseTransformPoint(p) - c->center;
    return std::abs(local.x) < c->size.x / 2 + margin && std::abs(local.z) < c->size.z / 2 + margin;
  }
  // The corners of the car's shell, at the height of its middle.
  static std::array<Vec3, 4> Corners(const AI_Car& car) {
    const auto* c = car.GetComponent<engine::BoxCollider>();
    std::array<Vec3, 4> out;
    for (int i = 0; i < 4; ++i)
      out[i] = car.transform().TransformPoint(
          c->center + Vec3{(i & 1) ? c->size.x / 2 : -c->size.x / 2, 0,
                           (i & 2) ? c->size.z / 2 : -c->size.z / 2});
    return out;
  }
};

TEST_F(VehicleAheadDriveTest, ACarStandingJustRoundACornerIsMetStandingNotHit) {
  // Along -Z, then a right-angle turn to +X at (0, -30): the standing car is out of sight
  // of the sensor until the turning car is almost on it.
  camera->transform().SetPosition({0, 2, -20});
  Waypoint& a = Node("a", {0, 0, -15});
  Waypoint& corner = Node("corner", {0, 0, -30});
  Waypoint& b = Node("b", {20, 0, -30});
  Waypoint& c = Node("c", {60, 0, -30});
  Link(a, {&corner});
  Link(corner, {&b});
  Link(b, {&c});
  Link(c, {&Node("d", {100, 0, -30})});
  engine::GameObject& standing = Blocker(road_tags::kTraffic, {9, 0, -30}, false);
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, &a);
  bool touched = false;
  while (Now() < 25) {
    world.Tick(kStep);
    for (const Vec3& p : Corners(car)) touched = touched || Touches(standing, p, 0.2f);
  }
  EXPECT_FALSE(touched);
  EXPECT_LT(car.body->Velocity().Length(), 0.05f);
  EXPECT_LT(car.transform().Position().z, -24);  // it did come to the corner
}

TEST_F(VehicleAheadDriveTest, FromHighwaySpeedItBrakesLongBeforeTheSensorReachesAStandingCar) {
  std::vector<Waypoint*> road = Road(12);
  engine::GameObject& standing = Blocker(road_tags::kTraffic, {0, 0, -180}, false);
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, road.front());
  car.zone = kZoneHighway;
  car.hw_max_speed = 24;
  float speed_at_sensor = -1;
  bool braked_early = false;
  while (Now() < 40) {
    world.Tick(kStep);
    const float gap = (car.transform().Position().z - 4.3f / 2) - (-180 + 1);
    if (car.braking_for.get() == &standing && gap > 20) braked_early = true;
    if (speed_at_sensor < 0 && gap < 5) speed_at_sensor = car.body->Velocity().Length();
  }
  EXPECT_TRUE(braked_early);
  ASSERT_GE(speed_at_sensor, 0);
  EXPECT_LT(speed_at_sensor, 8);  // from 24
  const float gap = (car.transform().Position().z - 4.3f / 2) - (-180 + 1);
  EXPECT_GT(gap, 0.5f);
  EXPECT_LT(car.body->Velocity().Length(), 0.05f);
}

TEST_F(VehicleAheadDriveTest, ASharpHighwayBendSlowsTheCarToACrawlNotBackwards) {
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  car.zone = kZoneHighway;
  car.hw_max_speed = 20;
  car.inputSteer = 5;
  car.inputTorque = 1;
  RunTo(0.1);
  EXPECT_FLOAT_EQ(car.maxSpeed_toSet, 2);
  RunTo(8);
  const Vec3 v = car.body->Velocity();
  EXPECT_NEAR(v.Length(), 2, 0.2f);
  EXPECT_GT(engine::Dot(v, car.transform().Forward()), 0);  // it drives forwards
}

}  // namespace
