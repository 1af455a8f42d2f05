// One rim button of the showroom's rim list: a click fits the rim on the showroom model
// as a preview and shows its prices.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class MainMenu;

class UICarWheel : public engine::Component {
 public:
  engine::Ref<MainMenu> main_menu;
  int wheel_id = 0;
  engine::Ref<engine::Sprite> bg_sprite;
  int price_xp = 100;
  int price_coins = 10;

  // Listens to the object's Button.
  void OnCreate() override;
  void Click();
};
