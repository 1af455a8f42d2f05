// The lane gate of AI cars: held from a "start_lane_check" zone, waiting while its lane is
// occupied, dropped when the lane frees up, on entering a "lane_check" zone while checking
// and on leaving one.
#include "game/traffic/lane_gate.h"

#include <gtest/gtest.h>

#include "game/traffic/check_lane.h"
#include "game/traffic/lane.h"
#include "game/traffic/road_tags.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

using Rule = LaneGate::Rule;

// The gate is a plain object that gets its zones directly, with no car or physics. Entering the
// start zone takes the lane from the zone's CheckLane, LaneRule is then asked again and again, and
// the end zone drops the lane.
class LaneGateTest : public ::testing::Test {
 protected:
  engine::World world;
  LaneGate car;
  Lane* main_road = nullptr;
  engine::GameObject* start = nullptr;
  engine::GameObject* end = nullptr;

  void SetUp() override {
    main_road = world.CreateObject("main_road").AddComponent<Lane>();
    start = &world.CreateObject("gate_in");
    start->SetTag(road_tags::kStartLaneCheck);
    start->AddComponent<CheckLane>()->lane = main_road;
    end = &world.CreateObject("gate_out");
    end->SetTag(road_tags::kLaneCheck);
  }
};

TEST_F(LaneGateTest, AnOccupiedLaneHoldsTheCarUntilItLeavesTheEndZone) {
  main_road->occupied = true;
  EXPECT_TRUE(car.LaneZoneEntered(*start));
  EXPECT_EQ(car.lane.get(), main_road);
  EXPECT_TRUE(car.checking_lane);
  // Asking repeatedly must not use up the hold: an occupied lane answers Wait each time.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(car.LaneRule(), Rule::Wait);
  EXPECT_TRUE(car.LaneZoneLeft(*end));
  EXPECT_EQ(car.LaneRule(), Rule::None);
  EXPECT_TRUE(car.checking_lane);  // only the lane is dropped on leaving
}

TEST_F(LaneGateTest, EnteringTheEndZoneWhileCheckingDropsTheGate) {
  main_road->occupied = true;
  car.LaneZoneEntered(*start);
  // Returns true because the zone is a lane zone, whatever it does to the gate. Unlike leaving,
  // entering clears the checking flag as well as the lane.
  EXPECT_TRUE(car.LaneZoneEntered(*end));
  EXPECT_FALSE(car.lane);
  EXPECT_FALSE(car.checking_lane);
  EXPECT_EQ(car.LaneRule(), Rule::None);
}

TEST_F(LaneGateTest, AFreeLaneLetsTheCarGoAtOnceAndDropsTheGate) {
  car.LaneZoneEntered(*start);
  // The question changes the gate: the call that answers Go also drops the lane, so the next one
  // answers None. A caller has to act on Go when it gets it.
  EXPECT_EQ(car.LaneRule(), Rule::Go);
  EXPECT_FALSE(car.lane);
  EXPECT_EQ(car.LaneRule(), Rule::None);
  main_road->occupied = true;  // too late: the gate is no longer held
  EXPECT_EQ(car.LaneRule(), Rule::None);
}

TEST_F(LaneGateTest, TheLaneFreeingUpWhileWaitingReleasesTheCar) {
  main_road->occupied = true;
  car.LaneZoneEntered(*start);
  EXPECT_EQ(car.LaneRule(), Rule::Wait);
  main_road->occupied = false;
  EXPECT_EQ(car.LaneRule(), Rule::Go);
}

TEST_F(LaneGateTest, OtherZonesAreNotLaneZones) {
  engine::GameObject& other = world.CreateObject("slow");
  other.SetTag(road_tags::kLowSpeed);
  main_road->occupied = true;
  car.LaneZoneEntered(*start);
  EXPECT_FALSE(car.LaneZoneEntered(other));
  EXPECT_FALSE(car.LaneZoneLeft(other));
  // The car leaves the start zone while it is still held, so this must not release the gate.
  EXPECT_FALSE(car.LaneZoneLeft(*start));
  EXPECT_EQ(car.LaneRule(), Rule::Wait);
}

TEST_F(LaneGateTest, AStartZoneWithoutItsLaneIsReportedAndHoldsNothing) {
  engine::ScopedLogCapture capture;
  engine::GameObject& bare = world.CreateObject("bare_gate");
  bare.SetTag(road_tags::kStartLaneCheck);
  // Still counts as a lane zone, because the tag decides that. This zone has no CheckLane at all,
  // while the one below has a CheckLane without a lane; both are reported and leave the car free.
  EXPECT_TRUE(car.LaneZoneEntered(bare));
  EXPECT_EQ(car.LaneRule(), Rule::None);
  start->GetComponent<CheckLane>()->lane = nullptr;
  car.LaneZoneEntered(*start);
  EXPECT_EQ(car.LaneRule(), Rule::None);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Zone 'bare_gate' is tagged"), 1);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Zone 'gate_in' is tagged"), 1);
}

}  // namespace
