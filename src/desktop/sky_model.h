// The look of the sky by hour of day and weather: where the sun stands, how bright the
// day is, the colours of the sky at the zenith and the horizon, the ambient light and
// the fog. Pure functions, so they can be checked without a window.
#pragma once

#include "platform/color.h"
#include "platform/math.h"
#include "platform/weather.h"

namespace desktop {

struct SkyLook {
  engine::Vec3 sun_direction;  // unit vector towards the sun (below the horizon at night)
  engine::Color sun_color;     // the sun's light on surfaces facing it, intensity included
  engine::Color ambient;       // light from everywhere
  engine::Color zenith;        // sky colour straight up
  engine::Color horizon;       // sky colour at the horizon, also the fog colour
  float daylight = 1;          // 0 at night .. 1 in full day
  // How strongly lamps light their surroundings: 0 in full day, 1 at night.
  float lamp_strength = 0;
};

// Hours wrap into 0..24; a hour that is not a number is taken as noon.
SkyLook ComputeSky(float hour, engine::WeatherKind weather, bool snowing);

struct FogRange {
  bool on = false;
  float start = 0;
  float end = 0;
};

// The fog of the frame: the detail range's fog (`settings`), thickened by foggy weather
// and by the sky's own fog distance. `sky` may be null (no weather in the scene).
FogRange ComputeFog(const engine::RenderSettings& settings, const engine::WeatherSky* sky);

}  // namespace desktop
