// Named object pools: objects made from templates are taken from the pool and given
// back instead of being destroyed, so long-running scenes do not churn allocations.
// A pool is a component on an object of its scene; its objects are its children and
// die with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class GameObject;

class SpawnPool final : public Component {
 public:
  explicit SpawnPool(std::string pool_name) : pool_name_(std::move(pool_name)) {}

  const std::string& PoolName() const { return pool_name_; }

  // An object of that template: a given-back one when there is one, else a new one.
  // Null (with an error logged) when the template is unknown.
  GameObject* Spawn(std::string_view template_name, const Vec3& position, const Quat& rotation);
  // Gives an object back: it is deactivated and kept. False when the object is not
  // one of this pool's, or is already given back.
  bool Despawn(GameObject& object);
  bool IsSpawned(const GameObject& object) const;
  void DespawnAll();

  int SpawnedCount() const;
  int DespawnedCount() const;
  // Objects ever made by this pool (spawned plus given back), alive now.
  int TotalCount() const { return SpawnedCount() + DespawnedCount(); }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  struct Item {
    Ref<GameObject> object;
    std::string template_name;
    bool spawned = false;
  };
  Item* FindItem(const GameObject& object);
  const Item* FindItem(const GameObject& object) const;

  std::string pool_name_;
  std::vector<Item> items_;
};

}  // namespace engine
