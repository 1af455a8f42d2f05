/*
 * Turns the stored controls into the inputs the dynamics package asks for through GetInput. The
 * gear methods only store a request in gear_to_change and clear changed_gear; the next GetInput
 * hands it over and sets the flag again. RefreshSteeringMode loads the driving mode, which then
 * decides how GetInput steers. The speeds are worked out after the steering, so tilt uses the
 * speed of the previous call.
 */
#include "game/vehicle/vehicle_controller.h"

#include <cmath>

#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_host.h"
#include "platform/game_object.h"
#include "platform/world.h"

void VehicleController::OnCreate() {
  engine::CarController::OnCreate();
  RefreshSteeringMode();
  steerSensitivity = Level::GetSensitivity();
  mph = Level::GetSpeed();
}

void VehicleController::RefreshSteeringMode() {
  drivingMode = Level::GetDrivingMode();
  // Buttons steer gradually; every other mode hands the steering over as it is.
  steer_rise_time = drivingMode == 1 ? 2.0f : 0.0f;
  steer_release_time = drivingMode == 1 ? 1.0f : 0.0f;
  if (Level::GetSliderPedals() == 1) {
    throttle_rise_time = throttle_release_time = 0;
    brake_rise_time = brake_release_time = 0;
  }
  manual = Level::GetGear() == 1;
  if (drivingMode == 3) {
    manual = true;
    realmode = true;
  }
}

void VehicleController::GetInput(float& throttleInput, float& brakeInput, float& steerInput,
                                 float& handbrakeInput, float& clutchInput,
                                 bool& startEngineInput, int& targetGear) {
  if (!vehicle) vehicle = GetComponent<Vehicle>();
  VehicleHost* host = vehicle ? vehicle->main : nullptr;
  const engine::InputState& input = world().Input();

  clutchInput = Level::GetDrivingMode() == 3 ? clutch : 0;
  startEngineInput = realmode ? start_engine : false;

  if (!controller_connected) {
    // Tilt moves only the drive's own vehicle and weakens with speed: at 100 the factor is 1 -
    // 100/400 = 0.75.
    const bool own = vehicle && host && vehicle->veh_id == host->VehicleId();
    if ((drivingMode == 0 || drivingMode == 3) && own)
      steer = (1 - vehicleSpeed / 400) * input.acceleration.x * steerSensitivity;
  } else {
    // The share is limited to 1 below so that a long frame cannot overshoot the stick; at 0.02 s a
    // tenth of the gap closes.
    const float t = world().clock().DeltaTime() * 5;
    steer = steer + (input.GetAxis("Horizontal") - steer) * std::fmin(std::fmax(t, 0.0f), 1.0f);
  }
  steerInput = steer;

  const bool cruise = vehicle && vehicle->cruiseControl;
  if (!host || !host->EngineOn()) {
    throttleInput = 0;
  } else if (cruise) {
    throttleInput = 0.2f;
  } else {
    throttleInput = gas;
    // The first throttle with the engine running releases the start-up handbrake.
    if (gas > 0.1f && vehicle && vehicle->first_handbrake) vehicle->Handbrake();
  }
  brakeInput = brakeValue;
  handbrakeInput = handbrakeValue;

  // After the handover the gear in use is reported back, so no further change is requested;
  // realmode keeps repeating the chosen gear.
  if (!changed_gear) {
    targetGear = gear_to_change;
    changed_gear = true;
  } else {
    targetGear = realmode ? gear_to_change : drivetrain.Gear();
  }

  const bool paused = host && host->Paused();
  if (!paused) {
    // Speeds are magnitudes: reversing reads as a positive speed.
    vehicleSpeed_Km = std::fabs(drivetrain.DrivenSpeed()) * 3.6f;
    vehicleSpeed = vehicleSpeed_Km;
    vehicleSpeed_Mi = vehicleSpeed_Km * 0.6213709f;
  }
  // Pulls away in gear 2 when throttle is given below 5, unless reverse was the last request.
  if (!manual && vehicleSpeed < 5 && gas > 0.1f && targetGear != 2 && gear_to_change != 0 &&
      !cruise)
    targetGear = 2;
  // Converted after the test against 5, which therefore sees km/h while the drive runs: 100
  // becomes 62.
  if (!paused && mph == 1) vehicleSpeed = vehicleSpeed_Km * 0.62f;
}

void VehicleController::GearForward() {
  gear_to_change = 2;
  changed_gear = false;
}

void VehicleController::GearReverse() {
  gear_to_change = 0;
  changed_gear = false;
}

void VehicleController::ManualUp() {
  const int next = drivetrain.Gear() + 1;
  if (next < drivetrain.GearCount()) {
    gear_to_change = next;
    changed_gear = false;
  }
}

void VehicleController::ManualDown() {
  const int next = drivetrain.Gear() - 1;
  if (next >= 0) {
    gear_to_change = next;
    changed_gear = false;
  }
}
