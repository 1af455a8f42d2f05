// The entry of a one-way street (on a zone tagged "disable_interzis"). A player entering
// the street the right way disarms its wrong-way zone for the rest of the drive.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

class SensUnic : public engine::Component {
 public:
  engine::Ref<engine::GameObject> interzis_to_disable;  // the zone tagged "interzis"

  // Rewrites the linked wrong-way zone's tag to "Untagged".
  void DisableIntersiz();
};
