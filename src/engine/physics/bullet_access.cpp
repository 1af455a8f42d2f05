// The engine-private Bullet access of bullet_access.h.
#include "engine/physics/bullet_access.h"

#include "engine/physics/physics_core.h"
#include "platform/log.h"

namespace engine {

btDiscreteDynamicsWorld* BulletWorldOf(World& world) {
  PhysicsCore* core = CoreOf(world);
  if (!core) return nullptr;
  // Flushed before the world is handed out, so callers don't work on it with changes still
  // waiting.
  core->FlushPending();
  return &core->Dynamics();
}

btRigidBody* BulletBodyOf(RigidBody& body) {
  BodyEntry* own = OwnEntry(body);
  if (!own) return nullptr;
  BodyEntry& entry = *own;
  // An unregistered body returns here, before the flush.
  if (!entry.registered) return nullptr;
  entry.core->FlushPending();  // its colliders' shapes in place
  return entry.body.get();
}

RigidBody* BodyOfCollisionObject(const btCollisionObject* object) {
  const CollisionOwner* owner = OwnerOf(object);
  return owner && owner->body ? owner->body->component : nullptr;
}

// An object owned by one collider answers at once, and a body with a single solid ignores the
// index. Otherwise the solids are searched: with children 0 and 1, index 1 finds the second, while
// 5 gives null.
Collider* ColliderOfCollisionObject(const btCollisionObject* object, int child_index) {
  const CollisionOwner* owner = OwnerOf(object);
  if (!owner) return nullptr;
  if (owner->collider) return owner->collider->component;
  if (!owner->body) return nullptr;
  const auto& solids = owner->body->solids;
  if (solids.size() == 1) return solids.front()->component;
  for (const ColliderEntry* entry : solids)
    if (entry->child_index == child_index) return entry->component;
  return nullptr;
}

// Layer 31 lands in the int's sign bit, so cast back to unsigned before masking, as QueryAccepts
// does.
int CollisionFilterGroup(int layer) {
  if (layer < 0 || layer > 31) return 0;
  return static_cast<int>(LayerBit(layer));
}

// A layer outside 0 to 31 gets an empty mask, with or without physics.
int CollisionFilterMask(World& world, int layer) {
  PhysicsCore* core = CoreOf(world);
  if (layer < 0 || layer > 31) return 0;
  return core ? core->FilterMask(layer) : static_cast<int>(kAllLayers);
}

bool IsTriggerObject(const btCollisionObject* object) {
  return object && !object->hasContactResponse();
}

// Objects without an owner skip the layer test; ours need a broadphase proxy to pass it. A group
// of 4 against a mask of 6 leaves 4, so it is accepted.
bool QueryAccepts(const btCollisionObject* object, std::uint32_t layer_mask, bool hit_triggers) {
  if (!object) return false;
  if (!hit_triggers && IsTriggerObject(object)) return false;
  if (!OwnerOf(object)) return true;
  const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  return proxy && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layer_mask) != 0;
}

BulletActionRegistration AddBulletAction(World& world, Component& owner,
                                         btActionInterface* action) {
  PhysicsCore* core = CoreOf(world);
  if (!core || !action) {
    // When both are missing, the message names the null action.
    log::Error(std::string("AddBulletAction for '") + owner.game_object().Name() +
               "': " + (action ? "no physics is installed" : "the action is null"));
    return {};
  }
  return core->AddAction(owner, action);
}

}  // namespace engine
