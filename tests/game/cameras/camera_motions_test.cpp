// The small camera motions: the finger pan along the camera's own axes, the tilt parallax
// smoothed towards where the device's lean says, and the moving shot's straight path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/cameras/accelerometer_cam.h"
#include "game/cameras/camera_angles.h"
#include "game/cameras/camera_rig.h"
#include "game/cameras/pan_camera.h"
#include "game/cameras/recording_camera.h"
#include "platform/input.h"
#include "platform/world.h"

namespace {

using camera_rig::Finger;
using camera_rig::kFrame;
using engine::Vec3;
using Phase = engine::Touch::Phase;

// Each test puts one camera component on a bare object, feeds it touches or a device lean through
// the world's input, runs frames of 0.02 seconds and compares the resulting pose with a table.
// Input has to be written before the tick that should see it. The cases of a table share one
// world, so each makes its own object and destroys it before the next begins. Vectors are compared
// axis by axis, so a failure tells which axis went wrong.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraMotions : public ::testing::Test {
 protected:
  engine::World world;
  // The touches last for one tick and are then cleared; a finger stays down across frames only if
  // the next call passes it again with the same id.
  void Frame(std::vector<engine::Touch> touches) {
    world.Input().touches = std::move(touches);
    world.Tick(kFrame);
    world.Input().touches.clear();
  }
};

TEST_F(CameraMotions, APanMovesTheCameraAgainstTheFingerAlongItsOwnAxes) {
  // The camera moves a tenth of a unit per pixel: 10 right and 20 up give 1 and 2 units the other
  // way. At a yaw of 90 its right axis points along the world's -z, so the step of -1 along it
  // becomes +1 in z.
  const struct {
    const char* what;
    float yaw;   // a turn about the world's up, degrees
    Vec3 moved;  // for a finger 10 right and 20 up
  } cases[] = {{"facing ahead", 0, {-1, -2, 0}}, {"turned a quarter left", 90, {0, -2, 1}}};
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    engine::GameObject& o = world.CreateObject("pan_camera");
    o.transform().SetRotation(engine::Quat::Euler({0, c.yaw, 0}));
    o.AddComponent<PanCamera>();
    // The first contact only sets the point to measure from; taking (400, 300) as a movement would
    // make the camera jump.
    Frame({Finger(id, 400, 300, Phase::Began)});
    ExpectNear(o.transform().Position(), {0, 0, 0}, 1e-5f);
    Frame({Finger(id, 410, 320, Phase::Moved)});
    ExpectNear(o.transform().Position(), c.moved, 1e-4f);
    // A finger held still moves nothing.
    Frame({Finger(id, 410, 320, Phase::Stationary)});
    ExpectNear(o.transform().Position(), c.moved, 1e-4f);
    Frame({Finger(id, 410, 320, Phase::Ended)});
    world.Destroy(o);
    world.Tick(kFrame);
  }
}

TEST_F(CameraMotions, TiltParallaxSettlesWhereTheLeanSaysSmoothly) {
  // The resting pitch is 12 plus twice the lean in y, the resting yaw 60 minus three times the
  // lean in x: a lean of (-0.5, 0.5) gives 13 and 61.5.
  const struct {
    Vec3 accel;
    float pitch, yaw;
  } cases[] = {{{0, 0, 0}, 12, 60},
               {{1, 0, 0}, 12, 57},
               {{0, -1, 0}, 10, 60},
               {{-0.5f, 0.5f, 0}, 13, 61.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.accel.x) + "," + std::to_string(c.accel.y));
    EXPECT_FLOAT_EQ(AccelerometerCam::RestPitch(c.accel.y), c.pitch);
    EXPECT_FLOAT_EQ(AccelerometerCam::RestYaw(c.accel.x), c.yaw);

    engine::GameObject& o = world.CreateObject("tilt_camera");
    auto* tilt = o.AddComponent<AccelerometerCam>();
    world.Input().acceleration = c.accel;
    world.Tick(kFrame);
    // One frame moves it a twentieth of the way (frame time x 2.5), from straight ahead.
    EXPECT_NEAR(tilt->Pitch(), c.pitch * 0.05f, 1e-4f);
    EXPECT_NEAR(tilt->Yaw(), c.yaw * 0.05f, 1e-4f);
    // Each frame leaves 0.95 of the remaining way, so after 400 frames nothing measurable is left
    // of the 60 degrees.
    world.RunFrames(400, kFrame);
    EXPECT_NEAR(tilt->Pitch(), c.pitch, 1e-3f);
    EXPECT_NEAR(tilt->Yaw(), c.yaw, 1e-3f);
    // The angles are read back from the object's rotation too, since the component could report
    // them correctly and still turn the camera wrongly.
    const engine::Quat q = o.transform().LocalRotation();
    EXPECT_NEAR(camera_angles::ViewPitch(q), c.pitch, 0.01f) << "looks down by the pitch";
    EXPECT_NEAR(camera_angles::ViewYaw(q), c.yaw, 0.01f) << "and right by the yaw";
    EXPECT_NEAR(camera_angles::ViewRoll(q), 0, 0.01f);
    world.Destroy(o);
    world.Tick(kFrame);
  }
}

TEST_F(CameraMotions, TiltParallaxTurnsTheShortWayAndIgnoresABrokenSensor) {
  engine::GameObject& o = world.CreateObject("tilt_camera");
  // Starting at 350 degrees to the right (10 to the left), it goes to 60 through 0.
  o.transform().SetLocalRotation(camera_angles::ViewRotation(0, 350));
  auto* tilt = o.AddComponent<AccelerometerCam>();
  world.Input().acceleration = {0, 0, 0};
  world.Tick(kFrame);
  // The short way is 70 degrees, a twentieth of it 3.5, so the first frame ends at -6.5; the long
  // way round would have gone down from 350 to 335.5.
  EXPECT_NEAR(tilt->Yaw(), -10 + 70 * 0.05f, 1e-3f);
  const float yaw = tilt->Yaw();
  // Each frame blends from the last angle, so a NaN taken in once would stay; the yaw must hold
  // its value instead.
  world.Input().acceleration = {NAN, 0, 0};
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(tilt->Yaw(), yaw);
  EXPECT_TRUE(std::isfinite(o.transform().LocalRotation().w));
}

TEST_F(CameraMotions, TheMovingShotGoesStraightAlongItsAxisAtItsSpeed) {
  // The sign of dir picks the way along the axis and its size the units per second: -3 to the side
  // for two seconds ends at x = -6.
  const struct {
    const char* what;
    float dir;
    bool left_or_right;
    float yaw;
    Vec3 after_two_seconds;
  } cases[] = {
      {"right", 1, true, 0, {2, 0, 0}},
      {"left, faster", -3, true, 0, {-6, 0, 0}},
      {"forward", 1, false, 0, {0, 0, -2}},
      {"right, turned a quarter left", 1, true, 90, {0, 0, -2}},
      {"forward, turned a quarter left", 2, false, 90, {-4, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject& o = world.CreateObject("recording_camera");
    o.transform().SetPosition({0, 5, 0});
    o.transform().SetRotation(engine::Quat::Euler({0, c.yaw, 0}));
    auto* shot = o.AddComponent<RecordingCamera>();
    shot->dir = c.dir;
    shot->left_or_right = c.left_or_right;
    world.Tick(kFrame);
    // Measured after one frame, so that the 100 frames that follow are exactly two seconds of
    // movement.
    const Vec3 start = o.transform().Position();
    world.RunFrames(100, kFrame);
    ExpectNear(o.transform().Position() - start, c.after_two_seconds, 1e-3f);
    world.Destroy(o);
    world.Tick(kFrame);
  }
  // Paused, it holds still.
  engine::GameObject& o = world.CreateObject("recording_camera");
  o.AddComponent<RecordingCamera>();
  world.Tick(kFrame);
  const Vec3 start = o.transform().Position();
  // With the time scale at 0 frames still run but game time stands still, so a shot moving by a
  // fixed step per frame would fail here.
  world.clock().SetTimeScale(0);
  world.RunFrames(50, kFrame);
  ExpectNear(o.transform().Position(), start, 1e-6f);
}

}  // namespace
