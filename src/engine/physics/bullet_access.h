// Engine-private access to the Bullet objects behind the physics components, for engine
// packages that drive Bullet directly (the raycast vehicle). Only code under src/engine may
// include it; the game reaches physics through platform/physics.h alone. The Bullet types
// are only declared here, so including this header needs no Bullet include path.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/physics.h"

class btActionInterface;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Component;
class World;

// The dynamics world of the physics installed in `world`; null when none is installed.
btDiscreteDynamicsWorld* BulletWorldOf(World& world);

// The Bullet body of `body` while it is registered (enabled on an active object, with the
// physics installed); null otherwise. The pointer stays the same for the component's whole
// life, across disable/enable, so an action may keep it (a disabled body is only taken out
// of the dynamics world, not deleted).
btRigidBody* BulletBodyOf(RigidBody& body);

// The RigidBody a collision object belongs to: the body's own Bullet body, or a trigger
// collider that moves with it. Null for static colliders and for objects our physics did
// not make.
RigidBody* BodyOfCollisionObject(const btCollisionObject* object);

// The collider behind a collision object. `child_index` picks the child of a body with
// several colliders (Bullet's LocalShapeInfo::m_triangleIndex of a ray hit on a compound,
// or the index0/index1 of a contact); it is ignored for single-shape objects. Null when
// unknown.
Collider* ColliderOfCollisionObject(const btCollisionObject* object, int child_index = -1);

// --- Collision filtering ---
// A collision object of ours is in the broadphase with group = the bit of its object's
// layer and mask = the bits of the layers that layer collides with (the layer collision
// matrix). A body with several colliders uses its own object's layer. Triggers carry
// btCollisionObject::CF_NO_CONTACT_RESPONSE.
int CollisionFilterGroup(int layer);
// All layers when no physics is installed.
int CollisionFilterMask(World& world, int layer);
bool IsTriggerObject(const btCollisionObject* object);
// Whether a scene query with this layer mask accepts the object: its group is in
// `layer_mask`, and it is not a trigger unless `hit_triggers`. A vehicle raycaster calls it
// from its result callback's needsCollision() (with the proxy's m_clientObject), so wheels
// ignore triggers lying on the road and the layers the vehicle does not drive on. Objects
// not made by our physics are accepted unless they are triggers.
bool QueryAccepts(const btCollisionObject* object, std::uint32_t layer_mask, bool hit_triggers);

// --- Actions ---
// Keeps an action (a btRaycastVehicle, say) in the dynamics world's step. The action runs
// while `owner` is active and enabled, and is taken out of the world for good when the
// registration is reset or destroyed, when `owner` is destroyed, or when the physics goes.
// The action itself stays the caller's: declare the registration after the action it
// names, so it is destroyed first.
class BulletActionRegistration {
 public:
  struct Slot;

  BulletActionRegistration() = default;
  explicit BulletActionRegistration(std::weak_ptr<Slot> slot) : slot_(std::move(slot)) {}
  ~BulletActionRegistration() { Reset(); }
  BulletActionRegistration(BulletActionRegistration&& other) noexcept = default;
  BulletActionRegistration& operator=(BulletActionRegistration&& other) noexcept {
    if (this != &other) {
      Reset();
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  BulletActionRegistration(const BulletActionRegistration&) = delete;
  BulletActionRegistration& operator=(const BulletActionRegistration&) = delete;

  // True while the action is registered (it may still be paused by an inactive owner).
  bool Active() const { return !slot_.expired(); }
  void Reset();

 private:
  std::weak_ptr<Slot> slot_;
};

// An inactive registration (and an error logged) when no physics is installed or the action
// is null.
BulletActionRegistration AddBulletAction(World& world, Component& owner, btActionInterface* action);

}  // namespace engine
