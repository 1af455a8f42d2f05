// The lesson rules on a running drive: a red light from the traffic light's own zone to the
// failed exam, failure by points, the accelerator's seatbelt and night-light faults, the
// seatbelt bonus, and the periodic speed check.
#include <algorithm>
#include <string>
#include <vector>

#include "content/road_network_builder.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor.h"
#include "lesson_drive_fixture.h"

namespace {

using lesson_drive::kFrame;
using lesson_drive::LessonDrive;

// Checks scoring in two ways: by moving the car through trigger zones so that physics reports the
// events, and by calling MainGameplay's pedal, seatbelt and speed entry points directly. Points
// change at once, while the message joins the popup queue and a fault enters tot_mistakes only
// when its message is shown, so the tests look at the two at different moments. Waits such as
// Run(1.1f) step past the guards that limit how often a rule scores. Tests that start several
// drives clear main first, so that Start() cannot take the old drive for the new one.
class LessonRules : public LessonDrive {
 protected:
  // A light whose second head ("west", at x = 50) is red for the first turn of 11 s.
  void BuildLight() {
    // The stop lines lie 100 m apart in x, so a pass at one head cannot touch the other. They are
    // 1 m deep in z, and PassThrough stops 10 m before, inside and 10 m after, which gives one
    // entry and one exit.
    content::BuildRoadNetwork(
        world, {.traffic_lights = {{.name = "light",
                                    .heads = {{.name = "south",
                                               .stop_line = {.position = {-50, 1, 0},
                                                             .size = {6, 4, 1}}},
                                              {.name = "west",
                                               .stop_line = {.position = {50, 1, 0},
                                                             .size = {6, 4, 1}}}}}}});
    world.Tick(kFrame);
  }
};

TEST_F(LessonRules, LeavingARedHeadCostsAHundredAndTheMistakeCountsWhenShown) {
  ASSERT_NO_FATAL_FAILURE(Start());
  BuildLight();
  ASSERT_TRUE(world.Find("west")->CompareTag(road_tags::kSemaforOff));
  main->PopupText("Welcome", 2);  // shown now: the queue waits 2 s before the next
  world.Tick(kFrame);
  ASSERT_EQ(popup->ShownCount(), 1);
  PassThrough(50, 0);
  EXPECT_EQ(main->xp_points, -100);
  // The welcome text, already shown, and the red-light message still waiting behind it.
  ASSERT_EQ(Messages(), 2);
  EXPECT_EQ(Last(), "Red light!\n-100 XP");
  EXPECT_EQ(LastColor(), 0);
  EXPECT_EQ(main->tot_mistakes, 0);  // queued, not shown yet
  EXPECT_TRUE(RunUntilShown(2, 2.0f));
  EXPECT_EQ(main->tot_mistakes, 1);
  EXPECT_EQ(popup->Shown(), "Red light!\n-100 XP");
  // Through the green head: the bonus.
  Run(1.1f);
  // The green bonus cancels the red penalty: -100 + 100 = 0.
  PassThrough(-50, 0);
  EXPECT_EQ(main->xp_points, 0);
  EXPECT_EQ(Last(), "Green light\n+100 XP");
  EXPECT_FALSE(main->jobcomplete);  // a lesson fails by points, not by mistakes
}

TEST_F(LessonRules, TheLightResultIsGivenOncePerSecond) {
  ASSERT_NO_FATAL_FAILURE(Start());
  BuildLight();
  // A pass is three moves of two frames each, so both passes together take only a fraction of the
  // one-second guard.
  PassThrough(50, 0);
  PassThrough(50, 0);  // well within a second
  EXPECT_EQ(main->xp_points, -100);
  Run(1.1f);
  PassThrough(50, 0);
  EXPECT_EQ(main->xp_points, -200);
}

TEST_F(LessonRules, TrafficLightsAreNotScoredInChallengesThatIgnoreThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  BuildLight();
  for (int challenge : {1, 2, 4, 6, 7, 9, 10}) {
    Level::SetChallengeType(challenge);
    // Clears the one-second guard, so a score of zero can only come from the challenge type. At
    // 0.02 s a frame the eight rounds take about 9.8 s, which still fits in the 11 s red turn.
    Run(1.1f);
    PassThrough(50, 0);
    EXPECT_EQ(main->xp_points, 0) << "challenge " << challenge;
  }
  // The control case: the same light does score once the type allows it, so the zeros above are
  // not caused by a dead zone.
  Level::SetChallengeType(3);  // counts mistakes: scored
  Run(1.1f);
  PassThrough(50, 0);
  EXPECT_EQ(main->xp_points, -100);
}

TEST_F(LessonRules, AnExamFailsWhenTheFourthRedMessageIsShown) {
  Level::route = 4;
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(main->route->exam);
  BuildLight();
  // Four rounds of about 1.2 s stay within the red turn, and each is clear of the one-second
  // guard.
  for (int i = 0; i < 4; ++i) {
    PassThrough(50, 0);
    Run(1.1f);
  }
  EXPECT_EQ(main->xp_points, -400);  // above the -500 failure
  ASSERT_TRUE(RunUntilShown(3));
  // Extra frames give a failure at three mistakes the chance to appear before it is ruled out.
  world.RunFrames(3, kFrame);
  EXPECT_EQ(main->tot_mistakes, 3);
  EXPECT_FALSE(main->jobcomplete);
  ASSERT_TRUE(RunUntilShown(4));
  // The failure is looked for a frame after the message is shown. With the points at -400, only
  // the mistake count can have caused it.
  world.Tick(kFrame);
  EXPECT_EQ(main->tot_mistakes, 4);
  EXPECT_TRUE(main->jobcomplete);
}

TEST_F(LessonRules, TheDriveFailsAtMinusFiveHundredPoints) {
  struct Case {
    int freeride;
    int points;
    bool fails;
  };
  // -499 and -500 pin the boundary as inclusive, and the last case shows that free ride has no
  // failure by points.
  const std::vector<Case> cases = {{0, -499, false}, {0, -500, true}, {0, -650, true},
                                   {1, -650, false}};
  for (const Case& c : cases) {
    Level::freeride = c.freeride;
    main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start());
    main->xp_points = c.points;
    world.RunFrames(2, kFrame);
    EXPECT_EQ(main->jobcomplete, c.fails) << c.points << " points, free ride " << c.freeride;
  }
}

TEST_F(LessonRules, FivePressesWithoutTheSeatbeltCostFiveHundredAndFiveMistakes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (int i = 0; i < 5; ++i) {
    main->AcceleratorPressed();
    // Holds even right after the fifth press, when the points are already -500: the press only
    // scores, and the frame that follows ends the drive.
    EXPECT_FALSE(main->jobcomplete);
    world.Tick(kFrame);
    main->AcceleratorReleased();
    world.Tick(kFrame);
  }
  EXPECT_EQ(main->xp_points, -500);
  EXPECT_TRUE(main->jobcomplete);  // failed by points at the fifth press
  EXPECT_EQ(Last(), "No seatbelt!\n-100 XP");
  // The queue goes on showing messages after the drive has failed, so the mistakes still reach
  // five.
  ASSERT_TRUE(RunUntilShown(5));
  EXPECT_EQ(main->tot_mistakes, 5);
}

TEST_F(LessonRules, ThePressGivesGasWithTheEngineRunningAndStartsItOtherwise) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->Seatbelt();
  main->AcceleratorPressed();
  EXPECT_EQ(main->vController->gas, 1);
  main->AcceleratorReleased();
  EXPECT_EQ(main->vController->gas, 0);
  main->StartStopEngine(false);
  car->current_fuel_left = 3;  // not enough to start
  main->AcceleratorPressed();
  EXPECT_FALSE(main->engine_on);
  // Fuel of 3 is refused and 3.5 accepted, so the start needs more than 3.
  car->current_fuel_left = 3.5f;
  main->AcceleratorPressed();
  EXPECT_TRUE(main->engine_on);
  // The press that starts the engine gives no gas.
  EXPECT_EQ(main->vController->gas, 0);
}

TEST_F(LessonRules, HeadlightsAreCheckedOnEachPressAtNightOnly) {
  struct Case {
    float hour;
    int headlight_phase;
    int points;
  };
  const std::vector<Case> cases = {{20, 0, -100}, {20, 1, 0}, {12, 0, 0}};
  for (const Case& c : cases) {
    night_hour = c.hour;
    main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start());
    main->Seatbelt();
    // Removes the +250 seatbelt bonus, so that only headlight faults are left in the score.
    main->xp_points = 0;
    car->headlight_phase = c.headlight_phase;
    main->AcceleratorPressed();
    // Pressed twice without a release or a frame between, to show that this fault has no time
    // guard: at night without lights the total is -200.
    main->AcceleratorPressed();
    EXPECT_EQ(main->xp_points, 2 * c.points) << "hour " << c.hour;
    if (c.points) {
      EXPECT_EQ(Last(), "Lights off!\n-100 XP");
    }
  }
}

TEST_F(LessonRules, TheSeatbeltBonusIsLostOnceAFaultHasBeenShown) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->AcceleratorPressed();  // a fault, still queued
  main->Seatbelt();
  // The fault is charged but its message is still waiting, so no mistake is counted yet and the
  // bonus is paid: 150 in all.
  EXPECT_EQ(main->xp_points, -100 + 250);
  EXPECT_EQ(Last(), "Seatbelt on\n+250 XP");
  EXPECT_EQ(LastColor(), 1);
  main->Seatbelt();  // used once
  EXPECT_EQ(main->xp_points, 150);

  main = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start());
  main->AcceleratorPressed();
  // Once the message has been shown the mistake counts, and fastening the belt then brings no
  // bonus.
  ASSERT_TRUE(RunUntilShown(1));
  ASSERT_EQ(main->tot_mistakes, 1);
  main->Seatbelt();
  EXPECT_TRUE(main->seatbelt_on);
  EXPECT_EQ(main->xp_points, -100);
  main->AcceleratorPressed();  // fastened now: no fault
  EXPECT_EQ(main->xp_points, -100);
}

TEST_F(LessonRules, FreeRideScoresNoSeatbelt) {
  Level::freeride = 1;
  ASSERT_NO_FATAL_FAILURE(Start());
  main->AcceleratorPressed();
  main->Seatbelt();
  EXPECT_EQ(main->xp_points, 0);
  EXPECT_EQ(Messages(), 0);
}

TEST_F(LessonRules, SpeedingIsAboveTheLimitPlusTwelveKmhWhateverTheDisplayUnit) {
  struct Case {
    int unit;  // 1 mph
    float speed_km;
    int challenge;
    const char* message;  // null: no penalty
  };
  // The limit is 50 km/h, so the threshold is 62 km/h in both units. The unit changes only the
  // text, which gives the limit as 30 MPH.
  const std::vector<Case> cases = {
      {0, 61.9f, 0, nullptr},
      {0, 62.0f, 0, nullptr},  // the limit + 12 itself is allowed
      {0, 62.1f, 0, "Speed limit 50 KM/H"},
      {1, 61.9f, 0, nullptr},
      {1, 62.1f, 0, "Speed limit 30 MPH"},
      {0, 90.0f, 1, nullptr},  // a timed challenge ignores limits
      {0, 90.0f, 5, "Speed limit 50 KM/H"},
  };
  ASSERT_NO_FATAL_FAILURE(Start());
  float now = 1000;  // far ahead of the frame's own checks
  for (const Case& c : cases) {
    Level::SetSpeed(c.unit);
    Level::SetChallengeType(c.challenge);
    main->xp_points = 0;
    // Messages from earlier cases stay counted, so a case without a penalty is compared with the
    // count before it.
    const int queued = Messages();
    // Ten seconds between cases keeps each one clear of the 3 s guard.
    now += 10;
    main->CheckSpeedLimit(now, c.speed_km);
    if (c.message) {
      EXPECT_EQ(main->xp_points, -50) << c.speed_km;
      EXPECT_EQ(Last(), c.message);
      EXPECT_EQ(LastColor(), 0);
    } else {
      EXPECT_EQ(main->xp_points, 0) << c.speed_km;
      EXPECT_EQ(Messages(), queued);
    }
  }
}

TEST_F(LessonRules, SpeedingCostsAtMostOnceEveryThreeSeconds) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->CheckSpeedLimit(1000, 80);
  main->CheckSpeedLimit(1002.9f, 80);
  EXPECT_EQ(main->xp_points, -50);
  main->CheckSpeedLimit(1003.1f, 40);  // a check below the limit also restarts the 3 s
  main->CheckSpeedLimit(1005.0f, 80);
  EXPECT_EQ(main->xp_points, -50);
  // 3.1 s after the check at 1003.1, so it is charged. The one at 1005.0 came only 1.9 s after it
  // and was skipped.
  main->CheckSpeedLimit(1006.2f, 80);
  EXPECT_EQ(main->xp_points, -100);
}

TEST_F(LessonRules, TheFrameChecksTheSpeedOfTheRunningCar) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->Seatbelt();
  main->xp_points = 0;
  // The 12 km/h allowance is added to this too: 10 + 12 = 22.
  main->curr_speed_limit = 10;  // speeding from 22 km/h
  main->AcceleratorPressed();
  float top = 0;
  for (int i = 0; i < 400; ++i) {  // 8 s
    world.Tick(kFrame);
    top = std::max(top, main->vController->vehicleSpeed_Km);
  }
  ASSERT_GT(top, 30);
  // Checks 3 s apart fit at most three times into 8 s, for example at 0, 3 and 6 s, which gives
  // the lower bound of -150.
  EXPECT_LE(main->xp_points, -50);
  EXPECT_GE(main->xp_points, -150);  // one check every 3 s
  EXPECT_EQ(main->xp_points % 50, 0);
}

}  // namespace
