/*
 * Stores the sensitivity once a finger lets go: a change callback marks finger movement, and the
 * per-frame check turns that mark or an ended drag into a store.
 */
#include "game/controls/slider_sensitivity.h"

#include <string>

#include "game/profile/level.h"
#include "platform/log.h"
#include "platform/object.h"

void SliderSensitivity::OnCreate() {
  if (!slider) slider = GetComponent<engine::Slider>();
  if (!slider || hooked_) return;
  hooked_ = true;
  engine::Ref<SliderSensitivity> self(this);
  engine::Slider* watched = slider;
  // The slider holds this callback, so self is tested in case the component has gone first.
  slider->on_change.push_back([self, watched](float) {
    if (self && watched->IsDragged()) self->moved_by_finger_ = true;
  });
}

void SliderSensitivity::OnUpdate() {
  if (!slider) return;
  const bool dragged = slider->IsDragged();
  if (!dragged && (was_dragged_ || moved_by_finger_)) OnPress(false);
  was_dragged_ = dragged;
}

void SliderSensitivity::ChangeSlider() {
  moved_by_finger_ = false;
  if (!slider) return;
  const float sensitivity = slider->Value() + 0.5f;
  engine::log::Info("Sensitivity " + std::to_string(sensitivity));
  Level::SetSensitivity(sensitivity);
}
