// The roadside speed sign: digits and colour for a near vehicle, nothing beyond
// its range.
#include <gtest/gtest.h>

#include <string>

#include "game/vehicle/indicator_viteza.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

using engine::Color;

// The player's vehicle as the sign sees it: a position and the controller's
// speeds. The vehicle's and the package's own callbacks are kept out of this
// test.
class SignTestVehicle : public Vehicle {
public:
  // With these callbacks emptied, a tick runs none of the vehicle's own logic, so the bare object
  // needs no body, wheels or lamps.
  void OnCreate() override {}
  void OnStart() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
};

// The emptied callbacks keep the controller from working out speeds during a tick. What Pass
// writes into vehicleSpeed and vehicleSpeed_Km is therefore what the sign reads.
class SignTestController : public VehicleController {
public:
  void OnCreate() override {}
  void OnStart() override {}
  void OnUpdate() override {}
  void OnFixedUpdate() override {}
  void OnEnable() override {}
  void OnDisable() override {}
};

// Wires a sign, its digits and a player vehicle into one world. The sign gets only its text and
// material here and has to find the driver itself, through the object named Main.
class IndicatorVitezaTest : public ::testing::Test {
protected:
  engine::World world;
  TrackHost *host = nullptr;
  SignTestVehicle *vehicle = nullptr;
  SignTestController *controller = nullptr;
  IndicatorViteza *sign = nullptr;
  engine::TextMesh *digits = nullptr;
  // The test keeps this handle as well as giving the material to the sign, so a colour change can
  // be read both from the text and from the material.
  engine::MaterialRef digits_mat = std::make_shared<engine::Material>();

  void SetUp() override {
    host = world.CreateObject("Main").AddComponent<TrackHost>();
    engine::GameObject &car = world.CreateObject("player");
    controller = car.AddComponent<SignTestController>();
    vehicle = car.AddComponent<SignTestVehicle>();
    vehicle->vehicleController = controller;
    host->player = vehicle;

    engine::GameObject &post = world.CreateObject("speed_sign");
    // The post stands away from the origin, so a distance measured from the world's origin instead
    // of from the sign would give wrong results in the range cases.
    post.transform().SetPosition({100, 0, 100});
    digits = world.CreateObject("digits", &post.transform())
                 .AddComponent<engine::TextMesh>();
    // The placeholder and the white set below are values the sign does not write for the speeds
    // used here. Finding them unchanged after a frame shows that the sign left the display alone.
    digits->text = "--";
    digits_mat->color = Color::White();
    sign = post.AddComponent<IndicatorViteza>();
    sign->text_mesh = digits;
    sign->text_mat = digits_mat;
  }
  // Puts the vehicle `metres` from the sign, driving at these speeds, and runs
  // a frame.
  void Pass(float metres, float shown, float km) {
    // The offset runs along x alone, so the distance to the sign at x = 100 is exactly `metres`:
    // 49.9 puts the vehicle at x = 149.9.
    vehicle->transform().SetPosition({100 + metres, 0, 100});
    controller->vehicleSpeed = shown;
    controller->vehicleSpeed_Km = km;
    world.Tick(0.02f);
  }
};

TEST_F(IndicatorVitezaTest, FindsTheDriverOnTheObjectNamedMain) {
  world.Tick(0.02f);
  EXPECT_EQ(sign->main, host);
}

struct SignCase {
  const char *name;
  float metres;
  // Kept apart from `km` because the digits come from this value while the colour is decided by
  // the km/h one.
  float shown; // display unit
  float km;
  std::string text;
  Color color;
};

class SignReadings : public IndicatorVitezaTest,
                     public ::testing::WithParamInterface<SignCase> {};

TEST_P(SignReadings, ShowsTheNearVehiclesSpeed) {
  const SignCase &c = GetParam();
  Pass(c.metres, c.shown, c.km);
  EXPECT_EQ(digits->text, c.text);
  EXPECT_EQ(digits->color, c.color);
  EXPECT_EQ(digits_mat->color, c.color);
}

INSTANTIATE_TEST_SUITE_P(
    Signs, SignReadings,
    ::testing::Values(
        SignCase{"WithinTheLimitGreen", 10, 53, 53, "53", Color::Green()},
        SignCase{"OverTheMarginRed", 10, 56, 56, "56", Color::Red()},
        SignCase{"AtTheMarginStillGreen", 10, 55, 55, "55", Color::Green()},
        SignCase{"DigitsTruncated", 10, 53.9f, 53.9f, "53", Color::Green()},
        SignCase{"DigitsInTheDisplayUnitColourByKmh", 10, 35, 56.3f, "35",
                 Color::Red()},
        SignCase{"JustInsideTheRange", 49.9f, 56, 56, "56", Color::Red()},
        SignCase{"AtTheRangeNothing", 50, 56, 56, "--", Color::White()},
        SignCase{"BeyondTheRangeNothing", 80, 56, 56, "--", Color::White()}),
    [](const auto &param_info) { return std::string(param_info.param.name); });

TEST_F(IndicatorVitezaTest, LeavingTheRangeKeepsTheLastReading) {
  Pass(10, 53, 53);
  // At 60 m the sign is out of range, so the new speed of 90 must neither replace the 53 nor turn
  // it red. The sign does not clear itself when the vehicle leaves.
  Pass(60, 90, 90);
  EXPECT_EQ(digits->text, "53");
  EXPECT_EQ(digits->color, Color::Green());
}

TEST_F(IndicatorVitezaTest, TheLimitIsTheSignsOwn) {
  // The limit sets both the colour and the range. At 29 m a speed of 36 is shown in red, while at
  // 31 m the later 20 is ignored and the 36 stays.
  sign->allowed_speed = 30;
  Pass(29, 36, 36);
  EXPECT_EQ(digits->text, "36");
  EXPECT_EQ(digits->color, Color::Red());
  Pass(31, 20, 20);
  EXPECT_EQ(digits->text, "36") << "30 m is the range of a 30 sign";
}

TEST_F(IndicatorVitezaTest, NoVehicleYetShowsNothing) {
  // Two incomplete states are run in turn: a driver with no player, then a player with no
  // controller. Each gets a frame, and neither may crash or write digits.
  host->player = nullptr;
  world.Tick(0.02f);
  vehicle->vehicleController = nullptr;
  host->player = vehicle;
  // Pass writes the speeds through the fixture's own controller pointer, so it still works
  // although the vehicle's link to the controller is null.
  Pass(10, 53, 53);
  EXPECT_EQ(digits->text, "--");
}

TEST(IndicatorViteza, WithoutAGameplayDriverItWarnsAndStaysDark) {
  engine::World world;
  auto *digits = world.CreateObject("digits").AddComponent<engine::TextMesh>();
  auto *sign = world.CreateObject("speed_sign").AddComponent<IndicatorViteza>();
  sign->text_mesh = digits;
  engine::ScopedLogCapture capture;
  // Three frames against one expected warning show that the missing driver is reported once and
  // not again on every frame.
  world.RunFrames(3, 0.02f);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning,
                          "IndicatorViteza on 'speed_sign'"),
            1);
  EXPECT_EQ(sign->main, nullptr);
  EXPECT_EQ(digits->text, "");
}

} // namespace
