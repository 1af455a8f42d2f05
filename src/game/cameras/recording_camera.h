// A moving shot: the camera glides at a steady `dir` units a second along its own right
// axis (or its forward axis), for menu backdrops and recorded footage. A negative `dir`
// runs the other way; it stops with the game clock.
#pragma once

#include "platform/component.h"

class RecordingCamera : public engine::Component {
 public:
  float dir = 1;
  bool left_or_right = true;  // false: along the forward axis

  void OnUpdate() override;
};
