// The showroom's orbit camera: circles the shown vehicle, turned by a one-finger drag and
// zoomed by a pinch only while the showroom's drag area is held, and placed at once each
// frame (the showroom has nothing to chase).
#pragma once

#include "game/cameras/touch_gestures.h"
#include "platform/component.h"
#include "platform/transform.h"

class CamTouchGarage : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  float distance = 9;
  float xSpeed = 1, ySpeed = 0.5f;
  float yMinLimit = 5, yMaxLimit = 30;
  float distMinLimit = 5, distMaxLimit = 50;
  float x = 0, y = 0;
  float dist = 0;
  float height_adjustment = 18;
  // The menu's flag that its drag area is held; nothing turns the view without one.
  const bool* drag_area_held = nullptr;

  void OnStart() override;
  void OnEnable() override { gestures_.Reset(); }
  void OnLateUpdate() override;

 private:
  TouchGestures gestures_;
};
