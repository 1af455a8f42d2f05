// Animation as state: clips played by an Animation (time, speed, weight) and an Animator
// with named parameters and states that can be cross-faded. Clips are content; what a
// clip moves is up to the presentation layer.
#pragma once

#include <map>
#include <string>

#include "platform/component.h"

namespace engine {

class Animation : public Component {
 public:
  struct State {
    float length = 1.0f;  // seconds
    float time = 0;
    float speed = 1;
    float weight = 1;
    bool enabled = false;
    bool loop = true;
    float NormalizedTime() const { return length > 0 ? time / length : 0; }
    void SetNormalizedTime(float t) { time = t * length; }
  };

  void AddClip(const std::string& name, float length);
  State* operator[](const std::string& name);
  bool Play(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  void OnUpdate() override;

 private:
  std::map<std::string, State> states_;
};

class Animator : public Component {
 public:
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  // Starts blending into `state` over `duration` (normalised) from the current one.
  void CrossFade(const std::string& state, float duration);
  void Play(const std::string& state);
  const std::string& CurrentState() const { return state_; }
  float CrossFadeDuration() const { return crossfade_; }

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::string state_;
  float crossfade_ = 0;
};

}  // namespace engine
