// The autopilot's path: where a car lies along it, the side of each bend, and how deep a
// zone reaches for a car travelling along it.
#include "game/autopilot/route_path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// North (-z) for 100 m, then east (+x) for 50 m: the right turn of a lesson.
RoutePath RightTurn() { return RoutePath({{2, 0, 100}, {2, 0, 0}, {52, 0, 0}}); }

TEST(RoutePath, ProjectsByDistanceAlongAndSideToTheRight) {
  const RoutePath path = RightTurn();
  EXPECT_FLOAT_EQ(path.Length(), 150);
  struct Case {
    engine::Vec3 p;
    float s, lateral;
  } cases[] = {
      {{2, 5, 60}, 40, 0},                          // on the line, height ignored
      {{4, 0, 60}, 40, 2},                          // to the right of a northbound car is +x
      {{0, 0, 60}, 40, -2},  {{20, 0, 2}, 118, 2},  // eastbound: right is +z
      {{2, 0, 110}, -10, 0},                        // before the start the first leg goes on
      {{60, 0, 0}, 158, 0},                         // past the end the last leg goes on
  };
  for (const Case& c : cases) {
    const PathProjection at = path.Project(c.p);
    EXPECT_NEAR(at.s, c.s, 1e-3f) << c.p.x << "," << c.p.z;
    EXPECT_NEAR(at.lateral, c.lateral, 1e-3f) << c.p.x << "," << c.p.z;
  }
}

TEST(RoutePath, BendsCarryTheirSideAndSmallKinksAreNoBends) {
  const std::vector<PathCorner> right = RightTurn().Corners(25);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_FLOAT_EQ(right[0].s, 100);
  EXPECT_NEAR(right[0].angle, 90, 1e-3f);
  const RoutePath left({{2, 0, 100}, {2, 0, 0}, {-50, 0, 0}});
  ASSERT_EQ(left.Corners(25).size(), 1u);
  EXPECT_NEAR(left.Corners(25)[0].angle, -90, 1e-3f);
  const RoutePath kink({{0, 0, 100}, {0, 0, 0}, {5, 0, -100}});
  EXPECT_TRUE(kink.Corners(25).empty());
}

TEST(RoutePath, ALaterPassOfTheSamePlaceIsFoundNearTheHint) {
  // Out and back along the same road: the hint keeps the car on the leg it drives.
  const RoutePath path({{0, 0, 0}, {0, 0, -100}, {0.5f, 0, 0}});
  EXPECT_NEAR(path.Project({0.2f, 0, -20}, 20).s, 20, 0.5f);
  EXPECT_NEAR(path.Project({0.2f, 0, -20}, 180).s, 180, 1.0f);
}

TEST(RoutePath, RoundedCornersStayInsideBothLegsAndKeepTheEnds) {
  struct Case {
    const char* what;
    RoutePath line;
    float radius;         // the arc expected (smaller where a leg is short)
    float inside_x_sign;  // the side of the first leg the arc bends to
  } cases[] = {
      {"right turn", RightTurn(), 6, 1},
      {"left turn", RoutePath({{2, 0, 100}, {2, 0, 0}, {-48, 0, 0}}), 6, -1},
      {"short last leg", RoutePath({{2, 0, 100}, {2, 0, 0}, {6, 0, 0}}), 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RoutePath rounded = c.line.Rounded(6);
    ASSERT_FALSE(rounded.Empty());
    const std::vector<engine::Vec3>& p = rounded.Points();
    EXPECT_TRUE(p.front() == c.line.Points().front());
    EXPECT_TRUE(p.back() == c.line.Points().back());
    for (const engine::Vec3& q : p) {
      // Never past the corner on either leg: the car does not swing wide.
      EXPECT_GE((q.x - 2) * c.inside_x_sign, -1e-3f) << q.x << "," << q.z;
      EXPECT_GE(q.z, -1e-3f) << q.x << "," << q.z;
    }
    // A quarter circle instead of two legs of the radius: shorter by (2 - pi/2) r.
    EXPECT_NEAR(rounded.Length(), c.line.Length() - (2 - engine::kPi / 2) * c.radius, 0.1f);
    // Its middle passes the corner at r (sqrt 2 - 1).
    const PathProjection mid = rounded.Project({2, 0, 0});
    EXPECT_NEAR(std::fabs(mid.lateral), c.radius * (std::sqrt(2.0f) - 1), 0.05f);
    // The bend is gone: no sample turns as much as a corner.
    EXPECT_TRUE(rounded.Corners(25).empty());
  }
  const RoutePath kink({{0, 0, 100}, {0, 0, 0}, {5, 0, -100}});
  EXPECT_EQ(kink.Rounded(6).Points().size(), 3u);  // a slight kink is left alone
}

TEST(RoutePath, AZonesDepthAlongTheTravelFollowsItsYaw) {
  const engine::Vec3 half{2, 2, 0.5f};  // a 4 m wide, 1 m deep stop line
  EXPECT_NEAR(HalfExtentAlong(half, engine::Quat::Identity(), {0, 0, -1}), 0.5f, 1e-4f);
  EXPECT_NEAR(HalfExtentAlong(half, engine::Quat::Euler(0, 90, 0), {0, 0, -1}), 2, 1e-4f);
  EXPECT_NEAR(HalfExtentAlong(half, engine::Quat::Euler(0, 90, 0), {1, 0, 0}), 0.5f, 1e-4f);
}

}  // namespace
