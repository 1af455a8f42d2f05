// Pausing and resuming a lesson drive: what the pause hides and shows, the game time it
// freezes, the race countdown it leaves alone, and the way back to the menu that still
// completes while paused.
#include <gtest/gtest.h>

#include "hud_parts.h"
#include "lesson_drive_fixture.h"

namespace {

using hud_parts::Panel;
using hud_parts::Shown;
using lesson_drive::kFrame;

class PauseDrive : public lesson_drive::LessonDrive {
 protected:
  void SetUp() override {
    LessonDrive::SetUp();
    Level::SetDrivingMode(2);  // the touch wheel, which the pause hides
    world.RegisterScene("LoadGameplay", [this](engine::World&, engine::Scene&) { ++menu_loads; });
  }
  void TearDown() override {
    MainGameplay::paused = false;
    LessonDrive::TearDown();
  }
  // A running drive with its panels: the main ones shown, the hints closed.
  void StartWithHud() {
    ASSERT_NO_FATAL_FAILURE(Start());
    main->Panel_Dashboard = &world.CreateObject("Panel_Dashboard");
    main->Panel_Left = &world.CreateObject("Panel_Left");
    main->Panel_Right = &world.CreateObject("Panel_Right");
    main->steering_wheel = &world.CreateObject("steering_wheel");
    main->Panel_Pause = Panel(world, "Panel_Pause");
    main->Panel_ControllerMapping = Panel(world, "Panel_ControllerMapping");
    main->Panel_Fuel_0 = Panel(world, "Panel_Fuel_0");
    main->Panel_Exam = Panel(world, "Panel_Exam");
    popup_box = &world.CreateObject("popup_container");
    popup->container = popup_box;
    main->Panel_ControllerMapping->Show(false);
    main->Panel_Fuel_0->Show(false);
    main->Panel_Exam->Show(false);
    main->HideMainPanels(true);
    world.RunFrames(1, kFrame);
    ASSERT_TRUE(main->steering_wheel->ActiveSelf());
  }
  bool MainPanelsShown() const {
    return main->Panel_Dashboard->ActiveSelf() && main->Panel_Left->ActiveSelf() &&
           main->Panel_Right->ActiveSelf();
  }

  engine::GameObject* popup_box = nullptr;
  int menu_loads = 0;
};

TEST_F(PauseDrive, PausingClearsTheScreenForThePausePanelAndResumingBringsTheDriveBack) {
  ASSERT_NO_FATAL_FAILURE(StartWithHud());
  main->anypanel_open = true;
  main->Pause(true);
  EXPECT_TRUE(MainGameplay::paused);
  EXPECT_EQ(world.clock().TimeScale(), 0);
  EXPECT_TRUE(main->audio_paused);
  EXPECT_FALSE(Shown(main->Panel_ControllerMapping));
  EXPECT_FALSE(popup_box->ActiveSelf());
  EXPECT_FALSE(MainPanelsShown());
  // The information panels are closed.
  EXPECT_FALSE(Shown(main->Panel_Fuel_0));
  EXPECT_FALSE(Shown(main->Panel_Exam));
  EXPECT_FALSE(MainGameplay::anypanel_open);
  EXPECT_FALSE(main->steering_wheel->ActiveSelf());
  // Shown in its place at once: a slide would not move with the time stopped.
  ASSERT_TRUE(Shown(main->Panel_Pause));
  world.RunFrames(30, kFrame);
  EXPECT_EQ(main->Panel_Pause->main_obj->transform().LocalPosition().x, 0);

  main->Pause(false);
  EXPECT_FALSE(MainGameplay::paused);
  EXPECT_EQ(world.clock().TimeScale(), 1);
  EXPECT_FALSE(main->audio_paused);
  EXPECT_FALSE(Shown(main->Panel_Pause));
  EXPECT_TRUE(MainPanelsShown());
  EXPECT_TRUE(main->steering_wheel->ActiveSelf());  // the layout of steering mode 2
}

TEST_F(PauseDrive, PausedGameTimeStandsStillForTheLessonClock) {
  ASSERT_NO_FATAL_FAILURE(StartWithHud());
  main->Pause(true);
  const double time = world.clock().Time();
  const int seconds = main->total_played_seconds;
  world.RunFrames(250, kFrame);  // five seconds of real time
  EXPECT_EQ(world.clock().Time(), time);
  EXPECT_EQ(main->total_played_seconds, seconds);
  main->Pause(false);
  Run(2.5f);
  EXPECT_GE(main->total_played_seconds, seconds + 2);
}

TEST_F(PauseDrive, TheLeaveRoutineCompletesWhilePaused) {
  ASSERT_NO_FATAL_FAILURE(StartWithHud());
  engine::Widget* overlay = hud_parts::Overlay(world);
  main->black_transition = overlay;
  main->Pause(true);
  main->MainMenu();
  world.RunFrames(25, kFrame);  // half of the second it takes
  EXPECT_TRUE(overlay->game_object().ActiveSelf());
  EXPECT_GT(overlay->alpha, 0.5f);
  EXPECT_EQ(menu_loads, 0);
  world.RunFrames(35, kFrame);
  EXPECT_EQ(menu_loads, 1);
  EXPECT_EQ(Level::loadGame, 0);
}

TEST_F(PauseDrive, DuringARaceCountdownOnlyThePausedFlagChanges) {
  ASSERT_NO_FATAL_FAILURE(StartWithHud());
  main->StartMPRace();
  main->Pause(true);
  EXPECT_TRUE(MainGameplay::paused);
  EXPECT_EQ(world.clock().TimeScale(), 1);
  EXPECT_FALSE(Shown(main->Panel_Pause));
  EXPECT_TRUE(MainPanelsShown());
  EXPECT_TRUE(Shown(main->Panel_Fuel_0));
  main->Pause(false);
  EXPECT_FALSE(MainGameplay::paused);
  EXPECT_TRUE(MainPanelsShown());
}

}  // namespace
