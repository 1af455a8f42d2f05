// The gameplay scene's main camera and its three views: the exterior orbit, the interior
// eye and the fixed top view. Exactly one of the three camera behaviours moves the camera
// at a time. The controller switches between them, keeps the choice in the profile so the
// next drive starts in the same view, hands them the anchors of the player's vehicle, and
// switches what each view needs: the cockpit and exterior meshes, the driver figure, the
// mirror cameras, the engine's loudness, the size of the HUD dashboard, the near clip.
// In the exterior view the field of view widens with speed.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/render.h"

class CamFixed;
class CamTouchExt;
class CamTouchInt;
class MainGameplay;
class Vehicle;
class VehicleCameras;

class CameraController : public engine::Component {
 public:
  static constexpr int k_exterior = 0, k_interior = 1, k_fixed_top = 2;
  // The vehicle layer, and where the exterior mesh goes while the eye is inside (the
  // main camera's mask leaves it out, the mirrors still see it).
  static constexpr int k_vehicle_layer = 8, k_hidden_exterior_layer = 21;
  static constexpr float k_exterior_near_clip = 1, k_interior_near_clip = 0.2f;
  // The engine heard from inside the cabin.
  static constexpr float k_exterior_engine_intensity = 1, k_interior_engine_intensity = 0.5f;
  static constexpr float k_base_fov = 60;

  engine::Camera* cam = nullptr;  // found on this object when not set
  std::uint32_t cam_mask = 0xFFFFFFFFu;
  MainGameplay* main = nullptr;
  int curr_cam = k_exterior;
  VehicleCameras* veh_cameras = nullptr;
  // Found on this object when not set.
  CamTouchExt* cam_exterior = nullptr;
  CamTouchInt* cam_interior = nullptr;
  CamFixed* cam_fixed = nullptr;
  // The two sizes of the HUD dashboard: the small one leaves room for the cockpit view.
  // Both optional.
  engine::GameObject* dashboard_big = nullptr;
  engine::GameObject* dashboard_small = nullptr;

  // The drive start: the behaviour of the stored view takes the camera.
  void Initiate();
  // The vehicle's anchors to the three behaviours, and the current view's switches.
  void UpdateTargets();
  void SwitchVehicle(VehicleCameras* vCam);
  void ExteriorCamera();
  void InteriorCamera();
  void FixedTopCamera();
  // The HUD camera button: exterior, interior, fixed top, exterior..., stored at once.
  void NextCamera();
  void DisableEverything();
  void ZoomTrailer(bool /*zoomout*/) {}

  // The exterior view's field of view wanted at this speed.
  static float ExteriorFieldOfView(float speed_km);

  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  void FindParts();
  void EnableOnly(engine::Component* behaviour);
  void ApplyMode(int mode);
  // The interior view's meshes, driver figure, mirrors, cockpit parts and dashboard.
  void ApplyViewParts(bool interior);
  Vehicle* CurrentVehicle() const;
};
