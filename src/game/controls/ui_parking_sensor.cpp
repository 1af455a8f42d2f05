/*
 * Turns levels and distances into LED colours and text; the two halves share one lighting routine,
 * and the colours on the widgets also serve as the record of what is lit.
 */
#include "game/controls/ui_parking_sensor.h"

#include <cmath>
#include <cstdio>

void UIParkingSensor::Show() {
  if (!Root().ActiveSelf()) Root().SetActive(true);
}

void UIParkingSensor::Hide() {
  if (Root().ActiveSelf()) Root().SetActive(false);
}

std::string UIParkingSensor::Readout(float v) {
  // Exact comparison catches just the two no-reading values: 1.96 still prints as 2.0.
  if (v == 5 || v == 2 || !std::isfinite(v)) return "-.-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
  return text;
}

void UIParkingSensor::SetVal(float v) {
  if (val_sensor) val_sensor->text = Readout(v);
}

std::array<engine::Widget*, 5> UIParkingSensor::Leds(bool left) const {
  if (left) return {led_l_1, led_l_2, led_l_3, led_l_4, led_l_5};
  return {led_r_1, led_r_2, led_r_3, led_r_4, led_r_5};
}

void UIParkingSensor::Light(bool left, int lvl) {
  const auto leds = Leds(left);
  // Level 3 lights indexes 0 to 2 and darkens 3 and 4, so a falling level needs no separate
  // clearing.
  for (int i = 0; i < 5; ++i)
    if (leds[i]) leds[i]->color = i < lvl ? lit_colors[i] : dark_color;
}

void UIParkingSensor::SetLevel_L(int lvl) {
  if (lvl < 0 || lvl > 5) return;
  level_l = lvl;
  Light(true, lvl);
}

void UIParkingSensor::SetLevel_R(int lvl) {
  if (lvl < 0 || lvl > 5) return;
  level_r = lvl;
  Light(false, lvl);
}

bool UIParkingSensor::IsLit(bool left, int led) const {
  if (led < 1 || led > 5) return false;
  const engine::Widget* w = Leds(left)[led - 1];
  return w && w->color == lit_colors[led - 1];
}
