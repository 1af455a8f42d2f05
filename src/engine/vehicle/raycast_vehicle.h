// Bullet's raycast vehicle with our tyres. Bullet keeps the rays and the suspension; the
// tyre forces are ours: the drive and brake forces the controller sets per wheel, a side
// force that takes out the sideways speed, a friction circle on the wheel's load and grip,
// and a hold that keeps a braked car where it stopped (Bullet's own brake lets a car on a
// slope creep). Air drag, downforce and the stability aids' yaw torque act in the same step.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/vehicle/vehicle_raycaster.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace engine {

// What the controller asks of one wheel for the next step.
struct WheelControl {
  float drive_force = 0;  // N along the wheel's heading (negative backwards)
  float brake_force = 0;  // N the brakes and the rolling drag can hold against
  float grip = 1;         // friction coefficient now
  float side_grip = 1;    // share of the side grip left (spinning wheels have less)
  bool locked = false;    // the brakes lock the wheel: it slides
};

// What one wheel met in the last step.
struct WheelContact {
  bool grounded = false;
  float load = 0;           // N pressing the tyre on the ground
  float forward_speed = 0;  // m/s of the chassis at the contact along the wheel's heading
  float side_speed = 0;     // and across it
  float skid = 1;           // 1 within the grip, less when the friction circle cut the forces
  const btCollisionObject* ground = nullptr;
  int ground_part = -1;
};

class RaycastVehicle final : public btRaycastVehicle {
 public:
  RaycastVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, VehicleRaycaster* raycaster);

  void updateAction(btCollisionWorld* world, btScalar step) override;
  void updateFriction(btScalar step) override;

  std::vector<WheelControl> controls;  // one per wheel, set before the step
  std::vector<WheelContact> contacts;  // one per wheel, written by the step
  float air_drag = 0;                  // N per (m/s)²
  float downforce = 0;                 // N per (m/s)² of forward speed
  btVector3 yaw_torque{0, 0, 0};       // N·m from the stability aids, world frame
  bool paused = false;                 // the controller holds the vehicle still
  // The chassis' component: once it is destroyed the Bullet body is gone too, and the
  // vehicle does nothing until the controller drops it.
  Ref<RigidBody> chassis_owner;

 private:
  struct Anchor {
    bool set = false;  // the wheel holds its place on the ground
    btVector3 point{0, 0, 0};
  };
  // A grounded wheel's contact as the tyre sees it this step.
  struct ContactFrame {
    btVector3 normal, axle, forward, point, rel;  // rel: from the centre of mass
    btScalar v_forward = 0, v_side = 0, load = 0;
    btScalar side_mass = 0, forward_mass = 0;  // the chassis' mass as felt there
  };
  struct StepShares {
    int grounded = 0, braked = 0;
    btScalar side_share = 0;
  };
  bool ContactFrameOf(std::size_t wheel, ContactFrame& frame);
  btVector3 HoldDrift(Anchor& anchor, const ContactFrame& frame) const;
  void TyreImpulses(const ContactFrame& frame, const WheelControl& control, const Anchor& anchor,
                    const btVector3& drift, const StepShares& shares, btScalar step,
                    btScalar& along, btScalar& side) const;

  VehicleRaycaster* raycaster_;
  std::vector<Anchor> anchors_;
};

}  // namespace engine
