// The camera anchors and view switches every vehicle model carries: where the interior
// eye sits, the pose of the fixed top camera, the point the exterior camera orbits, the
// exterior view distances, and the meshes the interior view swaps or hides. The camera
// controller reads them when it takes the vehicle.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/transform.h"

class VehicleCameras : public engine::Component {
 public:
  // The model has a cockpit mesh, and an exterior mesh moved out of the interior view.
  bool needs_interior_change = false;
  // The driver figure would block the interior view.
  bool needs_human_hide = false;
  engine::GameObject* interiorMesh = nullptr;
  engine::GameObject* exteriorMesh = nullptr;
  engine::GameObject* human_mesh = nullptr;
  engine::Transform* interiorCamera = nullptr;
  engine::Transform* topCamera = nullptr;
  // Further anchors of the model; the gameplay cameras do not use them.
  engine::Transform* leftCamera = nullptr;
  engine::Transform* rightCamera = nullptr;
  engine::Transform* upCamera = nullptr;
  engine::Transform* CameraLookAtPoint = nullptr;
  float viewDistance = 10;
  float viewHeight = 20;
  float viewMinDistance = 3.8f;
};
