// A collectable coin of the level scenes. The zone tagged "coins50" is the coin's own
// trigger (or a child of it); a coin collected once is gone from every later drive.
#pragma once

#include "platform/component.h"

class Coin3D : public engine::Component {
 public:
  int coin_id = 0;         // unique among the coins of all scenes
  bool collected = false;  // a car with several colliders reports it more than once

  // Pays 50 money, remembers the coin in the profile, plays the driver's coin sound
  // and removes the coin.
  void SetCollected();

  void OnCreate() override;
};
