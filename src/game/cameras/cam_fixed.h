// A camera that sits exactly on its target's pose: the fixed top view of the gameplay
// camera, and the minimap camera on its zoom poses.
#pragma once

#include "platform/component.h"
#include "platform/transform.h"

class CamFixed : public engine::Component {
 public:
  engine::Transform* target = nullptr;

  // After everything has moved, so the view shows where the target ended the frame.
  void OnLateUpdate() override;
};
