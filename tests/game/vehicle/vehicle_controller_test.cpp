// The controller's hand-over: speeds and units, the automatic first gear, tilt steering,
// and the gear requests.
#include <gtest/gtest.h>

#include "vehicle_fixture.h"

namespace {

class Controller : public VehicleFixture {
 protected:
  // Collects what GetInput returns through its reference parameters, so a test can check a single
  // value in one expression.
  struct Handed {
    float throttle, brake, steer, handbrake, clutch;
    bool start;
    int gear;
  };
  // Calling GetInput also refreshes the controller's speed fields and marks a gear request as
  // taken, so a test that only wants those effects calls this and drops the result.
  Handed Ask() {
    Handed h{};
    controller->GetInput(h.throttle, h.brake, h.steer, h.handbrake, h.clutch, h.start, h.gear);
    return h;
  }
};

TEST_F(Controller, SpeedsInKmhAndMph) {
  // The drivetrain's speed is in metres per second: 100 / 3.6 is about 27.78 and comes back as 100
  // km/h.
  controller->drivetrain.driven_speed_ = 100.0f / 3.6f;
  Ask();
  EXPECT_NEAR(controller->vehicleSpeed, 100.0f, 1e-3);
  controller->mph = 1;
  Ask();
  // The displayed value is 100 * 0.62 = 62.0, while vehicleSpeed_Mi uses the finer factor and
  // gives 62.13709. The tolerance of 0.001 keeps the two apart.
  EXPECT_NEAR(controller->vehicleSpeed, 62.0f, 1e-3);
  EXPECT_NEAR(controller->vehicleSpeed_Mi, 62.13709f, 1e-3);
  EXPECT_NEAR(controller->vehicleSpeed_Km, 100.0f, 1e-3);
}

TEST_F(Controller, SpeedsHoldTheirValuesWhilePaused) {
  controller->drivetrain.driven_speed_ = 10;
  Ask();
  host->paused = true;
  controller->drivetrain.driven_speed_ = 20;
  Ask();
  // 10 m/s is 36 km/h. The 20 m/s set during the pause would have given 72, so 36 shows that the
  // speeds were not refreshed.
  EXPECT_NEAR(controller->vehicleSpeed_Km, 36, 1e-3);
}

TEST_F(Controller, AutomaticFirstGearFromNeutralButNotFromReverse) {
  // Gear numbers are indices: 0 is reverse, 1 neutral and 2 first. Throttle at 3 km/h in neutral
  // therefore asks for 2, but a requested or engaged reverse must stay 0.
  controller->drivetrain.gear_ = 1;
  controller->drivetrain.driven_speed_ = 3 / 3.6f;
  controller->gas = 0.5f;
  EXPECT_EQ(Ask().gear, 2);
  controller->GearReverse();
  EXPECT_EQ(Ask().gear, 0);
  controller->drivetrain.gear_ = 0;
  EXPECT_EQ(Ask().gear, 0);
  // A manual gearbox never picks a gear by itself.
  controller->gear_to_change = 1;
  controller->drivetrain.gear_ = 1;
  controller->manual = true;
  EXPECT_EQ(Ask().gear, 1);
}

TEST_F(Controller, TheThrottleIsCutWithTheEngineOffAndHeldLowInCruise) {
  controller->gas = 0.8f;
  host->engine_on = false;
  EXPECT_EQ(Ask().throttle, 0);
  host->engine_on = true;
  vehicle->cruiseControl = true;
  EXPECT_FLOAT_EQ(Ask().throttle, 0.2f);
  vehicle->cruiseControl = false;
  EXPECT_FLOAT_EQ(Ask().throttle, 0.8f);
}

TEST_F(Controller, TiltSteersOnlyTheDrivesOwnVehicleAndLessAtSpeed) {
  controller->drivingMode = 0;
  world.Input().acceleration = {0.5f, 0, 0};
  // Set to the same 200 as the drivetrain gives, so the steering factor is the same whether it is
  // worked out before or after the speeds are refreshed.
  controller->vehicleSpeed = 200;
  controller->drivetrain.driven_speed_ = 200 / 3.6f;
  EXPECT_NEAR(Ask().steer, 0.25f, 1e-4);  // (1 - 200/400) * 0.5
  host->vehicle_id = 7;                   // someone else's vehicle
  controller->steer = 0.1f;
  EXPECT_NEAR(Ask().steer, 0.1f, 1e-6);
  host->vehicle_id = 0;
  controller->drivingMode = 1;  // buttons: the stored steer goes as it is
  controller->steer = -0.4f;
  EXPECT_NEAR(Ask().steer, -0.4f, 1e-6);
}

TEST_F(Controller, ManualShiftsStayWithinTheGears) {
  controller->drivetrain.gear_ = controller->drivetrain.GearCount() - 1;
  // True means that no shift is waiting. Shifting up in the top gear or down from 0 leaves it
  // true, while an accepted shift clears it until GetInput hands the gear over.
  controller->changed_gear = true;
  controller->ManualUp();
  EXPECT_TRUE(controller->changed_gear);
  controller->drivetrain.gear_ = 0;
  controller->ManualDown();
  EXPECT_TRUE(controller->changed_gear);
  controller->ManualUp();
  EXPECT_FALSE(controller->changed_gear);
  EXPECT_EQ(controller->gear_to_change, 1);
  EXPECT_EQ(Ask().gear, 1);
  EXPECT_TRUE(controller->changed_gear);
}

TEST_F(Controller, ClutchAndCrankingOnlyInRealisticMode) {
  controller->clutch = 0.7f;
  controller->start_engine = true;
  Handed h = Ask();
  EXPECT_EQ(h.clutch, 0);
  EXPECT_FALSE(h.start);
  // Storing the mode alone is not enough for this controller: RefreshSteeringMode has to follow.
  // The clutch and start requests set earlier outlive the first Ask and are handed over by the
  // second.
  Level::SetDrivingMode(3);
  controller->RefreshSteeringMode();
  h = Ask();
  EXPECT_FLOAT_EQ(h.clutch, 0.7f);
  EXPECT_TRUE(h.start);
  EXPECT_TRUE(controller->manual);
}

}  // namespace
