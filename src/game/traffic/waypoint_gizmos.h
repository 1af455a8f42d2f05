// The authoring view of a spawner's node list, a development aid never shown in play: a
// small sphere per listed node, coloured by kind, with lines to its successors. It is
// returned as plain shapes so that whatever draws debug geometry can draw it.
#pragma once

#include <vector>

#include "game/traffic/waypoint.h"
#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"

struct WaypointGizmo {
  engine::Vec3 position;
  float radius = 0.3f;
  engine::Color color;
  std::vector<engine::Vec3> lines_to;  // a line from `position` to each of these
  bool arrows = false;                 // the lines end in arrows
};

inline constexpr engine::Color kIntersectionGizmoColor{0, 1, 0};  // green
inline constexpr engine::Color kRoadGizmoColor{0, 0, 1};          // blue
inline constexpr engine::Color kDeadEndGizmoColor{1, 0, 0};       // red

// Positions of the listed nodes, in the world or in each node's local frame (relative to
// its parent). Unset entries are left out.
std::vector<engine::Vec3> GetPathPoints(const std::vector<engine::Ref<Waypoint>>& waypoints,
                                        bool local);

// The view of the list: an intersection node green with an arrow to each successor, a node
// with a successor blue with a line to its first one, a dead end red.
std::vector<WaypointGizmo> WaypointGizmos(const std::vector<engine::Ref<Waypoint>>& waypoints);
