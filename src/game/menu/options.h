// The options screen: every setting shown from the profile, changed by its buttons and
// stored at once; the volume applied to the listener live.
#pragma once

#include "platform/component.h"

class Options : public engine::Component {
 public:
  void ChangeSteering(bool right);
  void ChangeMetrics(bool right);
  void ChangeGear(bool right);
  void ChangeGraphics(bool right);
  void ChangeResolution(bool right);
  void ChangePedals();
  void ChangeMirrors();
  void ChangeShadows();
  void ChangeAntialiasing();
  void ChangeESP();
  void ChangeArcader();
  void ChangeVolume();
  void ChangeTab(bool right);
};
