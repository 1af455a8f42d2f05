// The flashing beacon's rhythm and the street lamp that follows the night, checked every
// 10 s, with a missing gameplay driver.
#include <gtest/gtest.h>

#include <vector>

#include "game/traffic/blink_light.h"
#include "game/traffic/street_light.h"
#include "platform/log.h"
#include "platform/world.h"
#include "traffic_test_host.h"

namespace {

// Lets the world's clock run tick by tick and judges each lamp by whether its halo objects are
// active. The beacon test times the dark and lit runs itself, while the street lamp tests switch
// the host's night flag between checks. Build is separate from SetUp so that a test can install
// the gameplay driver before the lamp exists, or leave it out.
constexpr float kFrame = 1.0f / 64;  // exact in binary

LampList Lamps(engine::World& world, engine::GameObject& owner, int count) {
  LampList lamps;
  for (int i = 0; i < count; ++i)
    lamps.push_back(&world.CreateObject("halo" + std::to_string(i), &owner.transform()));
  return lamps;
}

// One halo out of step makes this false for both values of `shown`, which is how the beacon test
// notices halos that disagree. An empty list passes for both.
bool AllShown(const LampList& lamps, bool shown) {
  for (const auto& l : lamps)
    if (l->ActiveSelf() != shown) return false;
  return true;
}

TEST(BlinkLight, DarkForSixtyFiveHundredthsThenLitForHalfASecond) {
  engine::World world;
  engine::GameObject& beacon = world.CreateObject("beacon");
  auto* blink = beacon.AddComponent<BlinkLight>();
  blink->halos = Lamps(world, beacon, 2);

  // Lengths of the dark and lit runs over several periods, in seconds.
  std::vector<double> dark, lit;
  // Starting as dark makes the first recorded run a dark one counted from time zero.
  bool was_lit = false;
  double run_start = 0;
  // Six seconds hold five periods of 1.15 s (5.75 s), so asking for four runs of each kind leaves
  // room for rounding to whole frames. The run still open at the end is not recorded.
  for (int frame = 0; frame < 64 * 6; ++frame) {
    world.Tick(kFrame);
    const bool now_lit = AllShown(blink->halos, true);
    ASSERT_TRUE(now_lit || AllShown(blink->halos, false)) << "halos disagree";
    if (now_lit != was_lit) {
      (was_lit ? lit : dark).push_back(world.clock().Time() - run_start);
      run_start = world.clock().Time();
      was_lit = now_lit;
    }
  }
  ASSERT_GE(lit.size(), 4u);
  ASSERT_GE(dark.size(), 4u);
  for (double d : dark) EXPECT_NEAR(d, 0.65, kFrame) << "dark";
  for (double l : lit) EXPECT_NEAR(l, 0.5, kFrame) << "lit";
}

class StreetLightTest : public ::testing::Test {
 protected:
  engine::World world;
  StreetLight* lamp = nullptr;

  void SetUp() override { world.clock().SetFixedDeltaTime(0.02f); }
  void Build() {
    engine::GameObject& post = world.CreateObject("lamp_post");
    lamp = post.AddComponent<StreetLight>();
    lamp->halos = Lamps(world, post, 2);
  }
  void RunTo(double seconds) {
    while (world.clock().Time() < seconds) world.Tick(0.02f);
  }
};

TEST_F(StreetLightTest, FollowsTheNightCheckedEveryTenSeconds) {
  TestTrafficHost& host = TestTrafficHost::Install(world);
  host.night = true;
  Build();
  world.Tick(0.02f);
  EXPECT_TRUE(AllShown(lamp->halos, true));  // checked at start
  RunTo(1);
  host.night = false;
  RunTo(9.9);
  EXPECT_TRUE(AllShown(lamp->halos, true));  // not asked again yet
  RunTo(10.2);
  EXPECT_TRUE(AllShown(lamp->halos, false));
  host.night = true;
  RunTo(20.0);
  EXPECT_TRUE(AllShown(lamp->halos, false));
  RunTo(20.2);
  EXPECT_TRUE(AllShown(lamp->halos, true));
}

TEST_F(StreetLightTest, WithoutAGameplayDriverItSaysSoAndStaysAsItIs) {
  engine::ScopedLogCapture capture;
  Build();
  RunTo(25);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "StreetLight 'lamp_post' found no gameplay"), 1);
  EXPECT_TRUE(AllShown(lamp->halos, true));
}

TEST_F(StreetLightTest, ADriverGoneLaterLeavesTheLampAsItWas) {
  TestTrafficHost& host = TestTrafficHost::Install(world);
  host.night = true;
  Build();
  RunTo(1);
  // The first check at start has already lit the lamp, so the later checks must cope with a driver
  // that has vanished.
  world.Destroy(host.game_object());
  RunTo(25);
  EXPECT_TRUE(AllShown(lamp->halos, true));
}

}  // namespace
