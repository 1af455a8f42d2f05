/*
 * Routes every change of view through ApplyMode, which enables one behaviour, sets the near clip
 * and engine intensity, lets ApplyViewParts switch meshes, mirrors and dashboards, and records
 * curr_cam last. OnCreate only loads the stored view and leaves the behaviours off; Initiate then
 * applies it, so main has to be set before that call. UpdateTargets passes a vehicle's anchors on
 * and reapplies just the view parts. NextCamera is the one switch that also writes the choice to
 * the profile.
 */
#include "game/cameras/camera_controller.h"

#include <cmath>
#include <string>

#include "game/cameras/cam_fixed.h"
#include "game/cameras/cam_touch_ext.h"
#include "game/cameras/cam_touch_int.h"
#include "game/cameras/vehicle_cameras.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"
#include "platform/transform.h"
#include "platform/vehicle_dynamics.h"
#include "platform/world.h"

namespace {

void SetLayerRecursively(engine::GameObject& o, int layer) {
  o.SetLayer(layer);
  for (engine::Transform* child : o.transform().Children())
    SetLayerRecursively(child->game_object(), layer);
}

// Null is accepted because the dashboards, and the meshes of some vehicles, may be absent.
void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

// A view figure authored on the model; a value that is no use gets the default.
float Checked(float value, float fallback, const char* field, bool positive) {
  // With `positive` set, zero and negative figures are refused as well: a viewDistance of 0
  // becomes 10, while a viewHeight of -5 is kept.
  if (std::isfinite(value) && (!positive || value > 0)) return value;
  engine::log::Warning(std::string("Vehicle camera anchors: ") + field + " is " +
                       std::to_string(value) + "; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace

// Above 50 km/h the view gains 0.05 degrees per km/h: 100 km/h gives 65. The value jumps from 60
// to about 62.5 at the threshold, and the easing in OnLateUpdate hides that step.
float CameraController::ExteriorFieldOfView(float speed_km) {
  return speed_km > 50 ? k_base_fov + speed_km * 10 / 200 : k_base_fov;
}

// Fills only the pointers that are still null, so it can be called repeatedly and never replaces
// one that was set from outside.
void CameraController::FindParts() {
  if (!cam) cam = GetComponent<engine::Camera>();
  if (!cam_exterior) cam_exterior = GetComponent<CamTouchExt>();
  if (!cam_interior) cam_interior = GetComponent<CamTouchInt>();
  if (!cam_fixed) cam_fixed = GetComponent<CamFixed>();
}

void CameraController::OnCreate() {
  curr_cam = Level::GetGameCamera();
  if (curr_cam < k_exterior || curr_cam > k_fixed_top) {
    // Left alone, an unknown view would leave the camera parked and its button dead.
    engine::log::Warning("Stored game camera " + std::to_string(curr_cam) +
                         " is not 0, 1 or 2; using the exterior camera");
    curr_cam = k_exterior;
  }
  FindParts();
  EnableOnly(nullptr);
}

// Null matches none of the behaviours and therefore switches all of them off.
void CameraController::EnableOnly(engine::Component* behaviour) {
  for (engine::Component* c :
       std::initializer_list<engine::Component*>{cam_exterior, cam_interior, cam_fixed})
    if (c) c->SetEnabled(c == behaviour);
}

// The vehicle that carries the anchors comes first, so after SwitchVehicle the view's switches
// reach the new vehicle even while main still names another.
Vehicle* CameraController::CurrentVehicle() const {
  if (veh_cameras)
    if (Vehicle* v = veh_cameras->GetComponent<Vehicle>()) return v;
  return main ? main->vehicle : nullptr;
}

void CameraController::Initiate() {
  FindParts();
  if (cam) cam_mask = cam->culling_mask;
  // The interior camera reads steering, speed and brake through main, so it is handed over before
  // the view is applied.
  if (cam_exterior) cam_exterior->main = main;
  if (cam_interior) cam_interior->main = main;
  // The whole switch of the stored view, so a drive that starts inside sounds and clips
  // as one switched inside does.
  ApplyMode(curr_cam);
}

void CameraController::UpdateTargets() {
  FindParts();
  if (!veh_cameras) {
    engine::log::Warning("Camera controller: no vehicle camera anchors to follow");
    return;
  }
  VehicleCameras& v = *veh_cameras;
  if (cam_exterior) {
    cam_exterior->height_adjustment = Checked(v.viewHeight, 20, "viewHeight", false);
    cam_exterior->target = v.CameraLookAtPoint;
    cam_exterior->distance = Checked(v.viewDistance, 10, "viewDistance", true);
    cam_exterior->distMinLimit = Checked(v.viewMinDistance, 3.8f, "viewMinDistance", true);
  }
  if (cam_interior) cam_interior->target = v.interiorCamera;
  if (cam_fixed) cam_fixed->target = v.topCamera;
  // Has to come after the target is assigned: ResetTHelper takes its pose and parent from the
  // target, and would otherwise build the helper in the previous vehicle.
  if (cam_interior) cam_interior->ResetTHelper();
  if (cam_exterior) cam_exterior->Init();
  // A newly attached vehicle is brought into the state the current view needs, for instance with
  // its exterior mesh already on the hidden layer when the eye is inside.
  ApplyViewParts(curr_cam == k_interior);
}

void CameraController::SwitchVehicle(VehicleCameras* vCam) {
  veh_cameras = vCam;
  UpdateTargets();
}

void CameraController::ApplyViewParts(bool interior) {
  if (main) main->interior_camera_active = interior;
  Show(dashboard_big, !interior);
  Show(dashboard_small, interior);
  Vehicle* vehicle = CurrentVehicle();
  if (vehicle) {
    if (interior) {
      vehicle->SwitchMirrors(true);
    } else if (Level::GetMirrorsMode() == 0) {
      // On-screen mirrors keep their cameras running outside too.
      vehicle->SwitchMirrors(false);
    }
    vehicle->InteriorStuffVisibility(interior);
  }
  // The dashboards and the vehicle's own switches above work without anchors; only the meshes
  // below need them.
  if (!veh_cameras) return;
  VehicleCameras& v = *veh_cameras;
  if (v.needs_interior_change) {
    if (v.exteriorMesh)
      SetLayerRecursively(*v.exteriorMesh, interior ? k_hidden_exterior_layer : k_vehicle_layer);
    Show(v.interiorMesh, interior);
  }
  if (v.needs_human_hide) Show(v.human_mesh, !interior);
}

void CameraController::ApplyMode(int mode) {
  // An unknown mode is ignored and the current view stays as it was.
  if (mode < k_exterior || mode > k_fixed_top) return;
  FindParts();
  const bool interior = mode == k_interior;
  if (mode == k_fixed_top && cam_fixed && veh_cameras) cam_fixed->target = veh_cameras->topCamera;
  EnableOnly(mode == k_exterior   ? static_cast<engine::Component*>(cam_exterior)
             : mode == k_interior ? static_cast<engine::Component*>(cam_interior)
                                  : static_cast<engine::Component*>(cam_fixed));
  // At the exterior clip of 1, cockpit parts closer than one unit to the eye would be cut away.
  if (cam) cam->near_clip = interior ? k_interior_near_clip : k_exterior_near_clip;
  if (Vehicle* vehicle = CurrentVehicle(); vehicle && vehicle->soundController)
    vehicle->soundController->intensity =
        interior ? k_interior_engine_intensity : k_exterior_engine_intensity;
  ApplyViewParts(interior);
  // Until this line curr_cam still holds the previous view, which is why ApplyViewParts is given
  // `interior` instead of reading it.
  curr_cam = mode;
}

void CameraController::ExteriorCamera() { ApplyMode(k_exterior); }
void CameraController::InteriorCamera() { ApplyMode(k_interior); }
void CameraController::FixedTopCamera() { ApplyMode(k_fixed_top); }

void CameraController::NextCamera() {
  switch (curr_cam) {
    case k_exterior:
      InteriorCamera();
      break;
    case k_interior:
      FixedTopCamera();
      break;
    default:
      ExteriorCamera();
      break;
  }
  // Stored after the switch, when ApplyMode has updated curr_cam: from view 1 the button stores 2,
  // and from 2 it stores 0.
  Level::SetGameCamera(curr_cam);
}

// curr_cam is left alone, so a later Initiate brings the same view back.
void CameraController::DisableEverything() { EnableOnly(nullptr); }

void CameraController::OnLateUpdate() {
  if (curr_cam != k_exterior || !cam) return;
  const Vehicle* vehicle = CurrentVehicle();
  const float speed_km =
      vehicle && vehicle->vehicleController ? vehicle->vehicleController->vehicleSpeed_Km : 0.0f;
  // With a frame of 0.02 s the fraction is 0.04, so at 100 km/h a view of 60 moves to 60.2 in the
  // first frame.
  cam->field_of_view = engine::LerpF(cam->field_of_view, ExteriorFieldOfView(speed_km),
                                     world().clock().DeltaTime() * 2);
}
