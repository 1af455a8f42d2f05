// The city picker of the room screens: one button per city, one lit at a time, the
// chosen city's name on the label and its id stored for the room.
#pragma once

#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

class Btn_City;

class Cities : public engine::Component {
 public:
  std::vector<engine::Ref<Btn_City>> cities;
  engine::Ref<engine::Label> val_city;
  int curr_city = -1;

  // The city's name by id, empty outside 0..14.
  static std::string_view CityName(int id);

  void SetCity(int id);
  void RefreshCities();

  // The first time the picker shows, nothing is chosen.
  void OnStart() override;
};

class Btn_City : public engine::Component {
 public:
  engine::Ref<Cities> cities;
  int id = 0;
  engine::Ref<engine::GameObject> img_off, img_on;

  void TurnOn();
  void TurnOff();

  // Reacts when the finger lifts over the button, not when it goes down.
  void OnCreate() override;
};
