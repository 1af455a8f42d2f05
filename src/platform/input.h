// The input state of this frame as the game reads it: keys, named axes, the device's
// acceleration (tilt), and touches. The input source of the engine fills it at the start
// of each frame; tests and scripted drives write it directly.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

struct Touch {
  int finger_id = 0;
  float x = 0, y = 0;  // screen pixels, origin bottom left
  enum class Phase { Began, Moved, Stationary, Ended, Canceled } phase = Phase::Began;
};

class InputState {
 public:
  // Device acceleration in units of g; x is the lateral tilt that steers.
  Vec3 acceleration;
  std::vector<Touch> touches;
  bool gamepad_connected = false;

  float GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
  }
  void SetAxis(const std::string& name, float v) { axes_[name] = v; }

  bool GetKey(const std::string& key) const { return down_.count(key) > 0; }
  bool GetKeyDown(const std::string& key) const { return pressed_.count(key) > 0; }
  bool GetKeyUp(const std::string& key) const { return released_.count(key) > 0; }
  void PressKey(const std::string& key) {
    if (down_.insert(key).second) pressed_.insert(key);
  }
  void ReleaseKey(const std::string& key) {
    if (down_.erase(key)) released_.insert(key);
  }
  // Called at the start of each frame: this frame's presses and releases are forgotten.
  void BeginFrame() {
    pressed_.clear();
    released_.clear();
  }

 private:
  std::map<std::string, float> axes_;
  std::set<std::string> down_, pressed_, released_;
};

}  // namespace engine
