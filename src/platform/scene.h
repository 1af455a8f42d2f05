// Scenes: named sets of objects built by registered builders, loaded alone or added to
// the loaded ones, at once or over a few frames with activation that can be held back.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;
class Scene;

enum class LoadMode { Single, Additive };

// Builds a scene's content: called with the scene that objects created now land in.
using SceneBuilder = std::function<void(World&, Scene&)>;
// Builds one object hierarchy from a template name and returns its root.
using TemplateBuilder = std::function<GameObject*(World&)>;

class Scene {
 public:
  Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int Handle() const { return handle_; }
  bool IsLoaded() const { return loaded_; }
  // Objects without a parent, in creation order.
  std::vector<GameObject*> RootObjects() const;
  // The same into `out`, whose storage a caller walking often can reuse.
  void RootObjects(std::vector<GameObject*>& out) const;
  // Objects of the scene that are not destroyed.
  int ObjectCount() const;

 private:
  friend class World;
  std::string name_;
  int handle_;
  bool loaded_ = false;
  bool dirty_ = false;  // holds destroyed objects until the end of the frame
  std::vector<std::unique_ptr<GameObject>> objects_;
};

// A scene load or unload that completes on a later frame. Copies share one operation.
class LoadOperation {
 public:
  struct State {
    std::string scene_name;
    LoadMode mode = LoadMode::Single;
    bool unload = false;
    float progress = 0;
    bool done = false;
    bool failed = false;
    bool allow_activation = true;
    int frames_waited = 0;
    std::string error;
  };

  LoadOperation() = default;
  explicit LoadOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool Valid() const { return state_ != nullptr; }
  // 0..0.9 while loading; stays at 0.9 while activation is held back; 1 when done.
  float Progress() const { return state_ ? state_->progress : 0; }
  bool IsDone() const { return !state_ || state_->done; }
  bool Failed() const { return !state_ || state_->failed; }
  const std::string& Error() const { return state_->error; }
  const std::string& SceneName() const { return state_->scene_name; }
  bool AllowSceneActivation() const { return state_ && state_->allow_activation; }
  void SetAllowSceneActivation(bool allow) {
    if (state_) state_->allow_activation = allow;
  }

  // `co_await op` in a routine resumes once the operation is done.
  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return !state || state->done; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> h) {
      h.promise().ready = [s = state] { return s->done; };
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
