/*
 * Checks when a point's marker is visible: Hide switches it off, Unhide brings it back about three
 * seconds later, and a further Hide or the police flag stops that return.
 */
#include "game/gameplay/service_point.h"

#include <gtest/gtest.h>

#include "platform/world.h"

namespace {

class ServicePoint : public ::testing::Test {
 protected:
  engine::World world;
  // Declared after world, because this initialiser and the next create their objects in it.
  engine::GameObject& marker = world.CreateObject("marker");
  Point* point = world.CreateObject("point").AddComponent<Point>();

  void SetUp() override { point->to_hide = &marker; }
  // Adding 0.5 rounds to the nearest frame: 2.9 s gives 145.
  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }
};

TEST_F(ServicePoint, TheMarkerComesBackThreeSecondsAfterTheVehicleLeft) {
  point->Hide();
  EXPECT_FALSE(marker.ActiveSelf());
  point->Unhide();
  Run(2.9f);
  EXPECT_FALSE(marker.ActiveSelf());
  Run(0.2f);
  EXPECT_TRUE(marker.ActiveSelf());
}

TEST_F(ServicePoint, HidingAgainCancelsTheReturn) {
  point->Hide();
  point->Unhide();
  Run(2);
  point->Hide();  // the vehicle came back before the marker did
  Run(2);
  EXPECT_FALSE(marker.ActiveSelf());
}

TEST_F(ServicePoint, APoliceStopsMarkerNeverComesBack) {
  point->police = true;
  point->Hide();
  point->Unhide();
  Run(5);
  EXPECT_FALSE(marker.ActiveSelf());
}

TEST_F(ServicePoint, APointWithoutMarkerIsHarmless) {
  point->to_hide = nullptr;
  point->Hide();
  point->Unhide();
  Run(4);
  EXPECT_FALSE(point->unhide);
}

}  // namespace
