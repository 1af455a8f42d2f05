// The car controller's life: the vehicle is built as soon as its body is in the physics
// (on creation, start or enable, or a later step), the inputs are asked for once per frame,
// and each fixed step hands them to the vehicle.
#include <cmath>

#include "engine/physics/physics_core.h"
#include "engine/vehicle/vehicle_runtime.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

// Infinity gives 0 as well, not 1, so a broken input counts as a released pedal.
float Finite01(float v) { return std::isfinite(v) ? Clamp01(v) : 0.0f; }

}  // namespace

// Copies the settings only. runtime_ must stay out of the list, because the destructor deletes it
// and two cars sharing one would delete it twice. A new setting has to be added here by hand, or
// copies will not carry it over.
CarController::CarController(const CarController& other)
    : Component(other),
      drivetrain(other.drivetrain),
      axles(other.axles),
      max_steer_angle(other.max_steer_angle),
      throttle_rise_time(other.throttle_rise_time),
      throttle_release_time(other.throttle_release_time),
      brake_rise_time(other.brake_rise_time),
      brake_release_time(other.brake_release_time),
      steer_rise_time(other.steer_rise_time),
      steer_release_time(other.steer_release_time),
      brake_force(other.brake_force),
      handbrake_force(other.handbrake_force),
      abs(other.abs),
      tcs(other.tcs),
      esp(other.esp),
      downforce(other.downforce),
      air_drag(other.air_drag),
      rolling_resistance(other.rolling_resistance) {}

CarController::~CarController() {
  delete runtime_;
  runtime_ = nullptr;
}

namespace {

// Builds the vehicle when it is not built and can be.
void EnsureBuilt(CarController& car, VehicleRuntime*& runtime, bool report, bool& reported) {
  // An invalid vehicle is deleted first, so the code below builds a new one in its place.
  if (runtime && !runtime->Valid()) {
    delete runtime;
    runtime = nullptr;
  }
  if (runtime) return;
  // Build may give null, so runtime_ is checked before each use and a later call tries again.
  // release() passes ownership to the raw pointer, which the destructor deletes.
  runtime = VehicleRuntime::Build(car, report, reported).release();
}

}  // namespace

// The attempt at creation asks for no report; from the start on, attempts ask for one.
// build_reported_ is handed along each time, so its state lasts between attempts.
void CarController::OnCreate() { Rebuild(false); }
void CarController::OnStart() { Rebuild(true); }
void CarController::OnEnable() { Rebuild(Started()); }

void CarController::OnDisable() {
  // Targets and current values are both cleared, so a car enabled again does not begin with the
  // pedals where they were.
  target_throttle_ = target_brake_ = 0;
  throttle_ = brake_ = 0;
}

void CarController::Rebuild(bool report) {
  if (!IsAlive()) return;
  EnsureBuilt(*this, runtime_, report, build_reported_);
}

void CarController::OnUpdate() {
  float throttle = 0, brake = 0, steer = 0, handbrake = 0, clutch = 0;
  bool start = false;
  // Starts from the current gear, so a GetInput that leaves it untouched requests no change;
  // likewise the other inputs start at 0, meaning released.
  int gear = drivetrain.Gear();
  GetInput(throttle, brake, steer, handbrake, clutch, start, gear);
  target_throttle_ = Finite01(throttle);
  target_brake_ = Finite01(brake);
  target_steer_ = std::isfinite(steer) ? std::clamp(steer, -1.0f, 1.0f) : 0.0f;
  handbrake_ = Finite01(handbrake);
  clutch_ = Finite01(clutch);
  start_engine_ = start;
  target_gear_ = gear;
  if (gear != drivetrain.Gear()) {
    // With 6 gears, 0 to 5 are accepted. Any other number leaves requested_gear_ as it was and is
    // warned about only once, not every frame.
    if (gear >= 0 && gear < drivetrain.GearCount()) {
      requested_gear_ = gear;
    } else if (!gear_reported_) {
      log::Warning("vehicle '" + game_object().Name() + "': gear " + std::to_string(gear) +
                   " requested, which it does not have");
      gear_reported_ = true;
    }
  }
  if (runtime_) runtime_->PlaceWheelModels();
}

void CarController::OnFixedUpdate() {
  // Retried each step, so a car whose body arrives late, or whose vehicle became invalid, is built
  // here. With a valid vehicle EnsureBuilt changes nothing.
  Rebuild(true);
  if (runtime_) runtime_->FixedStep(world().clock().FixedDeltaTime());
}

float CarController::ForwardSpeed() const {
  RigidBody* body = Body();
  if (!body) return 0;
  // Signed: negative when rolling backwards, while sideways sliding adds nothing.
  return Dot(body->Velocity(), transform().Forward());
}

bool CarController::IsOffroad() const {
  // One grounded wheel on such a surface is enough; wheels in the air do not count.
  for (VehicleWheel* w : axles.All())
    if (w && w->Grounded() && w->OnOffroad()) return true;
  return false;
}

// Before the vehicle is built, or when its body is gone, this falls back to the object's own
// component, which may be null.
RigidBody* CarController::Body() const {
  if (runtime_ && runtime_->body) return runtime_->body.get();
  return GetComponent<RigidBody>();
}

}  // namespace engine
