// The vehicle's other operations: horn, handbrake, cruise control, wipers, parking
// sensors, mirrors, suspension, repair and the stop routine.
#include "game/controls/parking_sensor.h"
#include "game/controls/rear_camera_delayer.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/vehicle_host.h"
#include "platform/game_object.h"
#include "platform/world.h"

// The four -50 arguments mark the lamp groups as unchanged, as kUnchanged does in
// vehicle_lights.cpp.
void Vehicle::Horn(bool on) {
  if (sound_horn) {
    if (on)
      sound_horn->Play();
    else
      sound_horn->Stop();
  }
  Notify(on ? 1 : 0, -50, -50, -50, -50);
}

// Toggles the handbrake. The handbrake flag and the controller's handbrakeValue are set together,
// and other code that changes one must change the other.
void Vehicle::Handbrake() {
  if (handbrake) {
    handbrake = false;
    first_handbrake = false;
    if (sound_handbrake_off) sound_handbrake_off->Play();
    if (vehicleController) vehicleController->handbrakeValue = 0;
    if (main) main->SetHudColor(VehicleHud::Handbrake, main->ColorWhite());
  } else {
    handbrake = true;
    if (sound_handbrake_on) sound_handbrake_on->Play();
    if (vehicleController) vehicleController->handbrakeValue = 1;
    // Applying the handbrake ends cruise control; releasing it does not bring cruise back.
    CruiseControl(false);
    if (main) main->SetHudColor(VehicleHud::Handbrake, main->ColorRed());
  }
}

// A refused request to switch on returns before anything is changed, so a cruise already running
// keeps its speed. Switching off has no conditions.
void Vehicle::CruiseControl(bool on) {
  if (on) {
    // Only with the engine running above 10 (display unit); otherwise ignored.
    if (!main || !main->EngineOn() || !vehicleController || vehicleController->vehicleSpeed <= 10)
      return;
    cruiseControl = true;
    // The target is the length of the body's velocity vector, not the vehicleSpeed tested above,
    // so the two numbers must not be mixed.
    cruise_speed = rigidbody ? rigidbody->Velocity().Length() : 0;
    main->SetHudColor(VehicleHud::Cruise, main->ColorGreen());
  } else {
    cruiseControl = false;
    cruise_speed = 0;
    if (main) main->SetHudColor(VehicleHud::Cruise, main->ColorWhite());
  }
}

void Vehicle::WiperSwitch() {
  wipers_on = !wipers_on;
  if (wipers_anim) {
    wipers_anim->SetBool("ExitIdle", true);
    // Move_Stop is the inverse of wipers_on: true asks the animator to stop.
    wipers_anim->SetBool("Move_Stop", !wipers_on);
  }
}

void Vehicle::SwitchParkingSensors() {
  // Flipped first, since every step below reads the new value.
  parking_sensors_on = !parking_sensors_on;
  if (main) main->ShowParkingSensorDisplays(parking_sensors_on);
  for (ParkingSensor* s : parking_sensors) {
    if (!s) continue;
    if (parking_sensors_on)
      s->Activate();
    else
      s->Deactivate();
  }
  if (!parking_sensors_on && main) main->StopAllParkingSounds();
}

// Sets the mirror cameras by the render setting, then by `on` and the device range. Above range 1
// all three mirrors get a delay of 0.05; at 1 all three get 0.25; at 0 or below the side mirrors
// get 0.25 and the central one stays off.
void Vehicle::SwitchMirrors(bool on) {
  const int range = Level::GetDeviceRange();
  auto enable = [](engine::Camera* c, bool v) {
    if (c) c->SetEnabled(v);
  };
  // Tested before `on`, so with mirrors disabled in the settings both values of `on` end in still
  // images.
  if (Level::GetRenderMirrors() != 1) {
    // Mirrors off in the settings: one still image each.
    enable(RearCamL, false);
    enable(RearCamR, false);
    for (RearCameraDelayer* d : {rearcamdelayer_l, rearcamdelayer_r}) {
      if (!d) continue;
      d->render_camera = false;
      d->RenderOnce();
    }
    enable(RearCamCentral, false);
    return;
  }
  if (on) {
    enable(RearCamL, true);
    enable(RearCamR, true);
    enable(RearCamCentral, true);
    if (range > 1) {
      for (RearCameraDelayer* d : {rearcamdelayer_l, rearcamdelayer_r, rearcamdelayer_c})
        if (d) d->DelayRendering(0.05f);
    } else {
      for (RearCameraDelayer* d : {rearcamdelayer_l, rearcamdelayer_r})
        if (d) d->DelayRendering(0.25f);
      if (range == 1 && rearcamdelayer_c) rearcamdelayer_c->DelayRendering(0.25f);
    }
    // Takes back the enabling of the central camera above for the lowest device range.
    if (range <= 0) enable(RearCamCentral, false);
    return;
  }
  enable(RearCamL, false);
  enable(RearCamR, false);
  enable(RearCamCentral, false);
  if (range <= 1) {
    if (rearcamdelayer_l) rearcamdelayer_l->render_camera = false;
    if (rearcamdelayer_r) rearcamdelayer_r->render_camera = false;
  }
}

void Vehicle::InteriorStuffVisibility(bool on) {
  for (engine::GameObject* o : interior_hide_stuff)
    if (o) o->SetActive(on);
}

// Only records the direction: -1 to lower, 1 to raise.
void Vehicle::Suspensions(bool lower) { suspensions_dir = lower ? -1 : 1; }

// Can be called repeatedly while the sound runs without restarting it.
void Vehicle::SuspensionSound() {
  if (sound_suspension && !sound_suspension->IsPlaying()) sound_suspension->Play();
}

void Vehicle::Repair() {
  damage = 0;
  if (vehicleController) {
    engine::Drivetrain& d = vehicleController->drivetrain;
    // Copied from the stored initial values rather than scaled up, so repeated repairs give the
    // same result.
    d.max_power = d.initial_max_power;
    d.max_torque = d.initial_max_torque;
  }
  for (engine::MeshDeformer* m : damage_scripts)
    if (m) m->Repair(1.0f);
}

void Vehicle::StopMe() { StartRoutine(StopRoutine()); }

// Holds the body kinematic for one second, then hands it back to the physics. The zeroed gas and
// drag are not restored afterwards.
engine::Routine Vehicle::StopRoutine() {
  if (rigidbody) {
    rigidbody->SetKinematic(true);
    rigidbody->SetVelocity({});
    rigidbody->SetDrag(0);
  }
  if (vehicleController) vehicleController->gas = 0;
  co_await engine::Seconds(1.0f);
  // Tested again because this part runs a second after the first check.
  if (rigidbody) rigidbody->SetKinematic(false);
}

void Vehicle::WashVehicle(bool on) {
  // No car wash is assigned to the vehicle yet, so only the way back does something.
  if (!on && main) main->HideMainPanels(true);
}
