// The way of a traffic car as the crossing look reads it, looked at twice in one physics
// step: whatever changed in between (the car's speed, its place, the node it drives to, why
// it stands) shows in the second look, and a step later the way starts where the car has
// got to.
#include "game/traffic/agent_look_ahead.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;
using path_conflict::Hold;
using path_conflict::Way;

struct RelookCase {
  const char* name;
  // What happens to the car between the two looks; `other_road` is a node 8 m to its side,
  // `step` runs one physics step.
  std::function<void(AI_Car& car, Waypoint& other_road, const std::function<void()>& step)>
      change;
  std::function<void(const Way& before, const Way& after, const AI_Car& car,
                     const Waypoint& other_road)>
      check;
};

void PrintTo(const RelookCase& c, std::ostream* os) { *os << c.name; }

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

class WayOfAgentTest : public TrafficWorld, public ::testing::WithParamInterface<RelookCase> {
 public:
  static constexpr float kStepSeconds = kStep;
};

TEST_P(WayOfAgentTest, ShowsWhatChangedSinceTheLastLook) {
  const RelookCase& c = GetParam();
  std::vector<Waypoint*> road = Road(6);
  Waypoint& other_road = Node("side", {8, 0, -30});
  Link(other_road, {&Node("side_end", {8, 0, -200})});
  AI_Car& car = SpawnCar(1, {0, 0.2f, 0}, 0, road[0]);
  RunTo(1);

  const std::optional<Way> before = agent_look_ahead::WayOfAgent(car.game_object());
  ASSERT_TRUE(before.has_value());
  ASSERT_GE(before->count, 3u);
  c.change(car, other_road, [this] { world.Tick(kStep); });
  const std::optional<Way> after = agent_look_ahead::WayOfAgent(car.game_object());
  ASSERT_TRUE(after.has_value());
  c.check(*before, *after, car, other_road);
}

// The heading of the car's way: from its rear to its front.
Vec3 HeadingOf(const Way& w) { return Flat(w.points[1] - w.points[0]).Normalized(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, WayOfAgentTest,
    ::testing::Values(
        RelookCase{"AFasterCarLaysItsWayFurther",
                   [](AI_Car& car, Waypoint&, const std::function<void()>&) {
                     const Vec3 v = car.body->Velocity();
                     car.body->SetVelocity(Vec3{0, v.y, 0} + Vec3{0, 0, -20});
                   },
                   [](const Way& before, const Way& after, const AI_Car&, const Waypoint&) {
                     EXPECT_NEAR(after.speed, 20, 0.5f);
                     EXPECT_LT(before.speed, 15);
                     const float reach_before =
                         engine::Distance(before.points[1], before.points[before.count - 1]);
                     const float reach_after =
                         engine::Distance(after.points[1], after.points[after.count - 1]);
                     EXPECT_GT(reach_after, reach_before + 10);
                   }},
        RelookCase{"AMovedCarStartsItsWayWhereItStands",
                   [](AI_Car& car, Waypoint&, const std::function<void()>&) {
                     car.transform().SetPosition(car.transform().Position() + Vec3{3, 0, 0});
                   },
                   [](const Way& before, const Way& after, const AI_Car&, const Waypoint&) {
                     EXPECT_NEAR(after.points[0].x, before.points[0].x + 3, 1e-3f);
                     EXPECT_NEAR(after.points[0].z, before.points[0].z, 1e-3f);
                   }},
        RelookCase{"ANewTargetNodeTurnsTheWayTowardsIt",
                   [](AI_Car& car, Waypoint& other_road, const std::function<void()>&) {
                     car.curr_waypoint = &other_road;
                   },
                   [](const Way& before, const Way& after, const AI_Car&,
                      const Waypoint& other_road) {
                     const Vec3 to_node =
                         Flat(other_road.transform().Position() - after.points[1]).Normalized();
                     const Vec3 drawn = Flat(after.points[2] - after.points[1]).Normalized();
                     EXPECT_GT(engine::Dot(to_node, drawn), 0.999f);
                     // Before, the way ran on straight down the road.
                     EXPECT_GT(engine::Dot(HeadingOf(before),
                                           Flat(before.points[2] - before.points[1]).Normalized()),
                               0.999f);
                   }},
        RelookCase{"ACarThatStopsForSomethingOfItsOwnShowsIt",
                   [](AI_Car& car, Waypoint&, const std::function<void()>&) {
                     car.body->SetVelocity({});
                     car.obstacle = true;
                   },
                   [](const Way& before, const Way& after, const AI_Car&, const Waypoint&) {
                     EXPECT_EQ(before.held, Hold::None);
                     EXPECT_EQ(after.held, Hold::Own);
                     EXPECT_NEAR(after.speed, 0, 1e-3f);
                   }},
        RelookCase{"AStepLaterTheWayStartsWhereTheCarHasGot",
                   [](AI_Car&, Waypoint&, const std::function<void()>& step) { step(); },
                   [](const Way& before, const Way& after, const AI_Car& car, const Waypoint&) {
                     // It drove on down the road by about its speed times the step.
                     const float moved = engine::Distance(after.points[0], before.points[0]);
                     EXPECT_NEAR(moved, before.speed * WayOfAgentTest::kStepSeconds, 0.05f);
                     EXPECT_GT(moved, 0.01f);
                     EXPECT_NEAR(engine::Distance(after.points[0], car.transform().Position()),
                                 engine::Distance(before.points[0], car.transform().Position()) -
                                     moved,
                                 0.6f);
                   }}),
    [](const ::testing::TestParamInfo<RelookCase>& info) { return info.param.name; });

}  // namespace

// A car keeps out of a junction while there is no room past it for its whole body on its
// exit lane. The junction is laid out as the maps lay theirs: the approach lane ends at a
// stop line 6.5 m from the centre (its last node, with one successor per way on), a turn
// goes through a corner node, and each exit lane starts 6.5 m past the centre.
namespace {

constexpr float kStopLine = 6.5f;  // z of the approach's last node
constexpr float kLane = 1.75f;

enum class Exit { Straight, Right };

struct KeepOutCase {
  const char* name;
  Exit route;
  // What stands on the road past the junction, if anything.
  enum class Body { None, Block, WaitingCar } body;
  Vec3 body_at;
  bool keeps_out;  // it must stop at the stop line
};

void PrintTo(const KeepOutCase& c, std::ostream* os) { *os << c.name; }

class JunctionKeepOut : public TrafficWorld, public ::testing::WithParamInterface<KeepOutCase> {
 protected:
  JunctionKeepOut() {
    StartTraffic();
    camera->transform().SetPosition({0, 2, 0});
    // The approach, driving along -Z in the lane at x = 1.75.
    Waypoint* last = nullptr;
    for (float z : {60.0f, 46.0f, 32.0f, 20.0f}) {
      Waypoint& n = Node("a" + std::to_string(static_cast<int>(z)), {kLane, 0, z});
      if (last) Link(*last, {&n});
      else first = &n;
      last = &n;
    }
    entry = &Node("entry", {kLane, 0, kStopLine});
    entry->is_intersection = true;
    Link(*last, {entry});
    Waypoint* straight = Lane("s", {kLane, 0, -kStopLine}, {0, 0, -1});
    Waypoint* right = Lane("r", {kStopLine, 0, kLane}, {1, 0, 0});
    Waypoint& corner = Node("corner", {kLane, 0, kLane});
    corner.is_intersection = true;
    Link(corner, {right});
    Link(*entry, {straight, &corner});
  }

  // An exit lane from `start` along `direction`, nodes every 10 m, ending in a dead end.
  Waypoint* Lane(const std::string& name, const Vec3& start, const Vec3& direction) {
    Waypoint* head = nullptr;
    Waypoint* last = nullptr;
    for (int i = 0; i < 12; ++i) {
      Waypoint& n = Node(name + std::to_string(i), start + direction * (10.0f * i));
      if (last) Link(*last, {&n});
      else head = &n;
      last = &n;
    }
    return head;
  }

  Waypoint* first = nullptr;
  Waypoint* entry = nullptr;
};

TEST_P(JunctionKeepOut, StopsAtTheStopLineUntilItsExitHasRoom) {
  const KeepOutCase& c = GetParam();
  AI_Car& car = SpawnCar(1, {kLane, 0, 62}, 0, first);
  const float half_length = car.GetComponent<engine::BoxCollider>()->size.z / 2;
  engine::GameObject* body = nullptr;
  if (c.body == KeepOutCase::Body::Block) {
    body = &Blocker(road_tags::kTraffic, c.body_at, false);
  } else if (c.body == KeepOutCase::Body::WaitingCar) {
    // A car standing on the exit that waits for this one: its sensor holds it (and, with
    // no player to measure from, never sweeps it out).
    AI_Car& waiting = SpawnCar(1, c.body_at, 0, nullptr);
    waiting.player = nullptr;
    waiting.obstacles_in_front.emplace_back(&car.game_object());
    body = &waiting.game_object();
  }
  const int branch = c.route == Exit::Straight ? 0 : 1;
  auto front_z = [&] { return car.transform().Position().z - half_length; };
  float nearest = 1e9f;
  bool kept_out = false;
  while (Now() < 20) {
    world.Tick(kStep);
    if (car.curr_waypoint.get() == entry) car.intersection_next_wp = branch;
    nearest = std::min(nearest, front_z());
    kept_out = kept_out || car.keeping_out;
  }
  EXPECT_EQ(kept_out, c.keeps_out);
  if (!c.keeps_out) {
    EXPECT_LT(nearest, kStopLine - 3) << "it drove into the junction";
    return;
  }
  EXPECT_GT(nearest, kStopLine - 0.25f) << "its front went past the stop line";
  EXPECT_GT(nearest, kStopLine - 2) << "it came up to the stop line";
  EXPECT_LT(nearest, kStopLine + 2) << "it came up to the stop line";
  EXPECT_EQ(car.yielding_to.get(), body);
  // The exit clears: it goes on through the junction.
  body->SetActive(false);
  RunTo(40);
  if (c.route == Exit::Straight)
    EXPECT_LT(front_z(), -kStopLine - 5);
  else
    EXPECT_GT(car.transform().Position().x, kStopLine + 5);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, JunctionKeepOut,
    ::testing::Values(
        // The car's 4.3 m and the 1 m stand-off need the exit lane free to 5.3 m past its
        // start (z = -11.8 straight on, x = 11.8 to the right).
        KeepOutCase{"AStandingBodyWithinTheRoomOnTheExit", Exit::Straight,
                    KeepOutCase::Body::Block, {kLane, 0, -10}, true},
        KeepOutCase{"AStandingBodyPastTheRoomLeavesItRoom", Exit::Straight,
                    KeepOutCase::Body::Block, {kLane, 0, -14}, false},
        KeepOutCase{"TheTurnsExitIsTaken", Exit::Right, KeepOutCase::Body::Block,
                    {10, 0, kLane}, true},
        KeepOutCase{"OnlyTheExitItTakesCounts", Exit::Right, KeepOutCase::Body::Block,
                    {kLane, 0, -10}, false},
        KeepOutCase{"ABodyThatWaitsForItHoldsItNot", Exit::Straight,
                    KeepOutCase::Body::WaitingCar, {kLane, 0, -10.5f}, false}),
    [](const ::testing::TestParamInfo<KeepOutCase>& info) { return info.param.name; });

// A car turning to the right (its node 45 degrees off its heading) looks down its heading
// and down the way to its node. A car standing only in the strip along the heading, off the
// way it turns onto, holds it up unless it stands there waiting for it (its sensor holds
// it): then the two would wait for each other for good. One on the way to the node holds
// it up either way.
class TurningLookAhead : public TrafficWorld {};

TEST_F(TurningLookAhead, PassesOverACarOffItsWayThatWaitsForIt) {
  struct Case {
    const char* name;
    Vec3 other_at;
    bool waits_for_it;
    bool brakes;
  };
  const Case cases[] = {
      {"OffTheWayAndWaitingForIt", {-1, 0.2f, -7}, true, false},
      {"OffTheWayNotWaiting", {-1, 0.2f, -7}, false, true},
      {"OnTheWayAndWaitingForIt", {2, 0.2f, -5}, true, true},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 100;  // each pair on a patch of its own
    Waypoint& node = Node(std::string("turn_") + c.name, {x + 10, 0, -10});
    AI_Car& car = SpawnCar(1, {x, 0.2f, 0}, 0, &node);
    AI_Car& other = SpawnCar(1, c.other_at + Vec3{x, 0, 0}, 0, nullptr);
    world.Tick(kStep);
    other.body->SetVelocity({});
    // Its sensor holds the car: one braking for the car is passed over anyway.
    if (c.waits_for_it) other.obstacles_in_front.emplace_back(&car.game_object());
    engine::Ref<engine::GameObject> braking_for;
    bool seen = false;
    const std::optional<float> cap = agent_look_ahead::VehicleCap(
        physics, *car.GetComponent<engine::BoxCollider>(), nullptr, &node, 0,
        car.layermaskFLash, 5, kStep, braking_for, &seen);
    EXPECT_EQ(cap.has_value(), c.brakes);
    EXPECT_EQ(seen, c.brakes);
    EXPECT_EQ(braking_for.get(), c.brakes ? &other.game_object() : nullptr);
  }
}

// A truck turning towards a car down its lane holds the car well back, unless the truck
// waits for the car already (its sensor holds it): then the two sensors settle it, as for
// any body facing the car.
TEST_F(TurningLookAhead, KeepsBackFromATruckTurningTowardsItUnlessTheTruckWaitsForIt) {
  float x = 0;
  for (const bool truck_waits : {false, true}) {
    SCOPED_TRACE(truck_waits ? "the truck waits for the car" : "the truck turns");
    x += 100;
    Waypoint& node = Node(std::string("ahead_") + (truck_waits ? "w" : "t"), {x, 0, -60});
    AI_Car& car = SpawnCar(1, {x, 0.2f, 0}, 0, &node);
    AI_Car& truck = SpawnCar(8, {x, 0.2f, -20}, 180, nullptr);
    world.Tick(kStep);
    truck.body->SetVelocity({});
    truck.inputSteer = 3;
    if (truck_waits) truck.obstacles_in_front.emplace_back(&car.game_object());
    engine::Ref<engine::GameObject> braking_for;
    bool seen = false;
    const std::optional<float> cap = agent_look_ahead::VehicleCap(
        physics, *car.GetComponent<engine::BoxCollider>(), nullptr, &node, 0, car.layermaskFLash,
        10, kStep, braking_for, &seen);
    // At 10 m/s it looks 13.3 m ahead; the truck's near end is 12.4 m off its front, 6.4 m
    // with the room, which at that speed needs braking now.
    EXPECT_EQ(seen, !truck_waits);
    EXPECT_EQ(cap.has_value(), !truck_waits);
    EXPECT_EQ(braking_for.get(), truck_waits ? nullptr : &truck.game_object());
  }
}

}  // namespace
