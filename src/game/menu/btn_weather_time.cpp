/*
 * Stores a button's weather or hour on a click, translating the weather to the stored numbering
 * first.
 */
#include "game/menu/btn_weather_time.h"

#include "game/profile/level.h"

int Btn_WeatherTime::StoredWeather(RouteWeather weather) {
  // The inverse of Route::FromStoredWeather: Foggy is 1 in the enum but is stored as 2.
  switch (weather) {
    case RouteWeather::Sunny: return 0;
    case RouteWeather::Foggy: return 2;
    case RouteWeather::Rainy: return 1;
    case RouteWeather::Snowy: return 3;
  }
  // Reached only by a value outside the four enumerators, which then counts as sunny.
  return 0;
}

void Btn_WeatherTime::Click() {
  if (is_weather)
    Level::SetWeather(StoredWeather(weather));
  else
    Level::SetGameTime(hour);
  // The other buttons of the row keep their tint.
  if (selectable) selectable->color = engine::Color::Green();
}

void Btn_WeatherTime::OnCreate() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  const engine::Ref<Btn_WeatherTime> self(this);
  button->on_click.push_back([self](const engine::PointerEvent&) {
    if (self) self->Click();
  });
}
