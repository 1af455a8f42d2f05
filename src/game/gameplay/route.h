// What a level scene provides to the drive: the spawn, the lesson time, the GPS points of
// the route, the exam flag, the finish zone, the weather and hour, and the start points
// of a multiplayer room. It sits on the object named "Level" + route (or "Level_Mp").
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

// The route's weather kinds (a different order from the stored free-ride weather).
enum class RouteWeather { Sunny = 0, Foggy = 1, Rainy = 2, Snowy = 3 };

class Route : public engine::Component {
 public:
  engine::Transform* init_spawn = nullptr;
  int play_time = 0;
  std::vector<engine::Transform*> gps_points;
  bool exam = false;
  engine::Transform* finish_point = nullptr;  // may be absent
  RouteWeather weather = RouteWeather::Sunny;
  float game_time = 12;  // hour of day
  std::vector<engine::Transform*> mp_start_points;

  // The stored free-ride weather (0 sunny, 1 rain, 2 fog, 3 snow) as a route weather.
  static RouteWeather FromStoredWeather(int stored);
};
