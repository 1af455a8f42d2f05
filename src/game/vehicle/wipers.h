// The wiper arm sweep: while the wipers run, every arm swings between 0 and 90 degrees
// round its local z axis; switched off, the arms finish their sweep down to the park
// position. Stepped with the physics so the sweep is even whatever the frame rate.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

class Wipers : public engine::Component {
 public:
  std::vector<engine::Transform*> wipers;  // the arms
  int wipering = 0;                        // 0 off, 1 slow, 2 fast
  float speed = 75;                        // degrees per second
  bool returned_wipers = true;             // the arms are parked

  void OnFixedUpdate() override;

 private:
  void Sweep();
};
