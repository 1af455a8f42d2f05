// One physics step: what the game changed since the last one goes into Bullet (settings,
// kinematic and static poses, bodies the game moved), Bullet steps once, the dynamic poses
// go back to the Transforms, and the contact pairs are read for the events.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_core.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

void PhysicsCore::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  stepping_ = true;
  FlushPending();
  SyncBeforeStep();
  // maxSubSteps 0: one step of exactly dt, no fixed-step accumulator inside Bullet.
  dynamics_->stepSimulation(dt, 0, dt);
  WriteBackAfterStep();
  pairs_.Update(*dispatcher_);
  stepping_ = false;
}

void PhysicsCore::SyncBeforeStep() {
  PruneActions();
  for (BodyEntry* body : active_bodies_) {
    ApplyBodySettings(*body, false);
    btRigidBody& bt = *body->body;
    const Transform& t = body->component->transform();
    const Vec3 position = t.Position();
    const Quat rotation = t.Rotation();
    const bool moved = position != body->synced_position || rotation != body->synced_rotation;
    if (moved) {
      body->synced_position = position;
      body->synced_rotation = rotation;
      const btTransform com = btTransform(ToBt(rotation), ToBt(position)) * body->com_offset;
      bt.setWorldTransform(com);
      // A kinematic body keeps the old pose as its interpolation pose, so Bullet takes its
      // velocity from the move; a dynamic body the game moved is simply put there.
      if (!body->kinematic) {
        bt.setInterpolationWorldTransform(com);
        bt.activate(true);
      }
      dynamics_->updateSingleAabb(&bt);
    }
    if (!body->triggers.empty()) {
      for (ColliderEntry* e : body->triggers) {
        const int layer = e->component->game_object().Layer();
        if (layer != e->synced_layer) {
          e->synced_layer = layer;
          ApplyFilter(*e->object, layer, true);
        }
      }
      if (moved) MoveAttachedTriggers(*body);
    }
    body->pre_velocity = bt.getLinearVelocity();
    body->pre_angular_velocity = bt.getAngularVelocity();
    body->pre_com = bt.getWorldTransform().getOrigin();
  }
  // A static collider whose new scale makes no shape drops out of the list on the way.
  for (std::size_t i = 0; i < static_colliders_.size();)
    if (SyncStatic(*static_colliders_[i])) ++i;
}

bool PhysicsCore::SyncStatic(ColliderEntry& entry) {
  const Transform& t = entry.component->transform();
  const int layer = entry.component->game_object().Layer();
  if (layer != entry.synced_layer) {
    entry.synced_layer = layer;
    ApplyFilter(*entry.object, layer, true);
  }
  if (!entry.watch.Changed(t)) return true;
  const Vec3 position = t.Position();
  const Quat rotation = t.Rotation();
  const Vec3 scale = t.LossyScale();
  if (position == entry.synced_position && rotation == entry.synced_rotation &&
      scale == entry.synced_scale) {
    entry.watch.Take(t);
    return true;
  }
  btCollisionObject& object = *entry.object;
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  if (scale != entry.synced_scale) {
    if (!ReshapeInPlace(entry)) {  // places it too, or drops it
      WakeBodiesIn(lo, hi);
      return false;
    }
  } else {
    PlaceOwnObject(entry);
    dynamics_->updateSingleAabb(&object);
  }
  // Bodies asleep at the old place or the new one notice the move.
  WakeBodiesIn(lo, hi);
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  WakeBodiesIn(lo, hi);
  return true;
}

void PhysicsCore::WriteBackAfterStep() {
  parented_.clear();
  for (BodyEntry* body : active_bodies_) {
    if (body->kinematic) continue;  // it follows its Transform
    if (const Transform* parent = body->component->transform().Parent()) {
      int depth = 1;
      for (; parent->Parent(); parent = parent->Parent()) ++depth;
      parented_.push_back({depth, body});
    } else if (body->body->isActive()) {  // a sleeping one did not move
      WriteBack(*body);
    }
  }
  if (parented_.empty()) return;
  // A body under another object keeps its own world pose whatever its parents did, so it is
  // written after them, parents first, even asleep.
  std::stable_sort(parented_.begin(), parented_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [depth, body] : parented_) WriteBack(*body);
}

void PhysicsCore::WriteBack(BodyEntry& body) {
  const btTransform pose = body.body->getWorldTransform() * body.com_offset.inverse();
  Transform& t = body.component->transform();
  t.SetPosition(FromBt(pose.getOrigin()));
  t.SetRotation(FromBt(pose.getRotation()));
  // What the Transform reads back, so only a real move by the game looks like one.
  body.synced_position = t.Position();
  body.synced_rotation = t.Rotation();
  if (!body.triggers.empty()) MoveAttachedTriggers(body);
}

void PhysicsCore::SetGravity(const btVector3& g) {
  dynamics_->setGravity(g);
  for (BodyEntry* body : active_bodies_) {
    if (!body->use_gravity) body->body->setGravity(btVector3(0, 0, 0));
    body->body->activate(true);
  }
}

}  // namespace engine
