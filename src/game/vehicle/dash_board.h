// The cockpit gauges of a vehicle: the tachometer and speedometer needles and the digital
// speed readout, moved every frame after the vehicle has moved. The needles turn round
// their local z axis from their rest angles.
#pragma once

#include "platform/component.h"
#include "platform/render.h"
#include "platform/transform.h"
#include "platform/vehicle_dynamics.h"

class VehicleHost;

class DashBoard : public engine::Component {
 public:
  float tachoMeterNeedleAngle = 0;  // rest angles, degrees
  float speedoMeterNeedleAngle = 0;
  float RPMFactor = 3.5714f;    // needle degrees per 10 rpm
  float speedoMeterFactor = 1;  // needle degrees per km/h
  int speedoMeterType = 0;      // 0 the body's speed, 1 the driven wheels' speed
  engine::Transform* tachoMeterNeedleOnBoard = nullptr;
  engine::Transform* speedoMeterNeedleOnBoard = nullptr;
  engine::TextMesh* digitalSpeedo = nullptr;

  // The vehicle's dynamics, found on this object or its parents when not set.
  engine::CarController* car_controller = nullptr;
  // Tells whether the engine runs; taken from the vehicle's `main` when not set. Without
  // one the drivetrain's own running state is used (a vehicle outside a drive).
  VehicleHost* main = nullptr;

  float TachoAngle() const { return tacho_angle_; }
  float SpeedoAngle() const { return speedo_angle_; }
  float DisplayedSpeed() const { return displayed_speed_; }  // km/h

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void FindVehicle();

  float tacho_angle_ = 0;
  float speedo_angle_ = 0;
  float displayed_speed_ = 0;
  bool reported_ = false;
};
