// Animation clips as state: each played state's time advances by its speed times the
// frame time, wrapping when it loops and stopping at the end when it does not.
#include "platform/animation.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

void Animation::AddClip(const std::string& name, float length) {
  if (name.empty() || !std::isfinite(length) || length <= 0) {
    log::Error("Animation on '" + game_object().Name() + "': clip '" + name + "' of length " +
               std::to_string(length) + " refused (needs a name and a length above 0)");
    return;
  }
  states_[name] = State{};
  states_[name].length = length;
}

Animation::State* Animation::operator[](const std::string& name) {
  const auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

bool Animation::Play(const std::string& name) {
  const auto it = states_.find(name);
  if (it == states_.end()) {
    log::Warning("Animation on '" + game_object().Name() + "' has no clip '" + name + "'");
    return false;
  }
  // Playing one clip stops the others; the one already playing keeps its time.
  for (auto& [other, state] : states_) {
    if (other == name || !state.enabled) continue;
    state.enabled = false;
    state.time = 0;
  }
  State& s = it->second;
  if (!s.enabled) {
    s.enabled = true;
    // A finished clip starts over from the end it is played from.
    if (!s.loop && s.speed >= 0 && s.time >= s.length) s.time = 0;
    if (!s.loop && s.speed < 0 && s.time <= 0) s.time = s.length;
  }
  s.weight = 1;
  return true;
}

bool Animation::IsPlaying(const std::string& name) const {
  const auto it = states_.find(name);
  return it != states_.end() && it->second.enabled;
}

void Animation::OnUpdate() {
  const float dt = world().clock().DeltaTime();
  for (auto& [name, s] : states_) {
    // A clip at speed 0 is scrubbed by hand: its time stays exactly as set, even at the end.
    const float step = s.speed * dt;
    if (!s.enabled || !std::isfinite(step) || step == 0) continue;
    s.time += step;
    if (s.loop) {
      s.time = std::fmod(s.time, s.length);
      if (s.time < 0) s.time += s.length;
    } else if (s.time >= s.length) {
      s.time = s.length;
      s.enabled = false;
    } else if (s.time <= 0) {  // played backwards to its start
      s.time = 0;
      s.enabled = false;
    }
  }
}

bool Animator::GetBool(const std::string& name) const {
  const auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
  const auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::CrossFade(const std::string& state, float duration) {
  if (state.empty()) {
    log::Error("Animator on '" + game_object().Name() + "': cross-fade to an unnamed state");
    return;
  }
  if (!std::isfinite(duration) || duration < 0) {
    log::Error("Animator on '" + game_object().Name() + "': cross-fade to '" + state +
               "' with duration " + std::to_string(duration) + "; fading at once instead");
    duration = 0;
  }
  state_ = state;
  crossfade_ = duration;
}

void Animator::Play(const std::string& state) {
  if (state.empty()) {
    log::Error("Animator on '" + game_object().Name() + "': play of an unnamed state");
    return;
  }
  state_ = state;
  crossfade_ = 0;
}

}  // namespace engine
