// The drivetrain model alone: the torque curve against its figures, the checks of absurd
// figures, idle and spool, the clutch, the gearbox's own and requested changes, stalling
// and restarting, and wheel spin with and without traction control. A point mass stands
// in for the car where the model needs one.
#include "engine/vehicle/drivetrain_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"

namespace engine {
namespace {

// Steps the drivetrain at a fixed 20 ms and checks engine, clutch and gearbox without the physics.
// PointCar closes the loop: its speed goes into the model as ground speed, the drive force that
// comes back moves its mass, and the new speed feeds the next step. Figures and state live in the
// Drivetrain handed to the model at each step, so a test can change a figure between steps. The
// torque curve and the validation are checked on a bare Drivetrain. Gears count from 0 for
// reverse, 1 for neutral and 2 for first, and a request of -1 asks for nothing.
constexpr float kDt = 0.02f;
// Turns rpm into rad/s: 1000 rpm is about 104.7 rad/s.
constexpr float kRadPerRpm = 2.0f * kPi / 60.0f;

// A car on a flat road as far as the drivetrain can tell: mass, air drag, rolling drag.
struct PointCar {
  Drivetrain drivetrain;
  DrivetrainModel model;
  float mass = 1200;
  float speed = 0;
  float brake = 0;          // N against the motion
  float speed_at_step = 0;  // the ground speed the model saw in the last step
  float traction = 1e9f;    // N; plenty unless a test says otherwise
  bool tcs = false;
  DrivetrainOutput last;
  // Grows just when the gear differs from the last entry, so it reads as the order of gears and
  // not one entry per step.
  std::vector<int> gears_seen;

  // The model is set up from the default figures before any step; tests change figures after this.
  PointCar() { model.Reset(drivetrain); }

  void Step(const DrivetrainInput& input) {
    DrivenWheels wheels;
    wheels.ground_speed = speed;
    // The clutch test works out the wheel rpm from the same 0.32 m; change both together.
    wheels.radius = 0.32f;
    wheels.traction = traction;
    wheels.vehicle_mass = mass;
    wheels.traction_control = tcs;
    // Saved before the speed moves on. The driven speed belongs to this value, and comparing it
    // with the later one would be a step out.
    speed_at_step = speed;
    last = model.Step(drivetrain, input, wheels, kDt);
    // At 10 m/s forwards this is 40 N of air drag plus about 141 N of rolling drag. At rest it is
    // zero, so neither drag nor brake can set a standing car moving.
    const float resist =
        0.4f * speed * std::fabs(speed) + (speed != 0 ? 0.012f * mass * 9.81f + brake : 0);
    float next = speed + (last.drive_force - std::copysign(resist, speed)) / mass * kDt;
    // Resistance may stop the car but not reverse it. At 0.01 m/s with a 2000 N brake the step
    // would give about -0.026, so the speed becomes 0. A car at rest is exempt and may move off
    // either way.
    if (speed != 0 && std::signbit(next) != std::signbit(speed)) next = 0;
    speed = next;
    if (gears_seen.empty() || gears_seen.back() != drivetrain.Gear())
      gears_seen.push_back(drivetrain.Gear());
  }
  void Run(float seconds, const DrivetrainInput& input) {
    // The added half rounds to the nearest step, so a quotient just under 25 still runs 25 steps
    // for half a second.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) Step(input);
  }
  // Full throttle from first gear, asked for once.
  void Launch(float seconds) {
    // The fields are throttle, clutch pedal, starter and requested gear. The request lasts one
    // step, since repeating it would hold first gear against the automatic.
    Step({1.0f, 0, false, 2});
    Run(seconds, {1.0f, 0, false, -1});
  }
  // Seconds of full throttle in first gear until `kmh`, or -1 within `limit`.
  float TimeTo(float kmh, float limit) {
    DrivetrainInput input{1.0f, 0, false, 2};
    for (float t = 0; t < limit; t += kDt) {
      Step(input);
      input.requested_gear = -1;
      // The step just made ends at t + kDt, so that is the time reached.
      if (speed * 3.6f >= kmh) return t + kDt;
    }
    // Falls below a caller's lower bound, so a car that is too slow fails there.
    return -1;
  }
};

struct CurveCase {
  const char* name;
  float power_kw, torque_nm, power_rpm, torque_rpm, max_rpm;
};

class TorqueCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(TorqueCurve, MeetsItsFiguresAndStopsAtTheLimiter) {
  const CurveCase& c = GetParam();
  Drivetrain d;
  d.max_power = c.power_kw;
  d.max_torque = c.torque_nm;
  d.power_rpm = c.power_rpm;
  d.torque_rpm = c.torque_rpm;
  d.max_rpm = c.max_rpm;

  EXPECT_NEAR(d.TorqueAt(c.torque_rpm), c.torque_nm, 1e-3f);
  // Power is torque times angular speed: 100 kW at 5500 rpm takes about 174 N·m.
  EXPECT_NEAR(d.TorqueAt(c.power_rpm) * c.power_rpm * kRadPerRpm / 1000.0f, c.power_kw,
              0.01f * c.power_kw);
  float best_power = 0, best_rpm = 0, previous = d.TorqueAt(0);
  for (float rpm = 0; rpm <= c.max_rpm; rpm += 10) {
    const float t = d.TorqueAt(rpm);
    EXPECT_LE(t, c.torque_nm + 1e-3f) << rpm;
    EXPECT_GT(t, 0) << rpm;
    // Ten rpm may change the torque by less than 1 % of its peak, 2 N·m for the hatchback, which
    // rules out a step where parts of the curve meet.
    EXPECT_LT(std::fabs(t - previous), 0.01f * c.torque_nm) << "jump at " << rpm;
    previous = t;
    // Torque times rpm is proportional to power, which is enough to find the peak without
    // converting units.
    if (t * rpm > best_power) best_power = t * rpm, best_rpm = rpm;
  }
  EXPECT_NEAR(best_rpm, c.power_rpm, 150) << "power peaks away from power_rpm";
  // The loop above still wants torque at max_rpm itself; the cut comes just past it.
  EXPECT_EQ(d.TorqueAt(c.max_rpm + 1), 0);
  EXPECT_EQ(d.TorqueAt(-100), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, TorqueCurve,
                         ::testing::Values(CurveCase{"hatchback", 100, 200, 5500, 3500, 6500},
                                           CurveCase{"supercar", 400, 700, 7000, 4500, 8000},
                                           CurveCase{"diesel", 80, 300, 4000, 2000, 4800},
                                           CurveCase{"small", 44, 95, 5600, 3000, 6200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TorqueCurve, PowerTheTorqueCannotGiveIsCappedAtTheTorque) {
  Drivetrain d;
  // 500 kW at 5500 rpm would take about 868 N·m.
  d.max_power = 500;  // far more than 200 N·m gives at 5500 rpm
  for (float rpm = 0; rpm <= d.max_rpm; rpm += 50) EXPECT_LE(d.TorqueAt(rpm), 200.0f + 1e-3f);
  EXPECT_NEAR(d.TorqueAt(d.power_rpm), 200.0f, 1e-3f);
}

struct BadFigure {
  const char* name;
  // A plain function pointer, so the cases can use lambdas as long as they capture nothing.
  void (*spoil)(Drivetrain&);
  const char* named;
};

class DrivetrainFigures : public ::testing::TestWithParam<BadFigure> {};

TEST_P(DrivetrainFigures, AbsurdOnesAreNamedAndReplaced) {
  Drivetrain d;
  GetParam().spoil(d);
  ScopedLogCapture capture;
  EXPECT_FALSE(ValidateDrivetrain(d, "car7"));
  // Asserted, because the next check reads the first captured line and needs one to exist.
  ASSERT_GE(capture.Count(LogLevel::Error, "car7: drivetrain"), 1);
  EXPECT_NE(capture.Lines().front().text.find(GetParam().named), std::string::npos)
      << capture.Lines().front().text;
  // The replaced figures make a working engine and gearbox.
  EXPECT_TRUE(ValidateDrivetrain(d, "car7"));
  // Reverse, neutral and at least one forward gear.
  EXPECT_GE(d.GearCount(), 3);
  EXPECT_GT(d.TorqueAt(d.torque_rpm), 0);
}

// Each case spoils the default figures in one respect, so the first error logged can be matched to
// it. NaN has its own case because it compares false with everything, and a plain test for zero or
// less would let it through.
INSTANTIATE_TEST_SUITE_P(
    Bad, DrivetrainFigures,
    ::testing::Values(
        BadFigure{"NoPower", [](Drivetrain& d) { d.max_power = 0; }, "max_power"},
        BadFigure{"NegativeTorque", [](Drivetrain& d) { d.max_torque = -5; }, "max_torque"},
        BadFigure{"NanTorque", [](Drivetrain& d) { d.max_torque = std::nanf(""); }, "max_torque"},
        BadFigure{"NoGears", [](Drivetrain& d) { d.gear_ratios.clear(); }, "gear_ratios"},
        BadFigure{"OnlyNeutral",
                  [](Drivetrain& d) {
                    // Reverse and neutral alone leave nothing to drive forwards with.
                    d.gear_ratios = {-3, 0};
                  },
                  "gear_ratios"},
        BadFigure{"NegativeForward",
                  [](Drivetrain& d) {
                    d.gear_ratios = {-3, 0, 3, -2};
                  },
                  "gear_ratios"},
        BadFigure{"NoFinalDrive", [](Drivetrain& d) { d.final_drive_ratio = 0; },
                  "final_drive_ratio"},
        BadFigure{"LimiterBelowIdle", [](Drivetrain& d) { d.max_rpm = 500; }, "max_rpm"},
        BadFigure{"PowerBeforeTorque", [](Drivetrain& d) { d.power_rpm = 2000; }, "power_rpm"},
        BadFigure{"ShiftsCrossed",
                  [](Drivetrain& d) {
                    d.shift_up_rpm = 2000;
                    d.shift_down_rpm = 3000;
                  },
                  "shift_down_rpm"},
        BadFigure{"NegativeShiftTime", [](Drivetrain& d) { d.shift_time = -1; }, "shift_time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrivetrainFigures, SensibleOnesPassQuietly) {
  Drivetrain d;
  ScopedLogCapture capture;
  EXPECT_TRUE(ValidateDrivetrain(d, "car1"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST(Engine, IdlesInNeutralAndRevsNoHigherThanTheLimiter) {
  PointCar car;
  // Starts from 0 rpm, so the engine has to climb to idle without throttle.
  car.drivetrain.rpm_ = 0;
  car.Run(3, {});
  EXPECT_NEAR(car.drivetrain.Rpm(), car.drivetrain.idle_rpm, 30);
  EXPECT_TRUE(car.drivetrain.EngineRunning());

  float highest = 0;
  for (int i = 0; i < 150; ++i) {
    car.Step({1.0f, 0, false, -1});
    highest = std::max(highest, car.drivetrain.Rpm());
  }
  EXPECT_GT(highest, 0.97f * car.drivetrain.max_rpm);
  EXPECT_LT(highest, car.drivetrain.max_rpm + 100);
  // Exact, since a car at rest meets no resistance and neutral must pass no force.
  EXPECT_EQ(car.speed, 0) << "neutral drives nothing";
  EXPECT_NEAR(car.drivetrain.Load(), 1.0f, 1e-3f);
}

TEST(Engine, SlowThrottleResponseSpoolsLater) {
  auto time_to_4000 = [](float response) {
    PointCar car;
    car.drivetrain.throttle_response_time = response;
    for (int i = 1; i < 500; ++i) {
      car.Step({1.0f, 0, false, -1});
      if (car.drivetrain.Rpm() > 4000) return i * kDt;
    }
    // A run that does not get there returns 99, far over the bound on the quick engine.
    return 99.0f;
  };
  const float quick = time_to_4000(0.1f), slow = time_to_4000(1.0f);
  EXPECT_LT(quick, 0.6f);
  EXPECT_GT(slow, quick + 0.4f);
}

TEST(Clutch, AutomaticStartsFromRestAndThenHoldsTheEngineToTheWheels) {
  PointCar car;
  car.Run(1, {0, 0, false, 2});  // first gear at idle: no creep
  EXPECT_EQ(car.drivetrain.Gear(), 2);
  EXPECT_LT(car.speed, 0.05f);
  EXPECT_NEAR(car.drivetrain.Rpm(), car.drivetrain.idle_rpm, 60);

  // Keeps the gear fixed, so the ratio read below is the one the wheels were turning through.
  car.drivetrain.automatic = false;
  car.Run(2, {1.0f, 0, false, -1});
  EXPECT_TRUE(car.drivetrain.EngineRunning());
  EXPECT_GT(car.speed, 5.0f);
  const float ratio =
      car.drivetrain.gear_ratios[car.drivetrain.Gear()] * car.drivetrain.final_drive_ratio;
  // At 10 m/s the wheels turn at 31.25 rad/s; through an overall ratio of 10 the engine would turn
  // at about 2984 rpm.
  const float wheel_rpm = car.speed_at_step / 0.32f * ratio / kRadPerRpm;
  EXPECT_NEAR(car.drivetrain.Rpm(), wheel_rpm, 20) << "clutch shut";
  EXPECT_NEAR(car.drivetrain.DrivenSpeed(), car.speed_at_step, 1e-3f);
}

// After a braked stop the wheels may creep backwards a hair; first gear must still take.
TEST(Clutch, ACarCreepingBackAHairAfterAStopPullsAwayInFirstGear) {
  for (float creep : {-1e-6f, -1e-3f, -0.02f}) {
    SCOPED_TRACE(creep);
    PointCar car;
    car.Run(1, {0, 0, false, 2});
    // The wheel hold keeps the car creeping for a while: the clutch must bite meanwhile.
    for (int i = 0; i < 25; ++i) {
      // Set again before each step, because the step itself would move the car out of the creep.
      // The 25 steps hold it for half a second.
      car.speed = creep;
      car.Step({0.75f, 0, false, -1});
    }
    EXPECT_GT(car.last.drive_force, 0.0f);
    car.Run(3, {0.75f, 0, false, -1});
    EXPECT_GT(car.speed, 3.0f);
  }
}

// Rolling back for real (faster than walking pace) the engine cannot be made to turn
// backwards: the clutch passes no drive until the car has come to a stop.
TEST(Clutch, ACarRollingBackwardsGetsNoDriveFromFirstGear) {
  PointCar car;
  car.Run(1, {0, 0, false, 2});
  car.speed = -2.0f;
  // A single step, so the force is judged while the car is still rolling back at close to 2 m/s.
  car.Step({0.75f, 0, false, -1});
  EXPECT_LE(car.last.drive_force, 0.0f);
}

TEST(Clutch, PressedPedalOfAManualClutchPassesNoDrive) {
  PointCar car;
  car.drivetrain.auto_clutch = false;
  car.drivetrain.automatic = false;
  car.Run(2, {1.0f, 1.0f, false, 2});
  EXPECT_EQ(car.speed, 0);
  // With the pedal down the engine revs freely, which shows the throttle was on while the car
  // stood still.
  EXPECT_GT(car.drivetrain.Rpm(), 5000);
  car.Run(2, {0.6f, 0.0f, false, -1});  // dropped: the car lurches off
  EXPECT_GT(car.speed, 2.0f);
}

TEST(Gearbox, AutomaticShiftsUpAtTheShiftRpmWithoutDriveWhileShifting) {
  PointCar car;
  DrivetrainInput input{1.0f, 0, false, 2};
  float peak_rpm = 0;
  int shift_steps = 0, drive_while_shifting = 0;
  for (int i = 0; i < 1500; ++i) {
    car.Step(input);
    input.requested_gear = -1;
    if (car.drivetrain.Shifting()) {
      ++shift_steps;
      if (car.last.drive_force > 1) ++drive_while_shifting;
    } else if (car.drivetrain.Gear() == 2) {
      // Revs count only in first gear and outside a shift, so the peak is the rpm at which the
      // automatic left first.
      peak_rpm = std::max(peak_rpm, car.drivetrain.Rpm());
    }
  }
  // Begins with 2 because the requested gear already shows after the first step, although the
  // change still takes its shift time.
  EXPECT_EQ(car.gears_seen, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_NEAR(peak_rpm, car.drivetrain.shift_up_rpm, 150);
  EXPECT_EQ(drive_while_shifting, 0);
  // Out of neutral and four changes up.
  EXPECT_NEAR(shift_steps * kDt, 5 * car.drivetrain.shift_time, 0.1f);

  // 2000 N on 1200 kg slows the car by more than 1.6 m/s², so 30 s bring it to rest even from 48
  // m/s.
  car.brake = 2000;
  car.Run(30, {0, 0, false, -1});  // slowing down: back through the gears
  EXPECT_EQ(car.speed, 0);
  // The automatic comes to rest in first, not in neutral, ready to pull away again.
  EXPECT_EQ(car.drivetrain.Gear(), 2);
  EXPECT_TRUE(car.drivetrain.EngineRunning());
}

TEST(Gearbox, RequestedGearAlwaysWins) {
  PointCar car;
  car.Launch(4);
  // Shows that the automatic has been shifting by itself before it is overruled.
  ASSERT_GT(car.drivetrain.Gear(), 2);
  const int driving_gear = car.drivetrain.Gear();
  car.Step({1.0f, 0, false, 1});  // neutral while driving, automatic on
  EXPECT_EQ(car.drivetrain.Gear(), 1);
  car.Run(1, {1.0f, 0, false, -1});
  EXPECT_EQ(car.drivetrain.Gear(), 1) << "the automatic does not leave neutral by itself";
  EXPECT_NE(driving_gear, 1);

  PointCar backwards;
  backwards.Run(3, {1.0f, 0, false, 0});
  EXPECT_EQ(backwards.drivetrain.Gear(), 0);
  EXPECT_LT(backwards.speed, -2.0f);
  EXPECT_LT(backwards.drivetrain.DrivenSpeed(), 0);

  PointCar out_of_range;
  out_of_range.Step({0, 0, false, 99});
  // A gear outside the box is ignored, and the car stays in neutral.
  EXPECT_EQ(out_of_range.drivetrain.Gear(), 1);
}

TEST(Gearbox, ManualGearboxStaysInItsGear) {
  PointCar car;
  car.drivetrain.automatic = false;
  car.Launch(6);
  EXPECT_EQ(car.gears_seen, (std::vector<int>{2}));
  EXPECT_LE(car.drivetrain.Rpm(), car.drivetrain.max_rpm + 50);
}

TEST(Stall, EngagedClutchAtStandstillStallsAnEngineThatMayStall) {
  PointCar car;
  car.drivetrain.can_stall = true;
  car.drivetrain.auto_clutch = false;
  car.drivetrain.automatic = false;
  // First gear goes in with the pedal down, so the stall can come only from letting it out.
  car.Run(0.5f, {0, 1.0f, false, 2});
  ASSERT_TRUE(car.drivetrain.EngineRunning());
  car.Run(3, {0, 0.0f, false, -1});  // clutch let out without throttle
  EXPECT_FALSE(car.drivetrain.EngineRunning());
  EXPECT_EQ(car.drivetrain.Rpm(), 0);
  EXPECT_EQ(car.drivetrain.Load(), 0);
  car.Run(1, {1.0f, 1.0f, false, -1});
  EXPECT_FALSE(car.drivetrain.EngineRunning()) << "throttle alone does not start it";

  // One step of the starter is enough. The pedal stays down because first gear is still in.
  car.Step({0, 1.0f, true, -1});
  car.Run(1.5f, {0, 1.0f, false, -1});
  EXPECT_TRUE(car.drivetrain.EngineRunning());
  EXPECT_NEAR(car.drivetrain.Rpm(), car.drivetrain.idle_rpm, 60);
}

TEST(Stall, EngineThatMayNotStallKeepsRunning) {
  // With the manual clutch the engine is joined to standing wheels and must survive even so.
  for (bool auto_clutch : {false, true}) {
    PointCar car;
    car.drivetrain.auto_clutch = auto_clutch;
    car.drivetrain.automatic = false;
    car.Run(0.5f, {0, 1.0f, false, 2});
    car.Run(3, {0, 0.0f, false, -1});
    EXPECT_TRUE(car.drivetrain.EngineRunning()) << auto_clutch;
    EXPECT_GT(car.drivetrain.Rpm(), car.drivetrain.stall_rpm) << auto_clutch;
  }
}

TEST(WheelSpin, DriveBeyondTheGripSpinsTheWheelsUnlessTractionControlCuts) {
  for (bool tcs : {false, true}) {
    PointCar car;
    // On 1200 kg this allows at most 2.5 m/s², less than full throttle in first gear asks for.
    car.traction = 3000;  // a wet road
    car.tcs = tcs;
    bool spun = false;
    float most_force = 0;
    DrivetrainInput input{1.0f, 0, false, 2};
    for (int i = 0; i < 100; ++i) {
      car.Step(input);
      input.requested_gear = -1;
      spun = spun || car.last.spinning;
      most_force = std::max(most_force, car.last.drive_force);
    }
    // The road takes no more than its grip with or without traction control; the 1 N is for
    // rounding.
    EXPECT_LE(most_force, car.traction + 1) << tcs;
    EXPECT_EQ(spun, !tcs);
    if (tcs) {
      EXPECT_NEAR(car.drivetrain.DrivenSpeed(), car.speed_at_step, 1e-3f);
    } else {
      EXPECT_GT(car.drivetrain.DrivenSpeed(), car.speed + 1.0f);
      EXPECT_GT(car.last.slip, 0.1f);
    }
  }
}

TEST(WheelSpin, WheelsInTheAirRevTheEngineAndGripAgainOnLanding) {
  PointCar car;
  car.Launch(3);
  // No traction stands for wheels off the ground: the engine speeds them up and nothing reaches
  // the car.
  car.traction = 0;
  car.Run(0.5f, {1.0f, 0, false, -1});
  EXPECT_TRUE(car.last.spinning);
  EXPECT_GT(car.drivetrain.DrivenSpeed(), car.speed + 2);
  car.traction = 1e9f;
  // Lighter throttle lets the wheels fall back to the speed of the road.
  car.Run(1, {0.3f, 0, false, -1});
  EXPECT_FALSE(car.last.spinning);
}

TEST(PointCarFigures, HatchbackAcceleratesLikeOne) {
  PointCar car;
  const float t = car.TimeTo(100, 30);
  EXPECT_GT(t, 7.0f);
  EXPECT_LT(t, 12.0f);
}

}  // namespace
}  // namespace engine
