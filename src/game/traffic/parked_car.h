// A car parked in the map: bumping it with the player's vehicle sets its alarm off, on
// about half of the bumps.
#pragma once

#include <random>

#include "platform/audio.h"
#include "platform/collision.h"
#include "platform/component.h"
#include "platform/object.h"

class ParkedCar : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> alarm;
  unsigned seed = 0xa1a4;  // the coin of each bump

  void OnStart() override { random_.seed(seed); }
  void OnCollision(const engine::Collision& collision) override;

 private:
  std::mt19937 random_{0xa1a4};
};
