// The continuous touch controls on a running lesson drive: the on-screen wheel turned by
// one finger and springing back, its angle (less at speed) as the steering; the slider
// pedals read as 1 − value and springing back to rest; the H-shifter's slots as gears,
// with the clutch and the engine deciding; and the sensitivity slider's stored range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/controls/h_shifter.h"
#include "game/controls/slider_pedal.h"
#include "game/controls/slider_sensitivity.h"
#include "game/controls/ui_steering_wheel.h"
#include "game/gameplay/lesson_drive_fixture.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

using engine::Vec2;
using lesson_drive::kFrame;

// --- the finger angle and the steering by speed ---

TEST(FingerAngle, IsTheUnsignedAngleFromScreenUp) {
  const struct {
    Vec2 finger;
    float degrees;
  } cases[] = {{{0, 10}, 0},   {{10, 0}, 90},     {{-10, 0}, 90}, {{0, -10}, 180},
               {{10, 10}, 45}, {{-10, -10}, 135}, {{0, 0}, 0}};  // the centre itself: 0
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.finger.x) + "," + std::to_string(c.finger.y));
    EXPECT_NEAR(UISteeringWheel::FingerAngle({0, 0}, c.finger), c.degrees, 1e-3f);
  }
  EXPECT_NEAR(UISteeringWheel::FingerAngle({100, 100}, {110, 100}), 90, 1e-3f);
}

TEST(WheelSteering, IsTheAngleOverTheMaximumLessAtSpeed) {
  const struct {
    float angle, speed, steer;
  } cases[] = {{250, 10, 0.5f},  {250, 24.9f, 0.5f}, {250, 25, 0.45f},
               {250, 30, 0.45f}, {250, 50, 0.4f},    {-250, 79, -0.4f},
               {250, 80, 0.35f}, {500, 200, 0.7f},   {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " at " + std::to_string(c.speed));
    float steer = 99;
    ASSERT_TRUE(UISteeringWheel::SteerFor(c.angle, 500, c.speed, steer));
    EXPECT_NEAR(steer, c.steer, 1e-5f);
  }
  float steer = 99;
  EXPECT_FALSE(UISteeringWheel::SteerFor(250, 500, -1, steer)) << "a negative speed writes nothing";
  EXPECT_EQ(steer, 99);
}

class TouchDrive : public lesson_drive::LessonDrive {
 protected:
  void TearDown() override {
    world.Input().touches.clear();
    LessonDrive::TearDown();
  }
  // A HUD rectangle of `size` centred at `center` on the screen.
  engine::GameObject& Box(const std::string& name, Vec2 center, Vec2 size) {
    engine::GameObject& o = world.CreateObject(name);
    o.AddComponent<engine::RectTransform>()->SetAnchoredSize({0, 0}, size, center);
    return o;
  }
  VehicleController& vc() { return *main->vController; }
};

// --- the on-screen wheel ---

class WheelDrive : public TouchDrive {
 protected:
  static constexpr Vec2 kCenter{200, 200};
  UISteeringWheel* wheel = nullptr;

  void StartWheel() {
    Level::SetDrivingMode(2);  // no tilt steering to write over the wheel's
    Start();
    engine::GameObject& o = Box("steering_wheel", kCenter, {200, 200});
    o.AddComponent<engine::Sprite>();
    o.AddComponent<engine::Button>();
    wheel = o.AddComponent<UISteeringWheel>();
    wheel->main = main;
    world.Tick(kFrame);
  }
  // The finger `id` at `degrees` clockwise from the top, 90 pixels out.
  static Vec2 Around(float degrees) {
    const float r = degrees * engine::kDegToRad;
    return {kCenter.x + 90 * std::sin(r), kCenter.y + 90 * std::cos(r)};
  }
  void Down(int id, Vec2 at) { ASSERT_TRUE(world.Ui().PointerDown(id, at.x, at.y)); }
  void Move(int id, Vec2 at) {
    world.Ui().PointerMove(id, at.x, at.y);
    world.Tick(kFrame);
  }
  // Turns the finger clockwise from `from` degrees, `steps` times by `step` degrees.
  void TurnClockwise(int id, float from, int steps, float step = 80) {
    for (int i = 1; i <= steps; ++i) Move(id, Around(from + step * static_cast<float>(i)));
  }
};

TEST_F(WheelDrive, AFingerTurningClockwiseTurnsTheWheelRightAndSteers) {
  StartWheel();
  Down(1, Around(5));
  TurnClockwise(1, 5, 1);
  EXPECT_NEAR(wheel->wheelAngle, 80, 0.01f);
  EXPECT_NEAR(vc().steer, 80.0f / 500, 1e-4f) << "standing: the angle over the maximum";
  EXPECT_NEAR(wheel->transform().LocalEulerAngles().z, 360 - 80, 0.05f) << "the picture turns";
  // Back anticlockwise past the start: left.
  Move(1, Around(5));
  Move(1, Around(-5));
  Move(1, Around(-85));
  EXPECT_NEAR(wheel->wheelAngle, -80, 0.01f);
  EXPECT_NEAR(vc().steer, -80.0f / 500, 1e-4f);
}

TEST_F(WheelDrive, TwoFullTurnsStopAtTheMaximum) {
  StartWheel();
  Down(1, Around(5));
  TurnClockwise(1, 5, 72, 10);  // 720 degrees
  EXPECT_FLOAT_EQ(wheel->wheelAngle, 500);
  EXPECT_FLOAT_EQ(vc().steer, 1);
}

TEST_F(WheelDrive, LetGoItSpringsBackTenDegreesAFrame) {
  StartWheel();
  wheel->wheelAngle = 35;
  const float expected[] = {25, 15, 5, 0};
  for (float angle : expected) {
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, angle);
  }
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(vc().steer, 0) << "centred, it steers straight";

  // A real release: the finger lifts and the wheel returns.
  Down(1, Around(5));
  TurnClockwise(1, 5, 1);
  ASSERT_TRUE(world.Ui().PointerUp(1, Around(85).x, Around(85).y));
  EXPECT_FALSE(wheel->isHold);
  world.Tick(kFrame);
  EXPECT_NEAR(wheel->wheelAngle, 70, 0.01f);
}

TEST_F(WheelDrive, AFingerNearTheCentreDoesNotTurnIt) {
  StartWheel();
  Down(1, Around(5));
  Move(1, {kCenter.x + 3, kCenter.y - 3});  // within 5 pixels
  EXPECT_FLOAT_EQ(wheel->wheelAngle, 0);
  // Out of it, from 135 to 45 degrees on the right half: 90 anticlockwise.
  Move(1, {kCenter.x + 8, kCenter.y + 8});
  EXPECT_NEAR(wheel->wheelAngle, -90, 0.01f);
}

TEST_F(WheelDrive, OnlyTheFingerThatGrabbedItTurnsIt) {
  StartWheel();
  Down(1, Around(5));
  Down(2, Around(10));  // a second finger on the wheel
  EXPECT_EQ(wheel->touchId, 1);
  Move(2, Around(90));
  EXPECT_FLOAT_EQ(wheel->wheelAngle, 0);
  // The second finger lifting does not let go of the wheel.
  ASSERT_TRUE(world.Ui().PointerUp(2, Around(90).x, Around(90).y));
  EXPECT_TRUE(wheel->isHold);
  TurnClockwise(1, 5, 1);
  EXPECT_NEAR(wheel->wheelAngle, 80, 0.01f);
}

TEST_F(WheelDrive, TheFrameTouchesAreReadBeforeThePointerMoves) {
  StartWheel();
  Down(1, Around(5));
  const Vec2 at = Around(85);
  world.Input().touches = {engine::Touch{1, at.x, at.y, engine::Touch::Phase::Moved}};
  world.Tick(kFrame);
  EXPECT_NEAR(wheel->wheelAngle, 80, 0.01f);
  // The finger gone from the touches keeps its last place until it is released.
  world.Input().touches.clear();
  world.Tick(kFrame);
  EXPECT_NEAR(wheel->wheelAngle, 80, 0.01f);
}

// --- slider pedals ---

TEST_F(TouchDrive, SliderPedalsGiveOneMinusTheirValueAndSpringBackWhenLetGo) {
  Start();
  const struct {
    const char* name;
    void (MainGameplay::*apply)(float);
    float VehicleController::*input;
  } pedals[] = {{"slider_gas", &MainGameplay::SliderGas, &VehicleController::gas},
                {"slider_brake", &MainGameplay::SliderBrake, &VehicleController::brakeValue},
                {"slider_clutch", &MainGameplay::SliderClutch, &VehicleController::clutch}};
  float x = 600;
  for (const auto& p : pedals) {
    SCOPED_TRACE(p.name);
    engine::GameObject& o = Box(p.name, {x, 200}, {80, 200});
    x += 120;
    auto* slider = o.AddComponent<engine::Slider>();
    slider->direction = engine::FillDirection::BottomToTop;
    slider->SetValue(1);
    MainGameplay* m = main;
    auto apply = p.apply;
    slider->on_change.push_back([m, apply](float v) { (m->*apply)(v); });
    o.AddComponent<SliderPedal>();
    world.Tick(kFrame);

    const float cx = x - 120;
    // Pressed a quarter of the way up: value 0.25, input 0.75.
    ASSERT_TRUE(world.Ui().PointerDown(7, cx, 100 + 200 * 0.25f));
    world.Tick(kFrame);
    EXPECT_NEAR(slider->Value(), 0.25f, 0.01f);
    EXPECT_NEAR(vc().*p.input, 0.75f, 0.01f);
    world.Ui().PointerUp(7, cx, 100 + 200 * 0.25f);
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    EXPECT_FLOAT_EQ(vc().*p.input, 0);
  }
}

// --- H-shifter ---

class ShifterDrive : public TouchDrive {
 protected:
  HShifter* shifter = nullptr;
  engine::GameObject* knob = nullptr;

  // A gate round (600, 300): gears 1, 3, 5 and R at the top, 2, 4, 6 below.
  void StartShifter() {
    Level::SetDrivingMode(3);
    Start();
    engine::GameObject& gate = Box("gate", {600, 300}, {160, 200});
    knob = &Box("knob", {600, 300}, {44, 44});
    knob->AddComponent<engine::Sprite>();
    knob->AddComponent<engine::Button>();
    shifter = knob->AddComponent<HShifter>();
    shifter->main = main;
    shifter->container_collider = &gate;
    engine::GameObject** slots[] = {&shifter->gear_1, &shifter->gear_2, &shifter->gear_3,
                                    &shifter->gear_4, &shifter->gear_5, &shifter->gear_6};
    for (int i = 0; i < 6; ++i)
      *slots[i] = &Box("gear_" + std::to_string(i + 1),
                       {540.0f + 40.0f * static_cast<float>(i / 2), i % 2 == 0 ? 362.0f : 238.0f},
                       {36, 72});
    shifter->gear_r = &Box("gear_r", {660, 362}, {36, 72});
    shifter->gear_n = &Box("gear_n", {600, 300}, {44, 44});
    world.Tick(kFrame);
  }
  Vec2 KnobAt() const { return engine::ScreenRectOf(*knob).Center(); }
  // Drags the knob from where it is to `to` and lets go.
  void DragTo(Vec2 to) {
    const Vec2 from = KnobAt();
    ASSERT_TRUE(world.Ui().PointerDown(3, from.x, from.y));
    world.Ui().PointerMove(3, to.x, to.y);
    world.Tick(kFrame);
    world.Ui().PointerUp(3, to.x, to.y);
    world.Tick(kFrame);
  }
};

TEST_F(ShifterDrive, EachSlotSelectsItsGearWithTheClutchPressedAndTheEngineRunning) {
  StartShifter();
  const struct {
    Vec2 at;
    int gear;
    const char* log;
  } drops[] = {{{540, 370}, 2, "Gear1"}, {{540, 230}, 3, "Gear2"},
               {{580, 370}, 4, "Gear3"}, {{580, 230}, 5, "Gear4"},
               {{620, 370}, 6, "Gear5"}, {{620, 230}, 7, "Gear6"},
               {{660, 370}, 0, "GearR"}, {{605, 305}, 1, "GearN"},
               {{660, 238}, 1, "GearN"}};  // between slots in the gate: neutral
  for (const auto& d : drops) {
    SCOPED_TRACE(d.log);
    vc().clutch = 1;
    vc().gear_to_change = -5;
    engine::ScopedLogCapture log;
    DragTo(d.at);
    EXPECT_EQ(vc().gear_to_change, d.gear);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, d.log), 1);
  }
  // The knob sits in the slot it was dropped in.
  vc().clutch = 1;
  DragTo({580, 380});
  EXPECT_NEAR(KnobAt().x, 580, 0.01f);
  EXPECT_NEAR(KnobAt().y, 362, 0.01f);
}

TEST_F(ShifterDrive, WithoutTheClutchOrWithTheEngineOffEveryDropEndsInNeutral) {
  StartShifter();
  vc().clutch = 0;
  engine::ScopedLogCapture log;
  DragTo({580, 370});
  EXPECT_EQ(vc().gear_to_change, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "No clutch, return to N"), 1);
  EXPECT_NEAR(KnobAt().x, 600, 0.01f);
  EXPECT_NEAR(KnobAt().y, 300, 0.01f);

  main->StartStopEngine(false);
  vc().clutch = 1;
  DragTo({580, 370});
  EXPECT_EQ(vc().gear_to_change, 1);
}

TEST_F(ShifterDrive, DraggedOutOfTheGateTheKnobDropsToNeutralAndTheDragEnds) {
  StartShifter();
  vc().clutch = 1;
  DragTo({580, 370});
  ASSERT_EQ(vc().gear_to_change, 4);
  const Vec2 from = KnobAt();
  ASSERT_TRUE(world.Ui().PointerDown(3, from.x, from.y));
  world.Ui().PointerMove(3, 900, 300);  // far right of the gate
  world.Tick(kFrame);
  EXPECT_EQ(vc().gear_to_change, 1);
  EXPECT_NEAR(KnobAt().x, 600, 0.01f);
  EXPECT_FALSE(shifter->IsDragged());
  // The same finger moving on does not carry the knob any more.
  world.Ui().PointerMove(3, 540, 370);
  world.Tick(kFrame);
  EXPECT_NEAR(KnobAt().x, 600, 0.01f);
  world.Ui().PointerUp(3, 540, 370);
}

TEST_F(ShifterDrive, ReturnToNeutralPutsTheGearboxInNeutralAtOnce) {
  StartShifter();
  vc().clutch = 1;
  DragTo({540, 370});
  Run(1.0f);
  ASSERT_EQ(vc().drivetrain.Gear(), 2);
  shifter->ReturnToN();
  EXPECT_EQ(vc().drivetrain.Gear(), 1);
  EXPECT_EQ(vc().gear_to_change, 1);
  EXPECT_FLOAT_EQ(vc().clutch, 0);
  EXPECT_NEAR(KnobAt().x, 600, 0.01f);
}

// --- sensitivity slider ---

class SensitivitySlider : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::Slider* slider = nullptr;
  SliderSensitivity* sensitivity = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    engine::GameObject& o = world.CreateObject("slider_sensitivity");
    slider = o.AddComponent<engine::Slider>();
    // 400 pixels wide from x 100, so position = (x - 100) / 400.
    slider->rect().SetAnchoredSize({0, 0}, {400, 40}, {300, 100});
    sensitivity = o.AddComponent<SliderSensitivity>();
    world.Tick(kFrame);
  }
  void TearDown() override { Level::UseStore(nullptr); }
  static float XAt(float position) { return 100 + 400 * position; }
};

TEST_F(SensitivitySlider, StoresHalfToOneAndAHalf) {
  const struct {
    float value, stored;
  } cases[] = {{0, 0.5f}, {1, 1.5f}, {0.5f, 1.0f}, {0.25f, 0.75f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    slider->SetValue(c.value);
    engine::ScopedLogCapture log;
    sensitivity->OnPressForeground(false);  // let go with the value unchanged stores it too
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), c.stored);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Sensitivity " + std::to_string(c.stored)), 1)
        << "the log names what is stored, not the slider's position";
  }
}

TEST_F(SensitivitySlider, APressOrADragStoresNothingUntilTheFingerLifts) {
  Level::SetSensitivity(1.0f);
  const struct {
    const char* what;
    void (SliderSensitivity::*call)(bool);
  } presses[] = {{"background pressed", &SliderSensitivity::OnPressBackground},
                 {"thumb pressed", &SliderSensitivity::OnPressForeground},
                 {"pressed", &SliderSensitivity::OnPress}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.what);
    slider->SetValue(0.9f);
    (sensitivity->*p.call)(true);
    sensitivity->OnDragBackground();
    sensitivity->OnDragForeground();
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.0f);
    (sensitivity->*p.call)(false);
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.4f);
    Level::SetSensitivity(1.0f);
  }
}

TEST_F(SensitivitySlider, AFingerDraggingTheSliderStoresWhereItLetGo) {
  Level::SetSensitivity(1.0f);
  ASSERT_TRUE(world.Ui().PointerDown(1, XAt(0.1f), 100));
  world.Tick(kFrame);
  for (float at : {0.3f, 0.6f, 0.8f}) {
    world.Ui().PointerMove(1, XAt(at), 100);
    world.Tick(kFrame);
    EXPECT_NEAR(slider->Value(), at, 1e-4f);
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.0f) << "still held at " << at;
  }
  engine::ScopedLogCapture log;
  world.Ui().PointerUp(1, XAt(0.8f), 100);
  world.Tick(kFrame);
  EXPECT_NEAR(Level::GetSensitivity(), 1.3f, 1e-4f);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Sensitivity"), 1) << "stored once";
  world.Tick(kFrame);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Sensitivity"), 1);
}

TEST_F(SensitivitySlider, ATapBetweenTwoFramesIsStoredAndTheScreensOwnSettingIsNot) {
  // Stored out of range by an older build: showing it on the slider must not rewrite it.
  Level::SetSensitivity(2.0f);
  slider->SetValue(1.0f);
  world.Tick(kFrame);
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(Level::GetSensitivity(), 2.0f);
  // Down and up before the next frame.
  ASSERT_TRUE(world.Ui().PointerDown(1, XAt(0), 100));
  world.Ui().PointerUp(1, XAt(0), 100);
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(Level::GetSensitivity(), 0.5f);
}

}  // namespace
