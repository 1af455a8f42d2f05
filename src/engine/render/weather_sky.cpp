/*
 * Advances an hour of the day by game time and wraps it at 24, so 25 becomes 1 and -1 becomes 23.
 */
#include <cmath>

#include "platform/weather.h"
#include "platform/world.h"

namespace engine {

void WeatherSky::SetHour(float hour) {
  if (!std::isfinite(hour)) return;
  hour = std::fmod(hour, 24.0f);
  if (hour < 0) hour += 24.0f;
  current_hour = hour;
}

void WeatherSky::OnUpdate() {
  if (!enabled || seconds_per_hour <= 0) return;
  SetHour(current_hour + world().clock().DeltaTime() / seconds_per_hour);
}

}  // namespace engine
