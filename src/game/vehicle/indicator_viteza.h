// A roadside speed display sign: while the player's vehicle is near, it shows the
// vehicle's speed, green within the limit (plus a 5 km/h margin) and red above it. The
// limit in km/h is also the distance in metres at which the sign sees the vehicle.
#pragma once

#include "platform/component.h"
#include "platform/render.h"

class VehicleHost;

class IndicatorViteza : public engine::Component {
 public:
  engine::TextMesh* text_mesh = nullptr;  // the digits
  engine::MaterialRef text_mat;           // their material
  int allowed_speed = 50;
  VehicleHost* main = nullptr;  // the gameplay driver, found on the object named "Main"

  void OnStart() override;
  void OnLateUpdate() override;
};
