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

bool RaycastVehicle::ContactFrameOf(std::size_t i, ContactFrame& f) {
  const btWheelInfo& info = m_wheelInfo[static_cast<int>(i)];
  if (!info.m_raycastInfo.m_isInContact) return false;
  btRigidBody* chassis = getRigidBody();
  f.normal = info.m_raycastInfo.m_contactNormalWS;
  f.axle = -Column(getWheelTransformWS(static_cast<int>(i)).getBasis(), getRightAxis());
  f.axle -= f.normal * f.normal.dot(f.axle);
  if (f.axle.length2() < 1e-8f) return false;
  f.axle.normalize();
  f.forward = f.normal.cross(f.axle).normalized();
  f.point = info.m_raycastInfo.m_contactPointWS;
  f.rel = f.point - chassis->getCenterOfMassPosition();
  const btVector3 velocity = chassis->getVelocityInLocalPoint(f.rel);
  f.v_forward = f.forward.dot(velocity);
  f.v_side = f.axle.dot(velocity);
  f.load = std::clamp(info.m_wheelsSuspensionForce, btScalar(0), info.m_maxSuspensionForce);
  f.side_mass = 1 / chassis->computeImpulseDenominator(f.point, f.axle);
  f.forward_mass = 1 / chassis->computeImpulseDenominator(f.point, f.forward);
  return true;
}

btVector3 RaycastVehicle::HoldDrift(Anchor& anchor, const ContactFrame& f) const {
  const bool slow = std::fabs(f.v_forward) < kHoldSpeed && std::fabs(f.v_side) < kHoldSpeed;
  if (!slow) {
    anchor.set = false;
    return {0, 0, 0};
  }
  if (!anchor.set) {
    anchor.set = true;
    anchor.point = f.point;
  }
  btVector3 drift = f.point - anchor.point;
  drift -= f.normal * f.normal.dot(drift);
  if (drift.length() > kHoldSlip) {  // it slid away: hold here from now on
    anchor.point = f.point;
    drift.setZero();
  }
  return drift;
}

void RaycastVehicle::TyreImpulses(const ContactFrame& f, const WheelControl& control,
                                  const Anchor& anchor, const btVector3& drift,
                                  const StepShares& shares, btScalar step, btScalar& along,
                                  btScalar& side) const {
  const btScalar limit = std::max(control.grip, 0.0f) * f.load * step;
  if (anchor.set) {
    // Held: the grounded wheels together take out the sideways drift from the held place.
    const btScalar target = -kHoldCorrection * f.axle.dot(drift) / step;
    side = (target - f.v_side) * f.side_mass / std::max(shares.grounded, 1);
  } else {
    side = -shares.side_share * f.v_side * f.side_mass;
  }
  side *= std::clamp(control.side_grip, 0.0f, 1.0f);

  along = control.drive_force * step;
  if (control.locked) {
    // A locked tyre slides: its friction acts against the way the contact slides, so at
    // speed it brakes and hardly steers.
    const btScalar slide_speed = std::sqrt(f.v_forward * f.v_forward + f.v_side * f.v_side);
    const btScalar sliding = kSlidingGrip * limit;
    if (slide_speed > 0) {
      const btScalar stop = std::fabs(f.v_forward) * f.forward_mass;
      along = std::clamp(-sliding * f.v_forward / slide_speed, -stop, stop);
      side = -sliding * f.v_side / slide_speed;
    }
  } else if (control.brake_force > 0) {
    // The braked wheels share the impulse that stops the car (and, held, brings it back
    // to where it stopped), each up to what its brake holds.
    const btScalar target = anchor.set ? -kHoldCorrection * f.forward.dot(drift) / step : 0;
    const btScalar stop = (target - f.v_forward) * f.forward_mass / std::max(shares.braked, 1);
    const btScalar hold = control.brake_force * step;
    along += std::clamp(stop - along, -hold, hold);
  }
}

void RaycastVehicle::updateFriction(btScalar step) {
  const auto n = static_cast<std::size_t>(getNumWheels());
  controls.resize(n);
  contacts.assign(n, WheelContact{});
  anchors_.resize(n);
  btRigidBody* chassis = getRigidBody();
  const btVector3 up = Column(chassis->getWorldTransform().getBasis(), getUpAxis());

  StepShares shares;
  shares.side_share = 1 - std::exp(-step / kSideResponse);
  for (std::size_t i = 0; i < n; ++i) {
    if (!m_wheelInfo[static_cast<int>(i)].m_raycastInfo.m_isInContact) continue;
    ++shares.grounded;
    if (controls[i].brake_force > 0 && !controls[i].locked) ++shares.braked;
  }
  // Every wheel's impulses come from the velocities before any of them is applied, as in
  // Bullet's own friction, so the order of the wheels does not steer the car.
  struct Impulse {
    btVector3 along{0, 0, 0}, along_at{0, 0, 0};
    btVector3 side{0, 0, 0}, side_at{0, 0, 0};
  };
  std::vector<Impulse> impulses(n);
  for (std::size_t i = 0; i < n; ++i) {
    ContactFrame f;
    if (!ContactFrameOf(i, f)) {
      anchors_[i].set = false;
      continue;
    }
    WheelContact& contact = contacts[i];
    contact.grounded = true;
    contact.load = f.load;
    contact.forward_speed = f.v_forward;
    contact.side_speed = f.v_side;

    const btVector3 drift = HoldDrift(anchors_[i], f);
    btScalar along = 0, side = 0;
    TyreImpulses(f, controls[i], anchors_[i], drift, shares, step, along, side);
    // The friction circle: together no more than the grip times the load.
    const btScalar limit = std::max(controls[i].grip, 0.0f) * f.load * step;
    const btScalar total = std::sqrt(along * along + side * side);
    if (total > limit) {
      const btScalar cut = total > 0 ? limit / total : 0;
      along *= cut;
      side *= cut;
      contact.skid = cut;
      anchors_[i].set = false;
    }
    impulses[i] = {f.forward * along, f.rel, f.axle * side,
                   f.rel - up * (up.dot(f.rel) * (1 - kRollInfluence))};
  }
  for (const Impulse& impulse : impulses) {
    if (!impulse.along.fuzzyZero()) chassis->applyImpulse(impulse.along, impulse.along_at);
    if (!impulse.side.fuzzyZero()) chassis->applyImpulse(impulse.side, impulse.side_at);
  }
}

}  // namespace engine
