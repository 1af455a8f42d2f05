// Turn signals, hazards and their timing on a real vehicle with a stand-in driver.
#include <gtest/gtest.h>

#include "vehicle_fixture.h"

namespace {

class Signals : public VehicleFixture {
 protected:
  // Runs to `offset` seconds into a fresh blink cycle and returns the cycle's start.
  float IntoCycle(float offset) {
    Run(1.2f);
    const float start = vehicle->last_update_blinkers;
    RunUntil(start + offset);
    return start;
  }
};

TEST_F(Signals, ASignalSwitchedOnLateInACycleLightsAtOnceAndDarkensAtItsEnd) {
  const float start = IntoCycle(0.7f);
  vehicle->TurnSignals(-1);
  // One frame is enough: the cycle is already in its lit part at 0.7 s, so the lamps need not wait
  // for the next one.
  world.Tick(0.02f);
  EXPECT_TRUE(LeftLit());
  // The lamps are checked just before and just after the one second mark, which pins the end of
  // the lit phase there with a margin of a few frames.
  RunUntil(start + 0.98f);
  EXPECT_TRUE(LeftLit());
  RunUntil(start + 1.04f);
  EXPECT_TRUE(LeftDark());
  EXPECT_EQ(host->hud[VehicleHud::BlinkLeft], host->ColorWhite());
}

TEST_F(Signals, ASignalSwitchedOnEarlyInACycleLightsAfterTheDarkPhase) {
  const float start = IntoCycle(0.1f);
  vehicle->TurnSignals(-1);
  // Dark at 0.62 s and lit at 0.68 s places the change between the two, whenever in the dark phase
  // the signal was switched on.
  RunUntil(start + 0.62f);
  EXPECT_TRUE(LeftDark());
  RunUntil(start + 0.68f);
  EXPECT_TRUE(LeftLit());
  EXPECT_EQ(host->hud[VehicleHud::BlinkLeft], host->ColorGreen());
}

TEST_F(Signals, TurningPastSeventyFiveDegreesCancelsTheSignal) {
  struct Case {
    float turn;
    bool cancelled;
  } cases[] = {{80, true}, {-80, true}, {70, false}, {-70, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    // Returning to heading 0 before signalling gives every case the same starting direction, so
    // the turn below is exactly the angle listed.
    Turn(0);
    vehicle->TurnSignals(-1);
    Run(0.1f);
    Turn(c.turn);
    // The signal must outlast the turn itself: half a second later it is still on, and only after
    // a further second is a turn of 80 degrees expected to have cancelled it.
    Run(0.5f);
    EXPECT_TRUE(vehicle->leftBlinkers) << "too early";
    Run(1.0f);
    EXPECT_EQ(vehicle->leftBlinkers, !c.cancelled);
    vehicle->TurnSignals(0);
    Run(0.1f);
  }
}

TEST_F(Signals, HazardsCancelASignalAndNotifyTwenty) {
  vehicle->TurnSignals(-1);
  vehicle->Hazards();
  EXPECT_FALSE(vehicle->leftBlinkers);
  EXPECT_TRUE(vehicle->hazards);
  // Field 1 collects the signal notifications in order: -1 for left, 0 for its cancelling and 20
  // for hazards on. The later signal adds 10 for hazards off and then 1 for right.
  EXPECT_EQ(host->stats.Field(1), (std::vector<int>{-1, 0, 20}));
  EXPECT_TRUE(tick->IsPlaying());
  // A signal switches the hazards off again.
  vehicle->TurnSignals(1);
  EXPECT_FALSE(vehicle->hazards);
  EXPECT_TRUE(vehicle->rightBlinkers);
  EXPECT_EQ(host->stats.Field(1), (std::vector<int>{-1, 0, 20, 10, 1}));
  vehicle->TurnSignals(0);
  EXPECT_FALSE(tick->IsPlaying());
}

TEST_F(Signals, HazardLampsBlinkWithTheCycle) {
  const float start = IntoCycle(0.1f);
  vehicle->Hazards();
  // Hazards share the signals' timing: switched on early in the cycle, they stay dark at 0.5 s and
  // are lit at 0.8 s, on both sides.
  RunUntil(start + 0.5f);
  EXPECT_TRUE(LeftDark());
  RunUntil(start + 0.8f);
  EXPECT_TRUE(LeftLit());
  EXPECT_TRUE(right[0].Lit());
  EXPECT_EQ(host->hud[VehicleHud::Hazards], host->ColorRed());
}

}  // namespace
