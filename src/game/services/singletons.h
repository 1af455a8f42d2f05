// The singleton shapes of the makers' library. Plain objects (SimpleSingletonBase) live
// for the whole process; component singletons are a component on an object of the
// current scene, found, or made on demand, through the current World.
//
//   SingletonComponent<T>            made on demand; a duplicate warns and is removed
//   PersistentSingletonComponent<T>  the same, and its object survives scene loads
//   ComponentSingleton<T>            never made on demand; a duplicate is removed silently
//   PersistentComponentSingleton<T>  made on demand and survives scene loads; a duplicate's
//                                    whole object is removed
//
// Subclasses put their set-up in CustomSetUp() and their tear-down in CustomDestroy();
// the creation and destruction callbacks belong to the singleton machinery.
#pragma once

#include <mutex>
#include <string>

#include "game/services/type_name.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace Tandrel {

template <class T>
class SimpleSingletonBase {
 public:
  // Made on the first call, at most once even when threads race for it.
  static T& Instance() {
    static T* const instance = CreateInstanceOfT();
    return *instance;
  }

 protected:
  SimpleSingletonBase() = default;

 private:
  // A T with a private constructor befriends SimpleSingletonBase<T>.
  static T* CreateInstanceOfT() { return new T(); }
};

class SingletonComponentBase : public engine::Component {
 public:
  // Runs InitializeSingleton() the first time only.
  void Initialize() {
    if (_isInitialized) return;
    _isInitialized = true;
    InitializeSingleton();
  }
  bool IsInitialized() const { return _isInitialized; }

 protected:
  virtual void InitializeSingleton() {}

 private:
  bool _isInitialized = false;
};

namespace detail {
template <class T>
T* MakeSingletonObject(bool persistent) {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  engine::GameObject& object = world->CreateObject(TypeName<T>() + " (Singleton)");
  if (persistent) world->MarkPersistent(object);
  return object.AddComponent<T>();
}
}  // namespace detail

template <class T>
class SingletonComponent : public SingletonComponentBase {
 public:
  static bool HasInstance() { return static_cast<bool>(_instance); }

  static T* Instance() {
    if (!_instance) {
      if (engine::World* world = engine::World::Current()) {
        if (T* found = world->template FindObjectOfType<T>())
          _instance = found;
        else
          detail::MakeSingletonObject<T>(false);  // its creation makes it the instance
      }
    }
    T* instance = _instance.get();
    if (instance) instance->Initialize();
    return instance;
  }

  void OnCreate() final {
    T* self = static_cast<T*>(this);
    if (!_instance) {
      _instance = self;
      Initialize();
    } else if (_instance.get() != self) {
      engine::log::Warning("A singleton [" + TypeName<T>() +
                           "] already exists and can't be instantiated again!");
      world().DestroyImmediate(*this);
      return;
    }
    CustomSetUp();
  }

  void OnDestroy() final {
    if (_instance.get() == static_cast<T*>(this)) {
      CustomDestroy();
      _instance.reset();
    }
  }

 protected:
  virtual void CustomSetUp() {}
  virtual void CustomDestroy() {}

 private:
  static inline engine::Ref<T> _instance;
};

template <class T>
class PersistentSingletonComponent : public SingletonComponent<T> {
 protected:
  void InitializeSingleton() override {
    this->world().MarkPersistent(this->game_object());
  }
};

namespace detail {
// ComponentSingleton and PersistentComponentSingleton differ only in being made on
// demand, surviving loads, and how much of a duplicate they remove.
template <class T, bool kPersistent>
class LockedComponentSingleton : public engine::Component {
 public:
  static bool HasInstance() {
    std::lock_guard lock(m_Lock);
    return static_cast<bool>(m_Instance);
  }

  static T* Instance() {
    std::lock_guard lock(m_Lock);
    if (!m_Instance) {
      if (engine::World* world = engine::World::Current()) {
        if (T* found = world->template FindObjectOfType<T>()) {
          m_Instance = found;
          if (kPersistent) world->MarkPersistent(found->game_object());
        } else if (kPersistent) {
          MakeSingletonObject<T>(true);  // its creation makes it the instance
        }
      }
    }
    return m_Instance.get();
  }

  void OnCreate() final {
    T* self = static_cast<T*>(this);
    {
      std::lock_guard lock(m_Lock);
      if (!m_Instance) {
        m_Instance = self;
        if (kPersistent) world().MarkPersistent(game_object());
      } else if (m_Instance.get() != self) {
        if (kPersistent)
          world().DestroyImmediate(game_object());
        else
          world().DestroyImmediate(*this);
        return;
      }
    }
    CustomSetUp();
  }

  void OnDestroy() final {
    std::lock_guard lock(m_Lock);
    if (m_Instance.get() == static_cast<T*>(this)) {
      CustomDestroy();
      m_Instance.reset();
    }
  }

 protected:
  virtual void CustomSetUp() {}
  // Tear-down of the instance; the scene drivers release what they hold here.
  virtual void CustomDestroy() {}

 private:
  static inline engine::Ref<T> m_Instance;
  // Recursive: a CustomSetUp() may ask for the instance it is setting up.
  static inline std::recursive_mutex m_Lock;
};
}  // namespace detail

// Never made on demand: Instance() is null when the loaded scenes hold no T.
template <class T>
class ComponentSingleton : public detail::LockedComponentSingleton<T, false> {};

template <class T>
class PersistentComponentSingleton : public detail::LockedComponentSingleton<T, true> {};

}  // namespace Tandrel
