// A lane that other traffic must yield to. An AI car holding the lane's gate waits while
// the lane is occupied. Nothing in the game writes the flag: the map's value stands.
#pragma once

#include "platform/component.h"

class Lane : public engine::Component {
 public:
  bool occupied = false;
};
