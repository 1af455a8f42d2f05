// The path mover of a crossing's walker: steady speed along the points, round corners,
// there and back with a stand at each end, pausing, and paths it cannot walk.
#include "game/traffic/path_mover.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 32;

class PathMoverTest : public ::testing::Test {
 protected:
  engine::World world;
  PathMover* mover = nullptr;

  void SetUp() override {
    mover = world.CreateObject("walker").AddComponent<PathMover>();
    mover->points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
    mover->speed = 2;
  }
  void Run(double seconds) {
    const double until = world.clock().Time() + seconds;
    while (world.clock().Time() < until - 1e-9) world.Tick(kFrame);
  }
  Vec3 At() const { return mover->transform().Position(); }
  static bool Near(const Vec3& a, const Vec3& b) { return engine::Distance(a, b) < 1e-3f; }
};

TEST_F(PathMoverTest, WalksAtItsSpeedAndRoundsTheCorners) {
  world.Tick(kFrame);  // starts on the first point and takes its first step
  Run(1 - kFrame);
  EXPECT_TRUE(Near(At(), {2, 0, 0})) << At().x << " " << At().z;
  EXPECT_TRUE(Near(mover->transform().Forward(), {1, 0, 0}));
  Run(2.5);  // 5 m further: round the corner and 3 m along the second leg
  EXPECT_TRUE(Near(At(), {4, 0, 3}));
  EXPECT_TRUE(Near(mover->transform().Forward(), {0, 0, 1}));
  EXPECT_TRUE(mover->Outbound());
}

TEST_F(PathMoverTest, TurnsBackAtTheEndAfterItsStand) {
  mover->pause_at_ends = 1;
  world.Tick(kFrame);
  Run(4 - kFrame);  // 8 m: at the far end
  EXPECT_TRUE(Near(At(), {4, 0, 4}));
  Run(0.75);
  EXPECT_TRUE(Near(At(), {4, 0, 4}));  // standing
  Run(0.75);                           // 0.25 s stand left, then 0.5 s walking back
  EXPECT_TRUE(Near(At(), {4, 0, 3}));
  EXPECT_FALSE(mover->Outbound());
  EXPECT_TRUE(Near(mover->transform().Forward(), {0, 0, -1}));
  Run(5.5);  // 3.5 s back to the start, its stand, and 1 s out again
  EXPECT_TRUE(mover->Outbound());
  EXPECT_TRUE(Near(At(), {2, 0, 0}));
}

TEST_F(PathMoverTest, WithoutPingPongItStopsAtTheEnd) {
  mover->ping_pong = false;
  world.Tick(kFrame);
  Run(10);
  EXPECT_TRUE(Near(At(), {4, 0, 4}));
  EXPECT_TRUE(mover->Finished());
}

TEST_F(PathMoverTest, APausedMoverKeepsItsObjectWhereItIs) {
  world.Tick(kFrame);
  Run(1 - kFrame);
  mover->Pause();
  Run(3);
  EXPECT_TRUE(Near(At(), {2, 0, 0}));
  mover->Resume();
  Run(0.5);
  EXPECT_TRUE(Near(At(), {3, 0, 0}));
}

struct BadPathCase {
  const char* name;
  std::vector<Vec3> points;
  float speed;
  const char* message;
};

class BadPath : public PathMoverTest, public ::testing::WithParamInterface<BadPathCase> {};

TEST_P(BadPath, IsReportedAndTheObjectStandsStill) {
  const BadPathCase& c = GetParam();
  mover->points = c.points;
  mover->speed = c.speed;
  mover->transform().SetPosition({7, 0, 7});
  engine::ScopedLogCapture capture;
  Run(3);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, c.message), 1);
  EXPECT_TRUE(Near(At(), {7, 0, 7}));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BadPath,
    ::testing::Values(
        BadPathCase{"NoPoints", {}, 1, "PathMover on 'walker' needs at least two points"},
        BadPathCase{"OnePoint", {{1, 0, 1}}, 1, "PathMover on 'walker' needs at least two points"},
        BadPathCase{"NoSpeed", {{0, 0, 0}, {1, 0, 0}}, 0, "PathMover on 'walker': speed"},
        BadPathCase{"Backwards", {{0, 0, 0}, {1, 0, 0}}, -2, "PathMover on 'walker': speed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
