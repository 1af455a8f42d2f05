// Collider: registers with the physics of its world while enabled on an active object.
#include "engine/physics/physics_core.h"
#include "platform/game_object.h"

namespace engine {

namespace {
PhysicsCore* HandleCore(Collider& c) {
  ColliderEntry* entry = OwnEntry(c);
  return entry ? entry->core : nullptr;
}
}  // namespace

Collider::~Collider() {
  if (PhysicsCore* core = HandleCore(*this)) core->UnregisterCollider(*this, true);
}

void Collider::OnEnable() {
  OwnEntry(*this);  // a copy's inherited handle goes
  if (PhysicsCore* core = CoreOf(world())) core->RegisterCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsCore* core = HandleCore(*this)) core->UnregisterCollider(*this);
}

void Collider::Rebuild() {
  if (PhysicsCore* core = HandleCore(*this)) {
    core->RebuildCollider(*this);
  } else if (IsActiveAndEnabled()) {
    if (PhysicsCore* installed = CoreOf(world())) installed->RegisterCollider(*this);
  }
}

RigidBody* Collider::AttachedBody() const {
  if (const ColliderEntry* entry = OwnEntry(*this); entry && entry->built)
    return entry->body ? entry->body->component : nullptr;
  // Not built (or no physics): the body it would belong to.
  for (const Transform* t = &transform(); t; t = t->Parent()) {
    const GameObject& object = t->game_object();
    for (int i = 0; i < object.ComponentCount(); ++i) {
      auto* body = dynamic_cast<RigidBody*>(object.ComponentAt(i));
      if (body && !body->IsDestroyRequested() && body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

}  // namespace engine
