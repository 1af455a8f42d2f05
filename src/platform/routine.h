// Timed routines: C++20 coroutines owned by a component, resumed once per frame at one
// point of the frame order (after the every-frame callbacks, before the late pass).
//
//   engine::Routine Blink(Lamp* lamp) {
//     for (;;) { lamp->Toggle(); co_await engine::Seconds(0.5f); }
//   }
//   StartRoutine(Blink(this));
//
// A started routine runs at once up to its first co_await. It ends with its component,
// and is stopped when its object is deactivated. Write routines as member or free
// functions taking their arguments by value: a lambda's captures do not live in the
// coroutine frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class World;
class Component;

using RoutineId = std::uint64_t;

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    Component* owner = nullptr;
    RoutineId id = 0;
    // Set by each co_await: the routine resumes in the first routine pass where it holds.
    std::function<bool()> ready;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

  // `co_await Child()` inside a routine runs the child on the same component and
  // resumes the parent once the child has finished.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine child;
  RoutineId id = 0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this)};
}

struct RoutineWait {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine pass.
struct NextFrame : RoutineWait {
  void await_suspend(Routine::Handle h);
};

// Resumes after `count` frames (at least one).
struct Frames : RoutineWait {
  explicit Frames(unsigned count_) : count(count_) {}
  unsigned count;
  void await_suspend(Routine::Handle h);
};

// Resumes once `seconds` of game time have passed (stops while the time scale is 0).
struct Seconds : RoutineWait {
  explicit Seconds(float seconds_) : seconds(seconds_) {}
  float seconds;
  void await_suspend(Routine::Handle h);
};

// Resumes once `seconds` of real time have passed, whatever the time scale.
struct RealSeconds : RoutineWait {
  explicit RealSeconds(float seconds_) : seconds(seconds_) {}
  float seconds;
  void await_suspend(Routine::Handle h);
};

// Resumes in the first routine pass in which `predicate` returns true.
struct Until : RoutineWait {
  explicit Until(std::function<bool()> predicate_) : predicate(std::move(predicate_)) {}
  std::function<bool()> predicate;
  void await_suspend(Routine::Handle h);
};

}  // namespace engine
