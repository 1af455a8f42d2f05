/*
 * Checks the two calculations behind the look of the sky. ComputeSky turns an hour, a weather kind
 * and a snow flag into colours, sun direction, daylight and lamp strength; ComputeFog merges the
 * render settings' fog with that of an optional weather sky. The sky tests mostly compare looks
 * with one another or with loose bounds, so colours can be tuned without breaking them, while the
 * fog ranges are checked as exact numbers.
 */
#include "desktop/sky_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace desktop {
namespace {

using engine::Color;
using engine::WeatherKind;

float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3; }
// The spread between the strongest and weakest channel: zero for any grey, larger for a purer
// colour.
float Saturation(const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

TEST(SkyModel, DayAndNightFollowTheHour) {
  struct Case {
    float hour;
    bool day;
  };
  // The rules call 7:00 to 18:30 day; full day and deep night on either side.
  const Case cases[] = {{0, false}, {3, false}, {5, false},  {9, true},     {12, true},
                        {15, true}, {17, true}, {21, false}, {23.5f, false}};
  // The hours keep clear of dawn and dusk, where daylight lies between these bounds. Lamp strength
  // must run opposite to daylight, and at night the sun has to be below the horizon, not merely
  // dim.
  for (const Case& c : cases) {
    const SkyLook sky = ComputeSky(c.hour, WeatherKind::Clear, false);
    if (c.day) {
      EXPECT_GT(sky.daylight, 0.9f) << c.hour;
      EXPECT_GT(sky.sun_direction.y, 0.2f) << c.hour;
      EXPECT_LT(sky.lamp_strength, 0.1f) << c.hour;
      EXPECT_GT(Brightness(sky.zenith), 0.4f) << c.hour;
    } else {
      EXPECT_LT(sky.daylight, 0.05f) << c.hour;
      EXPECT_LT(sky.sun_direction.y, 0) << c.hour;
      EXPECT_GT(sky.lamp_strength, 0.95f) << c.hour;
      EXPECT_LT(Brightness(sky.zenith), 0.05f) << c.hour;
      EXPECT_LT(Brightness(sky.sun_color), 0.05f) << c.hour;
    }
  }
}

TEST(SkyModel, AClearNoonSkyIsBlueAndLighterAtTheHorizon) {
  const SkyLook sky = ComputeSky(12, WeatherKind::Clear, false);
  EXPECT_GT(sky.zenith.b, sky.zenith.r + 0.3f);
  EXPECT_GT(Brightness(sky.horizon), Brightness(sky.zenith));
  EXPECT_GT(sky.sun_direction.y, 0.7f);  // high in the sky
}

TEST(SkyModel, TheEveningHorizonIsWarm) {
  const SkyLook dusk = ComputeSky(18.5f, WeatherKind::Clear, false);
  EXPECT_GT(dusk.horizon.r, dusk.horizon.b);
  // Dusk is a blend, so at 18.5 daylight must be neither gone nor full.
  EXPECT_GT(dusk.daylight, 0.0f);
  EXPECT_LT(dusk.daylight, 0.9f);
  // The sun sets in the west (-X), rises in the east (+X).
  EXPECT_LT(dusk.sun_direction.x, 0);
  EXPECT_GT(ComputeSky(7.5f, WeatherKind::Clear, false).sun_direction.x, 0);
}

TEST(SkyModel, CloudsAndPrecipitationGreyAndDarkenTheDay) {
  const SkyLook clear = ComputeSky(12, WeatherKind::Clear, false);
  // Carries the previous weather's sun brightness through the loop, so the list must stay ordered
  // from lightest to heaviest. Saturation is compared with the clear sky instead, which leaves the
  // cloudy kinds free to share a similar grey.
  float last_sun = Brightness(clear.sun_color);
  for (WeatherKind w : {WeatherKind::Cloudy, WeatherKind::LightPrecipitation,
                        WeatherKind::HeavyPrecipitation, WeatherKind::Storm}) {
    const SkyLook sky = ComputeSky(12, w, false);
    EXPECT_LT(Saturation(sky.zenith), Saturation(clear.zenith)) << static_cast<int>(w);
    EXPECT_LT(Brightness(sky.sun_color), last_sun) << static_cast<int>(w);
    last_sun = Brightness(sky.sun_color);
  }
  // Snow clouds are lighter than rain clouds.
  EXPECT_GT(Brightness(ComputeSky(12, WeatherKind::LightPrecipitation, true).zenith),
            Brightness(ComputeSky(12, WeatherKind::LightPrecipitation, false).zenith));
}

TEST(SkyModel, HoursWrapRoundTheDayAndNonsenseIsNoon) {
  // Compares with a small tolerance because wrapping an hour, such as 25 to 1, may leave rounding
  // differences in the floats.
  auto same = [](const SkyLook& a, const SkyLook& b) {
    return std::fabs(a.daylight - b.daylight) < 1e-4f &&
           std::fabs(a.sun_direction.y - b.sun_direction.y) < 1e-4f &&
           std::fabs(a.zenith.b - b.zenith.b) < 1e-4f;
  };
  const auto at = [](float h) { return ComputeSky(h, WeatherKind::Clear, false); };
  EXPECT_TRUE(same(at(25), at(1)));
  EXPECT_TRUE(same(at(-1), at(23)));
  EXPECT_TRUE(same(at(24), at(0)));
  EXPECT_TRUE(same(at(std::numeric_limits<float>::quiet_NaN()), at(12)));
  EXPECT_TRUE(same(at(std::numeric_limits<float>::infinity()), at(12)));
}

TEST(SkyFog, TheDetailRangeAndTheWeatherSetTheFog) {
  // Relies on fog being off in default settings; the clear sky likewise relies on its default
  // weather and fog distance.
  engine::RenderSettings off;
  engine::RenderSettings on;
  on.fog = true;
  on.fog_start = 80;
  on.fog_end = 500;
  engine::WeatherSky clear, foggy, rain, misty;
  foggy.weather = WeatherKind::Fog;
  rain.weather = WeatherKind::LightPrecipitation;
  misty.fog_distance = 250;
  engine::WeatherSky disabled_fog;
  disabled_fog.weather = WeatherKind::Fog;
  disabled_fog.enabled = false;

  // Settings are held by reference and skies by pointer, so the objects above must outlive the
  // table. A null sky stands for a scene without weather.
  struct Case {
    const char* what;
    const engine::RenderSettings& settings;
    const engine::WeatherSky* sky;
    bool on;
    float start, end;
  };
  // Foggy weather replaces the 80 to 500 range with 12 to 120, and a fog distance of 250 gives 25
  // to 250; in both the start is a tenth of the end. Foggy weather also turns fog on when the
  // settings have none.
  const Case cases[] = {
      {"no fog anywhere", off, &clear, false, 0, 0},
      {"no weather in the scene", off, nullptr, false, 0, 0},
      {"the detail range's fog", on, &clear, true, 80, 500},
      {"light rain keeps it", on, &rain, true, 80, 500},
      {"foggy weather closes in", on, &foggy, true, 12, 120},
      {"foggy weather without the detail range's fog", off, &foggy, true, 12, 120},
      {"the sky's own fog distance", on, &misty, true, 25, 250},
      {"a switched-off sky adds nothing", on, &disabled_fog, true, 80, 500},
  };
  for (const Case& c : cases) {
    const FogRange fog = ComputeFog(c.settings, c.sky);
    EXPECT_EQ(fog.on, c.on) << c.what;
    // With fog off the range is not checked, so the zeros in those rows are placeholders.
    if (!c.on) continue;
    EXPECT_FLOAT_EQ(fog.start, c.start) << c.what;
    EXPECT_FLOAT_EQ(fog.end, c.end) << c.what;
  }
}

TEST(SkyFog, BrokenFogSettingsDrawNoFog) {
  engine::RenderSettings bad;
  // Fog stays requested throughout, so a false result below comes from the unusable end distance:
  // first zero, then infinity.
  bad.fog = true;
  bad.fog_end = 0;
  EXPECT_FALSE(ComputeFog(bad, nullptr).on);
  bad.fog_end = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(ComputeFog(bad, nullptr).on);
  bad.fog_end = 300;
  bad.fog_start = 900;  // starts beyond its end: the start is pulled in
  const FogRange fog = ComputeFog(bad, nullptr);
  EXPECT_TRUE(fog.on);
  // Checks the order of the two distances rather than an exact start, so how far the start is
  // pulled in remains open.
  EXPECT_LE(fog.start, fog.end);
}

}  // namespace
}  // namespace desktop
