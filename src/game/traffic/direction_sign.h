// A direction sign: the two city names and their arrows, filled in by the map.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/render.h"

class DirectionSign : public engine::Component {
 public:
  engine::Ref<engine::TextMesh> city0_textmesh, city1_textmesh;
  engine::Ref<engine::GameObject> city0_arrows, city1_arrows;
};
