// Game time, frame time, the fixed physics step and real time. Game time advances by the
// frame time times the time scale, so it stops at time scale 0; real time does not.
// Headless runs feed a fixed frame time, so both clocks are deterministic there.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
 public:
  // Seconds of game time since start, as of this frame (or this fixed step).
  double Time() const { return in_fixed_step_ ? fixed_time_ : time_; }
  // Game seconds of this frame; inside a fixed step, the fixed step.
  float DeltaTime() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
  float UnscaledDeltaTime() const { return unscaled_delta_; }
  double RealTimeSinceStartup() const { return real_time_; }
  double FixedTime() const { return fixed_time_; }
  float FixedDeltaTime() const { return fixed_delta_; }
  float TimeScale() const { return time_scale_; }
  std::int64_t FrameCount() const { return frame_count_; }
  bool InFixedStep() const { return in_fixed_step_; }
  // The longest game time one frame may add; a slower frame loses the rest, so a hitch
  // does not run dozens of physics steps.
  float MaximumDeltaTime() const { return maximum_delta_; }
  int MaxFixedStepsPerFrame() const { return max_fixed_steps_; }

  // Values outside a sane range are refused and the old value kept.
  bool SetTimeScale(float scale);
  bool SetFixedDeltaTime(float step);
  bool SetMaximumDeltaTime(float seconds);

 private:
  friend class World;
  double time_ = 0;
  double fixed_time_ = 0;
  double real_time_ = 0;
  float delta_ = 0;
  float unscaled_delta_ = 0;
  float fixed_delta_ = 0.02f;
  float time_scale_ = 1;
  float maximum_delta_ = 1.0f / 3.0f;
  int max_fixed_steps_ = 8;
  std::int64_t frame_count_ = 0;
  bool in_fixed_step_ = false;
  double fixed_accumulator_ = 0;
};

}  // namespace engine
