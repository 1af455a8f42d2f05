/*
 * Converts stored weather numbers by name, since a cast would swap rain and fog.
 */
#include "game/gameplay/route.h"

RouteWeather Route::FromStoredWeather(int stored) {
  switch (stored) {
    case 1: return RouteWeather::Rainy;
    case 2: return RouteWeather::Foggy;
    case 3: return RouteWeather::Snowy;
    default: return RouteWeather::Sunny;
  }
}
