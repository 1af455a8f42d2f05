// The two body sections of an articulated bus model; the model's joint does the rest.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

class DoubleBus : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Front, Rear;
};
