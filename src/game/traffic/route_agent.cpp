#include "game/traffic/route_agent.h"

#include <cmath>

#include "game/traffic/waypoint.h"

namespace {

// Within this many passing radii, a node behind the agent was missed rather than not
// yet reached.
constexpr float kMissedRadii = 2;

}  // namespace

float SteerRatioTowards(const engine::Transform& agent, const engine::Vec3& node_position) {
  const engine::Vec3 here = agent.Position();
  const engine::Vec3 level{node_position.x, here.y, node_position.z};
  const engine::Vec3 offset = agent.InverseTransformPoint(level);
  const float length = offset.Length();
  return length > 1e-6f ? 5.0f * (offset.x / length) : 0.0f;
}

RouteStep RouteAgent::FollowRoute(const PassingRadii& radii, std::mt19937& random) {
  Waypoint* node = curr_waypoint.get();
  if (!node || !node->waypoints_next) return RouteStep::Idle;
  if (node->waypoints_next->empty()) {
    KillMe();
    return RouteStep::Despawned;
  }

  engine::Transform& frame = RouteFrame();
  const engine::Vec3 here = frame.Position();
  const engine::Vec3 node_position = node->transform().Position();
  const engine::Vec3 offset =
      frame.InverseTransformPoint({node_position.x, here.y, node_position.z});

  if (node->is_intersection)
    waypoint_passed = radii.intersection;
  else if (zone == kZoneHighway)
    waypoint_passed = radii.highway;
  else
    waypoint_passed = radii.other;

  const float length = offset.Length();
  // A node that has fallen behind the agent close by was missed, swinging wide round a
  // corner: turning back to it would need a turn on the spot, so it counts as passed.
  const bool missed = offset.z > 0 && length < kMissedRadii * waypoint_passed;
  if (missed || length < waypoint_passed ||
      engine::Distance(here, node_position) < waypoint_passed) {
    Advance(*node, random);
    return RouteStep::Advanced;
  }
  inputSteer = 5.0f * (offset.x / length);
  ApplyStopRules();
  return RouteStep::Steering;
}

int RouteAgent::DrawBranch(const Waypoint& /*from*/, const Waypoint& fork, std::mt19937& random) {
  return std::uniform_int_distribution<int>(0, fork.NextCount() - 1)(random);
}

void RouteAgent::Advance(Waypoint& passed, std::mt19937& random) {
  passed_waypoint = &passed;
  // Look one node ahead, so the branch is known (and signalled) before the branch point.
  if (Waypoint* first = passed.Next(0); first && first->NextCount() >= 2) {
    intersection_next_wp = DrawBranch(passed, *first, random);
    if (Waypoint* branch = first->Next(intersection_next_wp)) BlinkCheck(*branch);
  }

  const int count = passed.NextCount();
  if (count == 1) {
    if (Waypoint* next = passed.Next(0)) {
      curr_waypoint = next;
      // A sharp turn two nodes ahead slows the agent; intersections end the look-ahead.
      Waypoint* a = next->Next(0);
      Waypoint* b = a ? a->Next(0) : nullptr;
      if (a && !a->is_intersection && b && !b->is_intersection) SlowDownOnTurn(*b);
    }
  } else if (count >= 2) {
    // An index from an earlier life beyond this fork's branches (an agent spawned on the
    // fork draws none) would keep the fork as the target for ever, the agent circling it
    // on its last inputs: it draws one of the fork's own branches instead.
    if (intersection_next_wp < 0 || intersection_next_wp >= count)
      intersection_next_wp = std::uniform_int_distribution<int>(0, count - 1)(random);
    if (Waypoint* next = passed.Next(intersection_next_wp)) {
      curr_waypoint = next;
      OnBranchTaken();
    }
  }

  const Waypoint* now = curr_waypoint.get();
  if (!now) return;
  if (now->normal_speed_start)
    zone = kZoneNormal;
  else if (now->low_speed_start)
    zone = kZoneSlow;
  else if (now->highway_start)
    zone = kZoneHighway;
}
