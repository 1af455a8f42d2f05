/*
 * Turns drags and pinches into orbit angles and a distance, then places the camera on the
 * resulting pose without smoothing. OnLateUpdate takes input before applying the limits, so no
 * frame shows a view beyond them.
 */
#include "game/cameras/cam_touch_garage.h"

#include <algorithm>

#include "game/cameras/camera_angles.h"
#include "platform/world.h"

using camera_angles::ViewPitch;
using camera_angles::ViewRotation;
using camera_angles::ViewYaw;

void CamTouchGarage::OnStart() {
  // The showroom opens on the vehicle's front quarter.
  x = -155;
  y = ViewPitch(transform().Rotation()) + height_adjustment;
}

void CamTouchGarage::OnLateUpdate() {
  gestures_.Update(world());
  // A null flag counts as not held.
  if (drag_area_held && *drag_area_held) {
    engine::Vec2 d;
    if (gestures_.Drag(d)) {
      x += d.x * xSpeed;
      y -= d.y * ySpeed;
    }
    float change = 0;
    if (gestures_.Pinch(change)) distance += change * -0.01f;
  }
  if (!target) return;
  y = camera_angles::ClampByTurns(y, yMinLimit, yMaxLimit);
  // Crossed limits would break std::clamp; with 5 and 3 the upper bound becomes 5.
  distance = std::clamp(distance, distMinLimit, std::max(distMinLimit, distMaxLimit));
  dist = distance;
  const engine::Quat target_rotation = target->Rotation();
  const engine::Quat rotation =
      ViewRotation(y + ViewPitch(target_rotation), x + ViewYaw(target_rotation));
  transform().SetPositionAndRotation(target->Position() + rotation * engine::Vec3{0, 0, dist},
                                     rotation);
}
