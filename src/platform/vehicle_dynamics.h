// The vehicle-dynamics package: a car-controller base on a rigid body with wheels, a
// drivetrain (engine torque from power and torque figures, gearbox, clutch, automatic
// shifting, stalling), axles and wheels with suspension, an engine-sound model, an
// arcade handling aid and the driving aids (ABS, TCS, stability control).
//
// The game derives its own controller from CarController and overrides GetInput(), which
// the package asks once per frame (in the frame update); the fixed physics steps that
// follow apply those inputs with the rise and release smoothing below.
//
// Gear indices: 0 reverse, 1 neutral, 2 first gear, 3 second, ... up to GearCount() - 1.
#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class RigidBody;
class GameObject;
struct PhysicsHandle;
struct VehicleRuntime;

// Ground on this layer (or tagged "Offroad") counts as off-road: less grip, more rolling
// drag, and IsOffroad() while a wheel is on it.
inline constexpr int kOffroadLayer = 12;

class Drivetrain {
 public:
  // --- figures (content; the game may change them during a drive) ---
  float max_power = 100.0f;   // kW, reached at `power_rpm`
  float max_torque = 200.0f;  // N·m, reached at `torque_rpm`
  float power_rpm = 5500.0f;
  float torque_rpm = 3500.0f;
  float idle_rpm = 800.0f;
  float max_rpm = 6500.0f;  // the limiter
  // Index 0 reverse (negative), 1 neutral (0), then the forward gears.
  std::vector<float> gear_ratios{-3.4f, 0.0f, 3.6f, 2.2f, 1.5f, 1.1f, 0.9f};
  float final_drive_ratio = 3.9f;
  float shift_up_rpm = 5500.0f;    // automatic shifting: up above this
  float shift_down_rpm = 2500.0f;  // and down below this
  float shift_time = 0.3f;         // seconds without drive while changing gear
  float throttle_response_time = 0.1f;  // engine spools up to the throttle this fast
  bool automatic = true;    // the package shifts by itself between the forward gears
  bool auto_clutch = true;  // the package works the clutch (else the clutch input does)
  bool can_stall = false;   // the engine dies below `stall_rpm` with the clutch engaged
  float stall_rpm = 500.0f;

  // The figures the vehicle was built with, for restoring them (set by the package when
  // the vehicle is configured).
  float initial_max_power = 100.0f;
  float initial_max_torque = 200.0f;

  // --- state (written by the package) ---
  int Gear() const { return gear_; }
  int GearCount() const { return static_cast<int>(gear_ratios.size()); }
  float Rpm() const { return rpm_; }
  // Speed of the driven wheels' rims, m/s, signed (negative backwards).
  float DrivenSpeed() const { return driven_speed_; }
  bool Shifting() const { return shifting_; }
  bool EngineRunning() const { return running_; }
  // 0..1: how hard the engine works (throttle at the current rpm), for the engine sound.
  float Load() const { return load_; }
  // The engine torque available at that rpm with full throttle, N·m.
  float TorqueAt(float rpm) const;

  // Internal to the package.
  int gear_ = 1;
  float rpm_ = 0;
  float driven_speed_ = 0;
  bool shifting_ = false;
  bool running_ = true;
  float load_ = 0;
};

// One wheel of the vehicle: a component on the wheel's object. Its first child is the
// model holder, whose first child is the rim model.
class VehicleWheel : public Component {
 public:
  float radius = 0.32f;
  float suspension_travel = 0.2f;     // m
  float suspension_stiffness = 30.0f;  // per unit of the vehicle's mass
  float suspension_damping = 4.0f;
  float grip = 1.0f;  // tyre friction coefficient on tarmac
  bool steered = false;
  bool driven = false;
  bool handbrake = false;
  // Compression (0..1) at which the suspension knock sounds (see Drive below).
  float suspension_trigger = 0.6f;

  GameObject* model_holder = nullptr;  // set by the template, else the first child
  GameObject* caliper = nullptr;       // the brake-caliper model, when the model has one

  // Called in the physics step when the compression falls below the trigger after having
  // risen above trigger + 0.02.
  std::function<void()> suspension_sound;

  // --- state (written by the package) ---
  float Compression() const { return compression_; }  // 0 extended .. 1 fully compressed
  bool Grounded() const { return grounded_; }
  float SteerAngle() const { return steer_angle_; }  // degrees, positive to the right
  float Rotation() const { return rotation_; }        // degrees round the axle, rolling forwards
  bool OnOffroad() const { return offroad_; }
  // Rim speed over ground speed, less 1: positive while a driven wheel spins, -1 locked.
  float SlipRatio() const { return slip_; }

  float compression_ = 0;
  bool grounded_ = false;
  float steer_angle_ = 0;
  float rotation_ = 0;
  bool offroad_ = false;
  float slip_ = 0;
  bool armed_knock_ = false;
};

struct Axle {
  std::vector<VehicleWheel*> wheels;
};

struct Axles {
  Axle front;
  Axle rear;
  std::vector<Axle> others;
  std::vector<VehicleWheel*> All() const;
};

class CarController : public Component {
 public:
  Drivetrain drivetrain;
  Axles axles;

  float max_steer_angle = 35.0f;  // degrees at full lock
  // Input smoothing: seconds for a 0 -> 1 rise and a 1 -> 0 release; 0 is immediate.
  float throttle_rise_time = 0.1f;
  float throttle_release_time = 0.1f;
  float brake_rise_time = 0.1f;
  float brake_release_time = 0.1f;
  float steer_rise_time = 0.0f;
  float steer_release_time = 0.0f;
  float brake_force = 9000.0f;  // N per braked wheel at full brake
  float handbrake_force = 6000.0f;
  bool abs = true;
  bool tcs = true;
  bool esp = true;
  float downforce = 0.3f;  // N per (m/s)^2
  float air_drag = 0.5f;              // N per (m/s)^2 against the motion
  float rolling_resistance = 0.012f;  // share of each wheel's load, on tarmac

  // The game's controls, asked once per frame.
  virtual void GetInput(float& throttleInput, float& brakeInput, float& steerInput,
                        float& handbrakeInput, float& clutchInput, bool& startEngineInput,
                        int& targetGear) = 0;

  // The inputs as applied after smoothing.
  float LatestThrottleInput() const { return throttle_; }
  float LatestBrakeInput() const { return brake_; }
  float LatestSteerInput() const { return steer_; }
  float LatestClutchInput() const { return clutch_; }
  // Body speed along its forward axis, m/s.
  float ForwardSpeed() const;
  bool IsOffroad() const;
  RigidBody* Body() const;

  CarController() = default;
  // A copy takes the settings and builds a vehicle of its own.
  CarController(const CarController& other);
  ~CarController() override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  PhysicsHandle* handle = nullptr;  // owned by the physics implementation

 protected:
  float throttle_ = 0, brake_ = 0, steer_ = 0, handbrake_ = 0, clutch_ = 0;
  float target_throttle_ = 0, target_brake_ = 0, target_steer_ = 0;
  bool start_engine_ = false;
  int target_gear_ = 1;

 private:
  friend struct VehicleRuntime;
  void Rebuild(bool report);
  VehicleRuntime* runtime_ = nullptr;  // the vehicle in the physics, while built
  int requested_gear_ = -1;            // asked for by GetInput, until a fixed step takes it
  bool build_reported_ = false;
  bool gear_reported_ = false;
};

// Engine sound parameters derived from the drivetrain each frame; the audio layer plays
// the engine clip with them.
class EngineSound : public Component {
 public:
  bool silent = false;      // the switch that silences the engine
  float intensity = 1.0f;   // scaled by the camera (quieter inside the cabin)
  float idle_pitch = 0.6f;  // pitch at idle rpm
  float max_pitch = 2.0f;   // pitch at the limiter

  float Pitch() const { return pitch_; }
  float Volume() const { return volume_; }
  void OnLateUpdate() override;

 private:
  float pitch_ = 0;
  float volume_ = 0;
};

// The arcade handling aid: when enabled, more grip, steady yaw and help out of slides.
class ArcadeAid : public Component {
 public:
  float grip_bonus = 0.3f;
  float yaw_damping = 0.5f;
};

}  // namespace engine
