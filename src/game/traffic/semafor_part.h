// One head of a traffic light, facing one approach. Its object also carries the head's
// stop-line trigger zone, whose tag publishes the head's state: "semaforOn" while green or
// yellow, "semaforOff" while red. AI agents read `isOn`; the player's rules read the tag.
#pragma once

#include <limits>

#include "game/traffic/lamps.h"
#include "platform/component.h"

class SemaforPart : public engine::Component {
 public:
  LampList greens, yellows, reds;  // several per colour (the lamp and its glow, ...)
  bool isOn = false;               // green or yellow
  // Set by the controller: the yellow shown is the one that ends the head's turn, and the
  // game second at which the head will turn red (never, while no red is coming).
  bool closing = false;
  double red_at = std::numeric_limits<double>::infinity();

  void SetGreen();
  void SetYellow();
  void SetRed();

 private:
  void Show(bool green, bool yellow, bool red);
};
