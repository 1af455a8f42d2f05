// Route following over a small graph: steering towards the target, passing radii, taking
// the next node, branches drawn one node ahead, the sharp-turn look-ahead, speed zones,
// dead ends and nodes with no successor array.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/traffic/route_agent.h"
#include "game/traffic/waypoint.h"
#include "route_test_graph.h"

namespace {

using engine::Vec3;

// The steering starts at 2.5 rather than zero so that a step which cleared it would show up. Idle
// has to write nothing and skip the stop rules.
TEST_F(RouteGraphTest, WithoutATargetNothingHappens) {
  agent->inputSteer = 2.5f;
  EXPECT_EQ(Step(), RouteStep::Idle);
  EXPECT_FLOAT_EQ(agent->inputSteer, 2.5f);
  EXPECT_TRUE(agent->steer_seen_by_stop_rules.empty());
}

TEST_F(RouteGraphTest, ANodeWithoutASuccessorArrayLeavesTheAgentOnItsLastInputs) {
  Waypoint& stray = Node("stray", {8, 0, -20});
  // A reset array is a different state from an empty one: the empty one marks a dead end and
  // despawns the agent, this one only leaves it idle.
  stray.waypoints_next.reset();
  agent->curr_waypoint = &stray;
  agent->inputSteer = -1.25f;
  // 1 is none of the radii a car can get here (3.5, 4 or 5), so a recalculated radius could not go
  // unnoticed.
  agent->waypoint_passed = 1;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(), RouteStep::Idle);
  EXPECT_FLOAT_EQ(agent->inputSteer, -1.25f);
  EXPECT_FLOAT_EQ(agent->waypoint_passed, 1);  // not even the radius is worked out
  EXPECT_EQ(agent->kills, 0);
  EXPECT_TRUE(agent->steer_seen_by_stop_rules.empty());
}

// The node is never linked, which already makes it a dead end. At 200 units it is far outside
// every passing radius, so the despawn cannot come from reaching it, and it has to happen before
// any steering or stop rule.
TEST_F(RouteGraphTest, ADeadEndDespawnsTheAgentAtOnceEvenFarAway) {
  Waypoint& end = Node("end", {0, 0, -200});
  agent->curr_waypoint = &end;
  EXPECT_EQ(Step(), RouteStep::Despawned);
  EXPECT_EQ(agent->kills, 1);
  EXPECT_TRUE(agent->steer_seen_by_stop_rules.empty());
}

struct SteerCase {
  // Becomes the suffix of the generated test's name, so it must be unique within the suite and
  // hold only characters that gtest accepts there.
  const char* name;
  Vec3 node;
  float agent_yaw;  // degrees, positive turns the agent left
  // Expected input, from -5 (full left) to 5 (full right).
  float steer;
};

class Steering : public RouteGraphTest, public ::testing::WithParamInterface<SteerCase> {};

// The input is 5 times the sideways offset in the agent's own frame, divided by the horizontal
// distance. For a node at {10, 0, -10} that is 5 * 10 / 14.14, about 3.54.
TEST_P(Steering, FiveTimesTheSidewaysShareOfTheOffset) {
  const SteerCase& c = GetParam();
  Waypoint& target = Node("target", c.node);
  // The target needs a successor: without one it would be a dead end and the step would despawn
  // the agent instead of steering.
  Link(target, {&Node("after", {0, 0, -100})});
  Place({0, 0, 0}, c.agent_yaw);
  agent->curr_waypoint = &target;
  EXPECT_EQ(Step(), RouteStep::Steering);
  EXPECT_NEAR(agent->inputSteer, c.steer, 1e-4f);
  // The stop rules run after the steering and see its new value.
  ASSERT_EQ(agent->steer_seen_by_stop_rules.size(), 1u);
  EXPECT_NEAR(agent->steer_seen_by_stop_rules[0], c.steer, 1e-4f);
  // The free function must agree with what the step stored, given the same pose and node.
  EXPECT_NEAR(SteerRatioTowards(agent->transform(), c.node), c.steer, 1e-4f);
}

// Every node lies at least 10 units away horizontally, outside the passing radius, so the step
// steers instead of advancing. Only the sideways share counts: the node behind and to the right
// gives the same 3.54 as the one ahead and to the right.
INSTANTIATE_TEST_SUITE_P(
    Nodes, Steering,
    ::testing::Values(SteerCase{"StraightAhead", {0, 0, -10}, 0, 0},
                      SteerCase{"FullRight", {10, 0, 0}, 0, 5},
                      SteerCase{"FullLeft", {-10, 0, 0}, 0, -5},
                      SteerCase{"HalfRightAhead", {10, 0, -10}, 0, 5 * std::sqrt(0.5f)},
                      // Height is ignored: a node high above the road straight ahead.
                      SteerCase{"AboveAheadIsStraight", {0, 30, -10}, 0, 0},
                      // Turned 90 degrees left, the agent faces -X: a node at -Z is right.
                      SteerCase{"AgentTurnedLeft", {0, 0, -10}, 90, 5},
                      SteerCase{"BehindAndRight", {10, 0, 10}, 0, 5 * std::sqrt(0.5f)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RadiusCase {
  const char* name;
  PassingRadii radii;
  bool intersection;
  int zone;
  float radius;
};

class PassingRadius : public RouteGraphTest, public ::testing::WithParamInterface<RadiusCase> {};

// The radius is pinned from both sides: 0.01 outside it the agent still steers, 0.01 inside it the
// agent moves on to the next node.
TEST_P(PassingRadius, DependsOnTheNodeAndTheZone) {
  const RadiusCase& c = GetParam();
  Waypoint& target = Node("target", {0, 0, 0});
  target.is_intersection = c.intersection;
  Link(target, {&Node("after", {0, 0, -100})});
  agent->curr_waypoint = &target;
  agent->zone = c.zone;

  // The agent stands on the +Z side facing -Z, so the node is straight ahead and the rule for
  // nodes missed behind the agent plays no part.
  Place({0, 0, c.radius + 0.01f});  // just outside
  EXPECT_EQ(Step(c.radii), RouteStep::Steering);
  EXPECT_FLOAT_EQ(agent->waypoint_passed, c.radius);
  EXPECT_EQ(Target(), "target");

  Place({0, 0, c.radius - 0.01f});  // just inside
  EXPECT_EQ(Step(c.radii), RouteStep::Advanced);
  EXPECT_EQ(Target(), "after");
}

// An intersection outranks the zone, so a car gets 5 there even on a highway. Otherwise the
// highway has the smaller radius, 3.5 against 4 for cars and 1.5 against 3 for bikes.
INSTANTIATE_TEST_SUITE_P(
    Agents, PassingRadius,
    ::testing::Values(RadiusCase{"CarIntersection", kCarPassingRadii, true, kZoneNormal, 5},
                      RadiusCase{"CarIntersectionOnHighway", kCarPassingRadii, true, kZoneHighway,
                                 5},
                      RadiusCase{"CarHighway", kCarPassingRadii, false, kZoneHighway, 3.5f},
                      RadiusCase{"CarNormal", kCarPassingRadii, false, kZoneNormal, 4},
                      RadiusCase{"CarSlow", kCarPassingRadii, false, kZoneSlow, 4},
                      RadiusCase{"BikeIntersection", kBikePassingRadii, true, kZoneSlow, 4},
                      RadiusCase{"BikeHighway", kBikePassingRadii, false, kZoneHighway, 1.5f},
                      RadiusCase{"BikeNormal", kBikePassingRadii, false, kZoneNormal, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteGraphTest, PassingANodeTakesItsSuccessorAndKeepsTheInputs) {
  Waypoint& a = Node("a", {0, 0, -1});
  Waypoint& b = Node("b", {20, 0, -30});
  Link(a, {&b});
  // Gives b a successor, or the second step would despawn the agent at b instead of steering
  // towards it.
  Link(b, {&Node("c", {20, 0, -60})});
  agent->curr_waypoint = &a;
  agent->inputSteer = -3;
  EXPECT_EQ(Step(), RouteStep::Advanced);
  EXPECT_EQ(Target(), "b");
  EXPECT_FLOAT_EQ(agent->inputSteer, -3);  // kept for this step
  EXPECT_TRUE(agent->steer_seen_by_stop_rules.empty());
  // The next step steers towards the new target.
  EXPECT_EQ(Step(), RouteStep::Steering);
  // b lies to the right, so the new input is about 2.8; the sign change from -3 proves that it was
  // worked out afresh.
  EXPECT_GT(agent->inputSteer, 0);
}

// approach -> fork -> {left, ahead, right}, the branch drawn when the approach is passed.
class BranchTest : public RouteGraphTest {
 protected:
  Waypoint* approach = nullptr;
  Waypoint* fork = nullptr;
  std::array<Waypoint*, 3> branches{};

  void SetUp() override {
    // The base version creates the agent; without this call it would stay null.
    RouteGraphTest::SetUp();
    approach = &Node("approach", {0, 0, -1});
    fork = &Node("fork", {0, 0, -30});
    fork->is_intersection = true;
    branches = {&Node("left", {-30, 0, -40}), &Node("ahead", {0, 0, -70}),
                &Node("right", {30, 0, -40})};
    // Each branch gets a successor of its own, so that none of the three is a dead end.
    for (Waypoint* b : branches) Link(*b, {&Node(b->game_object().Name() + "_end", {0, 0, -500})});
    Link(*approach, {fork});
    Link(*fork, {branches[0], branches[1], branches[2]});
  }
  // From the approach through the fork: returns the branch taken.
  std::string Drive() {
    // Starting again from the approach lets one agent drive many times. The random generator, the
    // remembered index and the recorded lists carry over between runs. Both placements are 1 unit
    // from the node to be passed.
    agent->curr_waypoint = approach;
    Place({0, 0, 0});
    EXPECT_EQ(Step(), RouteStep::Advanced);
    Place({0, 0, -29});
    EXPECT_EQ(Step(), RouteStep::Advanced);
    return Target();
  }
};

TEST_F(BranchTest, TheBranchIsDrawnOneNodeAheadAndTakenAtTheFork) {
  agent->curr_waypoint = approach;
  EXPECT_EQ(Step(), RouteStep::Advanced);
  // An index into the fork's successors in the order they were linked: 0 is left, 1 ahead, 2
  // right. The two assertions that follow guard its use as an array index.
  const int drawn = agent->intersection_next_wp;
  ASSERT_GE(drawn, 0);
  ASSERT_LT(drawn, 3);
  const std::string chosen = branches[static_cast<std::size_t>(drawn)]->game_object().Name();
  // Signalled before the fork is reached, towards the chosen branch.
  EXPECT_EQ(agent->blink_targets, std::vector<std::string>{chosen});
  // Drawing a branch is not taking it: the callback comes only once the fork itself is passed.
  EXPECT_EQ(agent->branches_taken, 0);
  EXPECT_EQ(Target(), "fork");

  Place({0, 0, -29});
  EXPECT_EQ(Step(), RouteStep::Advanced);
  EXPECT_EQ(Target(), chosen);
  EXPECT_EQ(agent->branches_taken, 1);
}

// The standard deviation for 300 draws at one in three is about 8, so the limits of 60 and 140 lie
// almost five deviations from the mean. They catch a lopsided draw without depending on the exact
// sequence.
TEST_F(BranchTest, EveryBranchIsDrawnAndNoneBeyond) {
  std::array<int, 3> taken{};
  for (int run = 0; run < 300; ++run) {
    const std::string name = Drive();
    for (std::size_t i = 0; i < 3; ++i)
      if (branches[i]->game_object().Name() == name) ++taken[i];
  }
  // Uniform over three: each branch about 100 times out of 300 (a fixed seed).
  for (int count : taken) {
    EXPECT_GT(count, 60);
    EXPECT_LT(count, 140);
  }
  // A run that ended on any other node, such as the fork itself, would be counted nowhere and make
  // the sum fall short.
  EXPECT_EQ(taken[0] + taken[1] + taken[2], 300);
}

TEST_F(BranchTest, ARememberedIndexBeyondTheBranchesIsDrawnAgainAtTheFork) {
  // Left from an earlier life at a fork of more branches: kept, the fork would stay the
  // target and the agent circle it for ever.
  for (int stale : {3, 7, -1}) {
    SCOPED_TRACE(stale);
    agent->curr_waypoint = fork;
    agent->intersection_next_wp = stale;
    // The agent is shared by all three rounds, so the count has to start again in each.
    agent->branches_taken = 0;
    Place({0, 0, -29});
    EXPECT_EQ(Step(), RouteStep::Advanced);
    EXPECT_NE(Target(), "fork");
    // The new draw is also written back, replacing the stale index.
    EXPECT_GE(agent->intersection_next_wp, 0);
    EXPECT_LT(agent->intersection_next_wp, 3);
    EXPECT_EQ(agent->branches_taken, 1);
  }
}

// Unlike an index out of range, a leftover that fits the fork is used as it is, with no new draw:
// 2 leads to the right branch.
TEST_F(BranchTest, AnIndexLeftFromAnEarlierLifeIsUsedAtAForkReachedFirst) {
  agent->curr_waypoint = fork;  // spawned just before the fork: nothing drawn yet
  agent->intersection_next_wp = 2;
  Place({0, 0, -29});
  EXPECT_EQ(Step(), RouteStep::Advanced);
  EXPECT_EQ(Target(), "right");
}

// Describes the chain start, next, A, B. B is built only when A exists, and the flags of a node
// that is not built are ignored.
struct LookAheadCase {
  const char* name;
  bool a_exists;
  bool a_intersection;
  bool b_exists;
  bool b_intersection;
  bool checks;
};

class SharpTurnLookAhead : public RouteGraphTest,
                           public ::testing::WithParamInterface<LookAheadCase> {};

// Passing start makes next the target, and the slowdown check is then given B, two nodes beyond
// it. An intersection at A or B, or a chain that ends early, means no check at all.
TEST_P(SharpTurnLookAhead, ChecksTheNodeTwoAheadUnlessAnIntersectionIsInTheWay) {
  const LookAheadCase& c = GetParam();
  Waypoint& start = Node("start", {0, 0, -1});
  Waypoint& next = Node("next", {0, 0, -20});
  Link(start, {&next});
  if (c.a_exists) {
    Waypoint& a = Node("A", {0, 0, -40});
    a.is_intersection = c.a_intersection;
    Link(next, {&a});
    if (c.b_exists) {
      Waypoint& b = Node("B", {30, 0, -50});
      b.is_intersection = c.b_intersection;
      Link(a, {&b});
    }
  }
  agent->curr_waypoint = &start;
  EXPECT_EQ(Step(), RouteStep::Advanced);
  // Comparing the whole list also rules out a second call, or a call with A.
  EXPECT_EQ(agent->slowdown_targets,
            c.checks ? std::vector<std::string>{"B"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Chains, SharpTurnLookAhead,
    ::testing::Values(LookAheadCase{"PlainRoad", true, false, true, false, true},
                      LookAheadCase{"AIsAnIntersection", true, true, true, false, false},
                      LookAheadCase{"BIsAnIntersection", true, false, true, true, false},
                      LookAheadCase{"NoA", false, false, false, false, false},
                      LookAheadCase{"NoB", true, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZoneCase {
  const char* name;
  // Flags of the node that becomes the target; more than one can be set.
  bool normal, low, highway;
  int zone_before;
  int zone_after;
};

class SpeedZone : public RouteGraphTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(SpeedZone, TheNewTargetsFlagsSetTheZoneNormalFirst) {
  const ZoneCase& c = GetParam();
  Waypoint& passed = Node("passed", {0, 0, -1});
  // If this flag counted, the NoneKeepsTheZone case would go from slow to highway.
  passed.highway_start = true;  // the passed node's own flags do not count
  Waypoint& next = Node("next", {0, 0, -30});
  next.normal_speed_start = c.normal;
  next.low_speed_start = c.low;
  next.highway_start = c.highway;
  Link(passed, {&next});
  agent->curr_waypoint = &passed;
  agent->zone = c.zone_before;
  EXPECT_EQ(Step(), RouteStep::Advanced);
  EXPECT_EQ(agent->zone, c.zone_after);
}

// Apart from the first case, the zone before always differs from the zone after, so a step that
// left the zone alone would fail.
INSTANTIATE_TEST_SUITE_P(
    Flags, SpeedZone,
    ::testing::Values(ZoneCase{"NoneKeepsTheZone", false, false, false, kZoneSlow, kZoneSlow},
                      ZoneCase{"Normal", true, false, false, kZoneHighway, kZoneNormal},
                      ZoneCase{"Slow", false, true, false, kZoneNormal, kZoneSlow},
                      ZoneCase{"Highway", false, false, true, kZoneNormal, kZoneHighway},
                      ZoneCase{"NormalBeatsHighway", true, false, true, kZoneSlow, kZoneNormal},
                      ZoneCase{"SlowBeatsHighway", false, true, true, kZoneNormal, kZoneSlow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteGraphTest, AnUnsetSuccessorIsNeverTaken) {
  Waypoint& a = Node("a", {0, 0, -1});
  // One empty reference makes the array non-empty, so this is no dead end. The step reports
  // Advanced yet the target stays, so that result alone does not prove a change of target.
  a.waypoints_next = std::vector<engine::Ref<Waypoint>>{nullptr};
  agent->curr_waypoint = &a;
  EXPECT_EQ(Step(), RouteStep::Advanced);
  EXPECT_EQ(Target(), "a");
}

TEST_F(RouteGraphTest, AGraphIsDrivenToItsDeadEnd) {
  // start -> bend -> fork(2) -> {x, y} -> end; the agent is moved onto each target in turn.
  Waypoint& start = Node("start", {0, 0, -1});
  Waypoint& bend = Node("bend", {0, 0, -30});
  // Not marked as an intersection, yet it has two successors; the test accepts either.
  Waypoint& fork = Node("fork", {20, 0, -50});
  Waypoint& x = Node("x", {40, 0, -50});
  Waypoint& y = Node("y", {20, 0, -80});
  Waypoint& end = Node("end", {40, 0, -90});
  end.waypoints_next = std::vector<engine::Ref<Waypoint>>{};
  Link(start, {&bend});
  Link(bend, {&fork});
  Link(fork, {&x, &y});
  Link(x, {&end});
  Link(y, {&end});
  agent->curr_waypoint = &start;
  std::vector<std::string> visited;
  // The route takes five steps, four that advance and one that despawns. The limit of 10 keeps a
  // stuck agent from looping for ever.
  for (int i = 0; i < 10 && agent->kills == 0; ++i) {
    // Noted before the step, which replaces the target.
    visited.push_back(Target());
    Place(agent->curr_waypoint->transform().Position());
    Step();
  }
  ASSERT_EQ(agent->kills, 1);
  // Stops here on a wrong length, before the fixed indices below are read.
  ASSERT_EQ(visited.size(), 5u);
  EXPECT_EQ(visited[0], "start");
  EXPECT_EQ(visited[1], "bend");
  EXPECT_EQ(visited[2], "fork");
  EXPECT_TRUE(visited[3] == "x" || visited[3] == "y") << visited[3];
  EXPECT_EQ(visited[4], "end");
}

// A node the agent swung past at a corner, now close behind it, is given up for the next
// one: turning back would need a turn on the spot, which a car cannot make. One far
// behind, or beside, or ahead is still the target.
struct MissedCase {
  const char* name;
  Vec3 node;  // the agent stands at the origin heading -Z
  bool intersection;
  RouteStep step;
  const char* target;
};

class MissedNode : public RouteGraphTest, public ::testing::WithParamInterface<MissedCase> {};

// Close means within about twice the passing radius. {-5, 0, 6} is 7.8 away, under twice the
// normal 4, and {-6, 0, 7} is 9.2 away, under twice the 5 of an intersection. At 12 behind, the
// node remains the target.
TEST_P(MissedNode, CloseBehindCountsAsPassed) {
  const MissedCase& c = GetParam();
  Waypoint& target = Node("target", c.node);
  target.is_intersection = c.intersection;
  Link(target, {&Node("after", {0, 0, -100})});
  agent->curr_waypoint = &target;
  Place({0, 0, 0});
  EXPECT_EQ(Step(), c.step);
  EXPECT_EQ(Target(), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, MissedNode,
    ::testing::Values(MissedCase{"BehindRight", {3, 0, 2}, false, RouteStep::Advanced, "after"},
                      MissedCase{"BehindLeftNearTwoRadii", {-5, 0, 6}, false,
                                 RouteStep::Advanced, "after"},
                      MissedCase{"BehindAnIntersection", {-6, 0, 7}, true, RouteStep::Advanced,
                                 "after"},
                      MissedCase{"FarBehind", {0, 0, 12}, false, RouteStep::Steering, "target"},
                      MissedCase{"BesideOutsideTheRadius", {6, 0, 0}, false, RouteStep::Steering,
                                 "target"},
                      MissedCase{"AheadOutsideTheRadius", {3, 0, -6}, false,
                                 RouteStep::Steering, "target"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
