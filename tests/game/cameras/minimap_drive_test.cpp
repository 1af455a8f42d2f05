// The minimap in the game's own gameplay scene: the lesson's route drawn at the start from
// the car along the roads to the finish, the icon following the car, the zoom button, the
// route taken off for a trailer, and the backup camera's picture borrowing the frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/cameras/cam_fixed.h"
#include "game/cameras/minimap.h"
#include "game/controls/hud_drive_fixture.h"
#include "game/vehicle/trailer.h"
#include "platform/line_renderer.h"
#include "platform/ui.h"

namespace {

using engine::Vec3;
using hud_drive::kFrame;

Vec3 At(float x, float z) { return {x, Minimap::kLineHeight, z}; }

class MinimapDrive : public hud_drive::HudDrive {
 protected:
  Minimap* minimap() const { return main->minimap; }
  std::vector<Vec3> LinePoints() const {
    engine::GameObject* line = minimap()->myLine.get();
    if (!line) return {};
    auto* r = line->GetComponent<engine::LineRenderer>();
    return r ? r->points : std::vector<Vec3>{};
  }
};

TEST_F(MinimapDrive, TheLessonsRouteRunsFromTheCarAlongTheRoadsToTheFinish) {
  Start();
  ASSERT_NE(minimap(), nullptr);
  const std::vector<Vec3> points = LinePoints();
  ASSERT_EQ(points.size(), 9u);
  EXPECT_NEAR(points[0].x, 0, 0.01f) << "from the car";
  EXPECT_NEAR(points[0].z, 0, 0.01f);
  const std::vector<Vec3> rest(points.begin() + 1, points.end());
  // GPS 0, the nodes to the corner, GPS 1; then the corner again, the last node, GPS 2;
  // the finish.
  EXPECT_EQ(rest, (std::vector<Vec3>{At(1, -20), At(0, -20), At(0, -100), At(1, -100), At(0, -100),
                                     At(60, -100), At(60, -99), At(60, -130)}));
  // The map's roads became the flat map the camera looks at.
  ASSERT_NE(minimap()->map_transform, nullptr);
  EXPECT_EQ(minimap()->map_transform->game_object().Name(), "minimap_map3");
}

TEST_F(MinimapDrive, FreeRideDrawsNoRoute) {
  Level::freeride = 1;
  Start();
  ASSERT_NE(minimap(), nullptr);
  EXPECT_EQ(minimap()->myLine.get(), nullptr);
}

TEST_F(MinimapDrive, TheIconFollowsTheCarEveryFrame) {
  Start();
  engine::Transform& icon = *minimap()->gps_truck;
  const float height = icon.Position().y;
  car().rigidbody->Teleport({30, car().transform().Position().y, -40},
                            engine::Quat::Euler(0, 90, 0));
  car().rigidbody->SetVelocity({});
  world.RunFrames(3, kFrame);
  const Vec3 p = car().transform().Position();
  EXPECT_NEAR(icon.Position().x, p.x, 0.01f);
  EXPECT_NEAR(icon.Position().z, p.z, 0.01f);
  EXPECT_FLOAT_EQ(icon.Position().y, height);
  EXPECT_NEAR(icon.EulerAngles().y, car().Heading(), 0.01f);
  EXPECT_GT(height, Minimap::kLineHeight) << "drawn over the route line";
}

TEST_F(MinimapDrive, TheZoomButtonSwitchesBetweenTheNearAndFarPose) {
  Start();
  CamFixed* cam = minimap()->minimap_camera;
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->target, minimap()->cam_zoom_point_0);
  ASSERT_TRUE(world.Ui().Click("btn_minimap_zoom"));
  world.Tick(kFrame);
  EXPECT_EQ(minimap()->zoom, 1);
  EXPECT_EQ(cam->target, minimap()->cam_zoom_point_1);
  EXPECT_NEAR(cam->transform().Position().y, minimap()->cam_zoom_point_1->Position().y, 0.01f);
  ASSERT_TRUE(world.Ui().Click("btn_minimap_zoom"));
  world.Tick(kFrame);
  EXPECT_EQ(minimap()->zoom, 0);
  EXPECT_EQ(cam->target, minimap()->cam_zoom_point_0);
  // It looks straight down.
  EXPECT_NEAR(cam->transform().Forward().y, -1, 1e-4f);
}

TEST_F(MinimapDrive, WithATrailerTheRouteLeavesTheMinimap) {
  Start();
  main->RecalculateMinimap();
  world.Tick(kFrame);
  EXPECT_NE(minimap()->myLine.get(), nullptr) << "no trailer: the route stays";
  car().trailer = world.CreateObject("trailer").AddComponent<Trailer>();
  main->RecalculateMinimap();
  world.Tick(kFrame);
  EXPECT_EQ(minimap()->myLine.get(), nullptr);
  EXPECT_EQ(world.Find("MinimapLine"), nullptr);
  car().trailer = nullptr;
}

TEST_F(MinimapDrive, TheBackupCamerasPictureTakesTheMinimapFrameWhileReversing) {
  Start();
  ASSERT_NE(minimap()->screen, nullptr);
  EXPECT_EQ(minimap()->screen->picture, "minimap");
  main->AutoGearSwitch(-1);
  Run(1.0f);
  ASSERT_EQ(vc().drivetrain.Gear(), 0);
  EXPECT_EQ(minimap()->screen->picture, "backup_camera");
  main->AutoGearSwitch(1);
  Run(1.0f);
  ASSERT_GT(vc().drivetrain.Gear(), 0);
  EXPECT_EQ(minimap()->screen->picture, "minimap");
}

}  // namespace
