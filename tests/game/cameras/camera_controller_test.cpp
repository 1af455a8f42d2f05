// The camera controller on a real player vehicle: the view cycle and what each view
// switches, the stored choice, the mirrors by the on-screen mirror mode, the anchors
// handed to the behaviours, the field of view by speed, and the views keeping up with a
// moving vehicle.
#include "game/cameras/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/cameras/camera_rig.h"
#include "platform/log.h"
#include "platform/vehicle_dynamics.h"

namespace {

using camera_rig::CameraRig;

// Puts a real car and camera together, switches views through the controller and reads back what
// changed on the camera, the car's meshes, its mirrors and its sound. Build fills the fixture's
// pointers and starts the drive with Initiate and then UpdateTargets, so it has to run before
// those pointers are used. The chosen view lives in the Level store as well as in the controller,
// so a test that wants another starting view stores it before Build. The later tests run frames
// and measure where the camera ends up.
class CameraControllerTest : public CameraRig {
 protected:
  struct View {
    // The names of the running behaviours, each followed by a space, as Enabled() joins them; two
    // running at once would give a longer string and fail the comparison.
    std::string enabled;
    float near_clip;
    bool cockpit_shown;
    int body_layer;
    float engine_intensity;
  };
  // The braces fill View by position, so the values must keep the order of its fields.
  View Now() const {
    return {Enabled(), cam->near_clip, anchors->interiorMesh->ActiveSelf(),
            anchors->exteriorMesh->Layer(), vehicle->soundController->intensity};
  }
};

TEST_F(CameraControllerTest, CameraButtonCyclesTheViewsAndStoresEachChoice) {
  Build();
  const View start = Now();
  EXPECT_EQ(start.enabled, "exterior ");
  EXPECT_FLOAT_EQ(start.near_clip, 1);
  EXPECT_FALSE(start.cockpit_shown);
  EXPECT_EQ(start.body_layer, 8);

  struct Step {
    int stored;
    View view;
  };
  // The button goes 0, 1, 2 and back to 0; the fourth press enters the interior again, to show
  // that its settings return after a full round.
  const std::vector<Step> steps = {
      {1, {"interior ", 0.2f, true, 21, 0.5f}},
      {2, {"fixed ", 1.0f, false, 8, 1.0f}},
      {0, {"exterior ", 1.0f, false, 8, 1.0f}},
      {1, {"interior ", 0.2f, true, 21, 0.5f}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("to view " + std::to_string(step.stored));
    controller->NextCamera();
    const View v = Now();
    EXPECT_EQ(controller->curr_cam, step.stored);
    EXPECT_EQ(Level::GetGameCamera(), step.stored);
    EXPECT_EQ(v.enabled, step.view.enabled);
    EXPECT_FLOAT_EQ(v.near_clip, step.view.near_clip);
    EXPECT_EQ(v.cockpit_shown, step.view.cockpit_shown);
    EXPECT_EQ(v.body_layer, step.view.body_layer);
    EXPECT_FLOAT_EQ(v.engine_intensity, step.view.engine_intensity);
  }
}

TEST_F(CameraControllerTest, InteriorViewMovesTheWholeExteriorMeshAndHidesTheDriver) {
  Build();
  // A driver figure and a part under the shell, as a detailed model has them.
  engine::GameObject& human = world.CreateObject("driver", &vehicle->transform());
  // A child of the exterior mesh: moving only the mesh's own object to layer 21 would leave this
  // part behind on 8.
  engine::GameObject& trim = world.CreateObject("trim", &anchors->exteriorMesh->transform());
  trim.SetLayer(8);
  engine::GameObject& dials = world.CreateObject("dials", &vehicle->transform());
  dials.SetActive(false);
  // Objects in this list are switched on for the interior view and off outside; the dials start
  // inactive so that the first change shows.
  vehicle->interior_hide_stuff = {&dials};
  anchors->needs_human_hide = true;
  anchors->human_mesh = &human;

  controller->InteriorCamera();
  EXPECT_EQ(trim.Layer(), 21);
  EXPECT_FALSE(human.ActiveSelf());
  EXPECT_TRUE(dials.ActiveSelf());

  controller->ExteriorCamera();
  EXPECT_EQ(trim.Layer(), 8);
  EXPECT_TRUE(human.ActiveSelf());
  EXPECT_FALSE(dials.ActiveSelf());
}

TEST_F(CameraControllerTest, ModelWithoutCockpitMeshKeepsItsLayers) {
  Build();
  // Without this flag the cockpit mesh stays hidden and the body stays on layer 8, yet the
  // interior behaviour still takes over the camera.
  anchors->needs_interior_change = false;
  controller->InteriorCamera();
  EXPECT_EQ(anchors->exteriorMesh->Layer(), 8);
  EXPECT_FALSE(anchors->interiorMesh->ActiveSelf());
  EXPECT_EQ(Enabled(), "interior ");
}

TEST_F(CameraControllerTest, DriveStartsInTheStoredInteriorViewWithTheDriverHidden) {
  Level::SetGameCamera(1);
  Build();
  engine::GameObject& human = world.CreateObject("driver", &vehicle->transform());
  // Build has already started one drive without a driver figure, so hiding this one depends on the
  // second start applying the view again.
  anchors->needs_human_hide = true;
  anchors->human_mesh = &human;
  StartDrive();  // the next drive's start, on the same vehicle
  EXPECT_EQ(Enabled(), "interior ");
  EXPECT_FALSE(human.ActiveSelf());
  EXPECT_TRUE(anchors->interiorMesh->ActiveSelf());
  EXPECT_FLOAT_EQ(cam->near_clip, 0.2f);
  EXPECT_FLOAT_EQ(vehicle->soundController->intensity, 0.5f);
}

TEST_F(CameraControllerTest, DriveStartsInTheStoredTopView) {
  Level::SetGameCamera(2);
  Build();
  EXPECT_EQ(Enabled(), "fixed ");
  EXPECT_EQ(fixed->target, anchors->topCamera);
}

TEST_F(CameraControllerTest, UnknownStoredViewFallsBackToTheExteriorAndTheButtonStillWorks) {
  Level::SetGameCamera(7);
  // The capture opens before Build because the warning is written during the start.
  engine::ScopedLogCapture log;
  Build();
  bool warned = false;
  for (const engine::LogLine& line : log.Lines())
    warned |= line.text.find("Stored game camera 7") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_EQ(Enabled(), "exterior ");
  // From the fallback the button counts on as from view 0, so it goes to 1 and overwrites the
  // stored 7.
  controller->NextCamera();
  EXPECT_EQ(Enabled(), "interior ");
  EXPECT_EQ(Level::GetGameCamera(), 1);
}

TEST_F(CameraControllerTest, MirrorCamerasOutsideFollowTheOnScreenMirrorMode) {
  struct Case {
    int mirrors_mode;
    bool running_in_top_view;
  };
  for (const Case c : {Case{3, true}, Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE("mirror mode " + std::to_string(c.mirrors_mode));
    Level::SetMirrorsMode(c.mirrors_mode);
    // The last pass left 2 in the store; without this reset the next Build would start in the top
    // view and the two presses would end in the interior.
    Level::SetGameCamera(0);
    Build();
    controller->NextCamera();  // interior: the cockpit mirrors run
    EXPECT_TRUE(vehicle->RearCamL->enabled());
    EXPECT_TRUE(vehicle->RearCamR->enabled());
    controller->NextCamera();  // fixed top
    EXPECT_EQ(vehicle->RearCamL->enabled(), c.running_in_top_view);
    EXPECT_EQ(vehicle->RearCamR->enabled(), c.running_in_top_view);
    // Build overwrites the fixture's pointers, so this pass's car and camera are removed while
    // they can still be reached.
    world.Destroy(vehicle->game_object());
    world.Destroy(cam->game_object());
    world.Tick(camera_rig::kFrame);
  }
}

TEST_F(CameraControllerTest, UpdateTargetsHandsTheVehicleAnchorsToTheBehaviours) {
  Build();
  EXPECT_EQ(exterior->target, anchors->CameraLookAtPoint);
  EXPECT_FLOAT_EQ(exterior->distance, anchors->viewDistance);
  EXPECT_FLOAT_EQ(exterior->distMinLimit, anchors->viewMinDistance);
  EXPECT_FLOAT_EQ(exterior->height_adjustment, anchors->viewHeight);
  EXPECT_FLOAT_EQ(exterior->y, anchors->viewHeight);
  EXPECT_EQ(interior->target, anchors->interiorCamera);
  EXPECT_EQ(fixed->target, anchors->topCamera);
  // The helper has to ride with the car, hence the check of its parent; the assert keeps that
  // check from following a null pointer.
  ASSERT_NE(interior->t_helper, nullptr);
  EXPECT_EQ(interior->t_helper->Parent(), &vehicle->transform());
}

TEST_F(CameraControllerTest, UnusableViewDistancesFromTheModelGetTheDefaults) {
  Build();
  // NaN fails every ordered comparison, so a check for "too small" alone would let it pass; the
  // negative distance covers the ordinary bad value.
  anchors->viewDistance = std::nanf("");
  anchors->viewMinDistance = -2;
  // Opened after Build, so the two lines counted below come from UpdateTargets alone.
  engine::ScopedLogCapture log;
  controller->UpdateTargets();
  EXPECT_FLOAT_EQ(exterior->distance, 10);
  EXPECT_FLOAT_EQ(exterior->distMinLimit, 3.8f);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(CameraControllerTest, SwitchVehicleTakesTheNewAnchors) {
  Build();
  engine::GameObject& other = world.CreateObject("trailer_view");
  auto* next = other.AddComponent<VehicleCameras>();
  next->CameraLookAtPoint = &world.CreateObject("look", &other.transform()).transform();
  next->viewDistance = 14;
  // No UpdateTargets call follows: the switch itself must hand the new look point and distance to
  // the exterior view.
  controller->SwitchVehicle(next);
  EXPECT_EQ(exterior->target, next->CameraLookAtPoint);
  EXPECT_FLOAT_EQ(exterior->distance, 14);
}

TEST_F(CameraControllerTest, DisableEverythingStopsAllThreeBehaviours) {
  Build();
  controller->DisableEverything();
  EXPECT_EQ(Enabled(), "");
  controller->ExteriorCamera();
  EXPECT_EQ(Enabled(), "exterior ");
}

TEST(ExteriorFieldOfView, WidensAboveFiftyKilometresPerHour) {
  // Up to 50 km/h the angle stays at 60; above that a twentieth of the whole speed is added, so
  // 50.5 gives 60 + 2.525 and 150 gives 60 + 7.5.
  const std::vector<std::pair<float, float>> cases = {{0, 60},          {30, 60},  {50, 60},
                                                      {50.5f, 62.525f}, {100, 65}, {150, 67.5f}};
  for (const auto& [speed, fov] : cases)
    EXPECT_FLOAT_EQ(CameraController::ExteriorFieldOfView(speed), fov) << speed << " km/h";
}

TEST_F(CameraControllerTest, FieldOfViewSettlesOnlyInTheExteriorView) {
  Build();
  // Starts well away from 60, so that arriving there within 4 seconds shows the controller moving
  // the value.
  cam->field_of_view = 80;
  Run(4);
  EXPECT_NEAR(cam->field_of_view, 60, 0.05f);  // the car stands still
  controller->InteriorCamera();
  cam->field_of_view = 80;
  Run(1);
  EXPECT_FLOAT_EQ(cam->field_of_view, 80);
}

TEST_F(CameraControllerTest, ExteriorCameraFollowsTheVehicleItOrbits) {
  Build();
  Run(1.5f);  // past the snap phase, smoothing from now on
  // Turned as well as moved, so the camera has to swing round behind the car and not just follow
  // its position.
  vehicle->rigidbody->Teleport({40, 1, -25}, engine::Quat::Euler(0, 90, 0));
  Run(6);
  const engine::Vec3 look = anchors->CameraLookAtPoint->Position();
  const engine::Vec3 to_target = look - cam->transform().Position();
  EXPECT_NEAR(to_target.Length(), exterior->distance, 0.6f);
  // It looks at the vehicle, from behind it (the car's forward is its -Z).
  EXPECT_LT(engine::Angle(cam->transform().Forward(), to_target), 2.0f);
  const engine::Vec3 car_forward = vehicle->transform().Forward();
  // The height difference is dropped so that only the heading counts; a camera in front of the car
  // would be about 180 degrees off.
  const engine::Vec3 flat{to_target.x, 0, to_target.z};
  EXPECT_LT(engine::Angle(flat, car_forward), 5.0f);
}

TEST_F(CameraControllerTest, TopAndInteriorViewsSitOnTheirAnchorsAsTheVehicleMoves) {
  Build();
  controller->FixedTopCamera();
  vehicle->rigidbody->Teleport({10, 1, 10}, engine::Quat::Euler(0, 45, 0));
  Run(0.5f);
  EXPECT_LT(engine::Distance(cam->transform().Position(), anchors->topCamera->Position()), 1e-3f);
  EXPECT_LT(engine::Angle(cam->transform().Rotation(), anchors->topCamera->Rotation()), 0.1f);

  controller->InteriorCamera();
  // A second jump with another heading, so the interior view cannot pass with the pose the top
  // view left behind.
  vehicle->rigidbody->Teleport({-20, 1, 5}, engine::Quat::Euler(0, -30, 0));
  Run(3);
  // In the seat (no pull-back at rest), looking where the vehicle looks.
  EXPECT_LT(engine::Distance(cam->transform().Position(), anchors->interiorCamera->Position()),
            0.05f);
  EXPECT_LT(engine::Angle(cam->transform().Forward(), anchors->interiorCamera->Forward()), 1.0f);
}

}  // namespace
