#include "desktop/sky_model.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

using engine::Color;
using engine::Vec3;

// The sun's arc: it rises a little before the game calls it day (7:00) and sets a
// little after 18:30, so dusk and dawn happen within what the rules call night.
constexpr float kSunrise = 6.5f;
constexpr float kSunset = 19.0f;

Color Mix(const Color& a, const Color& b, float t) {
  t = engine::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color Scale(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, 1}; }

float SmoothStep(float edge0, float edge1, float x) {
  const float t = engine::Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// How much cloud hides the sun and greys the sky.
float Overcast(engine::WeatherKind w) {
  switch (w) {
    case engine::WeatherKind::Clear:
      return 0;
    case engine::WeatherKind::Cloudy:
      return 0.45f;
    case engine::WeatherKind::Fog:
      return 0.7f;
    case engine::WeatherKind::LightPrecipitation:
      return 0.6f;
    case engine::WeatherKind::HeavyPrecipitation:
      return 0.75f;
    case engine::WeatherKind::Storm:
      return 0.85f;
  }
  return 0;
}

Color Grey(const Color& c, float amount, float brightness) {
  const float l = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * brightness;
  return Mix(c, {l, l, l, 1}, amount);
}

}  // namespace

SkyLook ComputeSky(float hour, engine::WeatherKind weather, bool snowing) {
  if (!std::isfinite(hour)) hour = 12;
  hour = std::fmod(hour, 24.0f);
  if (hour < 0) hour += 24.0f;

  // The sun climbs from the east (+X) over the south (+Z) to the west; below the
  // horizon it keeps going round, so the night side is continuous.
  const float a = (hour - kSunrise) / (kSunset - kSunrise) * engine::kPi;
  SkyLook look;
  look.sun_direction = Vec3{std::cos(a), std::sin(a) * 0.85f, 0.45f}.Normalized();
  const float elevation = look.sun_direction.y;
  look.daylight = SmoothStep(-0.08f, 0.25f, elevation);
  // Low sun: the red of dawn and dusk, strongest just above the horizon.
  const float twilight =
      SmoothStep(0.35f, 0.0f, std::fabs(elevation)) * SmoothStep(-0.15f, 0.0f, elevation);

  const Color day_zenith{0.22f, 0.45f, 0.88f}, day_horizon{0.68f, 0.80f, 0.94f};
  const Color dusk_zenith{0.24f, 0.28f, 0.55f}, dusk_horizon{0.95f, 0.55f, 0.30f};
  const Color night_zenith{0.005f, 0.01f, 0.035f}, night_horizon{0.03f, 0.045f, 0.09f};
  Color zenith = Mix(night_zenith, day_zenith, look.daylight);
  Color horizon = Mix(night_horizon, day_horizon, look.daylight);
  zenith = Mix(zenith, dusk_zenith, twilight * 0.6f);
  horizon = Mix(horizon, dusk_horizon, twilight * 0.8f);

  const float overcast = Overcast(weather);
  // Snow clouds are brighter than rain clouds.
  const float grey_light = snowing ? 1.05f : 0.85f;
  look.zenith = Grey(zenith, overcast, grey_light);
  look.horizon = Grey(horizon, overcast, grey_light);

  const Color sun_day{1.0f, 0.96f, 0.88f}, sun_low{1.0f, 0.62f, 0.35f};
  look.sun_color = Scale(Mix(sun_day, sun_low, twilight), look.daylight * (1 - 0.7f * overcast));
  const Color ambient_day{0.36f, 0.39f, 0.46f}, ambient_night{0.035f, 0.04f, 0.07f};
  look.ambient =
      Grey(Mix(ambient_night, ambient_day, look.daylight), overcast * 0.5f, 1.0f + 0.3f * overcast);
  look.lamp_strength = 1 - look.daylight;
  return look;
}

FogRange ComputeFog(const engine::RenderSettings& settings, const engine::WeatherSky* sky) {
  FogRange fog;
  if (settings.fog && settings.fog_end > 0 && std::isfinite(settings.fog_end)) {
    fog.on = true;
    fog.start = std::clamp(settings.fog_start, 0.0f, settings.fog_end);
    fog.end = settings.fog_end;
  }
  if (!sky || !sky->enabled) return fog;
  float end = 0;
  if (sky->fog_distance > 0 && std::isfinite(sky->fog_distance)) end = sky->fog_distance;
  // Foggy weather closes in whatever the detail range says; heavy weather a little.
  if (sky->weather == engine::WeatherKind::Fog) end = end > 0 ? std::min(end, 120.0f) : 120.0f;
  if (sky->weather == engine::WeatherKind::HeavyPrecipitation ||
      sky->weather == engine::WeatherKind::Storm)
    end = end > 0 ? std::min(end, 300.0f) : 300.0f;
  if (end <= 0) return fog;
  if (!fog.on) {
    fog = {true, end * 0.1f, end};
  } else if (end < fog.end) {
    fog.end = end;
    fog.start = std::min(fog.start, end * 0.1f);
  }
  return fog;
}

}  // namespace desktop
