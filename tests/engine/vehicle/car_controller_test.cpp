// The car controller on the physics: building the vehicle, the wheels' state, steering,
// brakes with and without anti-lock, traction and stability control, the arcade aid, the
// handbrake on a slope, the ground the wheels ignore or call off-road, the suspension
// knock and travel, input smoothing, requested gears, and absurd figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/vehicle/vehicle_test_scene.h"
#include "platform/log.h"

namespace engine::testing {
namespace {

// Drives a scripted car over the physics and holds what it does against bounds. The fixture builds
// the flat track before a test body starts, so a test can ask the scene for a car straight away,
// write figures and controls into its fields, let time pass with Run and read back speeds, slip,
// compression or sound. Tests that compare two settings build a separate scene for each run, so
// both start from the same state and differ in that setting alone. In gear requests 0 is reverse,
// 1 neutral and 2 first.
class CarTest : public ::testing::Test {
 protected:
  CarTest() { BuildFlatTestTrack(scene.world); }
  // Signed: 20 m/s reads 72, and a car rolling backwards reads below zero.
  float Kmh(const CarController& car) const { return car.ForwardSpeed() * 3.6f; }
  // Full throttle from first gear until `kmh`; false if not within 30 s.
  bool SpeedUp(ScriptedCar& car, float kmh) {
    // First gear is requested from neutral alone; -1 requests nothing, so a car already in gear
    // keeps it.
    car.gear_request = car.drivetrain.Gear() == 1 ? 2 : -1;
    car.throttle = 1;
    // The cap on frames ends the loop for a car that cannot reach the speed, so the test fails
    // instead of hanging.
    for (int i = 0; i < 1500 && Kmh(car) < kmh; ++i) scene.Run(kFrame);
    car.throttle = 0;
    return Kmh(car) >= kmh;
  }
  // Dereferences the body unchecked, so call it only while the car has one.
  float YawRate(ScriptedCar& car) const { return car.Body()->AngularVelocity().y; }

  VehicleScene scene;
};

TEST_F(CarTest, SettlesOnItsWheelsAndStaysPut) {
  ScriptedCar& car = scene.Car();
  ASSERT_NE(car.Body(), nullptr);
  ASSERT_EQ(car.axles.front.wheels.size(), 2u);  // collected from the children
  ASSERT_EQ(car.axles.rear.wheels.size(), 2u);
  scene.Run(2);
  // Taken after two seconds, so the settling onto the springs does not count as drift.
  const Vec3 rest = car.transform().Position();
  scene.Run(3);
  EXPECT_LT(Distance(car.transform().Position(), rest), 0.01f);
  for (VehicleWheel* w : car.axles.All()) {
    EXPECT_TRUE(w->Grounded()) << w->game_object().Name();
    // The car's weight has to press each spring in, yet leave it room to be pressed further.
    EXPECT_GT(w->Compression(), 0.1f) << w->game_object().Name();
    EXPECT_LT(w->Compression(), 0.9f) << w->game_object().Name();
  }
  EXPECT_NEAR(car.transform().Up().y, 1.0f, 1e-3f);
  EXPECT_TRUE(car.drivetrain.EngineRunning());
  EXPECT_NEAR(car.drivetrain.Rpm(), car.drivetrain.idle_rpm, 80);
}

TEST_F(CarTest, PositiveSteeringTurnsRightAndLessLockAtSpeed) {
  ScriptedCar& car = scene.Car();
  scene.Run(0.5f);
  ASSERT_TRUE(SpeedUp(car, 40));
  // A little throttle offsets the drag, so the lock is measured close to 40 km/h.
  car.throttle = 0.3f;
  car.steer = 1;
  scene.Run(0.5f);
  const float lock_at_40 = car.axles.front.wheels[0]->SteerAngle();
  EXPECT_GT(lock_at_40, 5.0f);
  EXPECT_LT(lock_at_40, car.max_steer_angle);
  EXPECT_LT(YawRate(car), -0.1f) << "a right turn is a negative yaw";
  scene.Run(1.5f);
  // The car starts out facing -Z. A forward x of 0.2 is a heading about 11.5 degrees to the right
  // of that.
  EXPECT_GT(car.transform().Forward().x, 0.2f) << "heading swung to the right (+X)";
  EXPECT_EQ(car.axles.rear.wheels[0]->SteerAngle(), 0);
}

TEST_F(CarTest, RequestedReverseDrivesBackwards) {
  ScriptedCar& car = scene.Car();
  scene.Run(0.5f);
  car.gear_request = 0;
  car.throttle = 0.5f;
  scene.Run(3);
  EXPECT_EQ(car.drivetrain.Gear(), 0);
  // Both speeds carry a sign: the car's own and the one worked out from the driven wheels must
  // agree on backwards.
  EXPECT_LT(car.ForwardSpeed(), -1.5f);
  EXPECT_LT(car.drivetrain.DrivenSpeed(), -1.5f);
}

TEST_F(CarTest, AntiLockKeepsTheWheelsTurningAndTheCarSteering) {
  // Hard braking from 72 km/h with the wheel half turned: the heading change it makes.
  auto brake_and_steer = [](bool abs, bool& locked) {
    VehicleScene s;
    BuildFlatTestTrack(s.world);
    ScriptedCar& car = s.Car();
    car.abs = abs;
    // The brakes must be strong enough to lock a wheel once anti-lock is off, or the second run
    // proves nothing.
    car.brake_force = 12000;
    s.Run(0.5f);
    car.gear_request = 2;
    car.throttle = 1;
    for (int i = 0; i < 1500 && car.ForwardSpeed() < 20; ++i) s.Run(kFrame);
    car.throttle = 0;
    car.brake = 1;
    car.steer = 0.5f;
    // Read before the next step, so the angle returned holds just the turn made under braking.
    const Vec3 heading = car.transform().Forward();
    locked = false;
    for (int i = 0; i < 40; ++i) {
      s.Run(kFrame);
      // A slip ratio of -1 is a wheel standing still while the car moves on. The flag latches: one
      // wheel in one frame is enough to set it.
      for (VehicleWheel* w : car.axles.All()) locked = locked || w->SlipRatio() <= -1;
    }
    return Angle(heading, car.transform().Forward());
  };
  // Both flags start at the opposite of what is expected, so a run that failed to write them would
  // fail the test.
  bool locked_with = true, locked_without = false;
  const float turned_with = brake_and_steer(true, locked_with);
  const float turned_without = brake_and_steer(false, locked_without);
  EXPECT_FALSE(locked_with);
  EXPECT_TRUE(locked_without);
  EXPECT_GT(turned_with, 5.0f) << "steers while braking";
  // If the car turns 10 degrees with anti-lock, it must turn less than 4 without.
  EXPECT_LT(turned_without, 0.4f * turned_with) << "locked fronts hardly steer";
}

TEST_F(CarTest, TractionControlKeepsTheDrivenWheelsFromSpinningOnIce) {
  for (bool tcs : {true, false}) {
    VehicleScene s;
    BuildFlatTestTrack(s.world);
    ScriptedCar& car = s.Car();
    car.tcs = tcs;
    for (VehicleWheel* w : car.axles.All()) w->grip = 0.2f;
    s.Run(0.5f);
    car.gear_request = 2;
    car.throttle = 1;
    float most_slip = 0;
    for (int i = 0; i < 100; ++i) {
      s.Run(kFrame);
      // Keeps the peak, since a spin may be over before the last frame. Reading a front wheel
      // relies on the default test car driving its front axle.
      most_slip = std::max(most_slip, car.axles.front.wheels[0]->SlipRatio());
    }
    if (tcs) {
      EXPECT_LT(most_slip, 0.05f);
      // Cutting the drive altogether would also pass the slip check, so the car has to gain speed
      // too.
      EXPECT_GT(car.ForwardSpeed(), 1.0f) << "still moves off";
    } else {
      EXPECT_GT(most_slip, 0.3f);
    }
  }
}

TEST_F(CarTest, StabilityControlCatchesASpin) {
  auto yaw_after = [](bool esp) {
    VehicleScene s;
    BuildFlatTestTrack(s.world);
    ScriptedCar& car = s.Car();
    car.esp = esp;
    s.Run(0.5f);
    RigidBody& body = *car.Body();
    body.SetVelocity(car.transform().Forward() * 25.0f);
    // The spin is put straight into the body, 1.2 rad/s or about 69 degrees a second at 90 km/h,
    // with no steering to explain it.
    body.SetAngularVelocity({0, 1.2f, 0});
    s.Run(0.6f);
    return std::fabs(body.AngularVelocity().y);
  };
  const float with = yaw_after(true), without = yaw_after(false);
  EXPECT_LT(with, 0.6f * without) << with << " vs " << without;
}

TEST_F(CarTest, ArcadeAidTakesOutSlides) {
  auto side_speed_after = [](bool aid_on) {
    VehicleScene s;
    BuildFlatTestTrack(s.world);
    ScriptedCar& car = s.Car();
    auto* aid = car.game_object().AddComponent<ArcadeAid>();
    // The component is present in both runs, so the comparison is between enabled and disabled.
    aid->SetEnabled(aid_on);
    // Stability control would also fight the slide and blur what the aid does by itself.
    car.esp = false;
    s.Run(0.5f);
    RigidBody& body = *car.Body();
    // 6 m/s sideways against 20 forwards is a slide of about 17 degrees.
    body.SetVelocity(car.transform().Forward() * 20.0f + car.transform().Right() * 6.0f);
    s.Run(0.3f);
    // Measured along the car's right axis as it points after the run, so a car that has turned
    // into its slide counts as sliding less.
    return std::fabs(Dot(body.Velocity(), car.transform().Right()));
  };
  EXPECT_LT(side_speed_after(true), 0.8f * side_speed_after(false));
}

TEST_F(CarTest, DownforcePressesTheCarOnTheRoadWithSpeed) {
  auto compression_at_speed = [](float downforce) {
    VehicleScene s;
    BuildFlatTestTrack(s.world);
    ScriptedCar& car = s.Car();
    car.downforce = downforce;
    // Without air drag both cars keep close to 50 m/s until the springs are read.
    car.air_drag = 0;
    s.Run(1);
    car.Body()->SetVelocity(car.transform().Forward() * 50.0f);
    s.Run(1);
    float sum = 0;
    for (VehicleWheel* w : car.axles.All()) sum += w->Compression();
    return sum / 4;
  };
  const float none = compression_at_speed(0), strong = compression_at_speed(3);
  // 3 N per (m/s)² at 50 m/s is 7.5 kN, about two thirds of the car's weight.
  EXPECT_GT(strong, none + 0.15f) << none << " vs " << strong;
}

TEST_F(CarTest, HandbrakeHoldsTheCarOnATenPercentSlope) {
  VehicleScene s;
  // A rise of 1 in 10 is about 5.7 degrees, not 10.
  const float pitch = std::atan(0.1f) * kRadToDeg;
  GameObject& ramp = s.world.CreateObject("ramp");
  ramp.transform().SetRotation(Quat::AxisAngle(Vec3::Right(), pitch));  // rises towards -Z
  ramp.AddComponent<BoxCollider>()->size = {40, 1, 200};
  ramp.transform().SetPosition({0, -0.5f, 0});
  const Quat on_slope = Quat::AxisAngle(Vec3::Right(), pitch);
  // The 0.6 m offset is turned with the slope, so the car starts square to the surface and its
  // wheels meet it together. Tilting the box lifts its top at the origin by just 0.5 / cos(5.7°) -
  // 0.5, some 2.5 mm.
  ScriptedCar& car = s.Car({}, on_slope * Vec3{0, 0.6f, 0} + Vec3{0, 0, 0}, on_slope);
  car.handbrake = 1;
  s.Run(2);
  const Vec3 parked = car.transform().Position();
  s.Run(10);
  EXPECT_LT(Distance(car.transform().Position(), parked), 0.05f);
  // Rolling off now shows that the handbrake was what held the car.
  car.handbrake = 0;
  s.Run(3);
  EXPECT_GT(Distance(car.transform().Position(), parked), 0.5f) << "rolls once released";
}

TEST_F(CarTest, WheelsIgnoreTriggersOnTheRoad) {
  ScriptedCar& car = scene.Car();
  scene.Run(2);
  const float height = car.transform().Position().y;
  GameObject& zone = scene.world.CreateObject("zone");
  auto* trigger = zone.AddComponent<BoxCollider>();
  trigger->is_trigger = true;
  // Centred at y 0.2 the box spans -0.1 to 0.5 around the standing car, so wheels that took it for
  // ground would lift the car.
  trigger->size = {10, 0.6f, 10};
  zone.transform().SetPosition({0, 0.2f, 0});
  scene.Run(1);
  EXPECT_NEAR(car.transform().Position().y, height, 0.01f);
}

TEST_F(CarTest, OffroadGroundByTagOrLayer) {
  struct Case {
    const char* tag;
    int layer;
    bool offroad;
  };
  // Neither mark, the tag alone, the layer alone: either mark must be enough by itself.
  for (const Case c : {Case{"Untagged", 0, false}, Case{"Offroad", 0, true},
                       Case{"Untagged", kOffroadLayer, true}}) {
    VehicleScene s;
    GameObject& ground = s.world.CreateObject("field");
    ground.SetTag(c.tag);
    ground.SetLayer(c.layer);
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>()->size = {40, 1, 40};
    ScriptedCar& car = s.Car();
    s.Run(1);
    EXPECT_EQ(car.IsOffroad(), c.offroad) << c.tag << " " << c.layer;
    EXPECT_EQ(car.axles.front.wheels[0]->OnOffroad(), c.offroad);
  }
}

TEST_F(CarTest, LoweredSuspensionLowersTheCar) {
  ScriptedCar& car = scene.Car();
  scene.Run(2);
  const float height = car.transform().Position().y;
  // Changed on a standing car, so the new travel has to be picked up while running.
  for (VehicleWheel* w : car.axles.All()) w->suspension_travel = 0.12f;
  scene.Run(2);
  EXPECT_NEAR(car.transform().Position().y, height - 0.08f, 0.03f);
}

TEST_F(CarTest, SuspensionKnocksOnceAfterAHardCompression) {
  ScriptedCar& car = scene.Car({}, {0, 1.4f, 0});  // dropped from 80 cm
  int knocks = 0;
  // The four wheels share one counter, held by reference to a local: the scene must not be stepped
  // once the test body has ended.
  for (VehicleWheel* w : car.axles.All()) w->suspension_sound = [&knocks] { ++knocks; };
  scene.Run(3);
  EXPECT_GE(knocks, 2);
  EXPECT_LE(knocks, 8);
  const int settled = knocks;
  scene.Run(3);
  EXPECT_EQ(knocks, settled) << "no knock while resting";
}

TEST_F(CarTest, InputSmoothingFollowsRiseAndReleaseTimes) {
  ScriptedCar& car = scene.Car();
  car.throttle_rise_time = 1.0f;
  car.throttle_release_time = 0.0f;
  car.steer_rise_time = 0.0f;
  scene.Run(0.5f);
  car.throttle = 1;
  car.steer = -1;
  scene.Run(0.5f);
  // Half a second into a one-second rise gives 0.5. A time of zero makes the input jump, which is
  // why the steering is compared exactly.
  EXPECT_NEAR(car.LatestThrottleInput(), 0.5f, 0.06f);
  EXPECT_EQ(car.LatestSteerInput(), -1.0f);
  car.throttle = 0;
  scene.Run(2 * kFrame);
  EXPECT_EQ(car.LatestThrottleInput(), 0.0f);
}

TEST_F(CarTest, AbsurdFiguresAreReportedAndReplaced) {
  // Must exist before the car is built, or errors logged while building would be missed.
  ScopedLogCapture capture;
  TestCarFigures f;
  f.mass = 0;
  f.wheel_radius = -1;
  f.gear_ratios.clear();
  ScriptedCar& car = scene.Car(f);
  scene.Run(1);
  EXPECT_GE(capture.Count(LogLevel::Error, "vehicle 'test car': mass"), 1);
  EXPECT_GE(capture.Count(LogLevel::Error, "vehicle 'test car' wheel 'wheel_fl': radius"), 1);
  EXPECT_GE(capture.Count(LogLevel::Error, "vehicle 'test car': drivetrain gear_ratios"), 1);
  ASSERT_TRUE(SpeedUp(car, 20)) << "drives on the safe figures";
}

TEST_F(CarTest, CarWithoutWheelsSaysSoAndDoesNothing) {
  ScopedLogCapture capture;
  GameObject& box = scene.world.CreateObject("crate");
  box.AddComponent<BoxCollider>();
  box.AddComponent<RigidBody>();
  auto* car = box.AddComponent<ScriptedCar>();
  car->throttle = 1;
  scene.Run(1);
  // Exactly one report although the scene runs for a whole second: it must not be repeated frame
  // by frame.
  EXPECT_EQ(capture.Count(LogLevel::Error, "vehicle 'crate': no wheels"), 1);
}

TEST_F(CarTest, LosingItsBodyStopsTheVehicleQuietly) {
  ScriptedCar& car = scene.Car();
  car.gear_request = 2;
  car.throttle = 1;
  scene.Run(1);
  // The body goes while the car is pulling in first gear, and the controller has to let go of it
  // by itself.
  scene.world.DestroyImmediate(*car.Body());
  scene.Run(1);
  EXPECT_EQ(car.Body(), nullptr);
  EXPECT_EQ(car.ForwardSpeed(), 0);
}

TEST_F(CarTest, EngineSoundFollowsTheEngine) {
  ScriptedCar& car = scene.Car();
  auto* sound = car.game_object().AddComponent<EngineSound>();
  scene.Run(1);
  EXPECT_NEAR(sound->Pitch(), sound->idle_pitch, 0.05f);
  const float idle_volume = sound->Volume();
  EXPECT_GT(idle_volume, 0);
  car.gear_request = 2;
  car.throttle = 1;
  scene.Run(2);
  EXPECT_GT(sound->Pitch(), sound->idle_pitch + 0.3f);
  EXPECT_LE(sound->Pitch(), sound->max_pitch);
  EXPECT_GT(sound->Volume(), idle_volume);
  sound->silent = true;
  scene.Run(kFrame);
  EXPECT_EQ(sound->Volume(), 0);
}

TEST_F(CarTest, StalledEngineIsSilentAndStartsAgain) {
  ScriptedCar& car = scene.Car();
  auto* sound = car.game_object().AddComponent<EngineSound>();
  car.drivetrain.can_stall = true;
  // With the automatic clutch off, the pedal alone joins engine and wheels, so letting it out can
  // stall the engine.
  car.drivetrain.auto_clutch = false;
  car.drivetrain.automatic = false;
  // 1 is the pedal fully down, which lets first gear go in without stalling at once.
  car.clutch = 1;
  car.gear_request = 2;
  scene.Run(0.5f);
  car.clutch = 0;
  scene.Run(2);
  EXPECT_FALSE(car.drivetrain.EngineRunning());
  EXPECT_EQ(sound->Volume(), 0);
  // First gear is still in, so the pedal goes down before the restart.
  car.clutch = 1;
  car.start_engine = true;
  scene.Run(kFrame * 2);
  car.start_engine = false;
  scene.Run(1.5f);
  EXPECT_TRUE(car.drivetrain.EngineRunning());
  EXPECT_GT(sound->Volume(), 0);
}

}  // namespace
}  // namespace engine::testing
