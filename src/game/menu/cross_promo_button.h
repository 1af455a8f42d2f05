// The cross-promotion of the makers' other game: its store page, and a one-time reward
// of 20 coins for going there. A CrossPromoButton anywhere in the menu does it on a click.
#pragma once

#include "platform/component.h"
#include "platform/world.h"

// Opens the promoted game's store page and pays the reward if it was never paid.
void InstallPromotedGame(engine::World& world);

class CrossPromoButton : public engine::Component {
 public:
  void Click() { InstallPromotedGame(world()); }
  // Wires the click of the object's Button.
  void OnCreate() override;
};
