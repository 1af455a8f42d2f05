// The touch cameras: the exterior orbit turned by a drag of a finger that is not held by
// a HUD control, the pinch zoom within its limits, double taps, the interior look within
// a head's reach and the seat zoom kept in the profile; and the gestures themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/cameras/cam_touch_garage.h"
#include "game/cameras/camera_angles.h"
#include "game/cameras/camera_rig.h"
#include "game/cameras/touch_gestures.h"

namespace {

using camera_rig::CameraRig;
using camera_rig::Finger;
using Phase = engine::Touch::Phase;

// Puts the exterior camera on a built vehicle and lets it settle, then offers finger gestures made
// of single frames. The gestures reach the cameras through the world's input, as on a device.
class TouchCameraTest : public CameraRig {
 protected:
  void SetUp() override {
    CameraRig::SetUp();
    Build();
    Run(1.2f);  // past the exterior camera's snap phase
  }
  // One finger down at (x, y), then moved by (dx, dy) on the next frame.
  void Drag(int id, float x, float y, float dx, float dy) {
    // The finger is not lifted at the end. A later drag in the same test therefore uses a new id,
    // and a test may go on moving this finger with further frames.
    Frame({Finger(id, x, y, Phase::Began)});
    Frame({Finger(id, x + dx, y + dy, Phase::Moved)});
  }
  // Two fingers `gap` pixels apart, moved apart by `spread` pixels (each half of it).
  void Pinch(float gap, float spread) {
    // A gap of 300 puts the fingers at x = 450 and 750. A spread of 100 then moves them to 400 and
    // 800, both on the same frame, because a pinch counts only when both fingers move.
    Frame(
        {Finger(1, 600 - gap / 2, 360, Phase::Began), Finger(2, 600 + gap / 2, 360, Phase::Began)});
    Frame({Finger(1, 600 - gap / 2 - spread / 2, 360, Phase::Moved),
           Finger(2, 600 + gap / 2 + spread / 2, 360, Phase::Moved)});
  }
  // Down on one frame and up on the next at the same place, which is short and still enough to
  // count as a tap.
  void Tap(int id, float x, float y) {
    Frame({Finger(id, x, y, Phase::Began)});
    Frame({Finger(id, x, y, Phase::Ended)});
  }
};

TEST_F(TouchCameraTest, OrbitFollowsOnlyADragOfAFingerNotHeldByAHudControl) {
  HudButton("restrict_cam", 300, 300, true);
  HudButton("btn_gas", 1000, 200, false);
  struct Case {
    std::string what;
    float x, y;
    bool turns;
  };
  const std::vector<Case> cases = {
      {"on the camera drag area", 300, 300, true},
      {"on the accelerator, held by it", 1000, 200, false},
  };
  int finger = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh id for each case, so nothing remembered about the previous finger can decide this
    // one.
    ++finger;
    // The input source hands the finger to the widgets before the frame's touches.
    world.Ui().PointerDown(finger, c.x, c.y);
    InputController::restrictPressed = true;  // the drag area is held either way
    // Set again for each case, so the expected 150 and 30 are one drag away from known angles: 100
    // + 10 * 5 and 20 + 4 * 2.5.
    exterior->x = 100;
    exterior->y = 20;
    Frame({Finger(finger, c.x, c.y, Phase::Began)});
    world.Ui().PointerMove(finger, c.x + 10, c.y - 4);
    Frame({Finger(finger, c.x + 10, c.y - 4, Phase::Moved)});
    // 10 pixels right at 5 degrees each; 4 down at 2.5 each.
    EXPECT_FLOAT_EQ(exterior->x, c.turns ? 150 : 100);
    EXPECT_FLOAT_EQ(exterior->y, c.turns ? 30 : 20);
    // Frees the widget and then the finger, so the next case starts with nothing held.
    world.Ui().PointerUp(finger, c.x + 10, c.y - 4);
    Frame({Finger(finger, c.x + 10, c.y - 4, Phase::Ended)});
  }
}

// What counts is where the finger came down. The second move, from 600 to 610, lies wholly off the
// button, and would turn the orbit if only the current position were checked.
TEST_F(TouchCameraTest, FingerFromAHudControlStaysIgnoredAfterSlidingOffIt) {
  HudButton("btn_gas", 1000, 200, false);
  // Held on purpose, so the orbit is free to turn and only the finger's origin can stop it.
  InputController::restrictPressed = true;
  exterior->x = 100;
  world.Ui().PointerDown(1, 1000, 200);
  Frame({Finger(1, 1000, 200, Phase::Began)});
  world.Ui().PointerMove(1, 600, 400);
  Frame({Finger(1, 600, 400, Phase::Moved)});
  Frame({Finger(1, 610, 400, Phase::Moved)});
  EXPECT_FLOAT_EQ(exterior->x, 100);
}

TEST_F(TouchCameraTest, OrbitIgnoresDragsWhileTheDragAreaIsNotHeld) {
  exterior->x = 100;
  // With the drag area held, these 10 pixels would turn the orbit by 50 degrees.
  Drag(1, 600, 400, 10, 0);
  EXPECT_FLOAT_EQ(exterior->x, 100);
}

TEST_F(TouchCameraTest, PitchStopsAtItsLimits) {
  InputController::restrictPressed = true;
  exterior->y = 20;
  // 20 + 75 would be 95, so the pitch is stopped at 80. Dragging down raises the pitch.
  Drag(1, 600, 400, 0, -30);  // down 30 pixels: 75 degrees more
  Frame({});
  EXPECT_FLOAT_EQ(exterior->y, 80);
  // 60 pixels up take off 150 degrees, from 80 to -70, and the lower limit of -20 holds.
  Drag(2, 600, 400, 0, 60);
  Frame({});
  EXPECT_FLOAT_EQ(exterior->y, -20);
}

TEST_F(TouchCameraTest, PinchZoomsWithinTheDistanceLimits) {
  InputController::restrictPressed = true;
  // Limits are set here so that the cases do not depend on the camera's defaults. 5.5 less one
  // unit would be 4.5 and is held at 5; 49.8 plus one would be 50.8 and is held at 50.
  exterior->distMinLimit = 5;
  exterior->distMaxLimit = 50;
  struct Case {
    float start, spread, expected;
  };
  // A hundred pixels further apart is one unit closer; the limits hold.
  for (const Case c :
       {Case{10, 100, 9}, Case{5.5f, 100, 5}, Case{10, -100, 11}, Case{49.8f, -100, 50}}) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.spread));
    exterior->distance = c.start;
    Pinch(300, c.spread);
    Frame({});  // the limits apply in the late pass
    EXPECT_NEAR(exterior->distance, c.expected, 1e-3f);
  }
}

TEST_F(TouchCameraTest, DoubleTapPutsTheOrbitBackBehindTheVehicle) {
  exterior->x = 123;
  exterior->y = 60;
  Tap(1, 640, 360);
  EXPECT_FLOAT_EQ(exterior->x, 123);  // one tap does nothing
  // Another finger, 5 pixels across and 2 up from the first tap: near enough to count as the same
  // place.
  Tap(2, 645, 362);
  EXPECT_FLOAT_EQ(exterior->x, 0);
  // The pitch to return to is derived from the look-at point's own rotation plus the camera's
  // height adjustment, so it follows the vehicle's setup and is no fixed angle.
  const float pitch = camera_angles::ViewPitch(anchors->CameraLookAtPoint->Rotation());
  EXPECT_NEAR(exterior->y, pitch + exterior->height_adjustment, 1e-3f);
}

TEST_F(TouchCameraTest, ShakeMovesTheOrbitForItsTimeThenStops) {
  // Lets the camera come to rest first. Otherwise its own settling would be taken for shaking by
  // the measurements below.
  Run(2);
  // How far the camera moves in one frame.
  auto step = [&] {
    const engine::Vec3 before = cam->transform().Position();
    world.Tick(camera_rig::kFrame);
    return engine::Distance(cam->transform().Position(), before);
  };
  EXPECT_LT(step(), 1e-3f);
  // The value is the time left to shake, and it counts down as frames pass.
  exterior->shake = 0.5f;
  float largest = 0;
  // The largest of ten steps is taken, since a single step may happen to be small even while the
  // camera shakes.
  for (int i = 0; i < 10; ++i) largest = std::max(largest, step());
  EXPECT_GT(largest, 0.02f);
  Run(0.5f);
  // The countdown may run slightly past zero, so the end is not compared with exactly 0.
  EXPECT_LE(exterior->shake, 0);
  EXPECT_LT(step(), 1e-3f);
}

TEST_F(TouchCameraTest, PausedOrbitKeepsItsPose) {
  MainGameplay::paused = true;
  const engine::Vec3 before = cam->transform().Position();
  // Moves the vehicle well away. A camera that still followed while paused would show it at once,
  // and so the poses are compared for exact equality.
  vehicle->rigidbody->Teleport({30, 1, 0}, engine::Quat::Identity());
  Run(1);
  EXPECT_EQ(cam->transform().Position(), before);
}

// The same rig switched to the interior camera, with the drag area held throughout so that drags
// and pinches reach it.
class InteriorTouchTest : public TouchCameraTest {
 protected:
  void SetUp() override {
    TouchCameraTest::SetUp();
    controller->InteriorCamera();
    InputController::restrictPressed = true;
  }
};

TEST_F(InteriorTouchTest, LookTurnsNoFurtherThanAHeadCan) {
  // 400 pixels make 20 degrees, or 0.05 a pixel, far slower than the exterior orbit's 5.
  Drag(1, 600, 400, 400, 0);  // 20 degrees
  EXPECT_FLOAT_EQ(interior->x, 20);
  // The finger is already at 1000, so this frame adds nothing. The next one adds 20 degrees, and
  // the 40 reached is held at 35.
  Frame({Finger(1, 1000, 400, Phase::Moved)});
  Frame({Finger(1, 1400, 400, Phase::Moved)});
  EXPECT_FLOAT_EQ(interior->x, 35);
  Drag(2, 600, 400, -3000, 0);
  EXPECT_FLOAT_EQ(interior->x, -35);
  // Dragging up lowers the pitch. The limits are not symmetrical: 25 degrees up but only 17 down.
  Drag(3, 600, 400, 0, 2000);  // up: the pitch limit above
  EXPECT_FLOAT_EQ(interior->y, -25);
  Drag(4, 600, 400, 0, -2000);
  EXPECT_FLOAT_EQ(interior->y, 17);
}

TEST_F(InteriorTouchTest, SeatZoomStaysInItsRangeAndIsStored) {
  struct Case {
    float spread, expected;
  };
  interior->zoom = 0;
  // The cases build on each other, as the zoom is not reset between them. 100 pixels give 0.05; at
  // that rate 10000 more would give about 5 and is held at 0.15; then -900 takes off 0.45 and is
  // held at -0.05.
  for (const Case c : {Case{100, 0.05f}, Case{10000, 0.15f}, Case{-900, -0.05f}}) {
    SCOPED_TRACE(c.spread);
    // The wide gap leaves the fingers 100 pixels apart even after the spread of -900, so they
    // never cross.
    Pinch(1000, c.spread);
    EXPECT_NEAR(interior->zoom, c.expected, 1e-4f);
    // The limited value is the one stored, and it is stored by the pinch itself with no separate
    // save.
    EXPECT_NEAR(Level::GetInteriorZoom(), c.expected, 1e-4f);
  }
}

TEST_F(InteriorTouchTest, DoubleTapLooksStraightAheadAgain) {
  Drag(1, 600, 400, 300, 100);
  ASSERT_NE(interior->x, 0);
  // Drag leaves its finger down at (900, 500). It is lifted there before the taps, so each tap is
  // made by a single finger.
  Frame({Finger(1, 900, 500, Phase::Ended)});
  Tap(2, 640, 360);
  Tap(3, 640, 360);
  EXPECT_FLOAT_EQ(interior->x, 0);
  EXPECT_FLOAT_EQ(interior->y, 0);
}

TEST(InteriorZoomFromTheProfile, AbsurdStoredValueIsLimited) {
  engine::MemoryPreferenceStore store;
  // The store has to be in place before the loop writes to it. It is declared before the world and
  // so outlives the cameras made there.
  Level::UseStore(&store);
  engine::World world;
  struct Case {
    float stored, expected;
  };
  for (const Case c : {Case{0.1f, 0.1f}, Case{5, 0.15f}, Case{-1, -0.05f}}) {
    Level::SetInteriorZoom(c.stored);
    // The stored zoom is read as the camera is made, with no tick in between, so each case needs a
    // camera of its own.
    auto* cam = world.CreateObject("cam").AddComponent<CamTouchInt>();
    EXPECT_FLOAT_EQ(cam->zoom, c.expected) << c.stored;
  }
  // Detaches the profile from the local store before that store goes out of scope, so later tests
  // are not left with a dangling pointer.
  Level::UseStore(nullptr);
}

TEST(CameraPullBack, GrowsWithSpeedAndShrinksUnderBraking) {
  struct Case {
    float speed, brake, exterior, interior;
  };
  // The pull starts at 3 km/h, not at 2.9, and grows in small steps up to 40. Braking draws the
  // camera in at 0.6 but not at 0.5, where 30 km/h gives the same as 25, and at 0.5 km/h even full
  // braking changes nothing.
  const std::vector<Case> cases = {
      {0, 0, 10, 0},           {2.9f, 0, 10, 0},
      {3, 0, 10.4f, 0.03f},    {10, 0, 10.5f, 0.04f},
      {25, 0, 10.52f, 0.05f},  {40, 0, 10.53f, 0.06f},
      {120, 0, 10.53f, 0.06f}, {30, 0.6f, 9.9f, -0.02f},
      {0.5f, 1, 10, 0},        {30, 0.5f, 10.52f, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " km/h, brake " + std::to_string(c.brake));
    EXPECT_FLOAT_EQ(CamTouchExt::WantedDistance(10, c.speed, c.brake), c.exterior);
    EXPECT_FLOAT_EQ(CamTouchInt::WantedDistance(0, c.speed, c.brake), c.interior);
  }
}

TEST(OrbitPitch, ComesIntoItsLimitsByWholeTurnsOrStopsAtTheNearerLimit) {
  struct Case {
    float angle, expected;
  };
  // 380, -340 and 350 fit after one whole turn. 90 does not fit and stops at 80. 200 is 120 above
  // the upper limit, while its other form, -160, is 140 below the lower one, so 80 wins. 250 is
  // also -110, only 90 below, so -20 wins.
  for (const Case c : {Case{20, 20}, Case{380, 20}, Case{-340, 20}, Case{350, -10}, Case{90, 80},
                       Case{200, 80}, Case{250, -20}, Case{-30, -20}}) {
    EXPECT_FLOAT_EQ(camera_angles::ClampByTurns(c.angle, -20, 80), c.expected) << c.angle;
  }
}

// Drives TouchGestures alone, without a camera, so that its answers can be read after each frame.
class GestureTest : public ::testing::Test {
 protected:
  engine::World world;
  TouchGestures gestures;
  void Frame(std::vector<engine::Touch> touches) {
    world.Input().touches = std::move(touches);
    world.Tick(camera_rig::kFrame);
    // Called once for each frame after the touches are set, since the gestures compare a frame
    // with the one before.
    gestures.Update(world);
  }
  void Idle(float seconds) {
    // Adding 0.5 rounds to the nearest number of frames. Plain truncation could lose one when the
    // division lands just under a whole number.
    for (int i = 0; i < static_cast<int>(seconds / camera_rig::kFrame + 0.5f); ++i) Frame({});
  }
  static engine::Touch F(int id, float x, float y, Phase phase) {
    return camera_rig::Finger(id, x, y, phase);
  }
};

TEST_F(GestureTest, DragDeltaIsTheMoveSinceTheLastFrame) {
  engine::Vec2 d;
  Frame({F(1, 100, 100, Phase::Began)});
  EXPECT_FALSE(gestures.Drag(d));
  Frame({F(1, 110, 95, Phase::Moved)});
  ASSERT_TRUE(gestures.Drag(d));
  EXPECT_FLOAT_EQ(d.x, 10);
  EXPECT_FLOAT_EQ(d.y, -5);
  Frame({F(1, 110, 95, Phase::Stationary)});
  // A resting finger yields no drag at all, so the delta must not be used when the call returns
  // false.
  EXPECT_FALSE(gestures.Drag(d));
  // A second finger makes it no drag.
  Frame({F(1, 120, 95, Phase::Moved), F(2, 400, 400, Phase::Began)});
  EXPECT_FALSE(gestures.Drag(d));
}

TEST_F(GestureTest, PinchNeedsBothFingersMoving) {
  float change = 0;
  Frame({F(1, 100, 100, Phase::Began), F(2, 400, 100, Phase::Began)});
  Frame({F(1, 90, 100, Phase::Moved), F(2, 400, 100, Phase::Stationary)});
  EXPECT_FALSE(gestures.Pinch(change));
  // The fingers were 310 apart on the frame before and are 340 now. The change is 30, counted from
  // the last frame and not from the 300 they started with.
  Frame({F(1, 80, 100, Phase::Moved), F(2, 420, 100, Phase::Moved)});
  ASSERT_TRUE(gestures.Pinch(change));
  EXPECT_FLOAT_EQ(change, 30);
}

TEST_F(GestureTest, DoubleTapNeedsTwoQuickTapsInOnePlace) {
  struct Case {
    std::string what;
    float pause, second_x;
    bool double_tap;
  };
  const std::vector<Case> cases = {
      {"quick, same place", 0.1f, 100, true},
      {"too slow", 0.6f, 100, false},
      {"too far apart", 0.1f, 300, false},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A second without touches, so the last tap of one case cannot pair with the first tap of the
    // next.
    Idle(1);
    Frame({F(++id, 100, 100, Phase::Began)});
    Frame({F(id, 100, 100, Phase::Ended)});
    Idle(c.pause);
    Frame({F(++id, c.second_x, 100, Phase::Began)});
    // Asked while the second finger is still down: the double tap is reported when it lands, not
    // when it lifts.
    EXPECT_EQ(gestures.DoubleTap(), c.double_tap);
    Frame({F(id, c.second_x, 100, Phase::Ended)});
  }
}

TEST_F(GestureTest, LongPressIsNoTap) {
  Frame({F(1, 100, 100, Phase::Began)});
  Idle(0.0f);
  for (int i = 0; i < 40; ++i) Frame({F(1, 100, 100, Phase::Stationary)});
  Frame({F(1, 100, 100, Phase::Ended)});
  // Lands in the same place right after the long press ends, so it would make a double tap if that
  // press had counted as a first tap.
  Frame({F(2, 100, 100, Phase::Began)});
  EXPECT_FALSE(gestures.DoubleTap());
}

}  // namespace

namespace {

TEST(ShowroomOrbit, TurnsOnlyWhileTheShowroomDragAreaIsHeld) {
  engine::World world;
  engine::GameObject& car = world.CreateObject("car");
  auto* orbit = world.CreateObject("GarageCamera").AddComponent<CamTouchGarage>();
  orbit->target = &car.transform();
  bool held = false;
  // The orbit reads the flag through this pointer, so changing the local below takes effect at
  // once. The flag is declared after the world, so no frame may run once it has gone out of scope.
  orbit->drag_area_held = &held;
  auto frame = [&](std::vector<engine::Touch> touches) {
    world.Input().touches = std::move(touches);
    world.Tick(camera_rig::kFrame);
  };
  // One frame without touches, after which the starting angles can be read.
  frame({});
  EXPECT_FLOAT_EQ(orbit->x, -155);  // the front quarter
  EXPECT_FLOAT_EQ(orbit->y, 18);
  for (const bool h : {false, true}) {
    SCOPED_TRACE(h ? "held" : "not held");
    held = h;
    // Both passes start from the same angle. With the area held, 20 pixels turn it by 20 degrees,
    // from -155 to -135.
    orbit->x = -155;
    frame({camera_rig::Finger(1, 600, 400, Phase::Began)});
    frame({camera_rig::Finger(1, 620, 400, Phase::Moved)});
    // Lifts the finger, so the second pass can use the same id for a new touch.
    frame({camera_rig::Finger(1, 620, 400, Phase::Ended)});
    EXPECT_FLOAT_EQ(orbit->x, h ? -135 : -155);
  }
  // Placed at once at its distance behind the orbit rotation.
  EXPECT_NEAR(engine::Distance(world.Find("GarageCamera")->transform().Position(),
                               car.transform().Position()),
              9, 1e-3f);
}

}  // namespace
