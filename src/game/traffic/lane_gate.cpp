/*
 * Takes, tests and drops a car's lane reference: LaneZoneEntered sets it from the zone's
 * CheckLane, LaneRule turns it into wait or go, and a free lane or a "lane_check" zone clears it.
 */
#include "game/traffic/lane_gate.h"

#include <string>

#include "game/traffic/check_lane.h"
#include "game/traffic/road_tags.h"
#include "platform/log.h"

bool LaneGate::LaneZoneEntered(const engine::GameObject& zone) {
  if (zone.CompareTag(road_tags::kStartLaneCheck)) {
    const auto* check = zone.GetComponent<CheckLane>();
    if (!check || !check->lane)
      engine::log::Error("Zone '" + zone.Name() + "' is tagged \"start_lane_check\" but " +
                         (check ? "its CheckLane names no lane" : "has no CheckLane"));
    lane = check ? check->lane : engine::Ref<Lane>();
    checking_lane = true;
    return true;
  }
  if (zone.CompareTag(road_tags::kLaneCheck)) {
    if (checking_lane) {
      lane.reset();
      checking_lane = false;
    }
    return true;
  }
  return false;
}

bool LaneGate::LaneZoneLeft(const engine::GameObject& zone) {
  if (!zone.CompareTag(road_tags::kLaneCheck)) return false;
  lane.reset();
  return true;
}

LaneGate::Rule LaneGate::LaneRule() {
  const Lane* held = lane.get();
  if (!held) return Rule::None;
  if (held->occupied) return Rule::Wait;
  // Go is returned once per gate: with the reference dropped, the next call gives None.
  // checking_lane stays set.
  lane.reset();
  return Rule::Go;
}
