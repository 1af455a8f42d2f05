// The waypoint graph as data: faults of the map reported by name, the spawn placing that
// turns a node to its first successor, and the authoring view of a node list.
#include "game/traffic/waypoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/traffic/waypoint_gizmos.h"
#include "platform/log.h"
#include "route_test_graph.h"

namespace {

using engine::LogLevel;
using engine::Vec3;

bool Near(const Vec3& a, const Vec3& b) { return engine::Distance(a, b) < 1e-4f; }

TEST_F(RouteGraphTest, MapFaultsAreReportedByNodeName) {
  engine::ScopedLogCapture capture;
  Waypoint& stray = Node("stray_node", {0, 0, 0});
  stray.waypoints_next.reset();
  Waypoint& broken = Node("broken_node", {0, 0, 0});
  broken.waypoints_next = std::vector<engine::Ref<Waypoint>>{&stray, nullptr};
  Node("dead_end", {0, 0, 0});  // an empty array is a designed end of the road
  Link(Node("fine", {0, 0, 0}), {&stray});
  world.Tick(0.02f);
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Waypoint 'stray_node' has no successor array"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Waypoint 'broken_node': successor 1 is not set"), 1);
}

TEST_F(RouteGraphTest, SuccessorLookupIsSafeOutsideTheArray) {
  Waypoint& a = Node("a", {0, 0, 0});
  Waypoint& b = Node("b", {0, 0, 0});
  Link(a, {&b});
  EXPECT_EQ(a.Next(0), &b);
  EXPECT_EQ(a.Next(1), nullptr);
  EXPECT_EQ(a.Next(-1), nullptr);
  b.waypoints_next.reset();
  EXPECT_EQ(b.NextCount(), 0);
  EXPECT_EQ(b.Next(0), nullptr);
  // A successor destroyed with its object reads as absent.
  world.DestroyImmediate(b.game_object());
  EXPECT_EQ(a.Next(0), nullptr);
  EXPECT_EQ(a.NextCount(), 1);
}

TEST_F(RouteGraphTest, SpawningTurnsTheNodeToItsFirstSuccessorAndStandsAboveIt) {
  Waypoint& node = Node("spawn", {5, 1, 5});
  Waypoint& first = Node("first", {15, 1, 5});  // +X: a right turn from -Z
  Link(node, {&first, &Node("second", {5, 1, -20})});
  const SpawnPose pose = PrepareSpawnOn(node);
  EXPECT_TRUE(Near(pose.position, {5, 1.2f, 5}));
  EXPECT_TRUE(Near(node.transform().Forward(), {1, 0, 0}));  // the node itself was turned
  EXPECT_TRUE(Near(pose.rotation * Vec3::Forward(), {1, 0, 0}));
}

TEST_F(RouteGraphTest, ANodeWithNowhereToLookKeepsItsRotation) {
  const engine::Quat turned = engine::Quat::Euler(0, 30, 0);
  Waypoint& end = Node("end", {0, 0, 0});
  end.transform().SetRotation(turned);
  PrepareSpawnOn(end);
  EXPECT_LT(engine::Angle(end.transform().Rotation(), turned), 1e-3f);
  Waypoint& on_top = Node("on_top", {0, 0, 0});
  on_top.transform().SetRotation(turned);
  Link(on_top, {&Node("same_place", {0, 0, 0})});
  const SpawnPose pose = PrepareSpawnOn(on_top);
  EXPECT_LT(engine::Angle(pose.rotation, turned), 1e-3f);
}

TEST_F(RouteGraphTest, TheAuthoringViewColoursNodesByKind) {
  engine::GameObject& group = world.CreateObject("network");
  group.transform().SetPosition({100, 0, 0});
  Waypoint& road = Node("road", {0, 0, 0});
  Waypoint& cross = Node("cross", {0, 0, -10});
  Waypoint& left = Node("left", {-10, 0, -20});
  Waypoint& right = Node("right", {10, 0, -20});
  cross.is_intersection = true;
  Link(road, {&cross, &left});
  Link(cross, {&left, &right});
  right.waypoints_next.reset();  // no array: drawn as an end too
  road.transform().SetParent(&group.transform(), false);

  const std::vector<engine::Ref<Waypoint>> list{&road, &cross, nullptr, &left, &right};
  const std::vector<WaypointGizmo> view = WaypointGizmos(list);
  ASSERT_EQ(view.size(), 4u);
  EXPECT_EQ(view[0].color, kRoadGizmoColor);
  ASSERT_EQ(view[0].lines_to.size(), 1u);  // to the first successor only
  EXPECT_TRUE(Near(view[0].lines_to[0], {0, 0, -10}));
  EXPECT_FALSE(view[0].arrows);
  EXPECT_EQ(view[1].color, kIntersectionGizmoColor);
  EXPECT_EQ(view[1].lines_to.size(), 2u);
  EXPECT_TRUE(view[1].arrows);
  EXPECT_EQ(view[2].color, kDeadEndGizmoColor);
  EXPECT_EQ(view[3].color, kDeadEndGizmoColor);
  for (const WaypointGizmo& g : view) EXPECT_FLOAT_EQ(g.radius, 0.3f);

  const std::vector<Vec3> world_points = GetPathPoints(list, false);
  const std::vector<Vec3> local_points = GetPathPoints(list, true);
  ASSERT_EQ(world_points.size(), 4u);
  ASSERT_EQ(local_points.size(), 4u);
  EXPECT_TRUE(Near(world_points[0], {100, 0, 0}));  // the parented node, in the world
  EXPECT_TRUE(Near(local_points[0], {0, 0, 0}));    // and relative to its parent
  EXPECT_TRUE(Near(world_points[1], local_points[1]));
}

}  // namespace
