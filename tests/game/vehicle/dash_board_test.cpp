// The cockpit gauges: needles from the engine speed and the vehicle's speed,
// resting with the engine off, and the digital readout.
#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicle/dash_board.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

// The dynamics with the numbers the test sets: the package's own updates are
// kept out.
class GaugeTestCar : public engine::CarController {
public:
  void GetInput(float &, float &, float &, float &, float &, bool &,
                int &) override {}
  void OnCreate() override {}
  void OnStart() override {}
  void OnUpdate() override {}
  void OnFixedUpdate() override {}
  void OnEnable() override {}
  void OnDisable() override {}
};

// The vehicle only as the holder of the gameplay driver; its own callbacks are
// kept out.
class GaugeTestVehicle : public Vehicle {
public:
  void OnCreate() override {}
  void OnStart() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
};

// Fixture: the cockpit hangs below the car and the needles and digits below the cockpit, so the
// dashboard has to look up the hierarchy for its dynamics. Nothing ticks during SetUp, so a test
// can still change any value before the dashboard's first frame.
class DashBoardTest : public ::testing::Test {
protected:
  static constexpr float kFrame = 0.1f;
  engine::World world;
  TrackHost *host = nullptr;
  GaugeTestCar *car = nullptr;
  DashBoard *dash = nullptr;
  engine::Transform *tacho = nullptr;
  engine::Transform *speedo = nullptr;
  engine::TextMesh *digits = nullptr;

  void SetUp() override {
    host = world.CreateObject("Main").AddComponent<TrackHost>();
    engine::GameObject &body = world.CreateObject("car");
    car = body.AddComponent<GaugeTestCar>();
    engine::GameObject &cockpit =
        world.CreateObject("cockpit", &body.transform());
    tacho =
        &world.CreateObject("tacho_needle", &cockpit.transform()).transform();
    speedo =
        &world.CreateObject("speedo_needle", &cockpit.transform()).transform();
    // Tilted on the other two axes, so a test can tell that turning the needle about z leaves x
    // and y alone.
    tacho->SetLocalEulerAngles({15, 5, 0});
    digits = world.CreateObject("digits", &cockpit.transform())
                 .AddComponent<engine::TextMesh>();
    dash = cockpit.AddComponent<DashBoard>();
    // The two rest angles differ from each other and from zero, so a needle at rest can be told
    // from one that was never moved.
    dash->tachoMeterNeedleAngle = 20;
    dash->speedoMeterNeedleAngle = 30;
    dash->RPMFactor = 0.9f; // 90 degrees at 1000 rpm
    // Half a degree for each km/h: 36 km/h puts the needle at 30 + 18 = 48 degrees.
    dash->speedoMeterFactor = 0.5f;
    dash->tachoMeterNeedleOnBoard = tacho;
    dash->speedoMeterNeedleOnBoard = speedo;
    dash->digitalSpeedo = digits;
    dash->main = host;
    car->drivetrain.rpm_ = 1000;
  }
  static float Z(const engine::Transform *t) { return t->LocalEulerAngles().z; }
};

// At 3000 rpm a live needle would stand at 20 + 270 = 290 degrees, so reading 20 shows that the
// engine switch overrides the engine speed.
TEST_F(DashBoardTest, EngineOffTheGaugesRest) {
  host->engine_on = false;
  car->drivetrain.rpm_ = 3000;
  world.RunFrames(5, kFrame);
  EXPECT_NEAR(Z(tacho), 20, 1e-3);
  EXPECT_NEAR(Z(speedo), 30, 1e-3);
  EXPECT_EQ(digits->text, "0");
  EXPECT_EQ(dash->car_controller, car) << "found on the parent object";
}

// A single frame takes the needle from rest to 20 + 90 = 110 degrees: with the engine running it
// is set directly, not eased.
TEST_F(DashBoardTest,
       RunningTheNeedleShowsTheEngineSpeedAndKeepsItsOtherAngles) {
  world.Tick(kFrame);
  EXPECT_NEAR(Z(tacho), 110, 1e-3);
  const engine::Vec3 e = tacho->LocalEulerAngles();
  EXPECT_NEAR(e.x, 15, 1e-3);
  EXPECT_NEAR(e.y, 5, 1e-3);
}

TEST_F(DashBoardTest,
       SwitchedOffTheTachometerFallsBackTowardsRestWithTheFrameTime) {
  world.Tick(kFrame);
  host->engine_on = false;
  world.Tick(kFrame); // moves a fifth of the way: factor frame time x 2
  EXPECT_NEAR(dash->TachoAngle(), 110 + (20 - 110) * 0.2f, 1e-3);
  // Each frame closes a fifth of what is left, so the first one goes from 110 to 92 and the gap
  // then shrinks by 0.8 a frame. After 60 more it is far below the tolerance.
  world.RunFrames(60, kFrame);
  EXPECT_NEAR(Z(tacho), 20, 0.01);
}

struct SpeedCase {
  const char *name;
  // 0 reads the rigid body's speed, 1 the driven wheels' speed.
  int type;
  float body;   // m/s along the body's forward axis
  float driven; // m/s, the driven wheels' speed
  float shown;  // km/h
  const char *text;
};

class SpeedSource : public DashBoardTest,
                    public ::testing::WithParamInterface<SpeedCase> {};

// Both speeds are set in every case, so reading the wrong source shows up wherever the two differ.
// The fixture's car has no rigid body, so it is added here before the only frame.
TEST_P(SpeedSource, TheSpeedometerReadsTheChosenSpeed) {
  const SpeedCase &c = GetParam();
  dash->speedoMeterType = c.type;
  auto *body = car->game_object().AddComponent<engine::RigidBody>();
  body->SetVelocity(car->transform().Forward() * c.body);
  car->drivetrain.driven_speed_ = c.driven;
  world.Tick(kFrame);
  EXPECT_NEAR(dash->DisplayedSpeed(), c.shown, 1e-3);
  EXPECT_NEAR(Z(speedo), 30 + c.shown * 0.5f, 1e-3);
  EXPECT_EQ(digits->text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Gauges, SpeedSource,
    ::testing::Values(
        SpeedCase{"Body", 0, 10, 12.5f, 36, "36"},
        SpeedCase{"BodyBackwards", 0, -10, 0, 36, "36"},
        SpeedCase{"StandingBodyIgnoresSpinningWheels", 0, 0, 12.5f, 0, "0"},
        SpeedCase{"DrivenWheels", 1, 0, 12.5f, 45, "45"},
        SpeedCase{"DrivenWheelsBackwards", 1, 0, -12.5f, 45, "45"},
        SpeedCase{"TruncatedReadout", 1, 0, 10.9f, 39.24f, "39"}),
    [](const auto &param_info) { return std::string(param_info.param.name); });

// The limit is written back to the public field, and with a factor of zero the needle stays at its
// rest angle of 20 at any engine speed.
TEST_F(DashBoardTest, ANegativeRpmFactorIsRaisedToZero) {
  dash->RPMFactor = -2;
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(dash->RPMFactor, 0);
  EXPECT_NEAR(Z(tacho), 20, 1e-3);
}

// The first frame gives good readings to hold on to. In the second, 20 m/s would show as 72 km/h,
// so the unchanged speedometer and digits prove that the bad engine speed holds back the whole
// update, not just the tachometer.
TEST_F(DashBoardTest, AnEngineSpeedThatIsNotANumberLeavesTheGaugesAsTheyWere) {
  world.Tick(kFrame);
  car->drivetrain.rpm_ = std::nanf("");
  car->drivetrain.driven_speed_ = 20;
  dash->speedoMeterType = 1;
  world.Tick(kFrame);
  EXPECT_NEAR(Z(tacho), 110, 1e-3);
  EXPECT_NEAR(Z(speedo), 30, 1e-3);
  EXPECT_EQ(digits->text, "0");
}

TEST_F(DashBoardTest, WithoutADriverTheDrivetrainSaysWhetherTheEngineRuns) {
  dash->main = nullptr;
  car->drivetrain.running_ = false;
  world.RunFrames(3, kFrame);
  EXPECT_NEAR(Z(tacho), 20, 1e-3);
  car->drivetrain.running_ = true;
  world.Tick(kFrame);
  EXPECT_NEAR(Z(tacho), 110, 1e-3);
}

// The dashboard fills its own empty driver field from the vehicle on the car, and from then on
// that driver's engine switch takes precedence over the drivetrain.
TEST_F(DashBoardTest, TheDriverIsTakenFromTheVehicleItBelongsTo) {
  dash->main = nullptr;
  auto *vehicle = car->game_object().AddComponent<GaugeTestVehicle>();
  vehicle->main = host;
  host->engine_on = false;
  world.RunFrames(3, kFrame);
  EXPECT_EQ(dash->main, host);
  EXPECT_NEAR(Z(tacho), 20, 1e-3)
      << "the driver's engine is off, though the drivetrain runs";
}

// The panel has no parent and so no dynamics to find. Three frames with one error show that the
// report isn't repeated, and the needle staying at 0 instead of 40 shows that not even the rest
// angle is applied.
TEST(DashBoard, WithoutVehicleDynamicsItReportsOnceAndMovesNothing) {
  engine::World world;
  engine::GameObject &panel = world.CreateObject("loose_panel");
  auto *needle = &world.CreateObject("needle", &panel.transform()).transform();
  auto *dash = panel.AddComponent<DashBoard>();
  dash->tachoMeterNeedleOnBoard = needle;
  dash->tachoMeterNeedleAngle = 40;
  engine::ScopedLogCapture capture;
  world.RunFrames(3, 0.1f);
  EXPECT_EQ(
      capture.Count(engine::LogLevel::Error, "DashBoard on 'loose_panel'"), 1);
  EXPECT_NEAR(needle->LocalEulerAngles().z, 0, 1e-3);
}

} // namespace
