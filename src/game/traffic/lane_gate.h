// The lane gate an AI car holds between a "start_lane_check" zone and a "lane_check" zone:
// while the gate's lane is occupied the car waits; once it is free the car drops the gate
// and drives on. AI cars derive from it (beside RouteAgent) and call it from their zone
// handlers and stop rules.
#pragma once

#include "game/traffic/lane.h"
#include "platform/game_object.h"
#include "platform/object.h"

class LaneGate {
 public:
  virtual ~LaneGate() = default;

  engine::Ref<Lane> lane;      // the gate held, if any
  bool checking_lane = false;  // kept across lives of a pooled car

  // Entering a zone: "start_lane_check" takes the zone's lane and starts checking;
  // "lane_check" drops the gate when checking. True when the zone was one of these two.
  bool LaneZoneEntered(const engine::GameObject& zone);
  // Leaving a "lane_check" zone always drops the gate. True when it was one.
  bool LaneZoneLeft(const engine::GameObject& zone);

  enum class Rule {
    None,  // no gate held: the next stop rule decides
    Wait,  // the lane is occupied: steer 0, throttle 0
    Go,    // the lane is free: the gate is dropped, full throttle
  };
  // The gate's stop rule.
  Rule LaneRule();
};
