// A gameplay camera on a real player vehicle: the catalogue's first car standing on flat
// ground, and the main camera carrying the controller and its three behaviours, wired as
// the drive start wires them. Fingers are written into the frame's touches the way the
// input source writes them; a HUD control can be put under a finger.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/data_paths.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_templates.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/cameras/cam_fixed.h"
#include "game/cameras/cam_touch_ext.h"
#include "game/cameras/cam_touch_int.h"
#include "game/cameras/camera_controller.h"
#include "game/cameras/vehicle_cameras.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace camera_rig {

constexpr float kFrame = 0.02f;

inline engine::Touch Finger(int id, float x, float y, engine::Touch::Phase phase) {
  return {id, x, y, phase};
}

class CameraRig : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  Vehicle* vehicle = nullptr;
  VehicleCameras* anchors = nullptr;
  engine::Camera* cam = nullptr;
  CameraController* controller = nullptr;
  CamTouchExt* exterior = nullptr;
  CamTouchInt* interior = nullptr;
  CamFixed* fixed = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    MainGameplay::paused = false;
    MainGameplay::global_go = true;
    InputController::restrictPressed = false;
    world.clock().SetFixedDeltaTime(kFrame);
    engine::InstallPhysics(world);
    engine::GameObject& ground = world.CreateObject("ground");
    ground.AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    ground.transform().SetPosition({0, -0.5f, 0});
    world.CreateObject("Main").AddComponent<TrackHost>();
  }
  void TearDown() override {
    MainGameplay::global_go = false;
    MainGameplay::paused = false;
    InputController::restrictPressed = false;
    Level::UseStore(nullptr);
  }

  // The vehicle and the camera; the stored view is read when the controller is made.
  void Build() {
    const content::VehicleCatalog catalog =
        content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
    {
      engine::ConstructionScope scope(world);
      engine::GameObject* car = content::BuildPlayerVehicle(world, catalog.vehicles.at(0));
      car->transform().SetPosition({0, 1, 0});
      vehicle = car->GetComponent<Vehicle>();
      anchors = car->GetComponent<VehicleCameras>();
    }
    MakeCamera();
    StartDrive();
  }
  void MakeCamera() {
    engine::ConstructionScope scope(world);
    engine::GameObject& o = world.CreateObject("MainCamera");
    cam = o.AddComponent<engine::Camera>();
    exterior = o.AddComponent<CamTouchExt>();
    interior = o.AddComponent<CamTouchInt>();
    fixed = o.AddComponent<CamFixed>();
    controller = o.AddComponent<CameraController>();
  }
  // What the drive start does.
  void StartDrive() {
    controller->veh_cameras = anchors;
    controller->Initiate();
    controller->UpdateTargets();
  }

  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  // One frame with these touches.
  void Frame(std::vector<engine::Touch> touches) {
    world.Input().touches = std::move(touches);
    world.Tick(kFrame);
    world.Input().touches.clear();
  }
  // A HUD button of 200 x 200 pixels centred at (x, y); `drag_area` makes it the camera
  // drag area.
  engine::Button* HudButton(const std::string& name, float x, float y, bool drag_area) {
    engine::GameObject& o = world.CreateObject(name);
    auto* button = o.AddComponent<engine::Button>();
    button->rect().SetAnchoredSize({0, 0}, {200, 200}, {x, y});
    if (drag_area) {
      auto* c = o.AddComponent<InputController>();
      c->restrict_cam = true;
    }
    return button;
  }
  // Which of the three behaviours move the camera.
  std::string Enabled() const {
    std::string s;
    if (exterior->enabled()) s += "exterior ";
    if (interior->enabled()) s += "interior ";
    if (fixed->enabled()) s += "fixed ";
    return s;
  }
};

}  // namespace camera_rig
