// Running flat out: which challenges are run by speed alone, and where the car must begin
// to brake so that it is down to the speed wanted at a corner, a car ahead or the finish.
#include <gtest/gtest.h>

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

}  // namespace
