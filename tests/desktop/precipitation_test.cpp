/*
 * Checks the particle points that MakePrecipitation builds from a sky, an eye position and a time.
 * The tests pin down which weather yields points, how rain and snow differ in layout, and that the
 * points stay in a box around the eye while falling. Results must depend on the arguments alone,
 * so the same moment can be compared point by point.
 */
#include "desktop/precipitation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace desktop {
namespace {

using engine::Vec3;
using engine::WeatherKind;

// The default of 15 degrees gives rain; the snow case passes -15.
engine::WeatherSky Sky(WeatherKind w, float temperature = 15) {
  engine::WeatherSky s;
  s.weather = w;
  s.temperature = temperature;
  return s;
}

TEST(Precipitation, OnlyPrecipitatingWeatherMakesParticles) {
  for (WeatherKind w : {WeatherKind::Clear, WeatherKind::Cloudy, WeatherKind::Fog})
    EXPECT_TRUE(MakePrecipitation(Sky(w), {}, 5).points.empty()) << static_cast<int>(w);
  // A switched-off sky must give nothing even in the heaviest weather.
  engine::WeatherSky off = Sky(WeatherKind::Storm);
  off.enabled = false;
  EXPECT_TRUE(MakePrecipitation(off, {}, 5).points.empty());
  EXPECT_LT(PrecipitationCount(WeatherKind::LightPrecipitation),
            PrecipitationCount(WeatherKind::HeavyPrecipitation));
  EXPECT_LT(PrecipitationCount(WeatherKind::HeavyPrecipitation),
            PrecipitationCount(WeatherKind::Storm));
}

TEST(Precipitation, RainFallsAsStreaksAndFrostAsFlakes) {
  const Precipitation rain = MakePrecipitation(Sky(WeatherKind::HeavyPrecipitation), {}, 1);
  EXPECT_FALSE(rain.snow);
  // Rain uses two points per particle, the ends of a streak, while snow uses one.
  ASSERT_EQ(rain.points.size(), 2u * PrecipitationCount(WeatherKind::HeavyPrecipitation));
  EXPECT_GT(rain.points[0].y, rain.points[1].y);  // each streak: top, then bottom
  const Precipitation snow = MakePrecipitation(Sky(WeatherKind::LightPrecipitation, -15), {}, 1);
  EXPECT_TRUE(snow.snow);
  EXPECT_EQ(snow.points.size(),
            static_cast<std::size_t>(PrecipitationCount(WeatherKind::LightPrecipitation)));
}

TEST(Precipitation, ParticlesStayRoundTheCameraAndFallWithTime) {
  const engine::WeatherSky sky = Sky(WeatherKind::LightPrecipitation);
  for (const Vec3 eye : {Vec3{0, 1, 0}, Vec3{1234.5f, 20, -4000}}) {
    // The distant eye and the large time check that wrapping still keeps particles near the
    // camera: within 23 sideways, and from 9 below to 17 above the eye.
    for (double t : {0.0, 3.7, 100000.25}) {
      for (const Vec3& p : MakePrecipitation(sky, eye, t).points) {
        ASSERT_LE(std::fabs(p.x - eye.x), 23.0f);
        ASSERT_LE(std::fabs(p.z - eye.z), 23.0f);
        ASSERT_LE(std::fabs(p.y - eye.y - 4), 13.0f);
      }
    }
  }
  const Precipitation a = MakePrecipitation(sky, {}, 2.0);
  const Precipitation b = MakePrecipitation(sky, {}, 2.0);
  const Precipitation later = MakePrecipitation(sky, {}, 2.1);
  EXPECT_EQ(a.points, b.points);  // the same moment looks the same
  int fell = 0;
  // Steps by two to compare the top of each streak with itself 0.1 later, which relies on the
  // order of points staying the same between calls.
  for (std::size_t i = 0; i < a.points.size(); i += 2)
    if (later.points[i].y < a.points[i].y) ++fell;
  // All but the few that wrapped back to the top fell.
  EXPECT_GT(fell, static_cast<int>(a.points.size() / 2) * 9 / 10);
}

}  // namespace
}  // namespace desktop
