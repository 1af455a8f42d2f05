// The driver's dashboard steps on a running lesson drive: the panels the start-up shows
// by drive kind, the rev needle, the manual gearbox's gear label, the stall, the engine
// button at walking pace and the colour of the points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/controls/parking_sensor.h"
#include "hud_parts.h"
#include "lesson_drive_fixture.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace {

using hud_parts::Panel;
using hud_parts::Shown;
using lesson_drive::kFrame;

// Drives the dashboard the way a player's session would: each test starts a full drive with
// Start(), then works the pedals, writes vehicle fields or calls MainGameplay, runs frames and
// reads the widgets. SetUp swaps in a Gameplay scene whose MainGameplay already has its panels,
// labels and needle attached. The scene builder assigns main again on each load, so widgets are
// reached through main after Start(). Settings such as the route, gearbox and hour are set before
// Start(), and the tests that depend on a derived mode assert it before going on.
class FrameSteps : public lesson_drive::LessonDrive {
 protected:
  void SetUp() override {
    // Must come first: the base registers the route levels and a plain "Gameplay" scene of its
    // own, and the registration below has to be the later one.
    LessonDrive::SetUp();
    // The fixture's scene, with the HUD parts the start-up itself reads.
    world.RegisterScene("Gameplay", [this](engine::World& w, engine::Scene&) {
      w.CreateObject("Sky").AddComponent<engine::WeatherSky>();
      w.CreateObject("Popup").AddComponent<Popup>();
      engine::GameObject& ground = w.CreateObject("road");
      ground.SetLayer(lesson_drive::kRoadLayer);
      // The box is 1 m high and centred at y = -0.5, which puts the driving surface at y = 0.
      ground.AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
      ground.transform().SetPosition({0, -0.5f, 0});
      main = w.CreateObject("Main").AddComponent<MainGameplay>();
      // Panel leaves its body inactive, so a body found active after Start was switched on by the
      // drive.
      main->Panel_Exam = Panel(w, "Panel_Exam");
      main->btn_multiplayer = &w.CreateObject("btn_multiplayer");
      main->val_level = w.CreateObject("val_level").AddComponent<engine::Label>();
      main->val_gear = w.CreateObject("val_gear").AddComponent<engine::Label>();
      main->val_xp = w.CreateObject("val_xp").AddComponent<engine::Label>();
      main->btn_engine = &w.CreateObject("btn_engine");
      main->rpm_needle = &w.CreateObject("rpm_needle").transform();
      main->interior_light = w.CreateObject("interior_light").AddComponent<engine::Light>();
    });
  }
  // Looked up through main on each call, so it follows the current drive even after a second
  // Start().
  engine::Drivetrain& drivetrain() { return main->vController->drivetrain; }
};

TEST_F(FrameSteps, StartUpShowsTheExamPanelOnTheExamOnlyAndNeverTheMultiplayerButton) {
  Level::SetLevel(6);
  for (int route : {2, 4}) {
    SCOPED_TRACE(route);
    Level::route = route;
    ASSERT_NO_FATAL_FAILURE(Start());
    // The fixture marks the route as an exam for route 4 only, so route 2 is the ordinary lesson
    // here.
    EXPECT_EQ(Shown(main->Panel_Exam), route == 4);
    EXPECT_FALSE(main->btn_multiplayer->ActiveSelf());
    EXPECT_EQ(main->val_level->text, "6");
  }
}

TEST_F(FrameSteps, TheCockpitLampDimsAtNightAndLooksAheadTiltedDown) {
  struct Case {
    float hour;
    float intensity;
  };
  for (const Case c : {Case{22, 0.4f}, Case{12, 1.0f}}) {
    SCOPED_TRACE(c.hour);
    night_hour = c.hour;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FLOAT_EQ(main->interior_light->intensity, c.intensity);
    // Flattened to the ground plane so that a slight pitch of the settled car does not enter the
    // comparison.
    engine::Vec3 ahead = car->transform().Forward();
    ahead.y = 0;
    const engine::Vec3 beam = main->interior_light->transform().Forward();
    EXPECT_NEAR(beam.y, -0.5f, 1e-3f);  // sin 30 degrees down
    // A beam 30 degrees down and straight ahead gives cos 30 = 0.866 here, so the bound leaves
    // only a few degrees of sideways error.
    EXPECT_GT(engine::Dot(beam, ahead.Normalized()), 0.86f);
  }
}

TEST_F(FrameSteps, AManualGearboxLabelsReverseNeutralAndTheGearNumber) {
  Level::SetGear(1);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(main->transmission_mode, 1);
  struct Case {
    int gear;
    const char* label;
  };
  // Gear indices are one above the number shown: 0 is reverse, 1 neutral, and from 2 on the label
  // is the index minus one, so 6 reads "5".
  const Case cases[] = {{0, "R"}, {1, "N"}, {2, "1"}, {3, "2"}, {6, "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gear);
    main->vController->gear_to_change = c.gear;
    // A gear request is the target index together with a cleared changed_gear; the second that
    // follows gives the gearbox time to engage it.
    main->vController->changed_gear = false;
    Run(1.0f);
    ASSERT_EQ(drivetrain().Gear(), c.gear);
    EXPECT_EQ(main->val_gear->text, c.label);
  }
}

TEST_F(FrameSteps, AnAutomaticGearboxLeavesTheGearLabelAlone) {
  Level::SetGear(0);
  ASSERT_NO_FATAL_FAILURE(Start());
  // The test writes this text itself, so finding it again shows that no frame touched the label.
  // Gear 0, reached below, would read "R" with a manual gearbox.
  main->val_gear->text = "D";
  main->AutoGearSwitch(-1);
  Run(1.0f);
  ASSERT_EQ(drivetrain().Gear(), 0);
  EXPECT_EQ(main->val_gear->text, "D");
}

TEST_F(FrameSteps, TheRevNeedleFollowsTheEngineAndRestsWithItOff) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Run(3.0f);
  const float rpm = drivetrain().Rpm();
  ASSERT_GT(rpm, 100);
  // The dial turns -230 degrees over 9350 rpm, so 935 rpm gives -23. The product is taken in float
  // first, so the integers never divide to 0. One degree of tolerance is about 40 rpm of needle
  // lag.
  EXPECT_NEAR(main->rpm_needle_angle, rpm * 230 / -9350, 1.0f);
  EXPECT_LT(main->rpm_needle_angle, 0);
  // Brings the angle into the signed range of rpm_needle_angle: 337 becomes -23.
  auto needle_z = [&] {
    const float z = main->rpm_needle->LocalEulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  EXPECT_NEAR(needle_z(), main->rpm_needle_angle, 0.01f);
  main->StartStopEngine(false);
  Run(3.0f);
  EXPECT_NEAR(main->rpm_needle_angle, 0, 0.1f);
  EXPECT_NEAR(needle_z(), 0, 0.1f);
}

TEST_F(FrameSteps, AStallInRealisticModeStopsTheEngineAndReturnsTheShifterToNeutral) {
  Level::SetDrivingMode(3);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(main->transmission_mode, 2);
  ASSERT_TRUE(drivetrain().can_stall);
  // First gear with the clutch let out against the brakes.
  VehicleController* vc = main->vController;
  vc->brakeValue = 1;
  vc->clutch = 0;
  vc->gear_to_change = 2;
  vc->changed_gear = false;
  // Ends as soon as the engine dies; 250 frames is only the cap, and the check after the loop
  // tells the two endings apart.
  for (int i = 0; i < 250 && main->engine_on; ++i) world.Tick(kFrame);
  EXPECT_FALSE(main->engine_on);
  // Index 1 is neutral, so the restart below does not begin with first gear still engaged.
  EXPECT_EQ(vc->gear_to_change, 1);

  // A restart cranks up from a standstill: the low rpm of the first 2 s after an
  // ignition is the start, not a stall.
  ASSERT_LT(drivetrain().Rpm(), 100);
  main->StartStopEngine(true);
  // Both flags are needed: stayed_on proves little unless the rpm was seen below the stall level
  // of 100 during these frames.
  bool saw_low_rpm = false, stayed_on = true;
  for (int i = 0; i < 50; ++i) {
    world.Tick(kFrame);
    saw_low_rpm = saw_low_rpm || drivetrain().Rpm() < 100;
    stayed_on = stayed_on && main->engine_on;
  }
  EXPECT_TRUE(saw_low_rpm);
  EXPECT_TRUE(stayed_on);
}

TEST_F(FrameSteps, TheEngineButtonShowsOnlyAtWalkingPace) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(main->btn_engine->ActiveSelf());
  // Fastened before the press, which would otherwise be charged as a seatbelt fault.
  main->Seatbelt();
  main->AcceleratorPressed();
  for (int i = 0; i < 250 && main->vController->vehicleSpeed_Km < 10; ++i) world.Tick(kFrame);
  ASSERT_GE(main->vController->vehicleSpeed_Km, 10);
  EXPECT_FALSE(main->btn_engine->ActiveSelf());
  main->AcceleratorReleased();
  main->vController->brakeValue = 1;
  for (int i = 0; i < 400 && main->vController->vehicleSpeed_Km > 2; ++i) world.Tick(kFrame);
  // One more frame, so that the button's update has seen the speed at which the loop ended.
  world.RunFrames(1, kFrame);
  EXPECT_TRUE(main->btn_engine->ActiveSelf());
}

TEST_F(FrameSteps, ParkingSensorsBeepByTheNearestObstacleAndFallSilentWhenOff) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Addresses of main's own fields, so the loop below fills in the sources that MainGameplay
  // plays.
  engine::AudioSource** slots[] = {&main->sound_parking_sensor_B_1, &main->sound_parking_sensor_B_2,
                                   &main->sound_parking_sensor_B_3,
                                   &main->sound_parking_sensor_B_4};
  for (engine::AudioSource** slot : slots) {
    *slot = world.CreateObject("beep").AddComponent<engine::AudioSource>();
    (*slot)->loop = true;
  }
  // One digit per slot in the order above: "0010" means that only sound_parking_sensor_B_3 is
  // playing.
  auto playing = [&] {
    std::string p;
    for (engine::AudioSource** slot : slots) p += (*slot)->IsPlaying() ? '1' : '0';
    return p;
  };
  ParkingSensor* back = car->parking_sensors[1];
  ASSERT_TRUE(back && back->back_sensor);
  // A wall 0.3 m behind the back bar, on a building layer (the sensors ignore the
  // default layer and the car's own).
  engine::GameObject& wall = world.CreateObject("wall");
  wall.SetLayer(4);
  const engine::Transform& bar = back->transform();
  // The wall is 0.2 m thick, so a centre 0.4 m from the bar puts its near face at 0.3 m.
  wall.transform().SetPosition(bar.Position() + bar.Forward() * 0.4f);
  wall.transform().SetRotation(bar.Rotation());
  wall.AddComponent<engine::BoxCollider>()->size = {6, 3, 0.2f};
  world.RunFrames(2, kFrame);
  EXPECT_EQ(playing(), "0000");  // the sensors are off
  car->SwitchParkingSensors();
  Run(0.5f);
  EXPECT_EQ(playing(), "0010");
  car->SwitchParkingSensors();
  // No frame runs in between: switching off has to silence the beep by itself.
  EXPECT_EQ(playing(), "0000");
  // While off, a beep started anyhow is stopped by the next frame.
  main->PlayParkingSoundBack(2);
  world.RunFrames(1, kFrame);
  EXPECT_EQ(playing(), "0000");
}

TEST_F(FrameSteps, NegativePointsShowInRedPositiveInWhiteAndZeroKeepsTheColour) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    int points;
    bool red;
  };
  // The order matters, because each zero expects the colour left by the case before it: red after
  // -10, white after 5.
  const Case cases[] = {{-10, true}, {0, true}, {5, false}, {0, false}, {-1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    main->xp_points = c.points;
    world.RunFrames(1, kFrame);
    EXPECT_EQ(main->val_xp->text, std::to_string(c.points));
    const engine::Color col = main->val_xp->color;
    EXPECT_EQ(col.g < 0.5f && col.r > 0.9f, c.red);
    EXPECT_EQ(col.r == 1 && col.g == 1 && col.b == 1, !c.red);
  }
}

}  // namespace
