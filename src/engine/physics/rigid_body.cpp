// RigidBody: a Bullet body while registered; plain state (velocities, settings) otherwise,
// so game code runs the same with no physics installed.
#include <cmath>
#include <string>

#include "engine/physics/physics_core.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

namespace {

// The Bullet body while the component is registered, else null.
btRigidBody* Live(const RigidBody& body) {
  // The entry stays after the component is disabled, so its presence alone does not mean that the
  // body is in the world.
  const BodyEntry* entry = OwnEntry(body);
  return entry && entry->registered ? entry->body.get() : nullptr;
}

// The same, with the body's shape, mass and settings up to date first (forces and
// torques depend on them; the game may have written fields since the last step).
btRigidBody* Current(RigidBody& body) {
  BodyEntry* entry = OwnEntry(body);
  if (!entry || !entry->registered) return nullptr;
  // Waiting colliders are built first, because they change the body's shape; the settings are then
  // applied to the finished body.
  entry->core->FlushPending();
  entry->core->ApplyBodySettings(*entry, false);
  return entry->body.get();
}

BodyEntry* Entry(RigidBody& body) { return OwnEntry(body); }

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns whether the caller may go on. A NaN let through would spread from the body to whatever
// it touches.
bool CheckFinite(const RigidBody& body, const char* what, const Vec3& v) {
  if (Finite(v)) return true;
  log::Error(std::string("RigidBody::") + what + " on '" + body.game_object().Name() +
             "': the value is not finite; ignored");
  return false;
}

}  // namespace

RigidBody::~RigidBody() {
  // The entry points back at this component, so it has to go before the component does.
  if (BodyEntry* entry = Entry(*this)) entry->core->ForgetBody(*this);
}

void RigidBody::OnEnable() {
  // A component that was enabled before returns to the core that holds its entry; otherwise the
  // core is looked up from the world, and without one the component stays plain state.
  if (BodyEntry* entry = Entry(*this)) {
    entry->core->RegisterBody(*this);
  } else if (PhysicsCore* core = CoreOf(world())) {
    core->RegisterBody(*this);
  }
}

void RigidBody::OnDisable() {
  if (BodyEntry* entry = Entry(*this)) entry->core->UnregisterBody(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  // The field is set even with no live body, because RegisterBody reads it to choose the motion
  // kind.
  kinematic_ = kinematic;
  if (Live(*this)) Entry(*this)->core->ApplyBodySettings(*Entry(*this), false);
}

void RigidBody::SetMass(float m) {
  // A refused value leaves the old mass in place. The negated comparison also catches NaN, for
  // which m <= 0 would be false.
  if (!(m > 0) || !std::isfinite(m)) {
    log::Error("RigidBody::SetMass on '" + game_object().Name() + "': mass must be positive, got " +
               std::to_string(m) + "; kept " + std::to_string(mass));
    return;
  }
  mass = m;
  if (Live(*this)) Entry(*this)->core->ApplyBodySettings(*Entry(*this), false);
}

void RigidBody::SetDrag(float d) {
  // Zero is allowed here, unlike for mass: 0 passes, while -1, NaN and infinity are refused.
  if (!(d >= 0) || !std::isfinite(d)) {
    log::Error("RigidBody::SetDrag on '" + game_object().Name() +
               "': drag must be 0 or more, got " + std::to_string(d) + "; kept " +
               std::to_string(drag));
    return;
  }
  drag = d;
  if (Live(*this)) Entry(*this)->core->ApplyBodySettings(*Entry(*this), false);
}

// The Bullet body holds the true value while registered, and the field is not kept up to date
// during that time.
Vec3 RigidBody::Velocity() const {
  if (const btRigidBody* b = Live(*this)) return FromBt(b->getLinearVelocity());
  return velocity_;
}

void RigidBody::SetVelocity(const Vec3& v) {
  if (!CheckFinite(*this, "SetVelocity", v)) return;
  if (btRigidBody* b = Live(*this)) {
    b->setLinearVelocity(ToBt(v));
    // A sleeping body is not moved by Bullet, so a new velocity would have no effect without
    // waking it.
    b->activate(true);
  } else {
    velocity_ = v;
  }
}

Vec3 RigidBody::AngularVelocity() const {
  if (const btRigidBody* b = Live(*this)) return FromBt(b->getAngularVelocity());
  return angular_velocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
  if (!CheckFinite(*this, "SetAngularVelocity", w)) return;
  if (btRigidBody* b = Live(*this)) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  } else {
    angular_velocity_ = w;
  }
}

Vec3 RigidBody::PointVelocity(const Vec3& world_point) const {
  if (const btRigidBody* b = Live(*this))
    return FromBt(b->getVelocityInLocalPoint(ToBt(world_point) - b->getCenterOfMassPosition()));
  // The same sum without Bullet. With velocity (1, 0, 0), angular velocity (0, 2, 0) and a point 3
  // along x from the centre of mass, the cross product is (0, 0, -6) and the result (1, 0, -6).
  const Vec3 com = transform().TransformPoint(center_of_mass_);
  return velocity_ + Cross(angular_velocity_, world_point - com);
}

// Ignored for a body that is not registered or is kinematic. For a mass of 2, a value of 10 and a
// step of 0.02, leaving out drag, the speed gained is 0.1 as Force, 0.2 as Acceleration, 5 as
// Impulse and 10 as VelocityChange.
void RigidBody::AddForce(const Vec3& f, ForceMode mode) {
  btRigidBody* b = Current(*this);
  if (!b || kinematic_ || !CheckFinite(*this, "AddForce", f)) return;
  const btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(v);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass when it integrates, so multiplying here cancels it out.
      b->applyCentralForce(v * mass);
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(v);
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + v);
      break;
  }
  b->activate(true);
}

void RigidBody::AddForceAtPosition(const Vec3& f, const Vec3& world_point, ForceMode mode) {
  btRigidBody* b = Live(*this);
  if (!b || kinematic_ || !CheckFinite(*this, "AddForceAtPosition", f) ||
      !CheckFinite(*this, "AddForceAtPosition", world_point))
    return;
  // Bullet expects the offset from the centre of mass in world axes. With the centre at (0, 1, 0)
  // and the point at (0, 1, 2), the offset is (0, 0, 2), and a force of (10, 0, 0) gives a torque
  // of (0, 20, 0).
  const btVector3 rel = ToBt(world_point) - b->getCenterOfMassPosition();
  const btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(v, rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(v * mass, rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(v, rel);
      break;
    // A change of velocity at a point: the impulse that gives it to a free body of this mass.
    case ForceMode::VelocityChange:
      b->applyImpulse(v * mass, rel);
      break;
  }
  b->activate(true);
}

void RigidBody::AddTorque(const Vec3& t, ForceMode mode) {
  btRigidBody* b = Current(*this);
  if (!b || kinematic_ || !CheckFinite(*this, "AddTorque", t)) return;
  const btVector3 v = ToBt(t);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(v);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(v);
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // An angular acceleration (or change of angular velocity) needs the inertia, in the
      // world frame: I = R * diag(local inertia) * R^T.
      const btMatrix3x3& r = b->getWorldTransform().getBasis();
      const btVector3 inv = b->getInvInertiaDiagLocal();
      // Into the body's own axes, where the inertia is diagonal and can be divided out per axis;
      // the result is turned back below.
      const btVector3 local = r.transpose() * v;
      // An inverse inertia of 0 marks an axis that cannot be turned, and it gets no torque instead
      // of a division by zero. At 0.5, an acceleration of 3 needs a torque of 6.
      const btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0,
                             inv.y() > 0 ? local.y() / inv.y() : 0,
                             inv.z() > 0 ? local.z() / inv.z() : 0);
      const btVector3 world_torque = r * scaled;
      if (mode == ForceMode::Acceleration) {
        b->applyTorque(world_torque);
      } else {
        // The change is added directly in world axes, so the torque worked out above plays no part
        // in this mode.
        b->setAngularVelocity(b->getAngularVelocity() + v);
      }
      break;
    }
  }
  b->activate(true);
}

void RigidBody::Teleport(const Vec3& position, const Quat& rotation) {
  if (!CheckFinite(*this, "Teleport", position)) return;
  if (BodyEntry* entry = Entry(*this)) {
    // Waiting colliders are attached before the move, so the core moves a body whose collider
    // lists are complete.
    entry->core->FlushPending();
    entry->core->Teleport(*entry, position, rotation);
  } else {
    transform().SetPosition(position);
    transform().SetRotation(rotation);
  }
}

void RigidBody::SetCenterOfMass(const Vec3& local) {
  if (!CheckFinite(*this, "SetCenterOfMass", local)) return;
  // Stored in both cases; an unregistered body picks it up at registration, which ends in a shape
  // rebuild.
  center_of_mass_ = local;
  if (Current(*this)) Entry(*this)->core->RebuildBodyShape(*Entry(*this));
}

}  // namespace engine
