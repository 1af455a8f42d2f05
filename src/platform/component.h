// The base of every behaviour attached to a scene object. The world calls the
// callbacks below in its fixed frame order (see world.h); a component overrides the
// ones it needs. Callbacks run only while the component is enabled and its object is
// active in the hierarchy, except OnCreate and OnDestroy, which always run once.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/collision.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // Right after the component is added (its object need not be active); for objects
  // built by a scene or template builder, once the whole hierarchy is built.
  virtual void OnCreate() {}
  // When the component becomes enabled in an active object, and the reverse.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Once, before the first frame or fixed step the component takes part in.
  virtual void OnStart() {}
  // The per-frame callbacks. The base versions mark themselves unused, so the frame skips
  // them from then on for classes that do not override them (most components only hold
  // state); an override should not call them.
  virtual void OnFixedUpdate() { unused_passes_ |= kNoFixedUpdate; }
  virtual void OnUpdate() { unused_passes_ |= kNoUpdate; }
  virtual void OnLateUpdate() { unused_passes_ |= kNoLateUpdate; }
  virtual void OnTriggerEntered(GameObject& /*other*/) {}
  virtual void OnTriggerLeft(GameObject& /*other*/) {}
  // Once per new contact pair, with every contact point of that step.
  virtual void OnCollision(const Collision& /*collision*/) {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Pooled objects: taken from and given back to their pool.
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool IsActiveAndEnabled() const;
  bool Started() const { return started_; }
  bool Created() const { return created_; }

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component; it runs at once up to its first co_await.
  // Returns 0 when the routine finished at once or could not start.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  // Copies (for object copies) keep the settings, not the attachment.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool created_ = false;  // OnCreate delivered
  bool enable_called_ = false;  // OnEnable delivered and not yet undone by OnDisable
  static constexpr unsigned char kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
  unsigned char unused_passes_ = 0;  // per-frame callbacks found not overridden
};

using ComponentCloner = std::unique_ptr<Component> (*)(const Component&);

template <class T>
ComponentCloner ClonerFor() {
  if constexpr (std::is_copy_constructible_v<T>) {
    return [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
  } else {
    return nullptr;
  }
}

}  // namespace engine
