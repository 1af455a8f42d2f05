// Registration of colliders and bodies: which collider belongs to which body, the Bullet
// objects made for them, the compound shape of a body with several colliders, and what
// happens to colliders when their body comes or goes.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_core.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

namespace {

// A component that is dead, about to be destroyed or disabled gets no registration. The test runs
// again in FlushPending, because a collider can lose this state between being queued and being
// built.
bool Usable(const Component& c) {
  return c.IsAlive() && !c.IsDestroyRequested() && c.IsActiveAndEnabled();
}

// Removes in constant time by moving the last item into the hole, so list order is not kept. From
// {A, B, C}, removing A leaves {C, B}, and C's stored index changes from 2 to 0. The index member
// must be the one that belongs to this list.
template <class T>
void SwapRemove(std::vector<T*>& list, T* item, std::size_t T::*index) {
  const std::size_t i = item->*index;
  // A stale index, or an item that is not in the list, leaves the list untouched instead of
  // evicting another item.
  if (i >= list.size() || list[i] != item) return;
  list[i] = list.back();
  list[i]->*index = i;
  list.pop_back();
}

}  // namespace

ColliderEntry::~ColliderEntry() = default;
BodyEntry::~BodyEntry() = default;

// --- colliders ---

BodyEntry* PhysicsCore::NearestRegisteredBody(const Collider& collider) const {
  // The walk starts at the collider's own object, so a body beside the collider wins over one on a
  // parent. A body that is not registered is passed over and the search goes on upwards, which is
  // how colliders of a disabled body reach the next one.
  for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
    const GameObject& object = t->game_object();
    for (int i = 0; i < object.ComponentCount(); ++i) {
      auto* body = dynamic_cast<RigidBody*>(object.ComponentAt(i));
      if (!body) continue;
      BodyEntry* entry = OwnEntry(*body);
      if (entry && entry->core == this && entry->registered) return entry;
    }
  }
  return nullptr;
}

// Only queues the collider: it has an entry and a handle from here on, but no shape until
// FlushPending builds it. A collider that already has an entry is ignored, so a second call does
// no harm.
void PhysicsCore::RegisterCollider(Collider& collider) {
  if (OwnEntry(collider) || !Usable(collider)) return;
  auto made = std::make_unique<ColliderEntry>(*this, collider);
  ColliderEntry& entry = *made;
  // The index is the slot the entry is about to take, so it must be read before the push.
  // DropCollider relies on it to find the entry.
  entry.list_index = colliders_.size();
  colliders_.push_back(std::move(made));
  collider.handle = &entry;
  pending_.push_back(&entry);
}

void PhysicsCore::FlushPending() {
  if (pending_.empty()) return;
  Scope scope(*this);
  std::vector<BodyEntry*> bodies;
  // Unregistering a pending collider leaves a null in its place.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    ColliderEntry* entry = pending_[i];
    if (!entry) continue;
    // Cleared before building because a failed build destroys the entry, and the queue must not
    // keep a pointer to it.
    pending_[i] = nullptr;
    if (!Usable(*entry->component)) {
      DropCollider(*entry);
      continue;
    }
    // The rebuild is put off and each body noted once. Five boxes queued under one car cost one
    // compound rebuild instead of five. Colliders with an object of their own are not part of the
    // compound and need none.
    if (BuildCollider(*entry, false) && entry->body && !entry->object &&
        std::find(bodies.begin(), bodies.end(), entry->body) == bodies.end())
      bodies.push_back(entry->body);
  }
  pending_.clear();
  for (BodyEntry* body : bodies)
    if (body->registered) RebuildBodyShape(*body);
}

void PhysicsCore::UnregisterCollider(Collider& collider, bool quiet) {
  ColliderEntry* entry = OwnEntry(collider);
  if (!entry || entry->core != this) return;
  Scope scope(*this);
  RemoveCollider(*entry, quiet, true);
}

// The immediate counterpart of RegisterCollider: it builds at once and bypasses the queue. A
// caller that adds several colliders to one body passes false for rebuild_body and must then call
// RebuildBodyShape itself. On false the collider has no entry from this call.
bool PhysicsCore::AddCollider(Collider& collider, bool rebuild_body) {
  if (OwnEntry(collider) || !Usable(collider)) return false;
  auto made = std::make_unique<ColliderEntry>(*this, collider);
  ColliderEntry& entry = *made;
  entry.list_index = colliders_.size();
  colliders_.push_back(std::move(made));
  collider.handle = &entry;
  return BuildCollider(entry, rebuild_body);
}

// Makes the Bullet side of a registered collider; a collider that cannot be built is
// dropped (unregistered) with an error naming its object.
bool PhysicsCore::BuildCollider(ColliderEntry& entry, bool rebuild_body) {
  Collider& collider = *entry.component;
  BodyEntry* body = NearestRegisteredBody(collider);
  // Refused for triggers too, since the test comes before is_trigger is looked at. A MeshCollider
  // with no registered body above it goes on as a static object.
  if (body && dynamic_cast<MeshCollider*>(&collider)) {
    log::Error("MeshCollider on '" + collider.game_object().Name() +
               "' refused: triangle meshes are static only, and this one is under the "
               "RigidBody of '" +
               body->component->game_object().Name() + "'");
    // The entry is destroyed here, so neither this function nor its caller may touch it after a
    // false result.
    DropCollider(entry);
    return false;
  }
  const Vec3 scale = collider.transform().LossyScale();
  if (!BuildColliderShape(entry, scale)) {
    DropCollider(entry);
    return false;
  }
  // From here on the entry counts as built, and RemoveCollider looks for it in the body or the
  // world instead of the pending queue.
  entry.built = true;
  entry.shape->setUserPointer(&entry);
  // Must be set before AddOwnObject, because PlaceOwnObject works out the collider's offset from
  // the synced scale.
  entry.synced_scale = scale;
  entry.body = body;
  // A solid under a body lends its shape to the body's compound and has no collision object. A
  // trigger under a body still gets its own object, which follows the body, and so does any
  // collider without a body.
  if (body && !collider.is_trigger) {
    body->solids.push_back(&entry);
    if (rebuild_body) RebuildBodyShape(*body);
  } else {
    AddOwnObject(entry);
  }
  return true;
}

void PhysicsCore::AddOwnObject(ColliderEntry& entry) {
  Collider& collider = *entry.component;
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(entry.shape.get());
  // Triggers that travel with a body are flagged static as well: the code here places them, and
  // the solver does not move them.
  int flags = object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (collider.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setFriction(collider.friction);
  object->setRestitution(collider.restitution);
  BodyEntry* body = entry.body;
  // For a trigger under a body, events are addressed to the body's object, not to the child that
  // holds the collider.
  entry.owner.event_object = body ? &body->component->game_object() : &collider.game_object();
  entry.owner.body = body;
  entry.owner.collider = &entry;
  entry.owner.motion = body ? body->owner.motion : MotionKind::Static;
  entry.owner.trigger = collider.is_trigger;
  entry.owner.solid_shape = true;
  object->setUserPointer(&entry.owner);
  object->setUserIndex3(kOurCollisionObject);
  entry.object = std::move(object);
  if (body) {
    // The collider's pose as seen from the body, kept so that the trigger can be placed again from
    // the body's pose alone. Without rotation, a body at x = 10 and a collider at x = 12 give 2;
    // when the body reaches 15, the trigger belongs at 17.
    entry.local_frame = body->body->getWorldTransform().inverse() * ColliderWorldFrame(collider);
    body->triggers.push_back(&entry);
    const btTransform frame = body->body->getWorldTransform() * entry.local_frame;
    entry.object->setWorldTransform(frame);
    entry.object->setInterpolationWorldTransform(frame);
  } else {
    PlaceOwnObject(entry);
    // Stored before the push, so it equals the slot taken; SwapRemove depends on it later.
    entry.static_index = static_colliders_.size();
    static_colliders_.push_back(&entry);
  }
  // Static solids sleep: Bullet then neither re-bounds them each step nor tests them against
  // sleeping bodies. Triggers stay awake so a zone that appears round a parked car, or
  // moves with a body, is tested.
  entry.object->forceActivationState(collider.is_trigger || body ? DISABLE_DEACTIVATION
                                                                 : ISLAND_SLEEPING);
  const int layer = collider.game_object().Layer();
  // Remembered so that the sync before a step can notice a layer change and refresh the filter.
  entry.synced_layer = layer;
  dynamics_->addCollisionObject(entry.object.get(), CollisionFilterGroup(layer), FilterMask(layer));
  btVector3 lo, hi;
  // Sleeping bodies in the space the new object takes up are woken, or they would not react to it.
  entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), lo, hi);
  WakeBodiesIn(lo, hi);
}

void PhysicsCore::PlaceOwnObject(ColliderEntry& entry) {
  const Collider& collider = *entry.component;
  const Transform& t = collider.transform();
  // These values are what SyncStatic compares the Transform with, so they must be the very ones
  // the object is placed by. If they differed, a move could go unnoticed or be applied again.
  entry.synced_position = t.Position();
  entry.synced_rotation = t.Rotation();
  entry.watch.Take(t);
  const btTransform frame = btTransform(ToBt(entry.synced_rotation), ToBt(entry.synced_position)) *
                            ColliderOffset(collider, entry.synced_scale);
  entry.object->setWorldTransform(frame);
  // Giving the interpolation pose the same value makes this a plain placement, with no movement
  // between two poses.
  entry.object->setInterpolationWorldTransform(frame);
}

void PhysicsCore::RemoveOwnObject(ColliderEntry& entry, bool quiet) {
  btCollisionObject* object = entry.object.get();
  btVector3 lo, hi;
  // The bounds are taken first because the object is gone by the time the sleepers are woken.
  object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
  // The pair records are told while the object still exists, since they are given its pointer.
  pairs_.ObjectRemoved(object, quiet);
  dynamics_->removeCollisionObject(object);
  if (entry.body) {
    auto& list = entry.body->triggers;
    list.erase(std::remove(list.begin(), list.end(), &entry), list.end());
  } else {
    SwapRemove(static_colliders_, &entry, &ColliderEntry::static_index);
  }
  entry.object.reset();
  // Whatever slept on it falls now.
  if (!entry.owner.trigger) WakeBodiesIn(lo, hi);
}

// Handles the three states of an entry: still queued, with its own collision object, or merged
// into a body's compound. The entry is destroyed at the end in each case. Passing false for
// rebuild_body leaves the body's shape to the caller.
void PhysicsCore::RemoveCollider(ColliderEntry& entry, bool quiet, bool rebuild_body) {
  if (!entry.built) {
    // The slot is nulled and not erased, so the positions that FlushPending walks by index do not
    // shift.
    std::replace(pending_.begin(), pending_.end(), &entry, static_cast<ColliderEntry*>(nullptr));
  } else if (entry.object) {
    RemoveOwnObject(entry, quiet);
  } else if (entry.body) {
    auto& list = entry.body->solids;
    list.erase(std::remove(list.begin(), list.end(), &entry), list.end());
    // The body's shape stops using this collider's before the shape goes.
    if (rebuild_body) RebuildBodyShape(*entry.body);
  }
  DropCollider(entry);
}

// Destroys the entry, so references to it are dead afterwards. It does not detach anything from
// Bullet or from a body's lists; for a built collider the caller has to do that first.
void PhysicsCore::DropCollider(ColliderEntry& entry) {
  // Clearing the handle lets the component be registered again later.
  entry.component->handle = nullptr;
  const std::size_t i = entry.list_index;
  if (i >= colliders_.size() || colliders_[i].get() != &entry) return;
  // Ownership moves to a local, so the entry dies on return, after the list and the moved entry's
  // index agree again. With four entries and slot 1 dropped, the entry from slot 3 moves to 1 and
  // gets index 1.
  std::unique_ptr<ColliderEntry> gone = std::move(colliders_[i]);
  if (i + 1 != colliders_.size()) {
    colliders_[i] = std::move(colliders_.back());
    colliders_[i]->list_index = i;
  }
  colliders_.pop_back();
}

void PhysicsCore::RebuildCollider(Collider& collider) {
  Scope scope(*this);
  ColliderEntry* own = OwnEntry(collider);
  // A collider without an entry here, for example one whose earlier shape could not be built, gets
  // a new attempt with its present settings.
  if (!own || own->core != this) {
    AddCollider(collider, true);
    return;
  }
  ColliderEntry& entry = *own;
  if (!entry.built) return;  // built from the current settings anyway
  BodyEntry* body = NearestRegisteredBody(collider);
  const bool own_object = entry.object != nullptr;
  // The same split as in BuildCollider. A static solid that becomes a trigger keeps its object and
  // is reshaped in place. A body's solid that becomes a trigger had no object and now needs one,
  // so it is removed and added again.
  const bool wants_own = !body || collider.is_trigger;
  if (!Usable(collider) || body != entry.body || own_object != wants_own) {
    RemoveCollider(entry, false, true);
    // Does nothing for a collider that is no longer usable, so that case ends as a plain removal.
    AddCollider(collider, true);
    return;
  }
  ReshapeInPlace(entry);
}

// A new shape for a collider that stays where it is, keeping its collision object, so a
// zone resized round a car does not send it left and entered.
bool PhysicsCore::ReshapeInPlace(ColliderEntry& entry) {
  Collider& collider = *entry.component;
  // A scratch entry on the stack, not listed in colliders_. If the new shape fails, the old one is
  // still intact while RemoveCollider takes the collider out in the usual way.
  ColliderEntry fresh(*this, collider);
  const Vec3 scale = collider.transform().LossyScale();
  if (!BuildColliderShape(fresh, scale)) {
    RemoveCollider(entry, false, true);
    return false;
  }
  // The shape must point at the lasting entry, as the scratch one is gone on return.
  fresh.shape->setUserPointer(&entry);
  // The old shape and arrays move into `fresh` and go when it does, after nothing uses them.
  std::swap(entry.shape, fresh.shape);
  std::swap(entry.mesh_array, fresh.mesh_array);
  std::swap(entry.mesh_vertices, fresh.mesh_vertices);
  std::swap(entry.mesh_indices, fresh.mesh_indices);
  entry.synced_scale = scale;
  if (!entry.object) {
    // The old shape is still alive in the scratch entry at this moment, so the compound can let go
    // of it before it is freed.
    RebuildBodyShape(*entry.body);
    return true;
  }
  btCollisionObject& object = *entry.object;
  // Cached pairs hold collision algorithms set up for the old shape. They are dropped before the
  // shape changes, and the pairs themselves stay.
  if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
    dynamics_->getPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
  object.setCollisionShape(entry.shape.get());
  int flags = object.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (collider.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setFriction(collider.friction);
  object.setRestitution(collider.restitution);
  // Compared before the next line overwrites the old value.
  const bool trigger_changed = entry.owner.trigger != collider.is_trigger;
  entry.owner.trigger = collider.is_trigger;
  if (entry.body) {
    entry.local_frame =
        entry.body->body->getWorldTransform().inverse() * ColliderWorldFrame(collider);
    MoveAttachedTriggers(*entry.body);
  } else {
    PlaceOwnObject(entry);
    if (!collider.is_trigger) object.forceActivationState(ISLAND_SLEEPING);
  }
  dynamics_->updateSingleAabb(&object);
  // The pair filter treats triggers differently: pair this object afresh.
  if (trigger_changed) dynamics_->refreshBroadphaseProxy(&object);
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  WakeBodiesIn(lo, hi);
  return true;
}

// --- bodies ---

void PhysicsCore::RegisterBody(RigidBody& component) {
  if (!Usable(component)) return;
  Scope scope(*this);
  BodyEntry* entry = OwnEntry(component);
  if (entry && (entry->core != this || entry->registered)) return;
  if (!entry) {
    auto made = std::make_unique<BodyEntry>(*this, component);
    entry = made.get();
    entry->entry_index = bodies_.size();
    bodies_.push_back(std::move(made));
    component.handle = entry;
  }
  BodyEntry& body = *entry;
  // Written as a negated comparison so that NaN is caught too; 0, -2 and infinity are also
  // replaced by 1.
  if (!(component.mass > 0) || !std::isfinite(component.mass)) {
    log::Error("RigidBody on '" + component.game_object().Name() +
               "': mass must be positive, got " + std::to_string(component.mass) + "; using 1");
    component.mass = 1;
  }
  if (!body.body) {
    // A placeholder, because a Bullet body needs a shape and the colliders are attached further
    // down.
    body.own_shape = MakeNoSolidShape();
    // No motion state is given, so Bullet does not exchange poses with the game by itself; this
    // class copies them in both directions.
    btRigidBody::btRigidBodyConstructionInfo info(component.mass, nullptr, body.own_shape.get(),
                                                  btVector3(1, 1, 1));
    body.body = std::make_unique<btRigidBody>(info);
    body.body->setUserPointer(&body.owner);
    body.body->setUserIndex3(kOurCollisionObject);
  }
  body.owner.event_object = &component.game_object();
  body.owner.body = &body;
  body.owner.collider = nullptr;
  body.owner.trigger = false;
  body.owner.solid_shape = false;
  body.owner.motion =
      PhysicsHandle::KinematicOf(component) ? MotionKind::Kinematic : MotionKind::Dynamic;
  // Set before the colliders are looked up, because NearestRegisteredBody passes over a body
  // without it.
  body.registered = true;
  body.list_index = active_bodies_.size();
  active_bodies_.push_back(&body);
  body.layer = component.game_object().Layer();
  // The pose is set before the body is added, so that it enters the broadphase at its real place.
  SetBodyPoseFromTransform(body);
  // Added as a dynamic body (so Bullet lists it with the moving ones) that touches nothing
  // until its shape is built.
  dynamics_->addRigidBody(body.body.get(), 0, 0);
  ApplyBodySettings(body, true);

  // The colliders below that now belong to this body rather than to a static object or a
  // body further up.
  std::vector<Collider*> adopt;
  // Pending ones find it when they are built.
  for (Collider* c : component.game_object().GetComponentsInChildren<Collider>())
    if (NearestRegisteredBody(*c) == &body && !(OwnEntry(*c) && !OwnEntry(*c)->built))
      adopt.push_back(c);
  for (Collider* c : adopt) {
    // The former owner, if it is a body, has its compound rebuilt now, since it loses this shape.
    // The new body waits for the single rebuild after the loop.
    if (ColliderEntry* e = OwnEntry(*c); e && e->core == this) RemoveCollider(*e, false, true);
    AddCollider(*c, false);
  }
  RebuildBodyShape(body);
  // The stored velocities go in last. UnregisterBody saves them, so a body disabled at (0, 0, 20)
  // moves on with the same velocity when it is enabled again.
  body.body->setLinearVelocity(ToBt(PhysicsHandle::PlainVelocityOf(component)));
  body.body->setAngularVelocity(ToBt(PhysicsHandle::PlainAngularVelocityOf(component)));
}

void PhysicsCore::UnregisterBody(RigidBody& component, bool quiet) {
  BodyEntry* entry = OwnEntry(component);
  if (!entry || entry->core != this || !entry->registered) return;
  Scope scope(*this);
  BodyEntry& body = *entry;
  btRigidBody& bt = *body.body;
  // Read while the body is still in the world; from now on the component answers from these stored
  // values.
  PhysicsHandle::PlainVelocityOf(component) = FromBt(bt.getLinearVelocity());
  PhysicsHandle::PlainAngularVelocityOf(component) = FromBt(bt.getAngularVelocity());

  // Components are collected instead of entries, because the entries are destroyed below and new
  // ones are made afterwards.
  std::vector<Collider*> orphans;
  for (ColliderEntry* e : body.solids) orphans.push_back(e->component);
  for (ColliderEntry* e : body.triggers) orphans.push_back(e->component);

  btVector3 lo, hi;
  bt.getAabb(lo, hi);
  pairs_.ObjectRemoved(&bt, quiet);
  dynamics_->removeRigidBody(&bt);
  // Off the colliders' shapes before they go.
  auto empty = std::make_unique<btEmptyShape>();
  bt.setCollisionShape(empty.get());
  body.own_shape = std::move(empty);
  while (!body.triggers.empty()) RemoveCollider(*body.triggers.back(), quiet, false);
  while (!body.solids.empty()) {
    ColliderEntry* e = body.solids.back();
    // Taken off the list before the entry is destroyed. RemoveCollider is not used here, since the
    // body has already left the world and its compound needs no rebuild.
    body.solids.pop_back();
    e->body = nullptr;
    DropCollider(*e);
  }
  // Must come before the colliders are added again, or they would find this same body and attach
  // to it.
  body.registered = false;
  SwapRemove(active_bodies_, &body, &BodyEntry::list_index);
  WakeBodiesIn(lo, hi);
  // A quiet removal leaves the colliders unregistered.
  if (quiet) return;
  // Colliders that stay enabled move to the next body up, or become static.
  for (Collider* c : orphans) AddCollider(*c, true);
}

// Ends what UnregisterBody keeps: the entry and its Bullet body are destroyed and the handle is
// cleared. If the body was already unregistered, the call to UnregisterBody returns at once and
// only this part runs.
void PhysicsCore::ForgetBody(RigidBody& component) {
  BodyEntry* entry = OwnEntry(component);
  if (!entry || entry->core != this) return;
  UnregisterBody(component, true);
  component.handle = nullptr;
  const std::size_t i = entry->entry_index;
  if (i >= bodies_.size() || bodies_[i].get() != entry) return;
  std::unique_ptr<BodyEntry> gone = std::move(bodies_[i]);
  // The last entry fills the gap and takes over its index, as in DropCollider.
  if (i + 1 != bodies_.size()) {
    bodies_[i] = std::move(bodies_.back());
    bodies_[i]->entry_index = i;
  }
  bodies_.pop_back();
}

void PhysicsCore::RegisterExisting() {
  Scope scope(*this);
  const std::vector<Component*> all = world_->AllComponents();
  // Bodies go first, and each takes the colliders below it straight away. The second pass skips
  // those, since they have entries, and queues the rest. With nested bodies the order does not
  // matter: an inner body registered later takes its colliders from the outer one.
  for (Component* c : all)
    if (auto* body = dynamic_cast<RigidBody*>(c)) RegisterBody(*body);
  for (Component* c : all)
    if (auto* collider = dynamic_cast<Collider*>(c)) RegisterCollider(*collider);
  FlushPending();
}

}  // namespace engine
