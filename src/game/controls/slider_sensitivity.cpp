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
  slider->on_change.push_back([self](float) {
    if (self) self->OnDragForeground();
  });
}

void SliderSensitivity::OnUpdate() {
  if (!slider) return;
  const bool dragged = slider->IsDragged();
  if (was_dragged_ && !dragged) OnPress(false);
  was_dragged_ = dragged;
}

void SliderSensitivity::ChangeSlider() {
  if (!slider) return;
  const float v = slider->Value();
  engine::log::Info("Sensitivity " + std::to_string(v));
  Level::SetSensitivity(v + 0.5f);
}
