// The physics of the engine on Bullet: one dynamics world per World, stepped once per fixed
// step with the clock's fixed delta, and the scene queries of platform/physics.h. The
// components (colliders, rigid bodies) register themselves with the physics of their
// world when they are enabled; InstallPhysics also takes in the ones enabled before it.
//
// No Bullet type appears here: the Bullet objects live in the implementation (see
// physics_core.h, and bullet_access.h for engine packages that need them).
#pragma once

#include <memory>
#include <vector>

#include "platform/physics.h"
#include "platform/world.h"

namespace engine {

class PhysicsCore;

class BulletPhysics final : public WorldSystem, public PhysicsStepper, public PhysicsScene {
 public:
  explicit BulletPhysics(World& world);
  // Takes every body and collider out of Bullet and leaves their components unregistered,
  // so components that outlive the physics keep working as plain state.
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  // Registers the bodies and colliders that were enabled before the physics existed.
  void RegisterExisting();

  // --- PhysicsStepper ---
  // Exactly one Bullet step of `dt` (no internal substeps).
  void Step(World& world, float dt) override;
  void DeliverEvents(World& world) override;

  // --- PhysicsScene ---
  bool Raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
               std::uint32_t layer_mask = kAllLayers, bool hit_triggers = false) const override;
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float max_distance,
                                     std::uint32_t layer_mask = kAllLayers,
                                     bool hit_triggers = false) const override;
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                       std::uint32_t layer_mask = kAllLayers,
                                       bool hit_triggers = false) const override;
  void SetLayerCollision(int layer_a, int layer_b, bool collide) override;
  bool LayersCollide(int layer_a, int layer_b) const override;
  Vec3 Gravity() const override;
  void SetGravity(const Vec3& g) override;

  // Counts, for tests and diagnostics.
  int BodyCount() const;
  int ColliderCount() const;

  PhysicsCore& Core() { return *core_; }
  World& GetWorld() const { return *world_; }

 private:
  World* world_;
  std::unique_ptr<PhysicsCore> core_;
  // OverlapSphere's broadphase candidates, kept between calls (the traffic asks thousands
  // of queries a second; no game code runs inside one, so it is never re-entered).
  mutable std::vector<const void*> candidate_scratch_;  // Bullet's collision objects
};

// Creates the physics, hands it to the world (which destroys it after its scenes) and
// installs it as the world's stepper and scene. A second call returns the installed one.
BulletPhysics& InstallPhysics(World& world);

// The Bullet physics installed in `world`, or null.
BulletPhysics* BulletPhysicsOf(const World& world);

}  // namespace engine
