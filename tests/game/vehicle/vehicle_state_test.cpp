// Fuel, cruise control, the number plate, the lamps of braking and reversing, and the
// stop-sign window.
#include <gtest/gtest.h>

#include "vehicle_fixture.h"

namespace {

using VehicleState = VehicleFixture;

TEST_F(VehicleState, TheLastUnitOfFuelStopsTheEngineFourSecondsLater) {
  Run(0.2f);
  vehicle->current_fuel_left = 1;
  // Restarts the fuel interval at the current time, so the four seconds are counted from here and
  // not from whenever the vehicle last used fuel.
  vehicle->last_update_fuel = Now();
  const float percent = vehicle->fuel_percent;
  // 3.9 s ends just short of the interval and the next 0.2 s crosses it, so the stop must fall
  // between 3.9 and 4.1 s.
  Run(3.9f);
  EXPECT_EQ(host->engine_stops, 0);
  Run(0.2f);
  EXPECT_EQ(vehicle->current_fuel_left, 0);
  EXPECT_EQ(host->engine_stops, 1);
  EXPECT_FALSE(host->engine_on);
  // Using up the last unit stops the engine but leaves the percentage as it was before.
  EXPECT_EQ(vehicle->fuel_percent, percent);
}

TEST_F(VehicleState, CruiseControlNeedsMoreThanTenAndTheBrakeCancelsIt) {
  Run(0.1f);
  // 2.81 m/s is about 10.1 km/h, and forward is -z. The speed that cruise control keeps is
  // positive and in metres per second, not the controller's displayed figure.
  vehicle->rigidbody->SetVelocity({0, 0, -2.81f});
  // No frame runs between writing this speed and the call, so the controller cannot overwrite it.
  // Exactly 10 is refused and 10.1 is accepted.
  controller->vehicleSpeed = 10.0f;
  vehicle->CruiseControl(true);
  EXPECT_FALSE(vehicle->cruiseControl);
  controller->vehicleSpeed = 10.1f;
  vehicle->CruiseControl(true);
  EXPECT_TRUE(vehicle->cruiseControl);
  EXPECT_NEAR(vehicle->cruise_speed, 2.81f, 0.05f);
  EXPECT_EQ(host->hud[VehicleHud::Cruise], host->ColorGreen());
  controller->brakeValue = 1;
  world.Tick(0.02f);
  EXPECT_FALSE(vehicle->cruiseControl);
  EXPECT_TRUE(vehicle->brakelights);
  EXPECT_TRUE(stops[0].Lit());
}

TEST_F(VehicleState, CruiseControlIsIgnoredWithTheEngineOff) {
  host->engine_on = false;
  controller->vehicleSpeed = 50;
  vehicle->CruiseControl(true);
  EXPECT_FALSE(vehicle->cruiseControl);
}

TEST_F(VehicleState, TheHandbrakeStartsOnAndTheFirstThrottleReleasesIt) {
  Run(0.1f);
  EXPECT_TRUE(vehicle->handbrake);
  EXPECT_TRUE(vehicle->first_handbrake);
  EXPECT_EQ(controller->handbrakeValue, 1);
  // A throttle of 0.05 is too light to release the handbrake, while 0.5 does it. This keeps a
  // slight touch from setting the vehicle rolling.
  controller->gas = 0.05f;
  Run(0.1f);
  EXPECT_TRUE(vehicle->handbrake);
  controller->gas = 0.5f;
  Run(0.1f);
  EXPECT_FALSE(vehicle->handbrake);
  EXPECT_FALSE(vehicle->first_handbrake);
  EXPECT_EQ(controller->handbrakeValue, 0);
}

TEST_F(VehicleState, ReverseGearLightsTheReversingLampsOnce) {
  Run(0.1f);
  controller->GearReverse();
  Run(1.0f);
  // The shift must have been carried out before the lamps are judged, otherwise a failure below
  // would not tell a lamp problem from a gearbox one.
  ASSERT_EQ(controller->drivetrain.Gear(), 0);
  EXPECT_TRUE(reverse[0].Lit());
  // The vehicle stays in reverse for many frames, but the sound is started once, on the change,
  // and not on each frame.
  EXPECT_EQ(beeper->PlayCount(), 1);
  EXPECT_EQ(host->stats.Field(4), (std::vector<int>{0, 1}));  // off at start-up, then on once
  controller->GearForward();
  Run(1.0f);
  EXPECT_FALSE(reverse[0].Lit());
  EXPECT_EQ(host->stats.Field(4), (std::vector<int>{0, 1, 0}));
}

TEST_F(VehicleState, AStopInsideTheWindowEarnsFifty) {
  // The two fields open the stop window by hand, as no sign is built here. The 4.2 s run then
  // reaches the point where the outcome is decided and the flags are cleared.
  vehicle->stop_check = true;
  vehicle->last_update_stopcheck = Now();
  Run(4.2f);  // standing still on the handbrake
  EXPECT_EQ(host->points, 50);
  ASSERT_EQ(host->popups.size(), 1u);
  EXPECT_EQ(host->popups[0], (std::pair<std::string, int>{"STOP\n+50 XP", 1}));
  EXPECT_FALSE(vehicle->stop_check);
  EXPECT_FALSE(vehicle->stopped_once);
}

TEST_F(VehicleState, DrivingThroughTheWindowCostsFifty) {
  controller->gas = 1;  // the first throttle releases the handbrake
  Run(3.0f);
  // Makes sure the vehicle is really moving before the window opens. If it were still standing,
  // the run would earn the reward instead of the penalty.
  ASSERT_GT(controller->vehicleSpeed_Km, 10);
  vehicle->stop_check = true;
  vehicle->last_update_stopcheck = Now();
  Run(4.2f);
  EXPECT_EQ(host->points, -50);
  ASSERT_EQ(host->popups.size(), 1u);
  EXPECT_EQ(host->popups[0], (std::pair<std::string, int>{"STOP!\n-50 XP", 0}));
}

// Does not use VehicleFixture, because that one builds its vehicle in SetUp, before a test could
// store a plate text for the vehicle to read.
class Plate : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  void SetUp() override { Level::UseStore(&store); }
  void TearDown() override { Level::UseStore(nullptr); }
};

TEST_F(Plate, LongTextsAreCutToTenAndShownUpperCase) {
  struct Case {
    const char* stored;
    const char* kept;
    const char* shown;
  } cases[] = {{"abcdefghijk", "abcdefghij", "ABCDEFGHIJ"},
               {"abcdefghij", "abcdefghij", "ABCDEFGHIJ"},
               {"qr 7", "qr 7", "QR 7"}};
  for (const Case& c : cases) {
    // Must come before the scope below ends, since the vehicle takes up the text when it is
    // created. A fresh world per case gives each text its own creation.
    Level::SetLicensePlateText(c.stored);
    engine::World world;
    engine::GameObject& car = world.CreateObject("car");
    Vehicle* v = nullptr;
    {
      engine::ConstructionScope scope(world);  // fields first, then creation
      v = car.AddComponent<Vehicle>();
      engine::GameObject& plate = world.CreateObject("plate", &car.transform());
      v->placuta_numar = plate.AddComponent<engine::TextMesh>();
    }
    // The cut is written back to the profile with its letter case kept, while capitals appear only
    // on the plate: eleven letters become "abcdefghij" in store and "ABCDEFGHIJ" on the vehicle.
    EXPECT_EQ(Level::GetLicensePlateText(), c.kept);
    EXPECT_EQ(v->placuta_numar->text, c.shown);
  }
}

}  // namespace
