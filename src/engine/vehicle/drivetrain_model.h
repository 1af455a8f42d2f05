// The drivetrain as a model of its own, free of the physics library: the engine (torque
// curve, inertia, friction, idle control, spool, limiter, stall and restart), the clutch
// (automatic or pedal), the gearbox with automatic shifting, and the driven wheels' spin
// against the grip the tyres have. The car controller feeds it the driven wheels' ground
// speed and grip each physics step and applies the force it returns; tests drive it alone.
#pragma once

#include <string_view>

#include "platform/vehicle_dynamics.h"

namespace engine {

// Checks the figures of `drivetrain` and replaces absurd ones (no forward gear, zero
// power, rpm in the wrong order, ...) by safe values, logging an error that names
// `owner` and the figure. Returns false when anything was replaced.
bool ValidateDrivetrain(Drivetrain& drivetrain, std::string_view owner);

// Torque the engine loses to its own friction and pumping at that rpm with the throttle
// closed, N·m (positive; it brakes the engine).
float EngineFrictionAt(const Drivetrain& drivetrain, float rpm);

struct DrivetrainInput {
  float throttle = 0;         // 0..1 pedal, after the controller's smoothing
  float clutch = 0;           // 0..1 pedal, 1 = pressed = disengaged (manual clutch only)
  bool start_engine = false;  // cranks a stopped engine
  int requested_gear = -1;    // a gear to change to; -1 = no request
};

struct DrivenWheels {
  float ground_speed = 0;     // mean speed of the driven wheels' contact along their heading, m/s
  float radius = 0.32f;       // mean radius of the driven wheels, m
  float traction = 0;         // sum of grip × load of the driven wheels on the ground, N
  int count = 2;              // number of driven wheels (their inertia spins with the axle)
  float vehicle_mass = 1200;  // kg, which the engine's inertia shares the drive with
  bool traction_control = false;
};

struct DrivetrainOutput {
  float drive_force = 0;      // total force of the driven wheels on the ground, N, signed
  float slip = 0;             // driven wheels' slip ratio (rim speed over ground speed, less 1)
  bool spinning = false;      // the driven wheels spin (or lock) against the ground
  bool traction_cut = false;  // the traction control cut engine torque this step
};

class DrivetrainModel {
 public:
  // Moment of inertia of one wheel with its tyre and brake disc, kg·m².
  static constexpr float kWheelInertia = 1.0f;
  // Share of the engine's torque that reaches the wheels.
  static constexpr float kEfficiency = 0.9f;

  // Advances `drivetrain` (its state fields) by `dt` seconds.
  DrivetrainOutput Step(Drivetrain& drivetrain, const DrivetrainInput& input,
                        const DrivenWheels& wheels, float dt);

  // Puts the engine at idle in neutral (a new or reset vehicle).
  void Reset(Drivetrain& drivetrain);

  float ClutchEngagement() const { return engagement_; }
  float AppliedThrottle() const { return applied_throttle_; }

 private:
  // What joins the engine to the driven wheels in this step.
  struct Coupling {
    float ratio = 0, radius = 0.32f, vehicle_mass = 1200, limit = 0;
    float capacity = 0;                        // clutch torque it can pass, N·m
    float engine_speed = 0, target_speed = 0;  // rad/s: now, and with the clutch shut
    float inertia = 0;                         // the engine's, kg·m²
    float engine_mass = 0, wheel_mass = 0;     // inertias as felt at the rim, kg
  };
  float UpdateThrottle(const Drivetrain& d, const DrivetrainInput& input, float dt);
  float ClutchTorque(const Coupling& c, float engine_torque, float dt);
  // The force on the ground and the wheels' spin; returns the engine's new speed.
  float DriveWheels(const Coupling& c, const DrivenWheels& wheels, float engine_torque,
                    float clutch_torque, float dt, DrivetrainOutput& out);
  void UpdateGearbox(Drivetrain& d, const DrivetrainInput& input, float wheel_rpm, float dt);
  void BeginShift(Drivetrain& d, int gear);
  float ClutchFor(const Drivetrain& d, const DrivetrainInput& input, float dt);
  float IdleThrottle(const Drivetrain& d) const;
  void UpdateIgnition(Drivetrain& d, const DrivetrainInput& input, float dt);

  float throttle_ = 0;          // after the engine's spool
  float applied_throttle_ = 0;  // with idle control and cuts
  float shift_timer_ = 0;
  float since_shift_ = 10;
  float engage_ramp_ = 1;  // the automatic clutch closes gradually after a shift
  float engagement_ = 0;
  float spin_ = 0;       // rim speed above the ground speed, m/s
  bool locked_ = false;  // the clutch holds: engine and wheels turn together
  bool cranking_ = false;
};

}  // namespace engine
