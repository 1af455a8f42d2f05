// The HUD display of one parking sensor bar: five LEDs on each half, lit from the first
// up to the bar's proximity level, and the nearest distance as a readout.
#pragma once

#include <array>
#include <string>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ui.h"

class UIParkingSensor : public engine::Component {
 public:
  engine::GameObject* to_hide = nullptr;  // the display's root (its own object when unset)
  engine::Label* val_sensor = nullptr;
  engine::Widget* led_l_1 = nullptr;
  engine::Widget* led_l_2 = nullptr;
  engine::Widget* led_l_3 = nullptr;
  engine::Widget* led_l_4 = nullptr;
  engine::Widget* led_l_5 = nullptr;
  engine::Widget* led_r_1 = nullptr;
  engine::Widget* led_r_2 = nullptr;
  engine::Widget* led_r_3 = nullptr;
  engine::Widget* led_r_4 = nullptr;
  engine::Widget* led_r_5 = nullptr;
  int level_l = 0, level_r = 0;
  // LED colours: each lit LED by its place (green far, red near), and a dark one.
  std::array<engine::Color, 5> lit_colors{
      engine::Color(0.2f, 1, 0.2f), engine::Color(0.6f, 1, 0.2f), engine::Color(1, 0.9f, 0.1f),
      engine::Color(1, 0.5f, 0.1f), engine::Color(1, 0.15f, 0.1f)};
  engine::Color dark_color{0.2f, 0.2f, 0.2f};

  void Show();
  void Hide();
  // The readout: "-.-" for no reading (5, or a ray's 2 m), else one decimal.
  void SetVal(float v);
  // Lights LEDs 1..lvl of that half; 0 darkens all; values outside 0..5 change nothing.
  void SetLevel_L(int lvl);
  void SetLevel_R(int lvl);

  static std::string Readout(float v);
  bool IsLit(bool left, int led) const;

  // The display starts hidden.
  void OnCreate() override { Hide(); }

 private:
  std::array<engine::Widget*, 5> Leds(bool left) const;
  void Light(bool left, int lvl);
  engine::GameObject& Root() { return to_hide ? *to_hide : game_object(); }
};
