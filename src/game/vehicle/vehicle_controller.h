// The game's controller of a drivable vehicle. Every control surface (HUD buttons and
// sliders, tilt, the on-screen wheel, the H-shifter, keyboard, gamepad, the autopilot)
// writes the control state here; once per frame the dynamics package asks for it, and
// the controller adds tilt steering, the automatic first-gear request and the speeds
// every other part of the game reads.
#pragma once

#include "platform/vehicle_dynamics.h"

class Vehicle;

class VehicleController : public engine::CarController {
 public:
  Vehicle* vehicle = nullptr;
  bool controller_connected = false;  // a gamepad steers

  float vehicleSpeed = 0;     // display unit (km/h, or mph)
  float vehicleSpeed_Km = 0;  // km/h
  float vehicleSpeed_Mi = 0;  // mph

  float gas = 0;             // 0..1
  float brakeValue = 0;      // 0..1
  float handbrakeValue = 0;  // 0 or 1
  float steer = 0;           // -1 full left .. 1 full right
  float clutch = 0;          // 0..1, realistic mode only
  bool changed_gear = true;  // false while a requested gear waits to be handed over
  int gear_to_change = 1;

  float steerSensitivity = 1;
  int drivingMode = 0;  // 0 tilt, 1 buttons, 2 on-screen wheel, 3 realistic
  int mph = 0;
  bool manual = false;
  bool realmode = false;
  bool start_engine = false;

  void RefreshSteeringMode();
  void GetInput(float& throttleInput, float& brakeInput, float& steerInput,
                float& handbrakeInput, float& clutchInput, bool& startEngineInput,
                int& targetGear) override;
  void GearForward();
  void GearReverse();
  void ManualUp();
  void ManualDown();

  void OnCreate() override;
};
