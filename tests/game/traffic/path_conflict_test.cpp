// Where the ways of two AI vehicles meet and which of them gives way: the ways laid out
// along the route, the meeting places of crossing and merging ways (and none for vehicles
// in one lane or in opposite lanes), the ranking from either side, and, driven in the test
// world, two cars arriving together at a crossing that pass one after the other, and a car
// that keeps out of a junction it could not leave.
#include "game/traffic/path_conflict.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;
using path_conflict::Way;

// A way straight along `heading` from `rear`, a 4 m body 2 m wide, `reach` past its front.
Way Straight(const Vec3& rear, const Vec3& heading, float reach = 15, float speed = 5) {
  Way w = path_conflict::WayOf(rear, heading, 4, 1, reach, nullptr, 0);
  w.points[w.count++] = rear + heading * (4 + reach);
  w.speed = speed;
  return w;
}

struct MeetCase {
  const char* name;
  Way self, other;
  std::optional<float> along_self, along_other;  // nothing: the ways do not meet
};

class Meeting : public ::testing::TestWithParam<MeetCase> {};

TEST_P(Meeting, FindsCrossingsAndMergesOnly) {
  const MeetCase& c = GetParam();
  const std::optional<path_conflict::Conflict> m = path_conflict::Meet(c.self, c.other);
  ASSERT_EQ(m.has_value(), c.along_self.has_value());
  if (!m) return;
  EXPECT_NEAR(m->along_self, *c.along_self, 0.05f);
  EXPECT_NEAR(m->along_other, *c.along_other, 0.05f);
  // The same place from the other side.
  const std::optional<path_conflict::Conflict> back = path_conflict::Meet(c.other, c.self);
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->along_self, *c.along_other, 0.05f);
  EXPECT_NEAR(back->along_other, *c.along_self, 0.05f);
}

Way MergingFromTheSide() {
  // From +X towards the node at (0, 0, -14), then on along -Z.
  Way w = Straight({14, 0, -14}, {-1, 0, 0}, 10);
  w.count = 2;
  w.points[w.count++] = {0, 0, -14};
  w.points[w.count++] = {0, 0, -30};
  return w;
}

// A way from `rear` along `heading` (a 4 m body 2 m wide) to a corner node and on to an
// exit node: a turn across the junction.
Way Turning(const Vec3& rear, const Vec3& heading, const Vec3& corner, const Vec3& exit) {
  Way w = path_conflict::WayOf(rear, heading, 4, 1, 0, nullptr, 0);
  w.count = 2;
  w.points[w.count++] = corner;
  w.points[w.count++] = exit;
  w.speed = 5;
  return w;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Meeting,
    ::testing::Values(
        MeetCase{"CrossingAtRightAngles", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({10, 0, -12}, {-1, 0, 0}), 12, 10},
        MeetCase{"OneBehindTheOtherInALane", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({0, 0, -8}, {0, 0, -1}), std::nullopt, std::nullopt},
        MeetCase{"PassingInOppositeLanes", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({3.5f, 0, -19}, {0, 0, 1}), std::nullopt, std::nullopt},
        MeetCase{"MergingAtANode", Straight({0, 0, 0}, {0, 0, -1}, 20), MergingFromTheSide(), 14,
                 14},
        MeetCase{"CrossingOnABridgeAbove", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({10, 6, -12}, {-1, 0, 0}), std::nullopt, std::nullopt},
        MeetCase{"CrossingBeyondTheReach", Straight({0, 0, 0}, {0, 0, -1}, 5),
                 Straight({10, 0, -14}, {-1, 0, 0}), std::nullopt, std::nullopt},
        MeetCase{"CrossingBehindTheRear", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({10, 0, 4}, {-1, 0, 0}), std::nullopt, std::nullopt},
        // Ways that only come near each other: touching is 2.3 m between the lines (two
        // half widths of 1 and the margin), across X and across Z, and two levels 2.5 m
        // apart in height.
        MeetCase{"EndingJustInsideTouchAcrossX", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({12, 0, -10}, {-1, 0, 0}, 5.8f), 10, 9.8f},
        MeetCase{"EndingJustOutsideTouchAcrossX", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({12, 0, -10}, {-1, 0, 0}, 5.6f), std::nullopt, std::nullopt},
        MeetCase{"EndingJustInsideTouchAcrossZ", Straight({0, 0, 0}, {1, 0, 0}),
                 Straight({10, 0, 12}, {0, 0, -1}, 5.8f), 10, 9.8f},
        MeetCase{"EndingJustOutsideTouchAcrossZ", Straight({0, 0, 0}, {1, 0, 0}),
                 Straight({10, 0, 12}, {0, 0, -1}, 5.6f), std::nullopt, std::nullopt},
        MeetCase{"CrossingJustUnderTheLevelGap", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({10, 2.4f, -12}, {-1, 0, 0}), 12, 10},
        MeetCase{"CrossingJustOverTheLevelGap", Straight({0, 0, 0}, {0, 0, -1}),
                 Straight({10, 2.6f, -12}, {-1, 0, 0}), std::nullopt, std::nullopt},
        // Two cars from opposite sides each turn across the other's way: the ways cross
        // twice, at (-2, 2) 10 m along the one and 18 m along the other, and at (2, -2) the
        // other way round. Each meets the other at the first crossing on its own way (the
        // one that gives way must stop short of that, not stand on it).
        MeetCase{"TurningAcrossEachOtherCrossesTwice",
                 Turning({-12, 0, 2}, {1, 0, 0}, {2, 0, 2}, {2, 0, -10}),
                 Turning({12, 0, -2}, {-1, 0, 0}, {-2, 0, -2}, {-2, 0, 10}), 10, 10}),
    [](const ::testing::TestParamInfo<MeetCase>& info) { return info.param.name; });

using path_conflict::Hold;

struct RankCase {
  const char* name;
  float self_rear, self_speed;  // self drives along -Z from z = rear, other along -X
  Hold self_held;
  float other_rear, other_speed;
  Hold other_held;
  bool self_gives_way;
  bool other_rails = false;  // the other is a tram
};

class Ranking : public ::testing::TestWithParam<RankCase> {};

// Both ways cross at the origin: self's rear `self_rear` before it, the other's likewise.
TEST_P(Ranking, ExactlyOneGivesWay) {
  const RankCase& c = GetParam();
  Way self = Straight({0, 0, c.self_rear}, {0, 0, -1}, 20, c.self_speed);
  Way other = Straight({c.other_rear, 0, 0}, {-1, 0, 0}, 20, c.other_speed);
  self.held = c.self_held;
  other.held = c.other_held;
  other.rails = c.other_rails;
  const std::optional<path_conflict::Conflict> m = path_conflict::Meet(self, other);
  ASSERT_TRUE(m.has_value());
  const Vec3 self_at = self.points[0], other_at = other.points[0];
  const bool mine = path_conflict::GivesWay(self, other, *m, self_at, other_at);
  const path_conflict::Conflict back{m->along_other, m->along_self, m->at};
  const bool theirs = path_conflict::GivesWay(other, self, back, other_at, self_at);
  EXPECT_EQ(mine, c.self_gives_way);
  EXPECT_NE(mine, theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, Ranking,
    ::testing::Values(
        // Gaps to the area (rear - 4 m body - 1.3 m): 10 m is 4.7 m of gap, 20 m 14.7 m.
        RankCase{"TheLaterOneGivesWay", 20, 5, Hold::None, 10, 5, Hold::None, true},
        RankCase{"TheSoonerOneGoes", 10, 5, Hold::None, 20, 5, Hold::None, false},
        RankCase{"AFastFarOneGoesBeforeASlowNearOne", 20, 10, Hold::None, 10, 1, Hold::None,
                 false},
        RankCase{"OneInTheAreaGoesFirst", 20, 5, Hold::None, 4.5f, 0, Hold::None, true},
        RankCase{"OneThatCannotStopGoesFirst", 20, 5, Hold::None, 6, 6, Hold::None, true},
        RankCase{"OneHeldAtARedHeadComesLast", 20, 5, Hold::None, 8, 0, Hold::Own, false},
        RankCase{"OneGivingWayComesAfterOneDriving", 20, 5, Hold::None, 8, 0, Hold::GivingWay,
                 false},
        // Standing to give way, it goes before one that stands for its own reasons: the
        // two would otherwise wait for each other.
        RankCase{"OneGivingWayGoesBeforeOneHeld", 12, 0, Hold::GivingWay, 8, 0, Hold::Own, false},
        RankCase{"TwoHeldTakeTurnsBySoonerFirst", 8, 0, Hold::Own, 9, 0, Hold::Own, false},
        RankCase{"ATieIsBrokenTheSameWayFromBothSides", 15, 5, Hold::None, 15, 5, Hold::None,
                 false},
        // A tram cannot swerve: the car gives way to it though it would get there sooner.
        RankCase{"ACarGivesWayToADrivingTram", 10, 5, Hold::None, 25, 5, Hold::None, true, true},
        RankCase{"ACarGivesWayToATramPullingAway", 8, 0, Hold::Own, 22, 0, Hold::None, true,
                 true},
        RankCase{"ATramStandingForItsOwnComesLast", 20, 5, Hold::None, 8, 0, Hold::Own, false,
                 true},
        RankCase{"ACarPastStoppingGoesBeforeATram", 6, 6, Hold::None, 25, 5, Hold::None, false,
                 true}),
    [](const ::testing::TestParamInfo<RankCase>& info) { return info.param.name; });

class WayAlongTheRoute : public TrafficWorld {};

TEST_F(WayAlongTheRoute, FollowsTheDrawnBranchAndEndsWhereTheNextIsNotDrawn) {
  // a -> b, b branches to left (l) and right (r); r goes on to s, which branches again.
  Waypoint& a = Node("a", {0, 0, -10});
  Waypoint& b = Node("b", {0, 0, -20});
  Waypoint& l = Node("l", {-10, 0, -20});
  Waypoint& r = Node("r", {10, 0, -20});
  Waypoint& s = Node("s", {20, 0, -20});
  Link(a, {&b});
  Link(b, {&l, &r});
  Link(r, {&s});
  Link(s, {&Node("s1", {30, 0, -20}), &Node("s2", {20, 0, -30})});
  Link(l, {&Node("l1", {-20, 0, -20})});
  auto same = [](const Way& w, const std::vector<Vec3>& expected) {
    if (w.count != expected.size()) return false;
    for (std::size_t i = 0; i < w.count; ++i)
      if (engine::Distance(w.points[i], expected[i]) > 1e-3f) return false;
    return true;
  };
  // Driving to b with the right branch drawn: rear, front, b, r, s, and no further.
  const Way to_b = path_conflict::WayOf({0, 0, 0}, {0, 0, -1}, 4, 1, 100, &b, 1);
  EXPECT_TRUE(same(to_b, {{0, 0, 0}, {0, 0, -4}, {0, 0, -20}, {10, 0, -20}, {20, 0, -20}}));
  // Driving to a, b's branch is not drawn yet: the way ends at b.
  EXPECT_TRUE(same(path_conflict::WayOf({0, 0, 0}, {0, 0, -1}, 4, 1, 100, &a, 1),
                   {{0, 0, 0}, {0, 0, -4}, {0, 0, -10}, {0, 0, -20}}));
  // A node beside the front is as good as passed; the reach cuts the way short.
  const Way short_way = path_conflict::WayOf({0, 0, -7}, {0, 0, -1}, 4, 1, 5, &a, 1);
  EXPECT_TRUE(same(short_way, {{0, 0, -7}, {0, 0, -11}, {0, 0, -16}}));
}

// Driven: the cars of the content on two roads that cross at the origin.
class CrossingDriveTest : public TrafficWorld {
 protected:
  CrossingDriveTest() {
    StartTraffic();
    camera->transform().SetPosition({0, 2, 0});
  }
  // A straight road through `from` and the origin on to `to`, nodes every 10 m.
  Waypoint* Through(const std::string& name, const Vec3& from, const Vec3& to) {
    std::vector<Waypoint*> nodes;
    const Vec3 d = to - from;
    const int steps = static_cast<int>(d.Length() / 10);
    for (int i = 0; i <= steps; ++i)
      nodes.push_back(&Node(name + std::to_string(i), from + d * (static_cast<float>(i) / steps)));
    for (int i = 0; i + 1 < steps + 1; ++i) Link(*nodes[i], {nodes[i + 1]});
    return nodes[1];
  }
  // How deep the two cars' shells overlap (positive: they touch), on the ground.
  static bool Touching(const AI_Car& a, const AI_Car& b, float margin) {
    const auto* ca = a.GetComponent<engine::BoxCollider>();
    for (int i = 0; i < 9; ++i) {
      const Vec3 p = a.transform().TransformPoint(
          ca->center + Vec3{(i % 3 - 1) * ca->size.x / 2, 0, (i / 3 - 1) * ca->size.z / 2});
      const auto* cb = b.GetComponent<engine::BoxCollider>();
      const Vec3 local = b.transform().InverseTransformPoint(p) - cb->center;
      if (std::abs(local.x) < cb->size.x / 2 + margin && std::abs(local.z) < cb->size.z / 2 + margin)
        return true;
    }
    return false;
  }
};

TEST_F(CrossingDriveTest, TwoCarsArrivingTogetherPassOneAfterTheOther) {
  // One from the south along -Z, one from the east along -X, both 30 m out: at the same
  // speed they would meet in the middle.
  Waypoint* south = Through("s", {0, 0, 30}, {0, 0, -200});
  Waypoint* east = Through("e", {30, 0, 0}, {-200, 0, 0});
  AI_Car& a = SpawnCar(1, {0, 0, 30}, 0, south);
  AI_Car& b = SpawnCar(1, {30, 0, 0}, 90, east);
  bool touched = false, someone_gave_way = false;
  while (Now() < 30) {
    world.Tick(kStep);
    touched = touched || Touching(a, b, 0.1f) || Touching(b, a, 0.1f);
    someone_gave_way = someone_gave_way || a.yielding_to || b.yielding_to;
  }
  EXPECT_FALSE(touched);
  EXPECT_TRUE(someone_gave_way);
  // Both went through and on.
  EXPECT_LT(a.transform().Position().z, -20);
  EXPECT_LT(b.transform().Position().x, -20);
}

TEST_F(CrossingDriveTest, ACarKeepsOutOfAJunctionWhoseExitIsTaken) {
  // The car from the south would go first (it is nearer), but a car stands past the
  // crossing in its lane, so near that behind it the car would stand across the other's
  // lane: it stops short of the crossing and lets the other through first.
  Waypoint* south = Through("s", {0, 0, 20}, {0, 0, -200});
  Waypoint* east = Through("e", {30, 0, 0}, {-200, 0, 0});
  Blocker(road_tags::kTraffic, {0, 0, -7}, false);
  AI_Car& a = SpawnCar(1, {0, 0, 20}, 0, south);
  AI_Car& b = SpawnCar(1, {30, 0, 0}, 90, east);
  const float half_length = a.GetComponent<engine::BoxCollider>()->size.z / 2;
  const float half_width = b.GetComponent<engine::BoxCollider>()->size.x / 2;
  float nearest_front = 1e9f;  // of car a, until car b is through
  bool touched = false;
  while (Now() < 20) {
    world.Tick(kStep);
    if (b.transform().Position().x + half_length > -half_width)
      nearest_front = std::min(nearest_front, a.transform().Position().z - half_length);
    touched = touched || Touching(a, b, 0.1f) || Touching(b, a, 0.1f);
  }
  EXPECT_FALSE(touched);
  EXPECT_LT(b.transform().Position().x, -20);  // the crossing car went through
  EXPECT_GT(nearest_front, half_width + 0.3f);  // out of the crossing lane while it passed
  EXPECT_LT(a.transform().Position().z - half_length, 0);  // then on to the standing car
}

}  // namespace
