// Counts how deep the world is inside game callbacks, so memory of destroyed objects is
// only freed when no callback can still be running on it.
#pragma once

namespace engine {

class CallbackGuard {
 public:
  explicit CallbackGuard(int& depth) : depth_(depth) { ++depth_; }
  ~CallbackGuard() { --depth_; }
  CallbackGuard(const CallbackGuard&) = delete;
  CallbackGuard& operator=(const CallbackGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace engine
