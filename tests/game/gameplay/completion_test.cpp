// How a drive ends and what its result writes: on a running drive of the small test map.
#include <gtest/gtest.h>

#include "game/profile/levels_info.h"
#include "lesson_drive_fixture.h"

namespace {

using lesson_drive::LessonDrive;

// Checks how a drive is closed and what it leaves in the store and the Level globals. StartOn
// picks the route, starts the drive and attaches the result labels, the coin notice and the next
// button to `main`. Tests then end the drive through EnteredFinish or a broken rule and some
// frames, or call JobComplete directly to skip the wait, and compare points, states, medals and
// money. Cases in a loop share one store, so they first set the stored values they depend on.
class Completion : public LessonDrive {
 protected:
  engine::Label* time_label = nullptr;
  engine::Label* xp_label = nullptr;
  engine::GameObject* coins_notice = nullptr;
  engine::GameObject* next_button = nullptr;
  std::vector<std::string> loads;

  void StartOn(int route) {
    Level::route = route;
    // Builds nothing and only records the load, so NextRoute can be tested without a second drive
    // starting.
    world.RegisterScene("LoadGameplay", [this](engine::World&, engine::Scene&) { loads.push_back("LoadGameplay"); });
    Start();
    time_label = world.CreateObject("jobdone_time").AddComponent<engine::Label>();
    xp_label = world.CreateObject("jobdone_xp").AddComponent<engine::Label>();
    coins_notice = &world.CreateObject("container_5coins");
    next_button = &world.CreateObject("btn_next_route");
    main->jobdone_time = time_label;
    main->jobdone_xp = xp_label;
    main->container_5coins = coins_notice;
    main->btn_next_route = next_button;
  }
  // Ends this drive so that the next StartOn begins a fresh one.
  void EndDrive() {
    world.RegisterScene("MainMenuStandIn", [](engine::World&, engine::Scene&) {});
    world.LoadScene("MainMenuStandIn");
    main = nullptr;
  }
};

TEST_F(Completion, TheFinishWinsAfterOneAndAHalfSecondsAndWritesTheResult) {
  Level::SetTotalXP(100);
  Level::SetLevelInfo(3, 2, 1);
  StartOn(2);
  // The win adds 1500 to the drive's points: 700 becomes 2200, and the stored total goes from 100
  // to 2300.
  main->xp_points = 700;
  main->EnteredFinish();
  Run(1.4f);
  EXPECT_FALSE(main->jobcomplete);
  Run(0.2f);
  ASSERT_TRUE(main->jobcomplete);
  EXPECT_TRUE(main->drive_won);
  EXPECT_EQ(main->drive_medal, LevelsInfo::MedalFor(2200, 3, 2));
  EXPECT_EQ(main->xp_points, 2200);
  EXPECT_EQ(Level::GetTotalXP(), 2300);
  EXPECT_EQ(Level::GetTotalJobsDone(), 1);
  EXPECT_EQ(Level::GetTotalTime(), main->total_played_seconds);
  EXPECT_EQ(Level::GetLevelInfo(3, 2), 2);
  EXPECT_EQ(Level::GetLevelInfo(3, 3), 1);  // the next lesson opens
  EXPECT_EQ(Level::GetLevelStars(3, 2), LevelsInfo::MedalFor(2200, 3, 2));
  EXPECT_EQ(Level::GetLevel(), 1);
  EXPECT_EQ(xp_label->text, "2200");
  EXPECT_TRUE(MainGameplay::anypanel_open);
  EXPECT_TRUE(main->vehicle->rigidbody->IsKinematic());  // the vehicle stops where it is
}

TEST_F(Completion, AFailedDriveWritesNothing) {
  // 4000 is over the 3000 that lifts a player from level 1 on a win, so the unchanged level shows
  // that a loss skips this step too.
  Level::SetTotalXP(4000);
  Level::SetLevelInfo(3, 2, 1);
  Level::SetLevelStars(3, 2, 1);
  StartOn(2);
  main->xp_points = -500;
  Run(0.1f);  // the points rule fails the drive
  ASSERT_TRUE(main->jobcomplete);
  EXPECT_FALSE(main->drive_won);
  EXPECT_EQ(main->drive_medal, 0);
  EXPECT_EQ(Level::GetTotalXP(), 4000);
  EXPECT_EQ(Level::GetLevel(), 1);
  EXPECT_EQ(Level::GetLevelInfo(3, 2), 1);
  EXPECT_EQ(Level::GetLevelInfo(3, 3), 0);
  EXPECT_EQ(Level::GetLevelStars(3, 2), 1);
  EXPECT_EQ(Level::GetTotalJobsDone(), 0);
  EXPECT_FALSE(next_button->ActiveSelf());
}

TEST_F(Completion, AFailureThatKeepsHoldingKeepsTheAdPendingAWinShowsItASecondLater) {
  StartOn(2);
  main->xp_points = -600;
  // Three seconds is well past the delay of about one second, so a count of 0 shows that a failure
  // that still holds keeps putting the ad off.
  Run(3.0f);  // failing every frame
  EXPECT_TRUE(main->show_fullad);
  EXPECT_EQ(main->full_ads_shown, 0);
  main->xp_points = 0;  // the condition ends
  Run(1.1f);
  EXPECT_EQ(main->full_ads_shown, 1);
}

TEST_F(Completion, AFirstExamPassPaysFiveCoinsASecondNothing) {
  struct Case {
    // State 1 is open and 2 is passed; only the change from 1 to 2 pays.
    int state_before;
    int money_after;
    bool notice;
  } cases[] = {{1, 5, true}, {2, 0, false}};
  for (const Case& c : cases) {
    Level::SetMoney(0);
    Level::SetLevelInfo(3, 4, c.state_before);
    StartOn(4);
    main->JobComplete(true);
    EXPECT_EQ(Level::GetMoney(), c.money_after);
    EXPECT_EQ(coins_notice->ActiveSelf(), c.notice);
    EXPECT_EQ(Level::GetLevelInfo(3, 4), 2);
    EXPECT_EQ(Level::GetLevelInfo(3, 5), 0);  // the exam unlocks nothing
    EXPECT_FALSE(next_button->ActiveSelf());
    EndDrive();
  }
}

TEST_F(Completion, ThePlayerLevelRisesByTheTotalBeforeTheWin) {
  // The limit is 3000 times the current level and has to be exceeded: 3000 stays at level 1, 3001
  // rises, and 6001 takes level 2 to 3. The win adds 3500 + 1500 = 5000, yet 2999 does not rise
  // although the total becomes 7999, since the total before the win counts.
  struct Case {
    int total_before;
    int level_before;
    int level_after;
  } cases[] = {{3001, 1, 2}, {2999, 1, 1}, {3000, 1, 1}, {6001, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total_before);
    Level::SetTotalXP(c.total_before);
    Level::SetLevel(c.level_before);
    StartOn(2);
    main->xp_points = 3500;  // a big drive still raises one level at most
    main->JobComplete(true);
    EXPECT_EQ(Level::GetLevel(), c.level_after);
    EndDrive();
  }
}

TEST_F(Completion, TheStoredMedalIsOnlyRaised) {
  // The drive below earns only medal 1, so a plain overwrite would lower this 3.
  Level::SetLevelStars(3, 2, 3);
  StartOn(2);
  main->xp_points = -400;  // +1500 gives 1100: bronze on this level
  main->JobComplete(true);
  EXPECT_EQ(LevelsInfo::MedalFor(main->xp_points, 3, 2), 1);
  EXPECT_EQ(Level::GetLevelStars(3, 2), 3);
}

TEST_F(Completion, TheTimeLabelIsMinutesAndSecondsWithoutPadding) {
  struct Case {
    int seconds;
    const char* shown;
  } cases[] = {{59, "0:59"}, {65, "1:5"}, {125, "2:5"}};
  for (const Case& c : cases) {
    StartOn(2);
    main->total_played_seconds = c.seconds;
    main->JobComplete(true);
    EXPECT_EQ(time_label->text, c.shown);
    EndDrive();
  }
}

TEST_F(Completion, EachWatchedVideoAddsTheDrivesPointsOnceMore) {
  Level::SetTotalXP(0);
  StartOn(2);
  main->xp_points = 200;
  main->JobComplete(true);  // 1700 points
  main->DoubleXP();
  main->DoubleXP();
  // The win adds 1700 and each of the two calls adds 1700 again, 5100 in all. The label shows
  // double the drive's points after the second call, not triple.
  EXPECT_EQ(Level::GetTotalXP(), 3 * 1700);
  EXPECT_EQ(xp_label->text, "3400");
}

TEST_F(Completion, NextAndRestartSetTheDriveGlobals) {
  StartOn(2);
  main->JobComplete(true);
  main->NextRoute();
  world.Tick(lesson_drive::kFrame);
  EXPECT_EQ(Level::route, 3);
  EXPECT_EQ(Level::loadGame, 1);
  ASSERT_EQ(loads.size(), 1u);
}

TEST_F(Completion, NextAfterAChallengeGoesToTheNextOneInTheChain) {
  Level::SetChallengeType(1);  // corrected by the drive's map (3) to "Max 2 mistakes"
  StartOn(2);
  EXPECT_EQ(Level::GetChallengeType(), 3);
  // Set away from the 1 that SetUp wrote, so that a write by the challenge path would be noticed.
  Level::loadGame = 0;
  main->NextRoute();
  EXPECT_EQ(Level::GetMap(), 8);
  EXPECT_EQ(Level::map_id, 8);
  EXPECT_EQ(Level::route, 3);
  EXPECT_EQ(Level::GetLevelInfoForChallenges(8, 3), 1);
  EXPECT_EQ(Level::loadGame, 0);  // the challenge path leaves it as it was
}

TEST_F(Completion, RestartInMultiplayerGoesBackToTheMenu) {
  StartOn(2);
  // Both restarts happen in the same drive, so only this flag can account for `loadGame` being 0
  // after the first and 1 after the second.
  Level::multiplayer = 1;
  main->RestartRoute();
  EXPECT_EQ(Level::loadGame, 0);
  Level::multiplayer = 0;
  main->RestartRoute();
  EXPECT_EQ(Level::loadGame, 1);
}

}  // namespace
