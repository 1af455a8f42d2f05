/*
 * Reuses objects instead of destroying them. Spawn wakes a despawned item made from the same
 * template or, if there is none, instantiates one under the pool's transform; Despawn switches the
 * object off and keeps it for later. Pools list themselves by name in the World, where the first
 * of a name wins.
 */
#include "platform/object_pool.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

namespace {
void Notify(GameObject& root, bool spawned) {
  for (Component* c : root.GetComponentsInChildren<Component>(true)) {
    if (spawned)
      c->OnSpawned();
    else
      c->OnDespawned();
  }
}
}  // namespace

void SpawnPool::OnCreate() {
  auto& pools = world().pools_;
  if (pools.find(pool_name_) != pools.end()) {
    log::Warning("A pool named '" + pool_name_ + "' exists already; the new one is not listed");
    return;
  }
  pools[pool_name_] = this;
}

void SpawnPool::OnDestroy() {
  auto& pools = world().pools_;
  auto it = pools.find(pool_name_);
  // A pool that was not listed because its name was taken must not remove the one that holds it.
  if (it != pools.end() && it->second == this) pools.erase(it);
}

SpawnPool::Item* SpawnPool::FindItem(const GameObject& object) {
  for (auto& item : items_)
    if (item.object.get() == &object) return &item;
  return nullptr;
}

const SpawnPool::Item* SpawnPool::FindItem(const GameObject& object) const {
  return const_cast<SpawnPool*>(this)->FindItem(object);
}

GameObject* SpawnPool::Spawn(std::string_view template_name, const Vec3& position,
                             const Quat& rotation) {
  // Objects destroyed behind the pool's back are forgotten.
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [](const Item& i) { return !i.object; }),
               items_.end());
  for (auto& item : items_) {
    if (item.spawned || item.template_name != template_name) continue;
    GameObject& o = *item.object;
    // The pose is set before activation, so callbacks run by SetActive already see the new place.
    o.transform().SetPositionAndRotation(position, rotation);
    // Marked before the callbacks, so a Spawn made inside them cannot hand out the same object.
    // The item is not touched after them, since such a call may move items_.
    item.spawned = true;
    o.SetActive(true);
    Notify(o, true);
    return &o;
  }
  GameObject* o = world().Instantiate(template_name, position, rotation, &transform());
  if (!o) return nullptr;
  items_.push_back({Ref<GameObject>(o), std::string(template_name), true});
  Notify(*o, true);
  return o;
}

bool SpawnPool::Despawn(GameObject& object) {
  Item* item = FindItem(object);
  // A foreign or already despawned object is refused, so OnDespawned does not run twice for one
  // spawn.
  if (!item || !item->spawned) return false;
  item->spawned = false;
  // Runs before the object is switched off, the mirror of Spawn, which activates first and then
  // notifies.
  Notify(object, false);
  object.SetActive(false);
  return true;
}

bool SpawnPool::IsSpawned(const GameObject& object) const {
  const Item* item = FindItem(object);
  return item && item->spawned;
}

void SpawnPool::DespawnAll() {
  for (auto& item : items_)
    if (item.spawned && item.object) Despawn(*item.object);
}

int SpawnPool::SpawnedCount() const {
  // Destroyed objects stay in items_ until the next Spawn, so both counts leave them out.
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& i) {
    return i.object && i.spawned;
  }));
}

int SpawnPool::DespawnedCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& i) {
    return i.object && !i.spawned;
  }));
}

}  // namespace engine
