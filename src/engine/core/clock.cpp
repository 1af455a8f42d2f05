/*
 * Range-checked setters for the clock: a refused value returns false and leaves the old setting in
 * place.
 */
#include "platform/clock.h"

#include <cmath>

namespace engine {

bool Clock::SetTimeScale(float scale) {
  // NaN compares false with both bounds, so only isfinite keeps it out.
  if (!std::isfinite(scale) || scale < 0 || scale > 100) return false;
  time_scale_ = scale;
  return true;
}

bool Clock::SetFixedDeltaTime(float step) {
  if (!std::isfinite(step) || step < 0.0001f || step > 1.0f) return false;
  fixed_delta_ = step;
  return true;
}

bool Clock::SetMaximumDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.001f || seconds > 10.0f) return false;
  maximum_delta_ = seconds;
  return true;
}

}  // namespace engine
