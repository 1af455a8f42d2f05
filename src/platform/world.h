// The World: the loaded scenes, the clock, the registries of scene and template
// builders, the routines and the frame loop.
//
// One frame (Tick) runs, in this order:
//   1. clock     game time advances by the frame time times the time scale
//   2. input     the input source is polled, so every later stage sees this frame's input
//   3. start     components that have not started yet get OnStart
//   4. fixed     zero or more fixed steps, each: OnFixedUpdate of every component, the
//                physics step, then its trigger and collision events. Physics runs after
//                the components so forces set this step are applied this step.
//   5. start     components created during the fixed steps get OnStart
//   6. update    OnUpdate of every component
//   7. loads     asynchronous scene loads advance (a routine awaiting one resumes below)
//   8. routines  routines whose wait is over resume
//   9. late      OnLateUpdate of every component (rule checks see this frame's motion)
//  10. destroy   objects and components destroyed this frame are removed; scene loads
//                asked for during the frame happen. Destruction is last so nothing
//                above meets a half-removed object.
//  11. present   the render and audio sinks read the finished frame
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/component.h"
#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/weather.h"

namespace engine {

class SpawnPool;
class PhysicsScene;
class UiSystem;

// The engine's seams: physics, input and presentation plug into the frame here.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void Step(World& world, float dt) = 0;
  // Delivers the trigger and collision events of the step just taken.
  virtual void DeliverEvents(World& world) = 0;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(World& world) = 0;
};

// A service the world owns and destroys after its scenes (physics, audio, ...).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
};

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  virtual void Present(World& world) = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game's static lookups (singletons, the profile's helpers) use: the
  // most recently constructed one that is still alive, unless another is made current.
  static World* Current();
  void MakeCurrent();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  DeviceFacts& Device() { return device_; }
  Localization& Texts() { return texts_; }
  // How frames are drawn (quality, fog, shadows); the detail range sets it.
  RenderSettings& Render() { return render_settings_; }
  // This frame's input; the input source writes it at the start of each frame.
  InputState& Input() { return input_state_; }
  const InputState& Input() const { return input_state_; }
  // The widget toolkit's pointer input and queries (platform/ui.h); made on first use
  // and owned like the other systems.
  UiSystem& Ui();

  // --- registries ---
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasSceneBuilder(std::string_view name) const;
  void RegisterTemplate(std::string name, TemplateBuilder builder);
  bool HasTemplate(std::string_view name) const;

  // --- scenes ---
  // Loads at once outside a frame; inside a frame, at the end of it. False (and an error
  // logged) when no builder has that name.
  bool LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
  // Completes on a later frame; a held-back activation (SetAllowSceneActivation(false))
  // keeps it, and the operations queued after it, at 0.9 until allowed.
  LoadOperation LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
  LoadOperation UnloadSceneAsync(std::string_view name);
  // Frames an asynchronous load spends loading before it can activate (at least 1).
  void SetAsyncLoadFrames(int frames) { async_load_frames_ = frames < 1 ? 1 : frames; }

  Scene* GetScene(std::string_view name) const;
  Scene* ActiveScene() const { return active_scene_; }
  bool SetActiveScene(Scene* scene);
  // Loaded scenes in load order (objects marked persistent are in none of them).
  std::vector<Scene*> LoadedScenes() const;
  bool IsSceneLoaded(std::string_view name) const { return GetScene(name) != nullptr; }

  // --- objects ---
  // A new empty object in the active scene (or the scene being built), or under
  // `parent` in the parent's scene.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // An object hierarchy from the named template; null (and an error) when unknown.
  GameObject* Instantiate(std::string_view template_name, const Vec3& position = {},
                          const Quat& rotation = {}, Transform* parent = nullptr);
  // A copy of `original` and its children with copies of their components. References
  // a component holds to other objects are copied as they are, not re-pointed.
  GameObject* Clone(const GameObject& original, Transform* parent = nullptr);

  // While a construction is open, components added get their OnCreate (and OnEnable)
  // only when it closes, after the whole hierarchy and its settings are in place. Scene
  // and template builders and copies run inside one; code that builds a hierarchy by
  // hand can open one with ConstructionScope.
  void BeginConstruction();
  void EndConstruction();
  bool Constructing() const { return construction_depth_ > 0; }

  // Destroyed at the end of the frame (or `delay` game seconds later).
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component);
  // Destroyed now: callbacks run at once, memory is freed at the end of the frame.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);

  // The object's root and its children survive scene loads from now on.
  void MarkPersistent(GameObject& object);
  bool IsPersistent(const GameObject& object) const;

  // Active objects only; a name with '/' is first tried as a path from a root object,
  // then as a plain name.
  GameObject* Find(std::string_view name_or_path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const;

  // --- routines ---
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component& owner);
  bool IsRoutineRunning(RoutineId id) const;
  int RoutineCount() const;

  // --- pools ---
  SpawnPool* Pool(std::string_view name) const;
  // The pool of that name, made on a new object in the active scene if there is none.
  SpawnPool& GetOrCreatePool(const std::string& name);

  // --- the frame ---
  void Tick(float real_delta);
  void RunFrames(int count, float real_delta) {
    for (int i = 0; i < count; ++i) Tick(real_delta);
  }
  bool InFrame() const { return in_frame_; }
  void SetApplicationPaused(bool paused);
  void Quit();
  bool QuitRequested() const { return quit_requested_; }
  // Frees what was destroyed outside a frame; a no-op inside one.
  void FlushDestroyed();

  // The physics stepped in the fixed steps, and its queries (null when none is installed).
  // Keeps a system alive until the world ends, after every scene is unloaded.
  template <class T>
  T& Own(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }

  void SetPhysics(PhysicsStepper* stepper, PhysicsScene* scene) {
    physics_ = stepper;
    physics_scene_ = scene;
  }
  PhysicsScene* Physics() const { return physics_scene_; }
  void SetInputSource(InputSource* input) { input_ = input; }
  void AddPresenter(FramePresenter* presenter);
  void RemovePresenter(FramePresenter* presenter);
  // Called once per frame, stage by stage, when set: lets tests see the frame order.
  void SetStageObserver(std::function<void(std::string_view stage)> observer) {
    stage_observer_ = std::move(observer);
  }

  // Every live component, in creation order (internal iteration order of the passes).
  const std::vector<Component*>& AllComponents() const { return components_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SpawnPool;
  friend struct Routine::promise_type;

  struct RoutineEntry {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;
    bool running = false;
    bool finished = false;
  };
  struct DelayedDestroy {
    double at;
    Ref<GameObject> object;
  };
  struct PendingLoad {
    std::string name;
    LoadMode mode;
  };

  Component* Attach(GameObject& object, std::unique_ptr<Component> component,
                    ComponentCloner cloner);
  void Create(Component& component);
  void ApplyLoad(const std::string& name, LoadMode mode);
  void UnloadNow(Scene& scene);
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void OnActiveChanged(GameObject& root, const std::vector<bool>& was_active);
  void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
  void MoveToScene(GameObject& root, Scene& scene);
  Scene& TargetScene();
  struct PendingAttach {
    Component* component;
    GameObject* object;
    ComponentCloner cloner;
  };
  GameObject* CloneInto(const GameObject& original, Transform* parent,
                        std::vector<PendingAttach>& attach_later);
  void RunStarts();
  void RunPass(void (Component::*callback)(), unsigned char unused_bit);
  void FixedSteps();
  void AdvanceLoads();
  void ResumeRoutines();
  void EndOfFrame();
  void Compact();
  void Stage(std::string_view name) {
    if (stage_observer_) stage_observer_(name);
  }
  RoutineId Register(Component& owner, Routine::Handle handle);
  RoutineEntry* FindRoutine(RoutineId id);
  void ResumeEntry(std::size_t index);

  Clock clock_;
  DeviceFacts device_;
  Localization texts_;
  InputState input_state_;
  RenderSettings render_settings_;
  std::map<std::string, SceneBuilder, std::less<>> scene_builders_;
  std::map<std::string, TemplateBuilder, std::less<>> template_builders_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_scene_;
  Scene* active_scene_ = nullptr;
  Scene* building_scene_ = nullptr;
  int next_scene_handle_ = 1;

  std::vector<Component*> components_;
  // Bumped whenever a component joins or leaves `components_` (a destroyed one leaves at
  // the compaction, before it is freed; till then the lists below pass over it as not
  // alive): the lists of components by type are made again after it.
  std::uint64_t components_version_ = 0;
  struct ComponentsOfType {
    std::uint64_t version = ~std::uint64_t{0};
    std::vector<Component*> components;  // in `components_` order
    std::vector<void*> as_type;          // each the same component as the type asked for
  };
  // Asked for by type (FindObjectsOfType), with the destroyed and inactive ones still in:
  // a walk of every component with a cast each time is the cost of the call otherwise.
  mutable std::unordered_map<std::type_index, ComponentsOfType> components_of_type_;
  template <class T>
  const ComponentsOfType& OfType() const;
  // Per pass (fixed, update, late), the components in `components_` order that may still
  // use it: one found not to is dropped after the pass, so later frames skip it unread.
  std::vector<Component*> pass_components_[3];
  std::vector<Ref<Component>> to_start_;
  // A component was added, created or enabled, or an object activated, since the last
  // start pass.
  bool starts_may_change_ = true;
  std::vector<Ref<Component>> pending_create_;
  int construction_depth_ = 0;
  bool components_dirty_ = false;

  std::vector<RoutineEntry> routines_;
  RoutineId next_routine_id_ = 1;

  std::vector<Ref<GameObject>> destroy_queue_;
  std::vector<Ref<Component>> destroy_component_queue_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<std::unique_ptr<GameObject>> dead_objects_;
  std::vector<std::unique_ptr<Component>> dead_components_;
  std::vector<std::unique_ptr<Scene>> dead_scenes_;
  std::vector<PendingLoad> pending_loads_;
  std::vector<std::shared_ptr<LoadOperation::State>> async_ops_;
  int async_load_frames_ = 2;

  std::map<std::string, SpawnPool*, std::less<>> pools_;

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  PhysicsStepper* physics_ = nullptr;
  PhysicsScene* physics_scene_ = nullptr;
  UiSystem* ui_ = nullptr;  // one of systems_
  InputSource* input_ = nullptr;
  std::vector<FramePresenter*> presenters_;
  std::function<void(std::string_view)> stage_observer_;
  bool in_frame_ = false;
  bool quit_requested_ = false;
  int callback_depth_ = 0;
};

class ConstructionScope {
 public:
  explicit ConstructionScope(World& world) : world_(world) { world_.BeginConstruction(); }
  ~ConstructionScope() { world_.EndConstruction(); }
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;

 private:
  World& world_;
};

template <class T>
T* World::FindObjectOfType(bool include_inactive) const {
  for (Component* c : components_)
    if (c->IsAlive() && !c->IsDestroyRequested())
      if (auto* t = dynamic_cast<T*>(c))
        if (include_inactive || c->game_object().ActiveInHierarchy()) return t;
  return nullptr;
}

template <class T>
const World::ComponentsOfType& World::OfType() const {
  ComponentsOfType& list = components_of_type_[std::type_index(typeid(T))];
  if (list.version != components_version_) {
    list.version = components_version_;
    list.components.clear();
    list.as_type.clear();
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) {
        list.components.push_back(c);
        list.as_type.push_back(t);
      }
  }
  return list;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool include_inactive) const {
  std::vector<T*> out;
  const ComponentsOfType& list = OfType<T>();
  for (std::size_t i = 0; i < list.components.size(); ++i) {
    const Component* c = list.components[i];
    if (c->IsAlive() && !c->IsDestroyRequested() &&
        (include_inactive || c->game_object().ActiveInHierarchy()))
      out.push_back(static_cast<T*>(list.as_type[i]));
  }
  return out;
}

}  // namespace engine
