// The vehicle a CarController has in the physics while it is built: the raycast vehicle
// with its raycaster and action registration, the wheels as Bullet knows them, and the
// drivetrain model. Engine-private; the controller holds one while its body is in the
// physics and rebuilds it when the body comes back.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/bullet_access.h"
#include "engine/vehicle/drivetrain_model.h"
#include "engine/vehicle/raycast_vehicle.h"
#include "engine/vehicle/vehicle_raycaster.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/vehicle_dynamics.h"

namespace engine {

class ArcadeAid;

struct WheelLink {
  Ref<VehicleWheel> ref;
  VehicleWheel* wheel = nullptr;
  bool front = false;
  float built_travel = 0;   // the hardpoint sits this far above the wheel's own position
  float travel = 0;         // as last applied
  float steer = 0;          // degrees, positive to the right
  bool locked = false;      // the brakes lock it and it slides
  float rim_speed = 0;      // m/s, for the rim's rotation
  bool on_offroad = false;  // the ground under it counts as off-road
};

struct VehicleRuntime {
  explicit VehicleRuntime(CarController& owner) : car(owner) {}
  ~VehicleRuntime();

  // A runtime for `car`, or null while its body is not in the physics. With `report`, logs
  // once (through `reported`) what else keeps it from being built.
  static std::unique_ptr<VehicleRuntime> Build(CarController& car, bool report, bool& reported);

  // False once the body left the physics: the runtime must be dropped.
  bool Valid() const;
  void FixedStep(float dt);
  // Places the wheel models: suspension, steering and rolling.
  void PlaceWheelModels() const;

  CarController& car;
  Ref<RigidBody> body;
  btRigidBody* chassis = nullptr;
  float mass = 1200;
  float wheelbase = 2.5f;
  std::unique_ptr<VehicleRaycaster> raycaster;
  std::unique_ptr<RaycastVehicle> vehicle;
  BulletActionRegistration registration;  // after the vehicle: goes first
  std::vector<WheelLink> wheels;
  DrivetrainModel model;

 private:
  float WheelGrip(const WheelLink& link, const WheelContact& contact, const ArcadeAid* aid) const;
  void SmoothInputs(float dt);
  void SyncWheelSettings();
  void ReadWheelStates(float dt);
  void Drive(float dt, const std::vector<float>& grips);
  void Steer();
  void StabilityAids(float dt, const ArcadeAid* aid);
  float drive_cut_ = 1;  // the stability control takes drive away while it corrects
};

}  // namespace engine
