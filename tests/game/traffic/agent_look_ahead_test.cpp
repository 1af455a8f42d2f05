// The way of a traffic car as the crossing look reads it, looked at twice in one physics
// step: whatever changed in between (the car's speed, its place, the node it drives to, why
// it stands) shows in the second look, and a step later the way starts where the car has
// got to.
#include "game/traffic/agent_look_ahead.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;
using path_conflict::Hold;
using path_conflict::Way;

struct RelookCase {
  const char* name;
  // What happens to the car between the two looks; `other_road` is a node 8 m to its side,
  // `step` runs one physics step.
  std::function<void(AI_Car& car, Waypoint& other_road, const std::function<void()>& step)>
      change;
  std::function<void(const Way& before, const Way& after, const AI_Car& car,
                     const Waypoint& other_road)>
      check;
};

void PrintTo(const RelookCase& c, std::ostream* os) { *os << c.name; }

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

class WayOfAgentTest : public TrafficWorld, public ::testing::WithParamInterface<RelookCase> {
 public:
  static constexpr float kStepSeconds = kStep;
};

TEST_P(WayOfAgentTest, ShowsWhatChangedSinceTheLastLook) {
  const RelookCase& c = GetParam();
  std::vector<Waypoint*> road = Road(6);
  Waypoint& other_road = Node("side", {8, 0, -30});
  Link(other_road, {&Node("side_end", {8, 0, -200})});
  AI_Car& car = SpawnCar(1, {0, 0.2f, 0}, 0, road[0]);
  RunTo(1);

  const std::optional<Way> before = agent_look_ahead::WayOfAgent(car.game_object());
  ASSERT_TRUE(before.has_value());
  ASSERT_GE(before->count, 3u);
  c.change(car, other_road, [this] { world.Tick(kStep); });
  const std::optional<Way> after = agent_look_ahead::WayOfAgent(car.game_object());
  ASSERT_TRUE(after.has_value());
  c.check(*before, *after, car, other_road);
}

// The heading of the car's way: from its rear to its front.
Vec3 HeadingOf(const Way& w) { return Flat(w.points[1] - w.points[0]).Normalized(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, WayOfAgentTest,
    ::testing::Values(
        RelookCase{"AFasterCarLaysItsWayFurther",
                   [](AI_Car& car, Waypoint&, const std::function<void()>&) {
                     const Vec3 v = car.body->Velocity();
                     car.body->SetVelocity(Vec3{0, v.y, 0} + Vec3{0, 0, -20});
                   },
                   [](const Way& before, const Way& after, const AI_Car&, const Waypoint&) {
                     EXPECT_NEAR(after.speed, 20, 0.5f);
                     EXPECT_LT(before.speed, 15);
                     const float reach_before =
                         engine::Distance(before.points[1], before.points[before.count - 1]);
                     const float reach_after =
                         engine::Distance(after.points[1], after.points[after.count - 1]);
                     EXPECT_GT(reach_after, reach_before + 10);
                   }},
        RelookCase{"AMovedCarStartsItsWayWhereItStands",
                   [](AI_Car& car, Waypoint&, const std::function<void()>&) {
                     car.transform().SetPosition(car.transform().Position() + Vec3{3, 0, 0});
                   },
                   [](const Way& before, const Way& after, const AI_Car&, const Waypoint&) {
                     EXPECT_NEAR(after.points[0].x, before.points[0].x + 3, 1e-3f);
                     EXPECT_NEAR(after.points[0].z, before.points[0].z, 1e-3f);
                   }},
        RelookCase{"ANewTargetNodeTurnsTheWayTowardsIt",
                   [](AI_Car& car, Waypoint& other_road, const std::function<void()>&) {
                     car.curr_waypoint = &other_road;
                   },
                   [](const Way& before, const Way& after, const AI_Car&,
                      const Waypoint& other_road) {
                     const Vec3 to_node =
                         Flat(other_road.transform().Position() - after.points[1]).Normalized();
                     const Vec3 drawn = Flat(after.points[2] - after.points[1]).Normalized();
                     EXPECT_GT(engine::Dot(to_node, drawn), 0.999f);
                     // Before, the way ran on straight down the road.
                     EXPECT_GT(engine::Dot(HeadingOf(before),
                                           Flat(before.points[2] - before.points[1]).Normalized()),
                               0.999f);
                   }},
        RelookCase{"ACarThatStopsForSomethingOfItsOwnShowsIt",
                   [](AI_Car& car, Waypoint&, const std::function<void()>&) {
                     car.body->SetVelocity({});
                     car.obstacle = true;
                   },
                   [](const Way& before, const Way& after, const AI_Car&, const Waypoint&) {
                     EXPECT_EQ(before.held, Hold::None);
                     EXPECT_EQ(after.held, Hold::Own);
                     EXPECT_NEAR(after.speed, 0, 1e-3f);
                   }},
        RelookCase{"AStepLaterTheWayStartsWhereTheCarHasGot",
                   [](AI_Car&, Waypoint&, const std::function<void()>& step) { step(); },
                   [](const Way& before, const Way& after, const AI_Car& car, const Waypoint&) {
                     // It drove on down the road by about its speed times the step.
                     const float moved = engine::Distance(after.points[0], before.points[0]);
                     EXPECT_NEAR(moved, before.speed * WayOfAgentTest::kStepSeconds, 0.05f);
                     EXPECT_GT(moved, 0.01f);
                     EXPECT_NEAR(engine::Distance(after.points[0], car.transform().Position()),
                                 engine::Distance(before.points[0], car.transform().Position()) -
                                     moved,
                                 0.6f);
                   }}),
    [](const ::testing::TestParamInfo<RelookCase>& info) { return info.param.name; });

}  // namespace
