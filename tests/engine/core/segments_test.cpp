// The closest points of two segments, which the traffic's give-way and its monitor both
// measure by: crossing, skew, parallel and end-clamped pairs, and segments of no length.
#include <gtest/gtest.h>

#include "platform/math.h"

namespace {

using engine::Vec3;

struct SegmentCase {
  const char* name;
  Vec3 p0, p1, q0, q1;
  float s, t;  // the expected parameters along p and along q
};

TEST(ClosestOnSegments, FindsTheClosestPointsOfEachPair) {
  const SegmentCase cases[] = {
      {"crossing in the middle", {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, 0.5f, 0.5f},
      {"skew, one above the other", {0, 0, 0}, {4, 0, 0}, {1, 2, -1}, {1, 2, 1}, 0.25f, 0.5f},
      {"the nearest end of one", {0, 0, 0}, {2, 0, 0}, {3, 0, -1}, {3, 0, 1}, 1.0f, 0.5f},
      {"both clamped to ends", {0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}, 1.0f, 0.0f},
      {"a point and a segment", {1, 0, 5}, {1, 0, 5}, {0, 0, 0}, {2, 0, 0}, 0.0f, 0.5f},
      {"a segment and a point", {0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {3, 1, 0}, 0.75f, 0.0f},
      {"two points", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0.0f, 0.0f},
  };
  for (const SegmentCase& c : cases) {
    float s = -1, t = -1;
    engine::ClosestOnSegments(c.p0, c.p1, c.q0, c.q1, s, t);
    EXPECT_NEAR(s, c.s, 1e-5f) << c.name;
    EXPECT_NEAR(t, c.t, 1e-5f) << c.name;
  }
}

TEST(ClosestOnSegments, ParallelSegmentsGiveAPairAtTheirLeastDistance) {
  // Side by side 1 m apart, overlapping over x 1..2: any pair found must be 1 m apart and
  // lie on both segments.
  const Vec3 p0{0, 0, 0}, p1{2, 0, 0}, q0{1, 0, 1}, q1{3, 0, 1};
  float s = -1, t = -1;
  engine::ClosestOnSegments(p0, p1, q0, q1, s, t);
  ASSERT_GE(s, 0);
  ASSERT_LE(s, 1);
  ASSERT_GE(t, 0);
  ASSERT_LE(t, 1);
  const Vec3 a = p0 + (p1 - p0) * s, b = q0 + (q1 - q0) * t;
  EXPECT_NEAR(engine::Distance(a, b), 1.0f, 1e-5f);
}

}  // namespace
