// A billboard: keeps its object turned towards the garage camera or the main camera.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/transform.h"

class LookAtCam : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  bool garage_cam = true;  // look for "GarageCamera" rather than "MainCamera"

  // Picks the camera, if the scene has one.
  void OnCreate() override;
  void OnUpdate() override;

 private:
  // Transforms have no lifetime of their own; their object's tells when one is gone.
  engine::Transform* tracked_ = nullptr;
  engine::Ref<engine::GameObject> target_object_;
};
