// A weather or hour-of-day button of the free-ride and room screens: stores its choice
// for the next drive and tints itself green.
#pragma once

#include "game/gameplay/route.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class MainMenu;

class Btn_WeatherTime : public engine::Component {
 public:
  engine::Ref<MainMenu> mainMenu;
  bool is_weather = false;
  float hour = 12;
  RouteWeather weather = RouteWeather::Sunny;
  engine::Ref<engine::Widget> selectable;

  // The stored weather has its own numbering, which the drive start reads back.
  static int StoredWeather(RouteWeather weather);

  void Click();
  void OnCreate() override;
};
