#include "desktop/precipitation.h"

#include <cmath>
#include <cstdint>

namespace desktop {
namespace {

constexpr float kHalfWidth = 22;  // metres either side of the camera
constexpr float kHeight = 24;     // from below the camera to above it
constexpr float kRainSpeed = 9;   // m/s
constexpr float kSnowSpeed = 1.2f;
constexpr float kStreak = 0.45f;  // length of a rain streak

// A well-mixed number in 0..1 from an integer.
float Hash(std::uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  return static_cast<float>(n & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

// `v` wrapped into [origin - half, origin + half).
float Wrap(float v, float origin, float half) {
  const float span = 2 * half;
  float d = std::fmod(v - (origin - half), span);
  if (d < 0) d += span;
  return origin - half + d;
}

}  // namespace

int PrecipitationCount(engine::WeatherKind kind) {
  switch (kind) {
    case engine::WeatherKind::LightPrecipitation:
      return 1200;
    case engine::WeatherKind::HeavyPrecipitation:
      return 2500;
    case engine::WeatherKind::Storm:
      return 4000;
    default:
      return 0;
  }
}

Precipitation MakePrecipitation(const engine::WeatherSky& sky, const engine::Vec3& eye,
                                double time) {
  Precipitation out;
  if (!sky.enabled || !sky.IsPrecipitating()) return out;
  out.snow = sky.IsSnowing();
  const int count = PrecipitationCount(sky.weather);
  const float speed = out.snow ? kSnowSpeed : kRainSpeed;
  // Keep the time small before it becomes a float, so drops do not jitter late in a run.
  const float t = static_cast<float>(std::fmod(time, 3600.0));
  out.points.reserve(static_cast<std::size_t>(count) * (out.snow ? 1 : 2));
  for (int i = 0; i < count; ++i) {
    const auto n = static_cast<std::uint32_t>(i) * 3u;
    const float speed_i = speed * (0.8f + 0.4f * Hash(n + 7));
    float x = Hash(n) * 2 * kHalfWidth;
    float z = Hash(n + 1) * 2 * kHalfWidth;
    float y = Hash(n + 2) * kHeight - speed_i * t;
    if (out.snow) {
      // Flakes drift sideways as they fall.
      x += std::sin(t * 0.7f + static_cast<float>(i)) * 0.6f;
      z += std::cos(t * 0.5f + static_cast<float>(i) * 1.3f) * 0.6f;
    }
    const engine::Vec3 p{Wrap(x, eye.x, kHalfWidth), Wrap(y, eye.y + 4, kHeight * 0.5f),
                         Wrap(z, eye.z, kHalfWidth)};
    out.points.push_back(p);
    if (!out.snow) out.points.push_back(p - engine::Vec3{0.05f, kStreak, 0});
  }
  return out;
}

}  // namespace desktop
