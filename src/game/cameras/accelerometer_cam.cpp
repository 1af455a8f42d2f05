/*
 * Eases the view's pitch and yaw from the rotation it starts with towards the rest angles for the
 * current tilt.
 */
#include "game/cameras/accelerometer_cam.h"

#include <cmath>

#include "game/cameras/camera_angles.h"
#include "platform/input.h"
#include "platform/transform.h"
#include "platform/world.h"

void AccelerometerCam::OnStart() {
  const engine::Quat q = transform().LocalRotation();
  pitch_ = camera_angles::ViewPitch(q);
  yaw_ = camera_angles::ViewYaw(q);
}

void AccelerometerCam::OnLateUpdate() {
  const engine::Vec3 a = world().Input().acceleration;
  // A 0.02 s frame closes 0.05 of the gap; from 0.4 s up the clamp prevents an overshoot.
  const float t = engine::Clamp01(world().clock().DeltaTime() * 2.5f);
  // A sensor that reports nothing usable leaves the view where it is.
  if (std::isfinite(a.x) && std::isfinite(a.y)) {
    pitch_ += (RestPitch(a.y) - pitch_) * t;
    yaw_ += (RestYaw(a.x) - yaw_) * t;
  }
  transform().SetLocalRotation(camera_angles::ViewRotation(pitch_, yaw_, 0));
}
