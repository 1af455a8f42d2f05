// A camera slid across the view by a finger: the scene moves with the finger, the camera
// the other way, along its own right and up axes.
#pragma once

#include "game/cameras/touch_gestures.h"
#include "platform/component.h"

class PanCamera : public engine::Component {
 public:
  float speed = 0.1f;  // world units per pixel

  void OnEnable() override { gestures_.Reset(); }
  void OnUpdate() override;

 private:
  TouchGestures gestures_;
};
