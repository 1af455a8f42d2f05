// A pedal worked as a slider (gas, brake or clutch): the slider's value 1 is the pedal at
// rest, so the driver reads 1 − value as the input. Let go, it springs back to rest.
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

class SliderPedal : public engine::Component {
 public:
  bool gas = false, brake = false, clutch = false;  // which pedal; for the layout's reader
  engine::Slider* slider = nullptr;                 // the Slider on this object when unset

  // The finger went down on the pedal (true) or lifted (false).
  void OnPress(bool isDown);

  void OnCreate() override;
  // The widget toolkit's slider reports no release: a drag that ended is one.
  void OnUpdate() override;

 private:
  bool was_dragged_ = false;
};
