// A map icon that keeps facing the minimap camera, so it reads upright from above.
#pragma once

#include "platform/component.h"
#include "platform/transform.h"

class LookAtMinimapCam : public engine::Component {
 public:
  engine::Transform* target = nullptr;  // the object "minimap_camera"

  void OnCreate() override;
  // After the camera has taken its pose for the frame.
  void OnLateUpdate() override;
};
