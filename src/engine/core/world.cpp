// Objects, scenes and registries of the World. The frame loop is in world_frame.cpp,
// routines in routine.cpp.
#include "platform/world.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/callback_guard.h"
#include "platform/log.h"
#include "platform/object_pool.h"

namespace engine {

namespace {
// The world that Current() hands out. Constructing a world or calling MakeCurrent replaces it, and
// a dying world clears it only if it is still the one stored, so ending an older world leaves a
// newer one current.
World* g_current = nullptr;
}

// Dead objects stay in objects_ until Compact sweeps them, so the vector's size can be larger than
// this count. An object whose destruction is only requested still counts.
int Scene::ObjectCount() const {
  return static_cast<int>(std::count_if(objects_.begin(), objects_.end(),
                                        [](const auto& o) { return o->IsAlive(); }));
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  RootObjects(roots);
  return roots;
}

// Refills the caller's vector, so a walk over several scenes can reuse one allocation. The
// pointers are borrowed from the scene, and objects waiting for destruction are still included.
void Scene::RootObjects(std::vector<GameObject*>& out) const {
  out.clear();
  for (const auto& o : objects_)
    if (o->IsAlive() && !o->transform().Parent()) out.push_back(o.get());
}

World::World() : device_(ReadDeviceFacts()) { g_current = this; }

World::~World() {
  // Everything gets its destroy callbacks, so static instances pointing into this world
  // are cleared before the memory goes.
  for (auto& scene : std::vector<Scene*>(LoadedScenes())) UnloadNow(*scene);
  // The persistent scene is not in scenes_, so the loop above has not reached it.
  if (persistent_scene_) {
    for (GameObject* root : persistent_scene_->RootObjects()) DestroyObjectNow(*root);
  }
  for (auto& r : routines_)
    if (!r.finished && r.handle) r.handle.destroy();
  routines_.clear();
  // The steps above only marked objects dead and set scenes aside. This frees them while the
  // systems still exist.
  Compact();
  persistent_scene_.reset();
  // Systems go last, newest first: nothing in a scene can reach them any more.
  while (!systems_.empty()) systems_.pop_back();
  if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// --- registries ---

void World::RegisterScene(std::string name, SceneBuilder builder) {
  // A second registration under the same name replaces the first; scenes already built are not
  // affected.
  scene_builders_[std::move(name)] = std::move(builder);
}

bool World::HasSceneBuilder(std::string_view name) const {
  return scene_builders_.find(name) != scene_builders_.end();
}

void World::RegisterTemplate(std::string name, TemplateBuilder builder) {
  template_builders_[std::move(name)] = std::move(builder);
}

bool World::HasTemplate(std::string_view name) const {
  return template_builders_.find(name) != template_builders_.end();
}

// --- scenes ---

bool World::LoadScene(std::string_view name, LoadMode mode) {
  // The name is checked before anything is queued, so an unknown scene is reported at once. A true
  // result means the load was accepted, not that the scene is already built.
  if (!HasSceneBuilder(name)) {
    log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name");
    return false;
  }
  // Loading here could destroy the objects whose code is still on the call stack, so the request
  // waits for EndOfFrame, which applies requests in the order they came. One queued in a callback
  // outside a frame waits for the end of the next Tick.
  if (in_frame_ || callback_depth_ > 0 || building_scene_) {
    pending_loads_.push_back({std::string(name), mode});
  } else {
    ApplyLoad(std::string(name), mode);
  }
  return true;
}

LoadOperation World::LoadSceneAsync(std::string_view name, LoadMode mode) {
  auto state = std::make_shared<LoadOperation::State>();
  state->scene_name = std::string(name);
  state->mode = mode;
  if (!HasSceneBuilder(name)) {
    // A failed operation never enters the queue, so it has to be marked done here or a caller
    // waiting for it would wait forever.
    state->failed = true;
    state->done = true;
    state->error = "no scene named '" + std::string(name) + "'";
    log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name");
    return LoadOperation(state);
  }
  // The queue and the returned operation share one state, through which AdvanceLoads reports
  // progress, completion and errors.
  async_ops_.push_back(state);
  return LoadOperation(state);
}

LoadOperation World::UnloadSceneAsync(std::string_view name) {
  auto state = std::make_shared<LoadOperation::State>();
  state->scene_name = std::string(name);
  state->unload = true;
  // The name is not checked here, because an operation ahead in the queue may still load that
  // scene. AdvanceLoads looks it up when this one's turn comes.
  async_ops_.push_back(state);
  return LoadOperation(state);
}

void World::ApplyLoad(const std::string& name, LoadMode mode) {
  auto it = scene_builders_.find(name);
  if (it == scene_builders_.end()) return;
  if (mode == LoadMode::Single) {
    // LoadedScenes returns a copy, which this loop needs because UnloadNow erases from scenes_.
    // The persistent scene is not in the list, so its objects outlive a Single load.
    for (Scene* s : LoadedScenes()) UnloadNow(*s);
  }
  scenes_.push_back(std::make_unique<Scene>(name, next_scene_handle_++));
  Scene* scene = scenes_.back().get();
  // An additive load leaves the active scene alone unless there is none: with A active, adding B
  // keeps A active. A Single load has just unloaded A, so the new scene takes over before its
  // builder runs.
  if (mode == LoadMode::Single || !active_scene_) active_scene_ = scene;
  Scene* outer = building_scene_;
  // While this is set, TargetScene puts parentless objects into the scene being built, even if
  // another scene is active.
  building_scene_ = scene;
  // The builder may be reached from a callback-free context; treat it as one so that
  // loads it asks for are deferred rather than tearing down the scene being built.
  {
    CallbackGuard guard(callback_depth_);
    ConstructionScope construction(*this);
    try {
      SceneBuilder builder = it->second;  // a builder may register more builders
      builder(*this, *scene);
    } catch (const std::exception& e) {
      log::Error("Scene '" + name + "' failed to build: " + e.what());
    }
  }
  building_scene_ = outer;
  // This is reached after a failed build too: the scene stays in scenes_ with whatever the builder
  // made before it threw.
  scene->loaded_ = true;
}

void World::UnloadNow(Scene& scene) {
  // The roots are a snapshot, so callbacks may create or destroy objects during the loop. Each
  // call takes the root's whole subtree with it.
  for (GameObject* root : scene.RootObjects()) DestroyObjectNow(*root);
  scene.loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const auto& s) { return s.get() == &scene; });
  if (it != scenes_.end()) {
    // The scene is set aside rather than freed, because the caller's reference and the scene_
    // pointers of its dead objects still lead to it. Compact frees it later.
    dead_scenes_.push_back(std::move(*it));
    scenes_.erase(it);
  }
  // The oldest scene still loaded becomes active. With none left the pointer is null, and
  // TargetScene makes a scene when the next object needs one.
  if (active_scene_ == &scene) active_scene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

Scene* World::GetScene(std::string_view name) const {
  // If a scene was loaded twice, the older one is found, so unloading by name also removes the
  // older one first.
  for (const auto& s : scenes_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

// The argument is only compared, not dereferenced. Null, an unloaded scene or the persistent scene
// gives false and leaves the active scene as it was.
bool World::SetActiveScene(Scene* scene) {
  for (const auto& s : scenes_)
    if (s.get() == scene) {
      active_scene_ = scene;
      return true;
    }
  return false;
}

std::vector<Scene*> World::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

// --- objects ---

Scene& World::TargetScene() {
  // The scene under construction comes before the active one. With neither, an empty scene is made
  // and becomes active, so later objects join it instead of each getting their own.
  if (building_scene_) return *building_scene_;
  if (!active_scene_) {
    scenes_.push_back(std::make_unique<Scene>("Untitled", next_scene_handle_++));
    active_scene_ = scenes_.back().get();
    active_scene_->loaded_ = true;
  }
  return *active_scene_;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  // A child joins its parent's scene whatever scene is active or being built, so a child created
  // under a persistent object is persistent too.
  Scene* scene = parent && parent->game_object().GetScene() ? parent->game_object().GetScene()
                                                            : &TargetScene();
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  ref.scene_ = scene;
  scene->objects_.push_back(std::move(object));
  if (parent) ref.transform().SetParent(parent, false);
  return ref;
}

Component* World::Attach(GameObject& object, std::unique_ptr<Component> component,
                         ComponentCloner cloner) {
  // A refused component is freed on return, since this function owns it by then.
  if (!object.IsAlive() || object.IsDestroyRequested()) {
    log::Error("Can't add a component to destroyed object '" + object.Name() + "'");
    return nullptr;
  }
  Component* raw = component.get();
  raw->owner_ = &object;
  object.components_.push_back(std::move(component));
  // cloners_ runs parallel to components_: the same index belongs to the same component, and both
  // must be changed together. A null cloner marks a component that Clone leaves out.
  object.cloners_.push_back(cloner);
  object.ComponentsChanged();
  components_.push_back(raw);
  ++components_version_;
  // A new component joins every pass list; RunPass drops it from a list once its unused bit for
  // that pass is set.
  for (auto& pass : pass_components_) pass.push_back(raw);
  // This holds a Ref because the component may be destroyed before its start comes round, and
  // RunStarts must then see null.
  to_start_.emplace_back(raw);
  starts_may_change_ = true;
  if (construction_depth_ > 0) {
    // Built as part of a hierarchy: created once the whole hierarchy and its settings
    // are in place.
    pending_create_.emplace_back(raw);
    return raw;
  }
  Create(*raw);
  // OnCreate may have destroyed the component or its object. The memory is still valid to read
  // here, because Compact does not run during the callback.
  return raw->IsAlive() && !raw->IsDestroyRequested() ? raw : nullptr;
}

void World::Create(Component& c) {
  CallbackGuard guard(callback_depth_);
  // Set before OnCreate, so that EndConstruction doesn't create the component again and a
  // destruction from inside OnCreate still sends OnDestroy.
  c.created_ = true;
  starts_may_change_ = true;
  c.OnCreate();
  // Everything is checked again because OnCreate may have changed it. If it switched the object
  // on, OnActiveChanged may already have called OnEnable, which enable_called_ records. An
  // inactive component gets its OnEnable from OnActiveChanged later.
  if (c.IsAlive() && !c.IsDestroyRequested() && c.enabled_ && c.game_object().ActiveInHierarchy() &&
      !c.enable_called_) {
    c.enable_called_ = true;
    c.OnEnable();
  }
}

void World::BeginConstruction() { ++construction_depth_; }

void World::EndConstruction() {
  // Only the outermost scope creates components. A scene builder runs at depth 1 and an
  // Instantiate inside it at 2; closing the inner scope leaves 1 and returns, closing the outer
  // one reaches 0 and creates for both. A call without a matching Begin does nothing.
  if (construction_depth_ == 0 || --construction_depth_ > 0) return;
  // Creating may construct more; keep going until nothing waits.
  while (!pending_create_.empty()) {
    // The batch is swapped out first because callbacks can open a scope of their own and append to
    // pending_create_, which would break the iteration.
    std::vector<Ref<Component>> pending;
    pending.swap(pending_create_);
    for (auto& ref : pending)
      if (Component* c = ref.get(); c && !c->created_ && !c->IsDestroyRequested()) Create(*c);
  }
}

GameObject* World::Instantiate(std::string_view template_name, const Vec3& position,
                               const Quat& rotation, Transform* parent) {
  auto it = template_builders_.find(template_name);
  if (it == template_builders_.end()) {
    log::Error("Template '" + std::string(template_name) + "' couldn't be created: not found");
    return nullptr;
  }
  GameObject* root = nullptr;
  // Components are created when the scope below closes, and one of them may destroy the root. The
  // Ref then gives null instead of a dead object.
  Ref<GameObject> root_ref;
  {
    CallbackGuard guard(callback_depth_);
    ConstructionScope construction(*this);
    try {
      TemplateBuilder builder = it->second;
      root = builder(*this);
    } catch (const std::exception& e) {
      log::Error("Template '" + std::string(template_name) + "' failed to build: " + e.what());
    }
    // Placed before its components are created, so they start where they belong.
    if (root) {
      root_ref = root;
      // The parent is set before the pose, so that changing the parent can't shift a pose already
      // given.
      if (parent) root->transform().SetParent(parent, false);
      root->transform().SetPositionAndRotation(position, rotation);
    }
  }
  return root_ref.get();
}

// Copies the objects of a hierarchy, parents before children, but only collects the component
// copies. Clone attaches those once every object exists.
GameObject* World::CloneInto(const GameObject& original, Transform* parent,
                             std::vector<PendingAttach>& attach_later) {
  GameObject& copy = CreateObject(original.Name(), parent);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.active_self_ = original.active_self_;
  copy.transform().SetLocalPosition(original.transform().LocalPosition());
  copy.transform().SetLocalRotation(original.transform().LocalRotation());
  copy.transform().SetLocalScale(original.transform().LocalScale());
  for (std::size_t i = 0; i < original.components_.size(); ++i) {
    const Component& c = *original.components_[i];
    if (!c.IsAlive() || c.IsDestroyRequested()) continue;
    if (!original.cloners_[i]) {
      log::Warning(std::string("A component of type ") + typeid(c).name() +
                   " cannot be copied; left out of the copy of '" + original.Name() + "'");
      continue;
    }
    // The cloner runs now, so the copy has the original's state from before any copied component's
    // callbacks. release() hands ownership to the list as a raw pointer, and Clone wraps it in a
    // unique_ptr again when attaching.
    attach_later.push_back({original.cloners_[i](c).release(), &copy, original.cloners_[i]});
  }
  for (Transform* child : original.transform().Children())
    if (child->game_object().IsAlive())
      CloneInto(child->game_object(), &copy.transform(), attach_later);
  return &copy;
}

GameObject* World::Clone(const GameObject& original, Transform* parent) {
  if (!original.IsAlive()) return nullptr;
  std::vector<PendingAttach> attach_later;
  // The copy is first built without a parent. If the parent lies inside the original, the copies
  // would otherwise join the tree that is being walked.
  GameObject* root = CloneInto(original, nullptr, attach_later);
  if (parent) {
    root->transform().SetParent(parent, false);
  } else {
    // Without a parent, the copied local values would lose the original's parent. For a child at
    // local x = 1 under an unrotated, unscaled parent at x = 10, the copy is placed at 11, not at
    // 1.
    root->transform().SetPosition(original.transform().Position());
    root->transform().SetRotation(original.transform().Rotation());
  }
  // The whole hierarchy exists before any copied component is created.
  ConstructionScope construction(*this);
  for (auto& pending : attach_later)
    Attach(*pending.object, std::unique_ptr<Component>(pending.component), pending.cloner);
  return root;
}

// Lists a parent before its children, in child order. OnActiveChanged relies on this order to
// match its flags to objects.
void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
  out.push_back(&root);
  for (Transform* child : root.transform().Children()) CollectSubtree(child->game_object(), out);
}

// was_active holds the earlier ActiveInHierarchy values in CollectSubtree order. Comparing old
// with new per object skips those whose own state kept them inactive all along.
void World::OnActiveChanged(GameObject& root, const std::vector<bool>& was_active) {
  starts_may_change_ = true;
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  CallbackGuard guard(callback_depth_);
  for (std::size_t i = 0; i < subtree.size() && i < was_active.size(); ++i) {
    GameObject* o = subtree[i];
    const bool now = o->ActiveInHierarchy();
    if (now == was_active[i]) continue;
    // Callbacks may add components and reallocate the vector, so the loop uses an index and reads
    // the size afresh.
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!c->IsAlive() || c->IsDestroyRequested() || !c->created_) continue;
      if (now && c->enabled_ && !c->enable_called_) {
        c->enable_called_ = true;
        c->OnEnable();
      } else if (!now) {
        if (c->enable_called_) {
          c->enable_called_ = false;
          c->OnDisable();
        }
        // Routines stop even if OnEnable was never called, as for a disabled component on an
        // object that goes inactive.
        StopRoutines(*c);
      }
    }
  }
}

void World::Destroy(GameObject& object, float delay) {
  if (!object.IsAlive()) return;
  // A delayed object isn't marked yet and carries on as usual. The Ref covers the case that
  // something else destroys it first. A zero or negative delay takes the normal queue below.
  if (delay > 0) {
    delayed_destroys_.push_back({clock_.Time() + delay, Ref<GameObject>(&object)});
    return;
  }
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // Marking the whole subtree now hides it from tag lookups and makes Attach refuse it at once,
  // while the destroy callbacks wait for EndOfFrame.
  for (GameObject* o : subtree) o->destroy_requested_ = true;
  // The root alone is enough, since DestroyObjectNow collects the subtree again. Queuing an object
  // twice is harmless: the second call finds it dead and returns.
  destroy_queue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (!component.IsAlive()) return;
  component.destroy_requested_ = true;
  component.owner_->ComponentsChanged();
  destroy_component_queue_.emplace_back(&component);
}

// Skips the queue, so the destroy callbacks have run when this returns. The memory stays until
// Compact.
void World::DestroyImmediate(GameObject& object) { DestroyObjectNow(object); }
void World::DestroyImmediate(Component& component) { DestroyComponentNow(component); }

void World::DestroyComponentNow(Component& component) {
  if (!component.IsAlive()) return;
  component.destroy_requested_ = true;
  component.owner_->ComponentsChanged();
  {
    // OnDisable comes first, then the routines stop, then OnDestroy. The component is marked dead
    // only after that, so it still counts as alive during its own callbacks. One that was never
    // created gets no OnDestroy.
    CallbackGuard guard(callback_depth_);
    if (component.enable_called_) {
      component.enable_called_ = false;
      component.OnDisable();
    }
    StopRoutines(component);
    if (component.created_) component.OnDestroy();
  }
  *component.alive_ = false;
  // components_ and the pass lists still point to this component. They may be in the middle of a
  // walk, so Compact removes the entries later.
  components_dirty_ = true;
  GameObject& owner = *component.owner_;
  for (std::size_t i = 0; i < owner.components_.size(); ++i) {
    if (owner.components_[i].get() == &component) {
      // One of the component's own methods may be running, so its memory is kept until Compact
      // instead of being freed here.
      dead_components_.push_back(std::move(owner.components_[i]));
      owner.components_.erase(owner.components_.begin() + static_cast<std::ptrdiff_t>(i));
      owner.cloners_.erase(owner.cloners_.begin() + static_cast<std::ptrdiff_t>(i));
      owner.ComponentsChanged();
      break;
    }
  }
}

void World::DestroyObjectNow(GameObject& object) {
  if (!object.IsAlive()) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // All objects are marked before the first callback, so each callback can tell that the rest of
  // the subtree is going too.
  for (GameObject* o : subtree) o->destroy_requested_ = true;
  {
    CallbackGuard guard(callback_depth_);
    for (GameObject* o : subtree) {
      for (std::size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (!c->IsAlive()) continue;
        c->destroy_requested_ = true;
        o->ComponentsChanged();
        if (c->enable_called_) {
          c->enable_called_ = false;
          c->OnDisable();
        }
        StopRoutines(*c);
        if (c->created_) c->OnDestroy();
        *c->alive_ = false;
      }
    }
  }
  // Done after the callbacks, so OnDestroy can still reach the parent. Only the root leaves a
  // living parent; links inside the subtree stay.
  object.transform().DetachFromParent();
  for (GameObject* o : subtree) {
    *o->alive_ = false;
    // A subtree can span scenes, so each object marks its own scene for the sweep. Compact skips
    // scenes without the mark.
    if (o->scene_) o->scene_->dirty_ = true;
  }
  components_dirty_ = true;
}

void World::MoveToScene(GameObject& root, Scene& scene) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* o : subtree) {
    Scene* from = o->scene_;
    if (from == &scene) continue;
    if (from) {
      auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                             [&](const auto& p) { return p.get() == o; });
      if (it != from->objects_.end()) {
        // Only ownership moves; the object keeps its address, so pointers and Refs to it stay
        // valid.
        scene.objects_.push_back(std::move(*it));
        from->objects_.erase(it);
      }
    }
    o->scene_ = &scene;
  }
}

void World::MarkPersistent(GameObject& object) {
  if (!persistent_scene_) {
    persistent_scene_ = std::make_unique<Scene>("DontDestroyOnLoad", next_scene_handle_++);
    persistent_scene_->loaded_ = true;
  }
  // The whole hierarchy is moved from its root down, so marking a child also keeps its parents and
  // siblings.
  MoveToScene(object.transform().Root().game_object(), *persistent_scene_);
}

bool World::IsPersistent(const GameObject& object) const {
  return persistent_scene_ && object.GetScene() == persistent_scene_.get();
}

namespace {
// Walks depth first through the scenes in load order, then the persistent one. When fn returns
// false the whole walk ends, which is how Find stops at its first match. Dead roots are left out
// but children are not tested, so fn has to check IsAlive.
template <class Fn>
void ForEachObject(const std::vector<std::unique_ptr<Scene>>& scenes, const Scene* persistent,
                   Fn&& fn) {
  // One stack for the whole walk, and the roots read in place: lookups run for every
  // lamp and sign a map builds, so they must not allocate per root.
  std::vector<GameObject*> roots, stack;
  auto visit = [&](const Scene& s) {
    s.RootObjects(roots);
    for (GameObject* root : roots) {
      stack.assign(1, root);
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!fn(*g)) return false;
        const auto& ch = g->transform().Children();
        // Pushed in reverse so the first child is popped first: for children A and B, A and
        // everything below it are visited before B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->game_object());
      }
    }
    return true;
  };
  for (const auto& s : scenes)
    if (!visit(*s)) return;
  if (persistent) visit(*persistent);
}
}  // namespace

GameObject* World::Find(std::string_view name_or_path) const {
  GameObject* found = nullptr;
  // For "Map/Lamp/Bulb" the head is "Map", matched against roots only, and "Lamp/Bulb" is looked
  // up below it. If that target is missing or inactive, the search goes on to the next root called
  // "Map".
  const std::size_t slash = name_or_path.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view head = name_or_path.substr(0, slash);
    ForEachObject(scenes_, persistent_scene_.get(), [&](GameObject& g) {
      if (!g.transform().Parent() && g.Name() == head && g.IsAlive()) {
        Transform* t = g.transform().Find(name_or_path.substr(slash + 1));
        if (t && t->game_object().ActiveInHierarchy()) {
          found = &t->game_object();
          return false;
        }
      }
      return true;
    });
    if (found) return found;
    // Not a path after all: a name that contains a slash.
  }
  ForEachObject(scenes_, persistent_scene_.get(), [&](GameObject& g) {
    if (g.IsAlive() && !g.IsDestroyRequested() && g.Name() == name_or_path &&
        g.ActiveInHierarchy()) {
      found = &g;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject(scenes_, persistent_scene_.get(), [&](GameObject& g) {
    if (g.IsAlive() && !g.IsDestroyRequested() && g.Tag() == tag && g.ActiveInHierarchy()) {
      found = &g;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject(scenes_, persistent_scene_.get(), [&](GameObject& g) {
    if (g.IsAlive() && !g.IsDestroyRequested() && g.Tag() == tag && g.ActiveInHierarchy())
      out.push_back(&g);
    return true;
  });
  return out;
}

// --- pools ---

SpawnPool* World::Pool(std::string_view name) const {
  auto it = pools_.find(name);
  return it == pools_.end() ? nullptr : it->second;
}

SpawnPool& World::GetOrCreatePool(const std::string& name) {
  if (SpawnPool* p = Pool(name)) return *p;
  GameObject& holder = CreateObject(name);
  // The pool is a component on a new object in the target scene, or in the active one when nothing
  // is being built, so it goes when that scene is unloaded.
  return *holder.AddComponent<SpawnPool>(name);
}

// --- cleanup ---

void World::Compact() {
  // The raw pointers must leave these lists before dead_components_ is cleared below, because the
  // test reads each component.
  if (components_dirty_) {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](Component* c) { return !c->IsAlive(); }),
                      components_.end());
    for (auto& pass : pass_components_)
      pass.erase(std::remove_if(pass.begin(), pass.end(),
                                [](Component* c) { return !c->IsAlive(); }),
                 pass.end());
    components_dirty_ = false;
    // The list has changed, so the version moves on just as it does in Attach.
    ++components_version_;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineEntry& r) { return r.finished; }),
                  routines_.end());
  auto sweep = [&](Scene& s) {
    if (!s.dirty_) return;
    // The living objects keep their order, and the dead ones stay intact at the tail to be moved
    // out. remove_if would leave moved-from pointers there.
    auto keep = std::stable_partition(s.objects_.begin(), s.objects_.end(),
                                      [](const auto& o) { return o->IsAlive(); });
    for (auto it = keep; it != s.objects_.end(); ++it) dead_objects_.push_back(std::move(*it));
    s.objects_.erase(keep, s.objects_.end());
    s.dirty_ = false;
  };
  for (auto& s : scenes_) sweep(*s);
  if (persistent_scene_) sweep(*persistent_scene_);
  // Destructors run from here on. Components go before the objects that owned them, and scenes
  // last.
  dead_components_.clear();
  dead_objects_.clear();
  dead_scenes_.clear();
}

void World::FlushDestroyed() {
  // Inside a frame or callback, code on the stack may still use dead objects, so nothing is freed;
  // the Compact in EndOfFrame does it later.
  if (in_frame_ || callback_depth_ > 0) return;
  Compact();
}

}  // namespace engine
