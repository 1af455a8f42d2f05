// A registered body's Bullet side: its pose from the Transform, its shape (one collider's,
// or a compound of several), mass and inertia, continuous collision, kinematic switching,
// the settings the game writes into the component's fields, and the triggers riding on it.
#include <cmath>
#include <string>

#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_core.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

namespace {

// The offset must be under 1e-6 units and the turn under about 0.001 radians. The absolute value
// is needed because q and -q are the same rotation.
bool IsIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < btScalar(1e-12) && std::fabs(q.w()) > btScalar(1 - 1e-7);
}

}  // namespace

// Bullet places a body at its centre of mass, not at the object's origin. An unrotated object at
// (5, 0, 0) with a centre of (0, 1, 0) gets a Bullet pose at (5, 1, 0).
void PhysicsCore::SetBodyPoseFromTransform(BodyEntry& body) {
  const Transform& t = body.component->transform();
  body.synced_position = t.Position();
  body.synced_rotation = t.Rotation();
  const btTransform com =
      btTransform(ToBt(body.synced_rotation), ToBt(body.synced_position)) * body.com_offset;
  body.body->setWorldTransform(com);
  // Bullet works out motion from the difference between the two transforms, so both are set or the
  // jump would look like velocity.
  body.body->setInterpolationWorldTransform(com);
}

void PhysicsCore::RebuildBodyShape(BodyEntry& body) {
  RigidBody& component = *body.component;
  const Transform& t = component.transform();
  // The centre is given in local units, so the scale is applied here: (0, 1, 0) on an object
  // scaled by 2 lies 2 units up.
  body.com_offset =
      btTransform(btQuaternion::getIdentity(),
                  ToBt(PhysicsHandle::CenterOfMassOf(component).Scaled(t.LossyScale())));
  // This has to follow the new com_offset and come before to_local, which is the inverse of the
  // pose set here.
  SetBodyPoseFromTransform(body);
  const btTransform to_local = body.body->getWorldTransform().inverse();

  std::unique_ptr<btCollisionShape> own;
  btCollisionShape* shape = nullptr;
  for (ColliderEntry* e : body.solids)
    e->local_frame = to_local * ColliderWorldFrame(*e->component);
  if (body.solids.empty()) {
    // Bullet needs a shape on every body, so one without solid colliders gets a placeholder.
    own = MakeNoSolidShape();
    shape = own.get();
  } else if (body.solids.size() == 1 && IsIdentity(body.solids[0]->local_frame)) {
    // One collider at the centre of mass: its own shape, without a compound round it.
    shape = body.solids[0]->shape.get();
    body.solids[0]->child_index = 0;
  } else {
    // The compound only refers to the child shapes, which stay owned by their collider entries.
    // child_index records which child belongs to which collider.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.solids.size()));
    for (std::size_t i = 0; i < body.solids.size(); ++i) {
      compound->addChildShape(body.solids[i]->local_frame, body.solids[i]->shape.get());
      body.solids[i]->child_index = static_cast<int>(i);
    }
    shape = compound.get();
    own = std::move(compound);
  }
  btRigidBody& bt = *body.body;
  // Pairs cached in the broadphase may hold contacts computed for the old shape, so they are
  // dropped before the swap.
  if (bt.getBroadphaseHandle())
    dynamics_->getPairCache()->cleanProxyFromPairs(bt.getBroadphaseHandle(), dispatcher_.get());
  bt.setCollisionShape(shape);
  body.own_shape = std::move(own);  // the old compound goes only now
  if (!body.solids.empty()) {
    // Friction and restitution are set once for the whole body, so with several colliders the
    // first one's values count.
    bt.setFriction(body.solids[0]->component->friction);
    bt.setRestitution(body.solids[0]->component->restitution);
  }
  body.owner.solid_shape = !body.solids.empty();
  // Has to follow the shape change, because both inertia and the continuous collision radius are
  // computed from the current shape.
  UpdateMassProps(body);
  ApplyContinuousCollision(body);
  for (ColliderEntry* e : body.triggers)
    e->local_frame = to_local * ColliderWorldFrame(*e->component);
  MoveAttachedTriggers(body);
  if (bt.getBroadphaseHandle()) {
    // Whether the body has a solid shape may just have changed, and the filter depends on it.
    ApplyFilter(bt, body.layer, body.owner.solid_shape);
    dynamics_->updateSingleAabb(&bt);
  }
  bt.activate(true);
}

void PhysicsCore::UpdateMassProps(BodyEntry& body) {
  btRigidBody& bt = *body.body;
  if (body.kinematic) {
    // To Bullet a mass of 0 means infinite mass, so forces and contacts do not move the body.
    bt.setMassProps(0, btVector3(0, 0, 0));
    // setMassProps marks a massless body static; ours stays kinematic.
    bt.setCollisionFlags((bt.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    if (body.solids.empty()) {
      // A body without colliders still tumbles like a half-metre ball.
      inertia.setValue(0.1f * body.mass, 0.1f * body.mass, 0.1f * body.mass);
    } else {
      bt.getCollisionShape()->calculateLocalInertia(body.mass, inertia);
    }
    bt.setMassProps(body.mass, inertia);
  }
  // setMassProps only stores the local inertia; this updates the world-space tensor for the
  // current rotation.
  bt.updateInertiaTensor();
}

void PhysicsCore::ApplyContinuousCollision(BodyEntry& body) {
  btRigidBody& bt = *body.body;
  if (body.continuous_collision && !body.solids.empty()) {
    // For a half extent of 0.1 the threshold is 0.05 and the swept radius 0.08. Bullet sweeps only
    // when a step moves the body farther than the threshold, and the sphere is smaller than the
    // shape's thinnest part. A threshold of 0 turns sweeping off.
    const btScalar r = SmallestHalfExtent(*bt.getCollisionShape());
    bt.setCcdMotionThreshold(r * btScalar(0.5));
    bt.setCcdSweptSphereRadius(r * btScalar(0.8));
  } else {
    bt.setCcdMotionThreshold(0);
    bt.setCcdSweptSphereRadius(0);
  }
}

void PhysicsCore::ApplyKinematic(BodyEntry& body) {
  RigidBody& component = *body.component;
  btRigidBody& bt = *body.body;
  body.kinematic = PhysicsHandle::KinematicOf(component);
  const MotionKind motion = body.kinematic ? MotionKind::Kinematic : MotionKind::Dynamic;
  const bool changed = body.owner.motion != motion;
  body.owner.motion = motion;
  for (ColliderEntry* e : body.triggers) e->owner.motion = motion;
  if (body.kinematic) {
    UpdateMassProps(body);
    bt.setLinearVelocity(btVector3(0, 0, 0));
    bt.setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body is moved from outside and must not fall asleep. forceActivationState is
    // used because setActivationState can't leave DISABLE_DEACTIVATION again.
    bt.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    bt.setCollisionFlags(bt.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    UpdateMassProps(body);
    // Bullet stores gravity as a force and ignores setGravity on a massless body, so the mass must
    // be restored first.
    bt.setGravity(body.use_gravity ? dynamics_->getGravity() : btVector3(0, 0, 0));
    bt.forceActivationState(body.never_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    bt.activate(true);
  }
  // No step may see a jump from the old pose as velocity.
  bt.setInterpolationWorldTransform(bt.getWorldTransform());
  if (changed && bt.getBroadphaseHandle()) {
    // The pair filter judges pairs by motion kind: pair them afresh.
    dynamics_->refreshBroadphaseProxy(&bt);
    for (ColliderEntry* e : body.triggers) dynamics_->refreshBroadphaseProxy(e->object.get());
  }
}

// body keeps the values last applied, and only fields that differ from them reach Bullet. force
// applies the settings without comparing, apart from the layer.
void PhysicsCore::ApplyBodySettings(BodyEntry& body, bool force) {
  RigidBody& c = *body.component;
  btRigidBody& bt = *body.body;
  const std::string& name = c.game_object().Name();
  bool mass_changed = false;
  if (force || c.mass != body.mass) {
    // Written as a negated test so NaN fails as well; isfinite rejects infinity.
    if (!(c.mass > 0) || !std::isfinite(c.mass)) {
      log::Error("RigidBody on '" + name + "': mass must be positive, got " +
                 std::to_string(c.mass) + "; kept " + std::to_string(body.mass));
      // The accepted value is written back to the component, so a bad mass is logged once and not
      // on every call. 1 is used when no valid mass was stored before.
      c.mass = body.mass > 0 ? body.mass : 1;
    }
    // Compared again after the correction, so a rejected value does not count as a change.
    mass_changed = force || c.mass != body.mass;
    body.mass = c.mass;
  }
  if (force || c.drag != body.drag || c.angular_drag != body.angular_drag) {
    if (!(c.drag >= 0) || !std::isfinite(c.drag)) {
      log::Error("RigidBody on '" + name + "': drag must be 0 or more, got " +
                 std::to_string(c.drag));
      c.drag = body.drag >= 0 ? body.drag : 0;
    }
    if (!(c.angular_drag >= 0) || !std::isfinite(c.angular_drag)) {
      log::Error("RigidBody on '" + name + "': angular_drag must be 0 or more, got " +
                 std::to_string(c.angular_drag));
      c.angular_drag = body.angular_drag >= 0 ? body.angular_drag : 0;
    }
    // A drag of 1 gives a damping of 1 - 1/e, about 0.632, so after one second about 0.368 of the
    // speed is left.
    body.drag = c.drag;
    body.angular_drag = c.angular_drag;
    // Bullet scales velocity by (1 - damping)^dt; this makes drag an exponential rate:
    // v(t) = v0 * exp(-drag * t).
    bt.setDamping(1 - std::exp(-body.drag), 1 - std::exp(-body.angular_drag));
  }
  if (force || c.use_gravity != body.use_gravity) {
    body.use_gravity = c.use_gravity;
    if (body.use_gravity) {
      // With the disable flag set, Bullet's world leaves the body's gravity alone, for example
      // when the body is added to it.
      bt.setFlags(bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      bt.setGravity(dynamics_->getGravity());
    } else {
      bt.setFlags(bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      bt.setGravity(btVector3(0, 0, 0));
    }
    bt.activate(true);
  }
  if (force || c.never_sleep != body.never_sleep) {
    body.never_sleep = c.never_sleep;
    // A kinematic body keeps deactivation off whatever this setting says; ApplyKinematic uses the
    // stored value when it turns dynamic.
    if (!body.kinematic)
      bt.forceActivationState(body.never_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    bt.activate(true);
  }
  if (force || c.continuous_collision != body.continuous_collision) {
    body.continuous_collision = c.continuous_collision;
    ApplyContinuousCollision(body);
  }
  // This comes after the other settings because ApplyKinematic uses the mass, gravity and sleep
  // values stored above. It updates the mass itself, hence the else.
  if (force || PhysicsHandle::KinematicOf(c) != body.kinematic) {
    ApplyKinematic(body);
  } else if (mass_changed) {
    UpdateMassProps(body);
    bt.activate(true);
  }
  const int layer = c.game_object().Layer();
  if (layer != body.layer) {
    body.layer = layer;
    ApplyFilter(bt, layer, body.owner.solid_shape);
  }
}

void PhysicsCore::Teleport(BodyEntry& body, const Vec3& position, const Quat& rotation) {
  Transform& t = body.component->transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  // An unregistered body only gets its Transform moved; there is nothing in the dynamics world to
  // update.
  if (!body.registered) return;
  SetBodyPoseFromTransform(body);
  btRigidBody& bt = *body.body;
  dynamics_->updateSingleAabb(&bt);
  bt.activate(true);
  MoveAttachedTriggers(body);
}

// Triggers are separate collision objects, so they have to be moved along by hand. Each
// local_frame is relative to the centre of mass, as set in RebuildBodyShape. A trigger without a
// broadphase handle gets its new pose but has no bounds to update.
void PhysicsCore::MoveAttachedTriggers(BodyEntry& body) {
  const btTransform& com = body.body->getWorldTransform();
  for (ColliderEntry* e : body.triggers) {
    const btTransform frame = com * e->local_frame;
    e->object->setWorldTransform(frame);
    e->object->setInterpolationWorldTransform(frame);
    if (e->object->getBroadphaseHandle()) dynamics_->updateSingleAabb(e->object.get());
  }
}

}  // namespace engine
