// The interior camera: sits at the vehicle's eye point and looks round the cockpit with a
// one-finger drag while the HUD's camera drag area is held, within a head's reach. The
// head turns a little into the steering, leans back with speed and forward under
// braking; a pinch moves the seat forward or back, kept in the profile. A double tap
// looks straight ahead again.
#pragma once

#include "game/cameras/touch_gestures.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/transform.h"

class MainGameplay;

class CamTouchInt : public engine::Component {
 public:
  static constexpr float k_max_look_yaw = 35;
  static constexpr float k_min_zoom = -0.05f, k_max_zoom = 0.15f;

  engine::Transform* target = nullptr;  // the eye point
  // Follows the eye point in the vehicle's frame; the camera takes its world position.
  engine::Transform* t_helper = nullptr;
  MainGameplay* main = nullptr;
  float x = 0, y = 0;  // look yaw and pitch, view angles relative to the eye point
  float distance = 0;  // base pull-back
  float distDamping = 2;
  float dist = 0;
  float yMinLimit = -25, yMaxLimit = 17;
  float steer_rot = 0;
  float zoom = 0;  // forward offset of the seat
  float rotating_with_touch = 0;

  // A new helper point at the eye point, in the eye point's parent (the vehicle).
  void ResetTHelper();
  // The speed pull-back on top of `distance` (exposed for its table of cases).
  static float WantedDistance(float distance, float speed_km, float brake);

  void OnCreate() override;
  void OnEnable() override { gestures_.Reset(); }
  void OnUpdate() override { gestures_.Update(world()); }
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void Look(float dt);
  void DropHelper();
  TouchGestures gestures_;
  // The helper's object, to tell whether it went with its vehicle.
  engine::Ref<engine::GameObject> helper_object_;
};
