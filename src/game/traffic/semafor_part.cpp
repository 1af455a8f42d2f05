/*
 * Switches one head between its three states, keeping the lamps, isOn and the object's tag in
 * step.
 */
#include "game/traffic/semafor_part.h"

#include "game/traffic/road_tags.h"
#include "platform/game_object.h"

void SemaforPart::Show(bool green, bool yellow, bool red) {
  ShowLamps(greens, green);
  ShowLamps(yellows, yellow);
  ShowLamps(reds, red);
}

void SemaforPart::SetGreen() {
  isOn = true;
  closing = false;
  Show(true, false, false);
  game_object().SetTag(road_tags::kSemaforOn);
}

// Leaves closing and red_at untouched, as the same call serves the opening and the closing yellow.
void SemaforPart::SetYellow() {
  isOn = true;
  Show(false, true, false);
  game_object().SetTag(road_tags::kSemaforOn);
}

void SemaforPart::SetRed() {
  isOn = false;
  closing = false;
  red_at = std::numeric_limits<double>::infinity();
  Show(false, false, true);
  game_object().SetTag(road_tags::kSemaforOff);
}
