// The tyre forces of the raycast vehicle, one step at a time.
#include "engine/vehicle/raycast_vehicle.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Sideways speed a tyre takes out within about this time (as a tyre's side force would).
constexpr float kSideResponse = 0.09f;
// Sliding tyres keep this share of their peak grip.
constexpr float kSlidingGrip = 0.8f;
// Below this contact speed a wheel holds its place on the ground (within its grip) instead
// of only being slowed, so a parked car neither creeps down a slope nor sideways.
constexpr float kHoldSpeed = 0.3f;
constexpr float kHoldCorrection = 0.3f;  // share of the drift from the held place undone per step
constexpr float kHoldSlip = 0.15f;       // m: further than this the hold lets go
// Side forces act this far up from the contact towards the centre of mass (1 = at the
// contact); lower values keep tall vehicles from rolling over too easily.
constexpr float kRollInfluence = 0.2f;

btVector3 Column(const btMatrix3x3& basis, int axis) {
  return {basis[0][axis], basis[1][axis], basis[2][axis]};
}

}  // namespace

RaycastVehicle::RaycastVehicle(const btVehicleTuning& tuning, btRigidBody* chassis,
                               VehicleRaycaster* raycaster)
    : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster) {}

void RaycastVehicle::updateAction(btCollisionWorld* /*world*/, btScalar step) {
  if (paused || step <= 0 || !chassis_owner) return;
  btRigidBody* chassis = getRigidBody();
  const btMatrix3x3& basis = chassis->getWorldTransform().getBasis();
  const btVector3 up = Column(basis, getUpAxis());
  const btVector3 forward = -Column(basis, getForwardAxis());  // our forward is -Z
  const btVector3 velocity = chassis->getLinearVelocity();
  const btScalar speed = velocity.length();
  if (air_drag > 0 && speed > 0)
    chassis->applyCentralImpulse(-velocity * (air_drag * speed * step));
  const btScalar forward_speed = velocity.dot(forward);
  if (downforce > 0)
    chassis->applyCentralImpulse(-up * (downforce * forward_speed * forward_speed * step));
  if (!yaw_torque.fuzzyZero()) chassis->applyTorqueImpulse(yaw_torque * step);

  raycaster_->BeginStep();
  updateVehicle(step);
  const auto& hits = raycaster_->Hits();
  for (int i = 0; i < getNumWheels(); ++i) {
    WheelContact& contact = contacts[static_cast<std::size_t>(i)];
    const bool hit = static_cast<std::size_t>(i) < hits.size() && contact.grounded;
    contact.ground = hit ? hits[static_cast<std::size_t>(i)].object : nullptr;
    contact.ground_part = hit ? hits[static_cast<std::size_t>(i)].part : -1;
  }
}

void RaycastVehicle::updateFriction(btScalar step) {
  const int count = getNumWheels();
  const auto n = static_cast<std::size_t>(count);
  controls.resize(n);
  contacts.assign(n, WheelContact{});
  anchors_.resize(n);
  btRigidBody* chassis = getRigidBody();
  const btVector3 up = Column(chassis->getWorldTransform().getBasis(), getUpAxis());
  const btVector3 com = chassis->getCenterOfMassPosition();

  int braked = 0, grounded = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!m_wheelInfo[i].m_raycastInfo.m_isInContact) continue;
    ++grounded;
    if (controls[i].brake_force > 0 && !controls[i].locked) ++braked;
  }
  const btScalar side_share = 1 - std::exp(-step / kSideResponse);
  // Every wheel's impulses come from the velocities before any of them is applied, as in
  // Bullet's own friction, so the order of the wheels does not steer the car.
  struct Impulse {
    btVector3 along_impulse{0, 0, 0}, along_at{0, 0, 0};
    btVector3 side_impulse{0, 0, 0}, side_at{0, 0, 0};
  };
  std::vector<Impulse> impulses(n);

  for (std::size_t i = 0; i < n; ++i) {
    btWheelInfo& info = m_wheelInfo[i];
    const WheelControl& control = controls[i];
    WheelContact& contact = contacts[i];
    Anchor& anchor = anchors_[i];
    if (!info.m_raycastInfo.m_isInContact) {
      anchor.set = false;
      continue;
    }
    const btVector3 normal = info.m_raycastInfo.m_contactNormalWS;
    btVector3 axle = -Column(getWheelTransformWS(static_cast<int>(i)).getBasis(), getRightAxis());
    axle -= normal * normal.dot(axle);
    if (axle.length2() < 1e-8f) continue;
    axle.normalize();
    const btVector3 forward = normal.cross(axle).normalized();
    const btVector3 point = info.m_raycastInfo.m_contactPointWS;
    const btVector3 rel = point - com;
    const btVector3 velocity = chassis->getVelocityInLocalPoint(rel);
    const btScalar v_forward = forward.dot(velocity);
    const btScalar v_side = axle.dot(velocity);
    const btScalar load =
        std::clamp(info.m_wheelsSuspensionForce, btScalar(0), info.m_maxSuspensionForce);
    contact.grounded = true;
    contact.load = load;
    contact.forward_speed = v_forward;
    contact.side_speed = v_side;

    const btScalar limit = std::max(control.grip, 0.0f) * load * step;
    const btScalar side_mass = 1 / chassis->computeImpulseDenominator(point, axle);
    const btScalar forward_mass = 1 / chassis->computeImpulseDenominator(point, forward);

    // Held in place: slow enough, and braked (or just not pushed) along the heading.
    const bool slow = std::fabs(v_forward) < kHoldSpeed && std::fabs(v_side) < kHoldSpeed;
    if (!slow) anchor.set = false;
    if (slow && !anchor.set) {
      anchor.set = true;
      anchor.point = point;
    }
    btVector3 drift = anchor.set ? point - anchor.point : btVector3(0, 0, 0);
    drift -= normal * normal.dot(drift);
    if (drift.length() > kHoldSlip) {
      anchor.point = point;
      drift.setZero();
    }

    btScalar side;
    if (anchor.set) {
      const btScalar target = -kHoldCorrection * axle.dot(drift) / step;
      side = (target - v_side) * side_mass / std::max(grounded, 1);
    } else {
      side = -side_share * v_side * side_mass;
    }
    side *= std::clamp(control.side_grip, 0.0f, 1.0f);

    btScalar along = control.drive_force * step;
    if (control.locked) {
      // A locked tyre slides: its friction acts against the way the contact slides, so at
      // speed it brakes and hardly steers.
      const btScalar slide_speed = std::sqrt(v_forward * v_forward + v_side * v_side);
      const btScalar sliding = kSlidingGrip * limit;
      if (slide_speed > 0) {
        const btScalar stop = std::fabs(v_forward) * forward_mass;
        along = std::clamp(-sliding * v_forward / slide_speed, -stop, stop);
        side = -sliding * v_side / slide_speed;
      }
    } else if (control.brake_force > 0) {
      const btScalar target = anchor.set ? -kHoldCorrection * forward.dot(drift) / step : 0;
      const btScalar stop = (target - v_forward) * forward_mass / std::max(braked, 1);
      const btScalar hold = control.brake_force * step;
      along += std::clamp(stop - along, -hold, hold);
    }

    const btScalar total = std::sqrt(along * along + side * side);
    if (total > limit) {
      const btScalar cut = total > 0 ? limit / total : 0;
      along *= cut;
      side *= cut;
      contact.skid = cut;
      anchor.set = false;
    }
    impulses[i] = {forward * along, rel, axle * side,
                   rel - up * (up.dot(rel) * (1 - kRollInfluence))};
  }
  for (const Impulse& impulse : impulses) {
    if (!impulse.along_impulse.fuzzyZero())
      chassis->applyImpulse(impulse.along_impulse, impulse.along_at);
    if (!impulse.side_impulse.fuzzyZero())
      chassis->applyImpulse(impulse.side_impulse, impulse.side_at);
  }
}

}  // namespace engine
