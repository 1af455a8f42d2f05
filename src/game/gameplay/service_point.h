// A service point of the map (fuel, service, rest, warehouse, car wash): its zone tells
// the vehicle which point it is at, and its marker hides while the vehicle is there.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

class Point : public engine::Component {
 public:
  engine::Ref<engine::GameObject> to_hide;  // the visible marker
  bool rotable = false;
  bool police = false;  // a police stop: its marker never comes back
  bool company = false;
  bool unhide = false;
  float last_update = 0;

  // Hides the marker at once (and cancels a pending return).
  void Hide();
  // The marker comes back 3 s later, unless the point is a police stop.
  void Unhide();

  void OnLateUpdate() override;
};
