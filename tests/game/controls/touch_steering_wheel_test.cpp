// The corner touch wheel of wheel mode on a running drive: its area and centre from the
// screen, the angle following the one finger that began inside the area (turning left is
// positive and steers left), the 20-pixel dead zone, the stop at the maximum, the spring
// back at its speed per second, and the picture turned round its pivot.
#include "game/controls/touch_steering_wheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/gameplay/lesson_drive_fixture.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace {

using engine::Vec2;
using lesson_drive::kFrame;
using Phase = engine::Touch::Phase;

TEST(TouchWheelSteering, IsMinusTheAngleOverTheMaximumLessAtSpeed) {
  const struct {
    float angle, speed, steer;
  } cases[] = {{250, 10, -0.5f}, {-250, 10, 0.5f},  {250, 25, -0.45f}, {250, 49.9f, -0.45f},
               {-250, 50, 0.4f}, {250, 80, -0.35f}, {-500, 300, 0.7f}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " at " + std::to_string(c.speed));
    float steer = 99;
    ASSERT_TRUE(TouchSteeringWheel::SteerFor(c.angle, 500, c.speed, steer));
    EXPECT_NEAR(steer, c.steer, 1e-5f);
  }
  float steer = 99;
  EXPECT_FALSE(TouchSteeringWheel::SteerFor(250, 500, -0.5f, steer));
  EXPECT_EQ(steer, 99) << "a negative speed writes nothing";
}

class TouchWheelDrive : public lesson_drive::LessonDrive {
 protected:
  TouchSteeringWheel* wheel = nullptr;

  void TearDown() override {
    world.Input().touches.clear();
    LessonDrive::TearDown();
  }
  void StartWheel(int driving_mode = 2) {
    Level::SetDrivingMode(driving_mode);
    Start();
    wheel = world.CreateObject("touch_wheel").AddComponent<TouchSteeringWheel>();
    wheel->main = main;
    world.Tick(kFrame);
  }
  VehicleController& vc() { return *main->vController; }
  // `degrees` clockwise from the top of the wheel, `radius` pixels out.
  Vec2 Around(float degrees, float radius = 90) const {
    const float r = degrees * engine::kDegToRad;
    return {wheel->wheelCenter.x + radius * std::sin(r),
            wheel->wheelCenter.y + radius * std::cos(r)};
  }
  static engine::Touch T(int id, Vec2 at, Phase phase) { return {id, at.x, at.y, phase}; }
  void Frame(std::vector<engine::Touch> touches) {
    world.Input().touches = std::move(touches);
    world.Tick(kFrame);
    world.Input().touches.clear();
  }
  // Finger `id` down at `from` degrees, then turned clockwise by `step` each frame.
  void Grab(int id, float from) { Frame({T(id, Around(from), Phase::Began)}); }
  void TurnClockwise(int id, float from, int steps, float step) {
    for (int i = 1; i <= steps; ++i)
      Frame({T(id, Around(from + step * static_cast<float>(i)), Phase::Moved)});
  }
};

TEST_F(TouchWheelDrive, TheAreaIsTheBottomLeftCornerSizedByTheScreenWidth) {
  const struct {
    int width, height;
    float size;
  } screens[] = {{1280, 720, 275}, {1920, 1080, 412}, {800, 480, 171}};
  Start();
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    world.Device().screen_width = s.width;
    world.Device().screen_height = s.height;
    auto* w = world.CreateObject("touch_wheel").AddComponent<TouchSteeringWheel>();
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(w->wheelSize, s.size) << "width x 275 / 1280, whole pixels";
    const float h = static_cast<float>(s.height);
    EXPECT_EQ(w->wheelPosition, (engine::Rect{10, h - s.size - 10, s.size, s.size}));
    EXPECT_FLOAT_EQ(w->wheelCenter.x, 10 + s.size / 2);
    EXPECT_FLOAT_EQ(w->wheelCenter.y, 10 + s.size / 2) << "seen from the bottom";
  }
}

TEST_F(TouchWheelDrive, TurningClockwiseIsNegativeAndSteersRight) {
  StartWheel();
  Grab(1, 5);
  EXPECT_TRUE(wheel->wheelBeingHeld);
  EXPECT_EQ(wheel->touchId, 1);
  TurnClockwise(1, 5, 1, 80);
  EXPECT_NEAR(wheel->wheelAngle, -80, 0.01f);
  EXPECT_NEAR(vc().steer, 80.0f / 500, 1e-4f);
  // Back anticlockwise over the top and on to the left half: left.
  Frame({T(1, Around(5), Phase::Moved)});
  Frame({T(1, Around(-5), Phase::Moved)});
  Frame({T(1, Around(-85), Phase::Moved)});
  EXPECT_NEAR(wheel->wheelAngle, 80, 0.01f);
  EXPECT_NEAR(vc().steer, -80.0f / 500, 1e-4f);
}

TEST_F(TouchWheelDrive, TwoFullTurnsEitherWayStopAtTheMaximum) {
  const struct { float step, angle; } turns[] = {{10, -500}, {-10, 500}};
  StartWheel();
  int id = 0;
  for (const auto& t : turns) {
    SCOPED_TRACE(t.step);
    ++id;
    Grab(id, 5);
    TurnClockwise(id, 5, 72, t.step);  // 720 degrees
    EXPECT_FLOAT_EQ(wheel->wheelAngle, t.angle);
    EXPECT_FLOAT_EQ(vc().steer, t.angle > 0 ? -1 : 1);
    Frame({T(id, Around(5 + 720 * (t.step > 0 ? 1.0f : -1.0f)), Phase::Ended)});
    wheel->wheelAngle = 0;
  }
}

TEST_F(TouchWheelDrive, AFingerWithinTwentyPixelsOfTheCentreDoesNotTurnIt) {
  const struct {
    float radius;
    bool turns;
  } cases[] = {{12, false}, {19.5f, false}, {21, true}, {60, true}};
  StartWheel();
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    ++id;
    wheel->wheelAngle = 0;
    Grab(id, 5);
    Frame({T(id, Around(95, c.radius), Phase::Moved)});
    EXPECT_NEAR(wheel->wheelAngle, c.turns ? -90 : 0, 0.01f);
    Frame({T(id, Around(95, c.radius), Phase::Ended)});
  }
}

TEST_F(TouchWheelDrive, LetGoItSpringsBackAtItsSpeedPerSecond) {
  StartWheel();
  const struct {
    float from;
    std::vector<float> frames;
  } cases[] = {{10, {6, 2, 0}}, {-7, {-3, 0}}};  // 200 degrees a second: 4 a frame
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    wheel->wheelAngle = c.from;
    vc().steer = 0.3f;
    for (float angle : c.frames) {
      const float steer_before = vc().steer;
      world.Tick(kFrame);
      EXPECT_NEAR(wheel->wheelAngle, angle, 1e-4f);
      if (angle == 0) {
        EXPECT_FLOAT_EQ(vc().steer, steer_before) << "the centring frame writes nothing";
      } else {
        EXPECT_NEAR(vc().steer, -angle / 500, 1e-5f);
      }
    }
  }
  // A real release: the holding finger lifts.
  Grab(1, 5);
  TurnClockwise(1, 5, 1, 80);
  Frame({T(1, Around(85), Phase::Ended)});
  EXPECT_FALSE(wheel->wheelBeingHeld);
  EXPECT_EQ(wheel->touchId, -1);
  world.Tick(kFrame);
  EXPECT_NEAR(wheel->wheelAngle, -76, 0.01f);
}

TEST_F(TouchWheelDrive, OnlyTheFingerThatBeganInTheAreaMovesItAndLetsItGo) {
  StartWheel();
  const Vec2 outside{600, 400};
  // A finger beginning outside the area, or already down when it slides in, takes nothing.
  Frame({T(7, outside, Phase::Began)});
  Frame({T(7, Around(5), Phase::Moved)});
  EXPECT_FALSE(wheel->wheelBeingHeld);
  Frame({T(7, Around(5), Phase::Ended)});

  Grab(1, 5);
  // A second finger beginning inside while the wheel is held does not take it over.
  Frame({T(1, Around(5), Phase::Stationary), T(2, Around(100), Phase::Began)});
  EXPECT_EQ(wheel->touchId, 1);
  Frame({T(1, Around(5), Phase::Stationary), T(2, Around(190), Phase::Moved)});
  EXPECT_FLOAT_EQ(wheel->wheelAngle, 0) << "the other finger turned nothing";
  // Its lifting does not let go either.
  Frame({T(1, Around(5), Phase::Stationary), T(2, Around(190), Phase::Ended)});
  EXPECT_TRUE(wheel->wheelBeingHeld);
  TurnClockwise(1, 5, 1, 80);
  EXPECT_NEAR(wheel->wheelAngle, -80, 0.01f);

  // The holding finger ending, cancelled, or gone from the list lets go.
  const struct {
    const char* what;
    std::vector<engine::Touch> touches;
  } ends[] = {{"lifted", {T(3, Around(5), Phase::Ended)}},
              {"cancelled", {T(3, Around(5), Phase::Canceled)}},
              {"gone", {T(4, outside, Phase::Began)}}};
  Frame({T(1, Around(85), Phase::Ended)});
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    Grab(3, 5);
    ASSERT_TRUE(wheel->wheelBeingHeld);
    Frame(e.touches);
    EXPECT_FALSE(wheel->wheelBeingHeld);
    EXPECT_EQ(wheel->touchId, -1);
    Frame({});
  }
}

TEST_F(TouchWheelDrive, OnlyInWheelModeAndWhileTheDriveRuns) {
  StartWheel(1);
  EXPECT_FALSE(wheel->swheel_mode);
  vc().steer = 0;
  Grab(1, 5);
  TurnClockwise(1, 5, 1, 80);
  EXPECT_FALSE(wheel->wheelBeingHeld);
  EXPECT_FLOAT_EQ(vc().steer, 0);

  wheel->swheel_mode = true;
  main->go = false;
  Grab(2, 5);
  EXPECT_FALSE(wheel->wheelBeingHeld) << "not before the drive runs";
  main->go = true;
}

TEST_F(TouchWheelDrive, ThePictureTurnsWithTheWheelRoundItsPivot) {
  StartWheel();
  EXPECT_EQ(wheel->wheelTexture, "SteeringWheels/steeringwheel_" +
                                     std::to_string(main->vehicle->steering_wheel_texture));
  auto* sprite = wheel->wheelSprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->picture, wheel->wheelTexture);
  const Vec2 c = wheel->wheelCenter;
  const struct {
    float angle;
    Vec2 pivot;   // from the centre, y down
    Vec2 centre;  // where the picture's centre lands, y up
  } cases[] = {{0, {0, 0}, c},
               {90, {0, 0}, c},
               {90, {20, 0}, {c.x + 20, c.y - 20}},   // a quarter turn left round a pivot right
               {-90, {0, 10}, {c.x + 10, c.y - 10}},  // a quarter turn right round one below
               {180, {20, 0}, {c.x + 40, c.y}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.angle) + " pivot " + std::to_string(k.pivot.x) + "," +
                 std::to_string(k.pivot.y));
    wheel->wheelAngle = k.angle;
    wheel->deltaPivot = k.pivot;
    wheel->swheel_mode = false;  // hold the angle still
    world.Tick(kFrame);
    const engine::Rect r = sprite->ScreenRect();
    EXPECT_NEAR(r.Center().x, k.centre.x, 1e-3f);
    EXPECT_NEAR(r.Center().y, k.centre.y, 1e-3f);
    EXPECT_NEAR(r.width, wheel->wheelSize, 1e-3f);
    // The picture's right edge points this many degrees counter-clockwise.
    const engine::Vec3 right = sprite->transform().Rotation() * engine::Vec3::Right();
    const float turned = std::atan2(right.y, right.x) * engine::kRadToDeg;
    EXPECT_NEAR(std::remainder(turned - k.angle, 360.0f), 0, 0.01f);
  }
  wheel->visible = false;
  world.Tick(kFrame);
  EXPECT_FALSE(sprite->visible()) << "hidden by the drive start, still reading fingers";
}

}  // namespace
