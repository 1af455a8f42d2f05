// A scene object: name, one text tag, a layer 0..31, an active flag, a Transform and its
// components. Objects belong to a scene and are created and destroyed through the World.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  // Layers outside 0..31 are refused (returns false).
  bool SetLayer(int layer);

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  Scene* GetScene() const { return scene_; }

  // Adds a T built from `args`; runs its OnCreate (and OnEnable when active). Returns
  // null when the component removed itself while being created.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(
        AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), ClonerFor<T>()));
  }
  template <class T>
  T* GetComponent() const {
    const void* type = TypeKey<T>();
    for (const Found& f : found_)
      if (f.type == type) return static_cast<T*>(f.component);
    T* found = nullptr;
    for (const auto& c : components_)
      if (!c->IsDestroyRequested())
        if ((found = dynamic_cast<T*>(c.get()))) break;
    found_.push_back({type, const_cast<void*>(static_cast<const void*>(found))});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->IsDestroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  Component* ComponentAt(int index) const { return components_[index].get(); }

 private:
  friend class World;
  friend class Component;
  Component* AttachComponent(std::unique_ptr<Component> component, ComponentCloner cloner);
  // The World calls it whenever a component joins, leaves or is marked for destruction.
  void ComponentsChanged() { found_.clear(); }

  // One address per type: the key of GetComponent's answers.
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  // What GetComponent<T> answered (null included), by type, while the components stay as
  // they are: the traffic's look-ahead asks the same few types of the same objects many
  // times a step, and a failed dynamic_cast walks the whole class tree every time.
  struct Found {
    const void* type;
    void* component;  // the T*, which for an interface need not be the Component*
  };
  mutable std::vector<Found> found_;

  World* world_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<ComponentCloner> cloners_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !ActiveInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.Children())
    if (auto* t = child->game_object().GetComponentInChildren<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> out;
  if (!include_inactive && !ActiveInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_.Children())
    for (T* t : child->game_object().GetComponentsInChildren<T>(include_inactive))
      out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->Parent())
    if (auto* c = t->game_object().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
