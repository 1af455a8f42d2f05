// The exterior orbit camera: circles the vehicle's look-at point, turned by a one-finger
// drag and zoomed by a pinch while the HUD's camera drag area is held, pulled back a
// little with speed and drawn in under braking, snapped into place for the first second
// after each new target and smoothed after that. A double tap puts it back behind the
// vehicle; a counted collision shakes it.
#pragma once

#include <random>

#include "game/cameras/touch_gestures.h"
#include "platform/component.h"
#include "platform/transform.h"

class MainGameplay;

class CamTouchExt : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  MainGameplay* main = nullptr;
  float distance = 10;
  float xSpeed = 5, ySpeed = 2.5f;  // degrees per pixel of drag
  float yMinLimit = -20, yMaxLimit = 80;
  float distMinLimit = 5, distMaxLimit = 50;
  float orbitDamping = 2, distDamping = 4;
  float x = 0, y = 0;  // yaw and pitch of the orbit, view angles relative to the target
  float dist = 0;
  bool init_dist_set = false;
  float height_adjustment = 20;
  float shake = 0;  // seconds of shake left
  float shakeAmount = 0.2f, decreaseFactor = 1;
  float last_update_damping = 0;

  // A new target: snap to it for a second, straight behind at the height adjustment.
  void Init();
  // Straight behind the target at its pitch plus the height adjustment.
  void ResetPos();
  // The speed pull-back on top of `distance` (exposed for its table of cases).
  static float WantedDistance(float distance, float speed_km, float brake);

  void OnEnable() override { gestures_.Reset(); }
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  float Now() const;
  engine::Vec3 ShakeOffset();
  TouchGestures gestures_;
  std::mt19937 shake_random_{20230611u};  // fixed seed: headless drives repeat exactly
};
