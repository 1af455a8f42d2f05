// Small helpers for scene objects: delayed calls on a host component, activation of
// lists, children made from nothing or from a template object, and component checks.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/services/type_name.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/world.h"

namespace Tandrel {

class SceneObjectUtils {
 public:
  // Calls `callback` `frames` frames from now in a routine on `host`; with 0 frames, at
  // once. Nothing happens when the host is gone.
  static void CallXFramesLater(const engine::Ref<engine::Component>& host,
                               std::function<void()> callback, unsigned frames);
  // Calls `callback` after `delay` seconds of real time or of game time.
  static void CallSecondsLater(const engine::Ref<engine::Component>& host,
                               std::function<void()> callback, float delay, bool realtime);

  static void SetActive(engine::Component* component, bool value);
  static void SetActive(const std::vector<engine::Component*>& components, bool value);
  static void SetActive(const std::vector<engine::GameObject*>& objects, bool value);

  // A new empty object; under `parent` (when given) with local position zero, identity
  // rotation, unit scale and the parent's layer.
  static engine::GameObject& AddChild(engine::GameObject* parent);
  // A copy of `templ` placed as above; null when there is no template. A positive
  // `hierarchy_index` puts it at that place among its siblings.
  static engine::GameObject* AddChild(engine::GameObject* parent, const engine::GameObject* templ,
                                      int hierarchy_index = 0);
  // A child named "Empty" whose UI rectangle fills the parent. `undo_adding` is an editor
  // notion and has no effect in the game.
  static engine::GameObject& AddEmptyChild(engine::GameObject* parent, bool undo_adding = false);

  template <class T>
  static T* AddComponentIfNotExists(engine::GameObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
  }

  // Throws std::logic_error when the object has a T already; nothing is added then.
  template <class T>
  static T* AddUniqueComponent(engine::GameObject& object) {
    if (T* existing = object.GetComponent<T>()) {
      throw std::logic_error("Impossible to add component. Object \"" + object.Name() +
                             "\" already contains a component of type [" +
                             DemangledName(typeid(*existing)) + "]");
    }
    return object.AddComponent<T>();
  }

  static bool IsSceneLoaded(const std::string& name);
  static std::vector<engine::Scene*> GetActiveLoadedScenes();

 private:
  static engine::World* WorldOf(engine::GameObject* object);
};

}  // namespace Tandrel
