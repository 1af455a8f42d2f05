// The zones that open the driver's information panels on a running lesson drive: the
// bus-stop hint and the fuel point, entered and left.
#include <gtest/gtest.h>

#include "hud_parts.h"
#include "lesson_drive_fixture.h"

namespace {

using hud_parts::Panel;
using hud_parts::Shown;

class ServiceZones : public lesson_drive::LessonDrive {
 protected:
  void TearDown() override {
    MainGameplay::anypanel_open = false;
    LessonDrive::TearDown();
  }
};

TEST_F(ServiceZones, TheBusStopZoneOpensItsHintAndFreezesTheGame) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->Panel_Tutorial_2 = Panel(world, "Panel_Tutorial_2");
  main->Panel_Dashboard = &world.CreateObject("Panel_Dashboard");
  Zone("tutorial", {20, 1, 0});
  MoveCarTo(20, 0);
  EXPECT_TRUE(Shown(main->Panel_Tutorial_2));
  EXPECT_EQ(Level::GetTutorial(), 2);
  EXPECT_FALSE(main->Panel_Dashboard->ActiveSelf());
  world.RunFrames(60, lesson_drive::kFrame);  // more than a second of real time
  EXPECT_EQ(world.clock().TimeScale(), 0);
  main->HidePoints();
  EXPECT_EQ(world.clock().TimeScale(), 1);
  EXPECT_TRUE(main->Panel_Dashboard->ActiveSelf());
}

TEST_F(ServiceZones, AFuelPointAsksToStopTheEngineAndLeavingItClosesTheOffer) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->Panel_Fuel_0 = Panel(world, "Panel_Fuel_0");
  main->Panel_Fuel_1 = Panel(world, "Panel_Fuel_1");
  ASSERT_TRUE(main->engine_on);
  Zone("point_gas", {20, 1, 0});
  MoveCarTo(20, 0);
  EXPECT_TRUE(Shown(main->Panel_Fuel_0));
  EXPECT_EQ(main->current_point_id, 1);
  // Stopping the engine there turns the prompt into the refuel offer.
  main->StartStopEngine(false);
  world.RunFrames(20, lesson_drive::kFrame);
  EXPECT_FALSE(Shown(main->Panel_Fuel_0));
  EXPECT_TRUE(Shown(main->Panel_Fuel_1));
  EXPECT_TRUE(MainGameplay::anypanel_open);
  MoveCarTo(20, 20);
  world.RunFrames(20, lesson_drive::kFrame);
  EXPECT_FALSE(Shown(main->Panel_Fuel_1));
  EXPECT_FALSE(MainGameplay::anypanel_open);
}

}  // namespace
