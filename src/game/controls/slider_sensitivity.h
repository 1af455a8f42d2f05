// The steering-sensitivity slider of the options screen: its 0..1 value is stored as a
// sensitivity of 0.5 to 1.5, which the vehicle reads when it is made.
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

class SliderSensitivity : public engine::Component {
 public:
  engine::Slider* slider = nullptr;  // the Slider on this object when unset

  // Every press, drag and release of the slider's background or thumb.
  void OnPressBackground(bool) { ChangeSlider(); }
  void OnDragBackground() { ChangeSlider(); }
  void OnPressForeground(bool) { ChangeSlider(); }
  void OnDragForeground() { ChangeSlider(); }
  void OnPress(bool) { ChangeSlider(); }
  void ChangeSlider();

  // Hooks the slider's changes; its release is seen as the end of a drag.
  void OnCreate() override;
  void OnUpdate() override;

 private:
  bool hooked_ = false;
  bool was_dragged_ = false;
};
