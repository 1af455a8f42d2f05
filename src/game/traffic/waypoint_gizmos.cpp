/*
 * Turns a node list into plain points or shapes without changing the nodes; unset entries are
 * skipped, so a result's index need not match its index in the list.
 */
#include "game/traffic/waypoint_gizmos.h"

#include <utility>

#include "platform/transform.h"

std::vector<engine::Vec3> GetPathPoints(const std::vector<engine::Ref<Waypoint>>& waypoints,
                                        bool local) {
  std::vector<engine::Vec3> points;
  points.reserve(waypoints.size());
  for (const engine::Ref<Waypoint>& w : waypoints)
    if (w) points.push_back(local ? w->transform().LocalPosition() : w->transform().Position());
  return points;
}

std::vector<WaypointGizmo> WaypointGizmos(const std::vector<engine::Ref<Waypoint>>& waypoints) {
  std::vector<WaypointGizmo> gizmos;
  for (const engine::Ref<Waypoint>& ref : waypoints) {
    const Waypoint* w = ref.get();
    if (!w) continue;
    WaypointGizmo g;
    g.position = w->transform().Position();
    // Tested before the successor count, so an intersection without successors is green with no
    // lines, not red.
    if (w->is_intersection) {
      g.color = kIntersectionGizmoColor;
      g.arrows = true;
      for (int i = 0; i < w->NextCount(); ++i)
        if (const Waypoint* next = w->Next(i)) g.lines_to.push_back(next->transform().Position());
    } else if (w->NextCount() > 0) {
      g.color = kRoadGizmoColor;
      // The count includes unset entries, so a node whose first successor is unset is blue but
      // gets no line.
      if (const Waypoint* first = w->Next(0)) g.lines_to.push_back(first->transform().Position());
    } else {
      g.color = kDeadEndGizmoColor;
    }
    gizmos.push_back(std::move(g));
  }
  return gizmos;
}
