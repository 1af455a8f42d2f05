// The test-track figures of two typical cars: acceleration, top speed and braking, run
// through the drive-test routine the simulator uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/vehicle/vehicle_test_scene.h"

namespace engine::testing {
namespace {

void Print(const char* name, const DriveTestResult& r) {
  std::printf("%s: 0-100 %.2f s, top %.1f km/h, 100-0 %.1f m, %zu gear changes\n", name,
              r.zero_to_100_s, r.top_speed_kmh, r.braking_100_m, r.gear_changes.size());
}

TEST(DriveFigures, HatchbackOfHundredKilowatts) {
  VehicleScene scene;
  BuildFlatTestTrack(scene.world);
  ScriptedCar& car = scene.Car(Hatchback());
  const DriveTestResult r = RunDriveTest(scene.world, car, car.Controls());
  Print("hatchback", r);
  ASSERT_TRUE(r.completed) << r.error;
  EXPECT_GE(r.zero_to_100_s, 9.0f);
  EXPECT_LE(r.zero_to_100_s, 12.0f);
  EXPECT_GE(r.top_speed_kmh, 175.0f);
  EXPECT_LE(r.top_speed_kmh, 205.0f);
  EXPECT_GE(r.braking_100_m, 35.0f);
  EXPECT_LE(r.braking_100_m, 45.0f);
  // Up through the gears from first, each change one gear.
  ASSERT_GE(r.gear_changes.size(), 5u);
  EXPECT_EQ(r.gear_changes[0].from, 1);
  EXPECT_EQ(r.gear_changes[0].to, 2);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(r.gear_changes[i].to, r.gear_changes[i].from + 1);
}

TEST(DriveFigures, FourHundredKilowattCar) {
  struct Case {
    const char* name;
    DriveLayout drive;
    float grip;  // a rear-driven car of this power needs sports tyres to put it down
  };
  for (const Case c : {Case{"all-wheel drive", DriveLayout::All, 1.0f},
                       Case{"rear drive, sports tyres", DriveLayout::Rear, 1.2f}}) {
    VehicleScene scene;
    BuildFlatTestTrack(scene.world);
    TestCarFigures figures = Supercar();
    figures.drive = c.drive;
    ScriptedCar& car = scene.Car(figures);
    for (VehicleWheel* w : car.axles.All()) w->grip = c.grip;
    const DriveTestResult r = RunDriveTest(scene.world, car, car.Controls());
    Print(c.name, r);
    ASSERT_TRUE(r.completed) << c.name << ": " << r.error;
    EXPECT_GT(r.zero_to_100_s, 2.5f) << c.name;
    EXPECT_LT(r.zero_to_100_s, 5.0f) << c.name;
    EXPECT_GE(r.braking_100_m, 30.0f) << c.name;
    EXPECT_LE(r.braking_100_m, 45.0f) << c.name;
  }
}

TEST(DriveFigures, AHypercarFinishesTheTestWithinTheTrack) {
  // Flat out for a minute it would cover more than the track: the full-throttle phase
  // ends in time to stop and do the braking run on the road.
  VehicleScene scene;
  BuildFlatTestTrack(scene.world);
  TestCarFigures figures = Supercar();
  figures.power_kw = 950;
  figures.torque_nm = 1500;
  figures.final_drive = 2.9f;
  ScriptedCar& car = scene.Car(figures);
  const DriveTestResult r = RunDriveTest(scene.world, car, car.Controls());
  Print("hypercar", r);
  ASSERT_TRUE(r.completed) << r.error;
  EXPECT_GT(r.top_speed_kmh, 340.0f);
  EXPECT_GE(r.braking_100_m, 30.0f);
  EXPECT_LE(r.braking_100_m, 45.0f);
  EXPECT_GT(car.transform().Position().z, -kFlatTestTrackAhead) << "still on the track";
}

TEST(DriveFigures, HatchbackInNormalModeIsSlowerButStillACar) {
  // The game's normal drive mode: less power, earlier shifts, a lazy throttle, slow shifts.
  VehicleScene scene;
  BuildFlatTestTrack(scene.world);
  ScriptedCar& car = scene.Car(Hatchback());
  Drivetrain& d = car.drivetrain;
  d.max_power = 0.75f * d.initial_max_power;
  d.max_torque = 0.75f * d.initial_max_torque;
  d.shift_up_rpm = 4500;
  d.shift_down_rpm = 2000;
  d.throttle_response_time = 1;
  d.shift_time = 0.5f;
  const DriveTestResult r = RunDriveTest(scene.world, car, car.Controls());
  Print("hatchback, normal mode", r);
  ASSERT_TRUE(r.completed) << r.error;
  EXPECT_GT(r.zero_to_100_s, 12.0f);
  EXPECT_LT(r.zero_to_100_s, 18.0f);
  EXPECT_GT(r.top_speed_kmh, 150.0f);
  for (const GearChange& g : r.gear_changes) EXPECT_LE(std::abs(g.to - g.from), 1) << g.t;
}

}  // namespace
}  // namespace engine::testing
