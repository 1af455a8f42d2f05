// Building the raycast vehicle of a CarController: its body, its wheels (from the axles
// or, when none are listed, from the wheel components below it), checked figures, and
// the registration of the vehicle in the physics step.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/physics_core.h"
#include "engine/vehicle/vehicle_runtime.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

bool Positive(float v) { return std::isfinite(v) && v > 0; }

void Fix(float& value, float safe, const std::string& owner, const char* what, const char* why) {
  log::Error(owner + ": " + what + " " + std::to_string(value) + " " + why + "; using " +
             std::to_string(safe));
  value = safe;
}

void CheckWheel(VehicleWheel& w, const std::string& car) {
  const std::string owner = car + " wheel '" + w.game_object().Name() + "'";
  if (!Positive(w.radius) || w.radius > 3) Fix(w.radius, 0.32f, owner, "radius", "is absurd");
  if (!Positive(w.suspension_travel) || w.suspension_travel > 2)
    Fix(w.suspension_travel, 0.2f, owner, "suspension_travel", "is absurd");
  if (!Positive(w.suspension_stiffness))
    Fix(w.suspension_stiffness, 30.0f, owner, "suspension_stiffness", "is not positive");
  if (!std::isfinite(w.suspension_damping) || w.suspension_damping < 0)
    Fix(w.suspension_damping, 4.0f, owner, "suspension_damping", "is negative");
  if (!std::isfinite(w.grip) || w.grip < 0) Fix(w.grip, 1.0f, owner, "grip", "is negative");
}

void CheckController(CarController& car, const std::string& owner) {
  if (!std::isfinite(car.max_steer_angle) || car.max_steer_angle < 0 || car.max_steer_angle > 80)
    Fix(car.max_steer_angle, 35.0f, owner, "max_steer_angle", "is not within 0..80 degrees");
  if (!std::isfinite(car.brake_force) || car.brake_force < 0)
    Fix(car.brake_force, 9000.0f, owner, "brake_force", "is negative");
  if (!std::isfinite(car.handbrake_force) || car.handbrake_force < 0)
    Fix(car.handbrake_force, 6000.0f, owner, "handbrake_force", "is negative");
  if (!std::isfinite(car.air_drag) || car.air_drag < 0)
    Fix(car.air_drag, 0.5f, owner, "air_drag", "is negative");
  if (!std::isfinite(car.downforce) || car.downforce < 0)
    Fix(car.downforce, 0.3f, owner, "downforce", "is negative");
  if (!std::isfinite(car.rolling_resistance) || car.rolling_resistance < 0)
    Fix(car.rolling_resistance, 0.012f, owner, "rolling_resistance", "is negative");
}

// The wheels listed in the axles when they belong to this car, else the wheel components
// below it (a copied car's axles still name the original's wheels).
void CollectWheels(CarController& car) {
  Transform& root = car.transform();
  std::vector<VehicleWheel*> listed = car.axles.All();
  const bool own = !listed.empty() && std::all_of(listed.begin(), listed.end(), [&](auto* w) {
    return w && w->IsAlive() && w->transform().IsChildOf(root);
  });
  if (own) return;
  car.axles = Axles{};
  for (VehicleWheel* w : car.game_object().GetComponentsInChildren<VehicleWheel>(true)) {
    if (&w->game_object() == &car.game_object()) continue;
    const Vec3 local = root.InverseTransformPoint(w->transform().Position());
    (local.z < 0 ? car.axles.front : car.axles.rear).wheels.push_back(w);
  }
}

void CheckFigures(CarController& car, RigidBody& rb, const std::vector<VehicleWheel*>& wheels,
                  const std::string& owner) {
  if (!Positive(rb.mass)) {
    log::Error(owner + ": mass " + std::to_string(rb.mass) + " is not positive; using 1200");
    rb.SetMass(1200);
  }
  CheckController(car, owner);
  for (VehicleWheel* w : wheels) CheckWheel(*w, owner);
  ValidateDrivetrain(car.drivetrain, owner);
  car.drivetrain.initial_max_power = car.drivetrain.max_power;
  car.drivetrain.initial_max_torque = car.drivetrain.max_torque;
  if (std::none_of(wheels.begin(), wheels.end(), [](auto* w) { return w->driven; })) {
    log::Error(owner + ": no driven wheel; driving the front axle");
    for (VehicleWheel* w : car.axles.front.wheels.empty() ? wheels : car.axles.front.wheels)
      w->driven = true;
  }
}

// The wheels' geometry goes to Bullet in the chassis' centre-of-mass frame, taken from the
// object's own frame (the Bullet body may not have been placed at the object yet).
void AddWheels(VehicleRuntime& rt, btRaycastVehicle::btVehicleTuning& tuning,
               const std::vector<VehicleWheel*>& list) {
  CarController& car = rt.car;
  const btVector3 down(0, -1, 0);
  const btVector3 axle(1, 0, 0);  // our right: Bullet's forward is then our -Z
  const Vec3 centre_of_mass = rt.body->CenterOfMass();
  float front_z = 0, rear_z = 0;
  int fronts = 0, rears = 0;
  const auto& front_wheels = car.axles.front.wheels;
  for (VehicleWheel* w : list) {
    const bool front = std::find(front_wheels.begin(), front_wheels.end(), w) != front_wheels.end();
    const Vec3 local = car.transform().InverseTransformPoint(w->transform().Position());
    (front ? front_z : rear_z) += local.z;
    ++(front ? fronts : rears);
    // The wheel's object marks the wheel's centre with the suspension fully out.
    const btVector3 hardpoint = ToBt(local - centre_of_mass) - down * w->suspension_travel;
    btWheelInfo& info =
        rt.vehicle->addWheel(hardpoint, down, axle, w->suspension_travel, w->radius, tuning, front);
    info.m_maxSuspensionForce = 4 * rt.mass * kGravity;
    WheelLink link;
    link.ref = w;
    link.wheel = w;
    link.front = front;
    link.built_travel = link.travel = w->suspension_travel;
    rt.wheels.push_back(link);
    if (!w->model_holder && w->transform().ChildCount() > 0)
      w->model_holder = &w->transform().GetChild(0)->game_object();
  }
  if (fronts > 0 && rears > 0)
    rt.wheelbase = std::max(0.5f, std::fabs(front_z / fronts - rear_z / rears));
}

}  // namespace

std::vector<VehicleWheel*> Axles::All() const {
  std::vector<VehicleWheel*> out = front.wheels;
  out.insert(out.end(), rear.wheels.begin(), rear.wheels.end());
  for (const Axle& a : others) out.insert(out.end(), a.wheels.begin(), a.wheels.end());
  return out;
}

VehicleRuntime::~VehicleRuntime() {
  registration.Reset();
  if (chassis && body) chassis->setActivationState(ACTIVE_TAG);
}

std::unique_ptr<VehicleRuntime> VehicleRuntime::Build(CarController& car, bool report,
                                                      bool& reported) {
  const std::string owner = "vehicle '" + car.game_object().Name() + "'";
  // Before the start a body or wheel may still be on its way; after it, they are missing.
  auto complain = [&](const std::string& text) -> std::unique_ptr<VehicleRuntime> {
    if (report && !reported) {
      log::Error(owner + ": " + text);
      reported = true;
    }
    return nullptr;
  };
  RigidBody* rb = car.GetComponent<RigidBody>();
  if (!rb) return complain("no RigidBody on the object; the car cannot drive");
  btDiscreteDynamicsWorld* dynamics = BulletWorldOf(car.world());
  btRigidBody* chassis = BulletBodyOf(*rb);
  if (!dynamics || !chassis) return nullptr;  // not in the physics yet: built later
  CollectWheels(car);
  std::vector<VehicleWheel*> list = car.axles.All();
  if (list.empty()) return complain("no wheels (no VehicleWheel below the car)");

  CheckFigures(car, *rb, list, owner);

  auto rt = std::make_unique<VehicleRuntime>(car);
  rt->body = rb;
  rt->chassis = chassis;
  rt->mass = rb->mass;
  rt->raycaster = std::make_unique<VehicleRaycaster>(dynamics, chassis);
  rt->raycaster->SetLayerMask(
      static_cast<std::uint32_t>(CollisionFilterMask(car.world(), car.game_object().Layer())));
  btRaycastVehicle::btVehicleTuning tuning;
  rt->vehicle = std::make_unique<RaycastVehicle>(tuning, chassis, rt->raycaster.get());
  rt->vehicle->chassis_owner = rb;
  rt->vehicle->setCoordinateSystem(0, 1, 2);  // we are Y-up; Bullet's vehicle is Z-up

  AddWheels(*rt, tuning, list);
  rt->vehicle->controls.resize(list.size());
  rt->vehicle->contacts.resize(list.size());
  rt->SyncWheelSettings();
  rt->vehicle->resetSuspension();

  chassis->setActivationState(DISABLE_DEACTIVATION);  // a parked car must still respond
  rb->never_sleep = true;
  rt->registration = AddBulletAction(car.world(), car, rt->vehicle.get());
  if (!rt->registration.Active()) return nullptr;
  if (car.drivetrain.running_ && car.drivetrain.rpm_ <= 0) rt->model.Reset(car.drivetrain);
  return rt;
}

bool VehicleRuntime::Valid() const {
  return body && chassis && registration.Active() && BulletBodyOf(*body.get()) == chassis &&
         BulletWorldOf(car.world()) != nullptr;
}

}  // namespace engine
