// BulletPhysics: the world-facing face of the physics. Stepping and events go to the core;
// the queries are in physics_queries.cpp.
#include "engine/physics/bullet_physics.h"

#include <cmath>

#include "engine/physics/physics_core.h"
#include "platform/log.h"

namespace engine {

BulletPhysics::BulletPhysics(World& world)
    : world_(&world), core_(std::make_unique<PhysicsCore>(world)) {}

BulletPhysics::~BulletPhysics() {
  // Cleared only if the world still points here, so a physics installed since is left alone. It
  // comes before the core goes, and the world must still be alive.
  if (world_->Physics() == this) world_->SetPhysics(nullptr, nullptr);
  core_.reset();
}

void BulletPhysics::RegisterExisting() { core_->RegisterExisting(); }

// A foreign world is refused with an error, whereas DeliverEvents ignores one silently.
void BulletPhysics::Step(World& world, float dt) {
  if (&world != world_) {
    log::Error("BulletPhysics::Step: asked to step a world it does not belong to");
    return;
  }
  core_->Step(dt);
}

void BulletPhysics::DeliverEvents(World& world) {
  if (&world != world_) return;
  core_->DeliverEvents();
}

void BulletPhysics::SetLayerCollision(int layer_a, int layer_b, bool collide) {
  core_->SetLayerCollision(layer_a, layer_b, collide);
}

bool BulletPhysics::LayersCollide(int layer_a, int layer_b) const {
  return core_->LayersCollide(layer_a, layer_b);
}

Vec3 BulletPhysics::Gravity() const { return FromBt(core_->Dynamics().getGravity()); }

void BulletPhysics::SetGravity(const Vec3& g) {
  // One NaN or infinite component rejects the whole vector.
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    log::Error("SetGravity: gravity must be finite; kept the old one");
    return;
  }
  core_->SetGravity(ToBt(g));
}

int BulletPhysics::BodyCount() const { return core_->BodyCount(); }
int BulletPhysics::ColliderCount() const { return core_->ColliderCount(); }

// Calling it again returns the physics already there. The first call gives the world ownership,
// then makes the physics current, and only then registers the components that existed before it.
BulletPhysics& InstallPhysics(World& world) {
  if (BulletPhysics* installed = BulletPhysicsOf(world)) return *installed;
  BulletPhysics& physics = world.Own(std::make_unique<BulletPhysics>(world));
  world.SetPhysics(&physics, &physics);
  physics.RegisterExisting();
  return physics;
}

// Null both when the world has no physics and when it has another kind, which InstallPhysics would
// then replace.
BulletPhysics* BulletPhysicsOf(const World& world) {
  return dynamic_cast<BulletPhysics*>(world.Physics());
}

}  // namespace engine
