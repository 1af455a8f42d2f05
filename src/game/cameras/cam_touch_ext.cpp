/*
 * Turns touch input into an orbit around the target and eases the camera along it. OnUpdate
 * changes the shared yaw, pitch and distance; OnLateUpdate then limits them, moves the smoothed
 * distance and rotation towards the wanted ones and places the camera. Init has to run for a new
 * target, since it raises the damping and starts the timer that OnLateUpdate waits on to lower it.
 */
#include "game/cameras/cam_touch_ext.h"

#include <algorithm>

#include "game/cameras/camera_angles.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/main_gameplay.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/world.h"

using camera_angles::ViewPitch;
using camera_angles::ViewRotation;
using camera_angles::ViewYaw;

float CamTouchExt::Now() const { return static_cast<float>(world().clock().Time()); }

void CamTouchExt::Init() {
  // Smoothing this strong is an immediate snap; it relaxes a second later.
  orbitDamping = 100;
  distDamping = 100;
  last_update_damping = Now();
  init_dist_set = false;
  x = 0;
  y = height_adjustment;
}

void CamTouchExt::ResetPos() {
  x = 0;
  y = (target ? ViewPitch(target->Rotation()) : 0) + height_adjustment;
}

// Braking is tested first, so it wins over the speed steps. With a distance of 10, 30 km/h gives
// 10.52, but 9.9 with the brake above 0.5.
float CamTouchExt::WantedDistance(float distance, float speed_km, float brake) {
  if (brake > 0.5f && speed_km > 1) return distance - 0.1f;
  if (speed_km < 3) return distance;
  if (speed_km < 10) return distance + 0.4f;
  if (speed_km < 25) return distance + 0.5f;
  if (speed_km < 40) return distance + 0.52f;
  return distance + 0.53f;
}

void CamTouchExt::OnUpdate() {
  gestures_.Update(world());
  if (!InputController::restrictPressed) return;
  engine::Vec2 d;
  if (gestures_.Drag(d)) {
    x += d.x * xSpeed;
    y -= d.y * ySpeed;
  }
  float change = 0;
  // Spreading the fingers brings the camera closer.
  if (gestures_.Pinch(change)) distance += change * -0.01f;
}

// Draws points in a cube until one falls inside the unit sphere, so no direction is favoured and
// the offset is never longer than shakeAmount.
engine::Vec3 CamTouchExt::ShakeOffset() {
  std::uniform_real_distribution<float> u(-1, 1);
  engine::Vec3 p;
  do {
    p = {u(shake_random_), u(shake_random_), u(shake_random_)};
  } while (p.SqrLength() > 1);
  return p * shakeAmount;
}

void CamTouchExt::OnLateUpdate() {
  if (MainGameplay::paused || !target) return;
  const float dt = world().clock().DeltaTime();
  const engine::Quat target_rotation = target->Rotation();

  y = camera_angles::ClampByTurns(y, yMinLimit, yMaxLimit);
  gestures_.Update(world());
  if (gestures_.DoubleTap()) ResetPos();
  x = camera_angles::Wrap360(x);
  // Limits from content may come crossed; the nearer one then holds.
  distance = std::clamp(distance, distMinLimit, std::max(distMinLimit, distMaxLimit));

  float speed_km = 0, brake = 0;
  // Without a vehicle controller both values stay 0, and the wanted distance is then the plain
  // one.
  if (main && main->vController) {
    speed_km = main->vController->vehicleSpeed_Km;
    brake = main->vController->brakeValue;
  }
  const float wanted = WantedDistance(distance, speed_km, brake);
  const engine::Quat wanted_rotation =
      ViewRotation(y + ViewPitch(target_rotation), x + ViewYaw(target_rotation));
  engine::Quat rotation = transform().Rotation();
  if (MainGameplay::global_go) {
    dist = engine::LerpF(dist, wanted, distDamping * dt);
    rotation = engine::Slerp(rotation, wanted_rotation, dt * orbitDamping);
  } else {
    // Before the drive runs the camera is placed, not flown there.
    dist = engine::LerpF(dist, distance, distDamping * 0.5f);
    rotation = engine::Slerp(rotation, wanted_rotation, orbitDamping);
  }

  // Our forward is -Z, so behind the target lies along +Z of the orbit rotation.
  engine::Vec3 position = target->Position() + rotation * engine::Vec3{0, 0, dist};
  // The position is worked out afresh from the target each frame, so shake offsets do not add up.
  if (shake > 0) {
    position += ShakeOffset();
    shake -= dt * decreaseFactor;
  }
  transform().SetPositionAndRotation(position, rotation);

  // Runs once after each Init, when more than a second has passed. Distance damping settles at 1
  // here, not at the 4 it has before any Init.
  if (!init_dist_set && Now() - last_update_damping > 1) {
    orbitDamping = 2;
    distDamping = 1;
    init_dist_set = true;
  }
}
