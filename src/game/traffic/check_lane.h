// Sits on a zone tagged "start_lane_check": names the lane an AI car entering the zone
// must check before it goes on.
#pragma once

#include "game/traffic/lane.h"
#include "platform/component.h"
#include "platform/object.h"

class CheckLane : public engine::Component {
 public:
  engine::Ref<Lane> lane;
};
