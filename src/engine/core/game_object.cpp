/*
 * Tracks whether objects are active and components enabled, and leaves attaching, routines and
 * subtree changes to the World. An object is active in the hierarchy only if its own flag and
 * those of its ancestors are set.
 */
#include "platform/game_object.h"

#include "platform/log.h"
#include "platform/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) return false;
  layer_ = layer;
  return true;
}

bool GameObject::ActiveInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->Parent())
    if (!t->game_object().active_self_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == active_self_) return;
  std::vector<GameObject*> subtree;
  world_->CollectSubtree(*this, subtree);
  std::vector<bool> was_active;
  was_active.reserve(subtree.size());
  // Recorded before the flag flips, because the old state cannot be worked out afterwards. Entry i
  // belongs to subtree[i].
  for (GameObject* o : subtree) was_active.push_back(o->ActiveInHierarchy());
  active_self_ = active;
  world_->OnActiveChanged(*this, was_active);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component,
                                       ComponentCloner cloner) {
  return world_->Attach(*this, std::move(component), cloner);
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && IsAlive() && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  // Noted before the early return below, so it also happens for a component that is not created
  // yet or whose object is inactive.
  if (value && owner_) owner_->world().starts_may_change_ = true;
  if (!owner_ || !IsAlive() || !created_ || !owner_->ActiveInHierarchy()) return;
  if (value && !enable_called_) {
    // enable_called_ changes before the callback, so an OnEnable that calls SetEnabled(false) gets
    // its matching OnDisable once.
    enable_called_ = true;
    OnEnable();
  } else if (!value && enable_called_) {
    enable_called_ = false;
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutines(*this); }

}  // namespace engine
