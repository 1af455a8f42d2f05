/*
 * Gives game code small helpers for delayed callbacks, switching objects on and off, adding
 * children and asking about loaded scenes. Delays run as routines started on a host component. New
 * children all pass through PlaceUnder, which lines them up with their parent. Most helpers accept
 * null and then do nothing or return an empty result.
 */
#include "game/services/scene_object_utils.h"

#include "platform/routine.h"
#include "platform/ui_rect.h"

namespace Tandrel {

namespace {

// The callback is taken by value so that the routine keeps its own copy; a reference could dangle
// once the caller has returned.
engine::Routine AfterFrames(std::function<void()> callback, unsigned frames) {
  co_await engine::Frames(frames);
  callback();
}

engine::Routine AfterSeconds(std::function<void()> callback, float delay, bool realtime) {
  if (realtime)
    co_await engine::RealSeconds(delay);
  else
    co_await engine::Seconds(delay);
  callback();
}

// The child ends up exactly on its parent, unrotated, at scale one and on the parent's layer.
// Without a parent it is left untouched.
void PlaceUnder(engine::GameObject& child, engine::GameObject* parent) {
  if (!parent) return;
  child.transform().SetParent(&parent->transform(), false);
  child.transform().SetLocalPosition({});
  child.transform().SetLocalRotation(engine::Quat::Identity());
  child.transform().SetLocalScale(engine::Vec3::One());
  child.SetLayer(parent->Layer());
}

}  // namespace

void SceneObjectUtils::CallXFramesLater(const engine::Ref<engine::Component>& host,
                                        std::function<void()> callback, unsigned frames) {
  engine::Component* h = host.get();
  if (!h || !callback) return;
  // Zero frames means now: the callback runs before this function returns, and no routine is
  // started.
  if (frames == 0) {
    callback();
    return;
  }
  h->StartRoutine(AfterFrames(std::move(callback), frames));
}

void SceneObjectUtils::CallSecondsLater(const engine::Ref<engine::Component>& host,
                                        std::function<void()> callback, float delay,
                                        bool realtime) {
  engine::Component* h = host.get();
  if (!h || !callback) return;
  // Unlike CallXFramesLater, a delay of 0 gets no shortcut here and still goes through a routine.
  h->StartRoutine(AfterSeconds(std::move(callback), delay, realtime));
}

void SceneObjectUtils::SetActive(engine::Component* component, bool value) {
  if (!component || !component->IsAlive()) return;
  component->game_object().SetActive(value);
  // Switching on also enables the component itself; switching off acts on the whole object and
  // leaves the component's own enabled setting as it was.
  if (value) component->SetEnabled(true);
}

void SceneObjectUtils::SetActive(const std::vector<engine::Component*>& components, bool value) {
  for (engine::Component* c : components) SetActive(c, value);
}

void SceneObjectUtils::SetActive(const std::vector<engine::GameObject*>& objects, bool value) {
  for (engine::GameObject* o : objects)
    if (o && o->IsAlive()) o->SetActive(value);
}

// Without an object this falls back to the current world, which may be null.
engine::World* SceneObjectUtils::WorldOf(engine::GameObject* object) {
  return object ? &object->world() : engine::World::Current();
}

// With no parent there must be a current world, as the pointer is used unchecked.
engine::GameObject& SceneObjectUtils::AddChild(engine::GameObject* parent) {
  engine::GameObject& child = WorldOf(parent)->CreateObject("New Game Object");
  PlaceUnder(child, parent);
  return child;
}

engine::GameObject* SceneObjectUtils::AddChild(engine::GameObject* parent,
                                               const engine::GameObject* templ,
                                               int hierarchy_index) {
  if (!templ || !templ->IsAlive()) return nullptr;
  // The copy is made in the template's world, not the parent's.
  engine::GameObject* copy = templ->world().Clone(*templ);
  if (!copy) return nullptr;
  // Without a parent the copy skips PlaceUnder, and hierarchy_index is ignored.
  if (!parent) return copy;
  PlaceUnder(*copy, parent);
  // Zero, like a negative index, means no particular place, so the copy stays where SetParent put
  // it.
  if (hierarchy_index > 0) copy->transform().SetSiblingIndex(hierarchy_index);
  return copy;
}

engine::GameObject& SceneObjectUtils::AddEmptyChild(engine::GameObject* parent,
                                                    bool /*undo_adding*/) {
  engine::GameObject& child = AddChild(parent);
  child.SetName("Empty");
  child.AddComponent<engine::RectTransform>()->Stretch();
  return child;
}

bool SceneObjectUtils::IsSceneLoaded(const std::string& name) {
  engine::World* world = engine::World::Current();
  return world && world->IsSceneLoaded(name);
}

std::vector<engine::Scene*> SceneObjectUtils::GetActiveLoadedScenes() {
  engine::World* world = engine::World::Current();
  return world ? world->LoadedScenes() : std::vector<engine::Scene*>{};
}

}  // namespace Tandrel
