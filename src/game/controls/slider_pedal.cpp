/*
 * Compares the slider's drag state with the previous frame's and treats a change to not dragged as
 * the release.
 */
#include "game/controls/slider_pedal.h"

void SliderPedal::OnCreate() {
  if (!slider) slider = GetComponent<engine::Slider>();
}

void SliderPedal::OnPress(bool isDown) {
  if (!isDown && slider) slider->SetValue(1);
}

void SliderPedal::OnUpdate() {
  if (!slider) return;
  const bool dragged = slider->IsDragged();
  if (dragged != was_dragged_) OnPress(dragged);
  was_dragged_ = dragged;
}
