// The weather and sky: the hour of day (advancing with game time), the weather kind, the
// month and temperature, fog distance. One WeatherSky component lives in the gameplay
// scene; the renderer reads it for the sun, the sky, rain and snow.
#pragma once

#include "platform/component.h"

namespace engine {

enum class WeatherKind {
  Clear,
  Cloudy,
  Fog,
  LightPrecipitation,
  HeavyPrecipitation,
  Storm,
};

class WeatherSky : public Component {
 public:
  bool enabled = true;
  float start_hour = 12;
  float current_hour = 12;  // 0..24
  // Game seconds one hour of the day lasts; 0 keeps the hour still.
  float seconds_per_hour = 0;
  WeatherKind weather = WeatherKind::Clear;
  int month = 6;
  float temperature = 20;  // degrees Celsius; at or below 0, precipitation falls as snow
  float fog_distance = 0;  // 0: no fog

  void SetHour(float hour);
  bool IsPrecipitating() const {
    return weather == WeatherKind::LightPrecipitation ||
           weather == WeatherKind::HeavyPrecipitation || weather == WeatherKind::Storm;
  }
  bool IsSnowing() const { return IsPrecipitating() && temperature <= 0; }

  void OnUpdate() override;
};

// How the frame is drawn, set by the detail range: the renderer reads it.
struct RenderSettings {
  int quality_level = 1;
  bool fog = false;
  float fog_start = 80;
  float fog_end = 400;
  bool sun_shadows = false;
  int multisampling = 0;
  bool glow = false;
  float clouds_scale = 1;
  // Fraction of the window's resolution the scene is drawn at.
  float render_scale = 1;
};

}  // namespace engine
