// The pause screen's map camera: the one-finger push that runs the map while the finger
// stays down and stops when it lifts, the box the camera stays in, the pinch zoom of
// either projection within its limits and its direction, the pan speed that follows the
// zoom, the markers' size, and that nothing moves while the drive runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cameras/cam_pinch_zoom.h"
#include "game/cameras/camera_rig.h"
#include "game/gameplay/main_gameplay.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using camera_rig::Finger;
using camera_rig::kFrame;
using Phase = engine::Touch::Phase;

class PauseMap : public ::testing::Test {
 protected:
  engine::World world;
  CamPinchZoom* map = nullptr;
  engine::Camera* cam = nullptr;
  engine::Transform* vehicle_marker = nullptr;
  engine::Transform* destination_marker = nullptr;

  void SetUp() override {
    MainGameplay::paused = true;
    engine::GameObject& o = world.CreateObject("map_camera");
    cam = o.AddComponent<engine::Camera>();
    map = o.AddComponent<CamPinchZoom>();
    vehicle_marker = &world.CreateObject("gps_vehicle").transform();
    destination_marker = &world.CreateObject("gps_destination").transform();
    map->gps_vehicle = vehicle_marker;
    map->gps_destination = destination_marker;
    o.transform().SetPosition({0, 1050, 0});
    world.Tick(kFrame);
  }
  void TearDown() override { MainGameplay::paused = false; }

  void Frame(std::vector<engine::Touch> touches) {
    world.Input().touches = std::move(touches);
    world.Tick(kFrame);
    world.Input().touches.clear();
  }
  engine::Vec3 At() const { return cam->transform().Position(); }
  // Two fingers `gap` apart, then spread by `spread` (negative: pinched together).
  void PinchBy(float gap, float spread) {
    Frame(
        {Finger(1, 600 - gap / 2, 360, Phase::Began), Finger(2, 600 + gap / 2, 360, Phase::Began)});
    Frame({Finger(1, 600 - gap / 2 - spread / 2, 360, Phase::Moved),
           Finger(2, 600 + gap / 2 + spread / 2, 360, Phase::Moved)});
    Frame({Finger(1, 600 - gap / 2 - spread / 2, 360, Phase::Ended),
           Finger(2, 600 + gap / 2 + spread / 2, 360, Phase::Ended)});
  }
};

TEST_F(PauseMap, AFingerPushesTheMapUntilItLifts) {
  const struct {
    float size;
    float speed;  // world units per unit of push
  } zooms[] = {{1999, 0.5f}, {2000, 35.25f}, {11000, 35.25f}};
  int id = 0;
  for (const auto& z : zooms) {
    SCOPED_TRACE(z.size);
    ++id;
    map->orthographicSize = z.size;
    cam->transform().SetPosition({0, 1050, 0});
    Frame({Finger(id, 600, 400, Phase::Began)});
    EXPECT_FLOAT_EQ(map->xSpeed, z.speed);
    EXPECT_FLOAT_EQ(map->ySpeed, z.speed);
    // 10 right and 4 down: the camera goes left and up the map, by half the pixels.
    Frame({Finger(id, 610, 396, Phase::Moved)});
    EXPECT_FLOAT_EQ(map->x, -5);
    EXPECT_FLOAT_EQ(map->y, 2);
    EXPECT_NEAR(At().x, -5 * z.speed, 1e-3f);
    EXPECT_NEAR(At().z, 2 * z.speed, 1e-3f);
    EXPECT_FLOAT_EQ(At().y, 1050);
    // Held still, the push goes on.
    Frame({Finger(id, 610, 396, Phase::Stationary)});
    EXPECT_NEAR(At().x, -10 * z.speed, 1e-3f);
    // Lifted, it stops where it is.
    Frame({Finger(id, 610, 396, Phase::Ended)});
    EXPECT_FLOAT_EQ(map->x, 0);
    EXPECT_FLOAT_EQ(map->y, 0);
    const engine::Vec3 stopped = At();
    Frame({});
    EXPECT_FLOAT_EQ(At().x, stopped.x);
    EXPECT_FLOAT_EQ(At().z, stopped.z);
  }
}

TEST_F(PauseMap, ThePanStopsAtTheEdgesOfTheMap) {
  const struct {
    const char* what;
    engine::Vec3 from;
    float dx, dy;
    float x, z;
  } cases[] = {
      {"east", {11900, 1050, 0}, -200, 0, 12000, 0},
      {"west", {-12900, 1050, 0}, 200, 0, -13000, 0},
      {"north", {0, 1050, 9900}, 0, -200, 0, 10000},
      {"south", {0, 1050, -11400}, 0, 200, 0, -11500},
      {"from outside", {20000, 500, -20000}, 0, 0, 12000, -11500},
  };
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    cam->transform().SetPosition(c.from);
    Frame({Finger(id, 600, 400, Phase::Began)});
    Frame({Finger(id, 600 + c.dx, 400 + c.dy, Phase::Moved)});
    Frame({Finger(id, 600 + c.dx, 400 + c.dy, Phase::Stationary)});
    EXPECT_FLOAT_EQ(At().x, c.x);
    EXPECT_FLOAT_EQ(At().z, c.z);
    EXPECT_FLOAT_EQ(At().y, 1050);
    Frame({Finger(id, 600 + c.dx, 400 + c.dy, Phase::Ended)});
  }
}

TEST_F(PauseMap, APinchThatEndsAtOnceLeavesNoPush) {
  Frame({Finger(1, 600, 400, Phase::Began)});
  Frame({Finger(1, 640, 400, Phase::Moved)});
  ASSERT_FLOAT_EQ(map->x, -20);
  // A second finger joins, then both lift on the same frame.
  Frame({Finger(1, 640, 400, Phase::Stationary), Finger(2, 800, 400, Phase::Began)});
  Frame({Finger(1, 640, 400, Phase::Ended), Finger(2, 800, 400, Phase::Ended)});
  const engine::Vec3 stopped = At();
  Frame({});
  EXPECT_FLOAT_EQ(map->x, 0);
  EXPECT_FLOAT_EQ(At().x, stopped.x);
}

TEST_F(PauseMap, SpreadingTheFingersZoomsInWithinTheLimits) {
  const struct {
    bool orthographic;
    float from, spread, to;
  } cases[] = {
      {true, 5000, 100, 4990},     // spread: closer
      {true, 5000, -100, 5010},    // pinched: farther
      {true, 505, 200, 500},       // no closer than 500
      {true, 10990, -300, 11000},  // no farther than 11000
      {false, 60, 40, 40},         // field of view: half a degree a pixel
      {false, 60, -40, 80},       {false, 10, 400, 0.1f}, {false, 170, -400, 179.9f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.orthographic ? "orthographic " : "perspective ") +
                 std::to_string(c.from) + " by " + std::to_string(c.spread));
    map->orthographic = c.orthographic;
    map->orthographicSize = 5000;
    cam->field_of_view = 60;
    if (c.orthographic) {
      map->orthographicSize = c.from;
    } else {
      cam->field_of_view = c.from;
    }
    PinchBy(300, c.spread);
    if (c.orthographic) {
      EXPECT_NEAR(map->orthographicSize, c.to, 1e-3f);
      EXPECT_FLOAT_EQ(cam->field_of_view, 60) << "the other projection is left alone";
    } else {
      EXPECT_NEAR(cam->field_of_view, c.to, 1e-3f);
      EXPECT_FLOAT_EQ(map->orthographicSize, 5000);
    }
  }
}

TEST_F(PauseMap, MarkersGrowWithTheZoomOnlyWhilePaused) {
  map->orthographicSize = 3000;
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(vehicle_marker->LocalScale().x, 30);
  EXPECT_FLOAT_EQ(destination_marker->LocalScale().z, 30);

  MainGameplay::paused = false;
  cam->transform().SetPosition({100, 200, 300});
  Frame({Finger(1, 600, 400, Phase::Began)});
  Frame({Finger(1, 700, 500, Phase::Moved)});
  EXPECT_FLOAT_EQ(vehicle_marker->LocalScale().y, 5);
  EXPECT_FLOAT_EQ(destination_marker->LocalScale().x, 5);
  EXPECT_FLOAT_EQ(At().x, 100) << "the drive's fingers do not move the map";
  EXPECT_FLOAT_EQ(At().y, 200);
  EXPECT_FLOAT_EQ(map->x, 0);
}

TEST_F(PauseMap, AFingerOnAPauseButtonDoesNotPan) {
  engine::GameObject& o = world.CreateObject("btn_resume");
  o.AddComponent<engine::Button>()->rect().SetAnchoredSize({0, 0}, {200, 100}, {600, 400});
  world.Ui().PointerDown(1, 600, 400);
  Frame({Finger(1, 600, 400, Phase::Began)});
  world.Ui().PointerMove(1, 650, 400);
  Frame({Finger(1, 650, 400, Phase::Moved)});
  EXPECT_FLOAT_EQ(map->x, 0);
  EXPECT_FLOAT_EQ(At().x, 0);
}

}  // namespace
