// A flashing road beacon: dark for 0.65 s, then lit for 0.5 s, over and over.
#pragma once

#include "game/traffic/lamps.h"
#include "platform/component.h"

class BlinkLight : public engine::Component {
 public:
  LampList halos;
  float last_update = 0;  // start of the current flash period, game seconds

  void OnUpdate() override;
};
