// One head of a traffic light, facing one approach. Its object also carries the head's
// stop-line trigger zone, whose tag publishes the head's state: "semaforOn" while green or
// yellow, "semaforOff" while red. AI agents read `isOn`; the player's rules read the tag.
#pragma once

#include "game/traffic/lamps.h"
#include "platform/component.h"

class SemaforPart : public engine::Component {
 public:
  LampList greens, yellows, reds;  // several per colour (the lamp and its glow, ...)
  bool isOn = false;               // green or yellow

  void SetGreen();
  void SetYellow();
  void SetRed();

 private:
  void Show(bool green, bool yellow, bool red);
};
