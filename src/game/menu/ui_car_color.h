// One paint swatch of the showroom's paint list: a click previews the paint on the
// showroom model and shows its prices.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class MainMenu;

class UICarColor : public engine::Component {
 public:
  engine::Ref<MainMenu> main_menu;
  int color_id = 1;
  // Tinted with the paint's colour when created.
  engine::Ref<engine::Sprite> sprite;
  int price_xp = 10;
  int price_coins = 10;

  // Tints the sprite and listens to the object's Button.
  void OnCreate() override;
  void Click();
};
