// Rain and snow as simple particles: a box of drops or flakes round the camera, each
// at a place fixed by its number and falling with time, wrapped back into the box so
// the weather follows the camera without drops sliding along with it.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/weather.h"

namespace desktop {

struct Precipitation {
  bool snow = false;
  // Rain: two points per streak (top, bottom); snow: one point per flake.
  std::vector<engine::Vec3> points;
};

// Nothing when the weather is not precipitating.
Precipitation MakePrecipitation(const engine::WeatherSky& sky, const engine::Vec3& eye,
                                double time);

// Particles for each precipitation kind (0 for the others).
int PrecipitationCount(engine::WeatherKind kind);

}  // namespace desktop
