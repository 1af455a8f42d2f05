// A label standing in the 3D showroom that always faces the showroom camera.
#pragma once

#include "platform/component.h"
#include "platform/transform.h"

class Button3D : public engine::Component {
 public:
  // Finds the camera on the object named "GarageCamera".
  void OnCreate() override;
  // Turned once everything has moved, so it faces where the camera ended up this frame.
  void OnLateUpdate() override;

 private:
  engine::Transform* camera_ = nullptr;
};
