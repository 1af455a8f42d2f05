// Running flat out: which challenges are run by speed alone, and where the car must begin
// to brake so that it is down to the speed wanted at a corner, a car ahead or the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/autopilot/autopilot.h"

namespace {

TEST(FlatOut, OnlyTheRunsJudgedBySpeedAreRunFlatOut) {
  // Top speed, speed cameras, quarter and half mile; the timers, the mistake allowances
  // and no damage keep the careful driving of a lesson.
  for (int type = 0; type <= 11; ++type) {
    const bool speed = type == 1 || type == 4 || type == 7 || type == 9;
    EXPECT_EQ(IsSpeedChallenge(type), speed) << type;
  }
}

TEST(FlatOut, BrakingDistanceAndApproachSpeedAgree) {
  struct Case {
    float from_kmh, to_kmh, decel, metres;
  } cases[] = {
      {36, 0, 2, 25},           // 10 m/s at 2 m/s²
      {72, 36, 5, 30},          // 20 -> 10 m/s
      {300, 0, 7, 496.0317f},   // the top of a speed run
      {50, 50, 7, 0},           // nothing to shed
      {30, 60, 7, 0},           // slower than wanted: no braking at all
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(BrakingDistance(c.from_kmh, c.to_kmh, c.decel), c.metres, 1e-2f) << c.from_kmh;
    // Coming from the braking point at that speed, it arrives at the speed wanted.
    if (c.metres > 0) {
      EXPECT_NEAR(ApproachSpeed(c.to_kmh, c.metres, c.decel), c.from_kmh, 1e-2f) << c.from_kmh;
    }
  }
}

TEST(FlatOut, ApproachSpeedNeverAsksForMoreThanTheRoomAllows) {
  // Past the point (negative room) only the end speed is allowed; no brakes, no room.
  EXPECT_FLOAT_EQ(ApproachSpeed(20, -5, 7), 20);
  EXPECT_FLOAT_EQ(ApproachSpeed(0, 0, 7), 0);
  EXPECT_FLOAT_EQ(ApproachSpeed(20, 100, 0), 20);
  // Harder brakes allow a later braking point: more speed at the same room.
  EXPECT_GT(ApproachSpeed(0, 100, 7), ApproachSpeed(0, 100, 2));
  EXPECT_EQ(BrakingDistance(100, 0, 0), std::numeric_limits<float>::max());
}

TEST(FlatOut, SteeringAimsFurtherAheadTheFasterItGoes) {
  struct Case {
    float mps, metres;
  } cases[] = {
      {0, 4.5f},    // at rest: close, to pull out on its line
      {10, 7.5f},   // town speed
      {25, 12},     // 90 km/h, where the town aim ends
      {55, 48},     // 200 km/h: well over a second ahead
      {86, 85.2f},  // 310 km/h
      {-5, 4.5f},   // rolling back counts as at rest
  };
  for (const Case& c : cases) EXPECT_NEAR(SteeringLookahead(c.mps), c.metres, 1e-3f) << c.mps;
  // An error of half a metre asks for a gentle turn at any highway speed: the curvature
  // pure pursuit asks for is 2·error/aim², its turn that times the speed squared.
  for (float v = 25; v <= 90; v += 5) {
    const float aim = SteeringLookahead(v);
    EXPECT_LT(2 * 0.5f / (aim * aim) * v * v, 7.0f) << v;
  }
}

TEST(FlatOut, ALaneChangeAtSpeedIsSpreadSoItsTurnStaysGentle) {
  struct Case {
    float mps, offset, accel;
  } cases[] = {
      {14, 3.8f, 2},   // 50 km/h
      {55, 3.8f, 2},   // 200 km/h
      {86, 3.8f, 2},   // 310 km/h
      {55, -3.8f, 2},  // to the other side alike
      {30, 1.5f, 3},
  };
  for (const Case& c : cases) {
    const float length = LaneChangeLength(c.mps, c.offset, c.accel);
    // Across on half a cosine over that length: the sharpest turn along it, sampled.
    float sharpest = 0;
    for (int i = 0; i <= 100; ++i) {
      const float x = length * i / 100.0f;
      const float second = std::fabs(c.offset) / 2 * std::pow(3.14159265f / length, 2) *
                           std::cos(3.14159265f * x / length);
      sharpest = std::max(sharpest, std::fabs(second) * c.mps * c.mps);
    }
    EXPECT_NEAR(sharpest, c.accel, 0.01f) << c.mps << " " << c.offset;
  }
  // Twice the speed needs twice the road; a standing car none.
  EXPECT_NEAR(LaneChangeLength(60, 3.8f, 2), 2 * LaneChangeLength(30, 3.8f, 2), 1e-3f);
  EXPECT_FLOAT_EQ(LaneChangeLength(0, 3.8f, 2), 0);
  EXPECT_EQ(LaneChangeLength(30, 3.8f, 0), std::numeric_limits<float>::max());
}

}  // namespace
