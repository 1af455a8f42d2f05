// The steering-sensitivity slider of the options screen: its 0..1 position is stored as a
// sensitivity of 0.5 to 1.5, which the vehicle reads when it is made. Only letting go of
// the slider stores it, so a drag across the slider writes the profile once, with the
// place the finger left it at.
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

class SliderSensitivity : public engine::Component {
 public:
  engine::Slider* slider = nullptr;  // the Slider on this object when unset

  // The toolkit's press, drag and release of the slider's background or thumb; a
  // release (press false) stores the value.
  void OnPressBackground(bool isDown) { OnPress(isDown); }
  void OnDragBackground() {}
  void OnPressForeground(bool isDown) { OnPress(isDown); }
  void OnDragForeground() {}
  void OnPress(bool isDown) {
    if (!isDown) ChangeSlider();
  }
  // Logs and stores position + 0.5.
  void ChangeSlider();

  // Hooks the slider's changes; its release is seen as the end of a drag.
  void OnCreate() override;
  void OnUpdate() override;

 private:
  bool hooked_ = false;
  bool was_dragged_ = false;
  // A finger moved the slider since the last store. A tap can press and lift between two
  // frames, so the end of a drag alone would miss it; a value set by the options screen
  // itself (no finger on the slider) is not the player's and is not stored.
  bool moved_by_finger_ = false;
};
