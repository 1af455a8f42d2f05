// Keeps the particle emitters of its object (and its children) moving while the game is
// paused: they are simulated by the real frame time when the time scale is near 0.
#pragma once

#include "platform/component.h"

class UnscaledParticles : public engine::Component {
 public:
  void OnCreate() override;
  void OnStart() override;  // emitters added after this behaviour

 private:
  void Apply();
};
