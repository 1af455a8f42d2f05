// The wiper sweep in the physics step: 0..90 degrees and back, twice as fast on the fast
// setting, and parking once switched off.
#include "game/vehicle/wipers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/world.h"

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

class WipersTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::Transform* left = nullptr;
  engine::Transform* right = nullptr;
  Wipers* sweep = nullptr;

  void SetUp() override {
    world.clock().SetFixedDeltaTime(kStep);
    engine::GameObject& car = world.CreateObject("car");
    left = &world.CreateObject("wiper_l", &car.transform()).transform();
    right = &world.CreateObject("wiper_r", &car.transform()).transform();
    left->SetLocalEulerAngles({10, 20, 0});
    sweep = car.AddComponent<Wipers>();
    sweep->wipers = {left, right};
  }
  // Runs until the physics clock reads `seconds`.
  void RunTo(double seconds) {
    while (world.clock().FixedTime() < seconds - kStep / 2) world.Tick(kStep);
  }
  float Angle(const engine::Transform* arm) const { return arm->LocalEulerAngles().z; }
};

struct SweepCase {
  int wipering;
  double time;
  float angle;
};

class WiperSweep : public WipersTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(WiperSweep, EveryArmTakesThePingPongAngle) {
  const SweepCase& c = GetParam();
  sweep->wipering = c.wipering;
  RunTo(c.time);
  EXPECT_NEAR(Angle(left), c.angle, 0.01f);
  EXPECT_NEAR(Angle(right), c.angle, 0.01f);
  EXPECT_FALSE(sweep->returned_wipers);
  EXPECT_FLOAT_EQ(sweep->speed, c.wipering == 1 ? 75.0f : 150.0f);
}

INSTANTIATE_TEST_SUITE_P(Wipers, WiperSweep,
                         ::testing::Values(SweepCase{1, 0.4, 30},    // up at 75 deg/s
                                           SweepCase{1, 1.2, 90},    // the top
                                           SweepCase{1, 1.6, 60},    // on the way down
                                           SweepCase{1, 2.8, 30},    // up again
                                           SweepCase{2, 0.4, 60},    // fast: 150 deg/s
                                           SweepCase{2, 0.8, 60}));  // fast, coming down

TEST_F(WipersTest, TheArmKeepsItsOtherAngles) {
  sweep->wipering = 1;
  RunTo(0.4);
  const engine::Vec3 e = left->LocalEulerAngles();
  EXPECT_NEAR(e.x, 10, 0.01f);
  EXPECT_NEAR(e.y, 20, 0.01f);
}

TEST_F(WipersTest, ParkedArmsStayWhereTheyAre) {
  right->SetLocalEulerAngles({0, 0, 40});
  RunTo(1.0);
  EXPECT_NEAR(Angle(right), 40, 0.01f);
  EXPECT_TRUE(sweep->returned_wipers);
}

TEST_F(WipersTest, SwitchedOffTheArmsFinishTheirSweepDownAndPark) {
  sweep->wipering = 1;
  RunTo(0.4);  // 30 degrees, going up
  sweep->wipering = 0;
  RunTo(2.2);  // over the top and down to 15 degrees
  EXPECT_FALSE(sweep->returned_wipers);
  EXPECT_NEAR(Angle(left), 15, 0.01f);

  RunTo(2.5);
  EXPECT_TRUE(sweep->returned_wipers);
  const float parked = Angle(left);
  EXPECT_LE(parked, 5);
  EXPECT_GT(parked, 2) << "parked as soon as it reached 5 degrees, not at the bottom";
  RunTo(4.0);
  EXPECT_FLOAT_EQ(Angle(left), parked);
  EXPECT_FLOAT_EQ(Angle(right), parked);

  sweep->wipering = 2;  // switched on again
  RunTo(4.1);
  EXPECT_FALSE(sweep->returned_wipers);
}

TEST_F(WipersTest, AModelWithoutArmsDoesNothing) {
  sweep->wipers.clear();
  sweep->wipering = 1;
  RunTo(0.2);
  sweep->wipering = 0;
  RunTo(0.4);
  EXPECT_FALSE(sweep->returned_wipers);
}

}  // namespace
