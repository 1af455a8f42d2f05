/*
 * Poses the cockpit camera in each late update from touch input and the vehicle's speed, brake and
 * steering. Look first brings x, y, zoom and steer_rot up to date, then OnLateUpdate eases dist
 * and the view angles and reads the final position off t_helper. That helper shares the eye
 * point's parent, so offsets set on it are in the vehicle's frame, and it is rebuilt when its
 * object is gone. While the game is paused or target is null, nothing is moved.
 */
#include "game/cameras/cam_touch_int.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/cameras/camera_angles.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"
#include "platform/world.h"

using camera_angles::LerpAngle;
using camera_angles::ViewPitch;
using camera_angles::ViewRoll;
using camera_angles::ViewRotation;
using camera_angles::ViewYaw;

void CamTouchInt::OnCreate() {
  y = 0;
  const float stored = Level::GetInteriorZoom();
  // A NaN would slip through both range comparisons, which are false for it, so isfinite has to be
  // part of the test.
  if (!std::isfinite(stored) || stored < k_min_zoom || stored > k_max_zoom) {
    engine::log::Warning("Stored interior zoom " + std::to_string(stored) +
                         " is outside -0.05..0.15; using " +
                         (std::isfinite(stored) ? "the nearest limit" : "0"));
    zoom = std::isfinite(stored) ? std::clamp(stored, k_min_zoom, k_max_zoom) : 0.0f;
  } else {
    zoom = stored;
  }
}

void CamTouchInt::DropHelper() {
  // The helper lives in the vehicle, not under the camera, and may have gone with it.
  if (engine::GameObject* helper = helper_object_.get()) world().Destroy(*helper);
  helper_object_.reset();
  t_helper = nullptr;
}

void CamTouchInt::OnDestroy() { DropHelper(); }

void CamTouchInt::ResetTHelper() {
  DropHelper();
  if (!target) return;
  engine::GameObject& helper = world().CreateObject("t_helper");
  helper.transform().SetPositionAndRotation(target->Position(), target->Rotation());
  helper.transform().SetParent(target->Parent(), true);
  t_helper = &helper.transform();
  helper_object_ = &helper;
}

// Braking is tested first and so overrides the speed steps: with distance 0 at 30 km/h the result
// is 0.05, but -0.02 once brake passes 0.5.
float CamTouchInt::WantedDistance(float distance, float speed_km, float brake) {
  if (brake > 0.5f && speed_km > 1) return distance - 0.02f;
  if (speed_km < 3) return distance;
  if (speed_km < 10) return distance + 0.03f;
  if (speed_km < 25) return distance + 0.04f;
  if (speed_km < 40) return distance + 0.05f;
  return distance + 0.06f;
}

void CamTouchInt::Look(float dt) {
  if (gestures_.DoubleTap()) x = y = 0;
  if (InputController::restrictPressed) {
    engine::Vec2 d;
    if (gestures_.Drag(d)) {
      x += d.x * 0.05f;
      y -= d.y * 0.05f;
      rotating_with_touch = static_cast<float>(world().clock().Time());
    }
    float change = 0;
    if (gestures_.Pinch(change)) {
      // A pinch change of 100 moves the seat by 0.05, a quarter of the allowed range.
      zoom = std::clamp(zoom + change * 0.005f * 0.1f, k_min_zoom, k_max_zoom);
      Level::SetInteriorZoom(zoom);
    }
  }
  const float steer = main && main->vController ? main->vController->steer : 0.0f;
  steer_rot = engine::LerpF(steer_rot, steer * 5, dt * 0.75f);
  if (x > 360) x -= 360;
  if (x < -360) x += 360;
  if (y > 360) y -= 360;
  if (y < -360) y += 360;
  x = std::clamp(x, -k_max_look_yaw, k_max_look_yaw);
  // The inner max keeps clamp's bounds in order; with yMaxLimit below yMinLimit, y is held at
  // yMinLimit.
  y = std::clamp(y, yMinLimit, std::max(yMinLimit, yMaxLimit));
}

void CamTouchInt::OnLateUpdate() {
  if (MainGameplay::paused || !target) return;
  const float dt = world().clock().DeltaTime();
  gestures_.Update(world());
  Look(dt);

  float speed_km = 0, brake = 0;
  if (main && main->vController) {
    speed_km = main->vController->vehicleSpeed_Km;
    brake = main->vController->brakeValue;
  }
  dist = engine::LerpF(dist, WantedDistance(distance, speed_km, brake), distDamping * dt);

  const engine::Quat eye = target->Rotation();
  const engine::Quat own = transform().Rotation();
  // The camera's own current angles are the smoothing state. LerpAngle caps the fraction at 1, so
  // a frame of 0.1 s or longer lands on the target without overshooting.
  const float pitch = LerpAngle(ViewPitch(own), y + ViewPitch(eye), dt * 10);
  const float yaw = LerpAngle(ViewYaw(own), x + ViewYaw(eye) + steer_rot, dt * 10);

  if (!helper_object_ || t_helper != &helper_object_->transform()) ResetTHelper();
  // Our forward is -Z: pulled back is +Z, the seat moved forward is -Z.
  const engine::Vec3 eye_local = target->LocalPosition();
  // The common parent makes eye_local valid for the helper too: dist 0.05 with zoom 0.1 puts the
  // camera 0.05 ahead of the eye point.
  t_helper->SetLocalPosition({eye_local.x, eye_local.y, eye_local.z + dist - zoom});
  transform().SetPositionAndRotation(t_helper->Position(), ViewRotation(pitch, yaw, ViewRoll(eye)));
}
