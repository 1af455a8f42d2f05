// The autopilot on small lessons laid out for one rule each: it comes to a full stop in a
// stop sign's window, waits at a red head and drives on at green, waits at a green one
// while the road past the junction has no room for it, waits for the walker (or
// runner) on a pedestrian crossing without touching it, signals before a turn, and backs into the
// finish where the lesson asks for reverse parking (in the lane, or in a bay beside it
// without taking the other lane), and goes round a car standing in its
// lane for good; every one won without a mistake.
#include <algorithm>
#include <ostream>
#include <string>

#include "autopilot_scene.h"
#include "game/traffic/trecere_pietoni.h"

namespace {

using autopilot_scene::AutopilotScene;
using autopilot_scene::kFrame;

class AutopilotRules : public AutopilotScene {
 protected:
  // A straight lesson north from the origin to a finish 80 m on.
  void Straight() {
    lesson.gps = {{0, 0.5f, 0}, {0, 0.5f, -80}};
    lesson.finish = {{0, 1, -80}, {6, 4, 4}};
  }
  void ExpectWonCleanly() {
    ASSERT_TRUE(main->jobcomplete)
        << "no result; waiting for '" << autopilot->WaitingFor() << "', messages: " << Messages();
    EXPECT_TRUE(main->drive_won) << Messages();
    EXPECT_EQ(main->tot_mistakes, 0) << Messages();
  }
};

TEST_F(AutopilotRules, ComesToAFullStopInTheStopSignsWindow) {
  Straight();
  lesson.zones = {{"stop", {{0, 1, -35}, {6, 4, 2}}}};
  ASSERT_NO_FATAL_FAILURE(Drive());
  ExpectWonCleanly();
  EXPECT_TRUE(Shown("STOP\n+50 XP")) << Messages();
  EXPECT_TRUE(waited_for.count("stop sign"));
}

TEST_F(AutopilotRules, WaitsAtARedHeadAndDrivesOnAtGreen) {
  Straight();
  // Ours is the second head: the first one's turn is green as the car comes up.
  lesson.network.traffic_lights = {
      {.name = "light",
       .position = {0, 0, -40},
       .green_time = 11,
       .heads = {{.name = "cross", .stop_line = {{-9, 1, -43}, {1, 4, 6}}},
                 {.name = "ours", .stop_line = {{0, 1, -32}, {6, 4, 1}}}}}};
  ASSERT_NO_FATAL_FAILURE(Drive());
  ExpectWonCleanly();
  EXPECT_TRUE(waited_for.count("red light"));
  EXPECT_TRUE(Shown("Green light\n+100 XP")) << Messages();
  EXPECT_FALSE(Shown("Red light!\n-100 XP"));
}

TEST_F(AutopilotRules, WaitsAtAGreenHeadUntilTheRoadPastTheJunctionIsFree) {
  Straight();
  // Ours is green as the car comes up; a car stands in the road out, short of the room
  // the car needs past the junction (whose node lies 8 m past the stop line).
  lesson.network.waypoints = {{.name = "corner", .position = {0, 0.5f, -40}, .is_intersection = true}};
  lesson.network.traffic_lights = {
      {.name = "light",
       .position = {0, 0, -40},
       .green_time = 30,
       .heads = {{.name = "ours", .stop_line = {{0, 1, -32}, {6, 4, 1}}},
                 {.name = "cross", .stop_line = {{-9, 1, -43}, {1, 4, 6}}}}}};
  lesson.blocks = {{{0, 0.75f, -52}, {2, 1.5f, 4}}};
  ASSERT_NO_FATAL_FAILURE(Drive(25));
  ASSERT_FALSE(main->jobcomplete) << Messages();
  EXPECT_TRUE(waited_for.count("no room past the junction")) << Messages();
  // Never into the head's zone: it would have to leave it whatever the light shows then.
  EXPECT_FALSE(Shown("Green light\n+100 XP")) << Messages();
  const float nearest = std::min_element(track.begin(), track.end(), [](auto& a, auto& b) {
                          return a.z < b.z;
                        })->z;
  EXPECT_GT(nearest, -30.0f) << "stood in the junction";

  world.Destroy(*world.Find("standing_car"));
  DriveOn(90);
  ExpectWonCleanly();
  EXPECT_FALSE(Shown("Red light!\n-100 XP")) << Messages();
}

struct WalkerCase {
  const char* what;
  float z;      // where the crossing lies on the way
  float speed;  // of the walker, m/s
  float pause;  // at each kerb, s
  // Whether the car has to wait for it: a walker that stands at the kerb for the car coming
  // up, too close to stop, is not waited for.
  bool car_waits;
};

class AutopilotWalkers : public AutopilotRules, public ::testing::WithParamInterface<WalkerCase> {};

TEST_P(AutopilotWalkers, WaitsForTheWalkerOnTheCrossingAndNeverTouchesIt) {
  const WalkerCase c = GetParam();
  Straight();
  lesson.network.pedestrian_crossings = {{.name = "zebra",
                                          .crossing_area = {{0, 1, c.z}, {8, 4, 3}},
                                          .rule_zone = {{0, 1, c.z}, {8, 4, 3}},
                                          .stop0 = {{2, 1, c.z + 5}, {4, 4, 1}},
                                          .stop1 = {{-2, 1, c.z - 5}, {4, 4, 1}},
                                          .walk = {{6, 0, c.z}, {-6, 0, c.z}},
                                          .walk_speed = c.speed,
                                          .pause_at_ends = c.pause}};
  ASSERT_NO_FATAL_FAILURE(Drive());
  ExpectWonCleanly();
  EXPECT_EQ(waited_for.count("pedestrian crossing") != 0, c.car_waits);
  EXPECT_FALSE(Shown("Pedestrian!\n-250 XP"));
  EXPECT_FALSE(Shown("Crashed!\n-150 XP"));
  auto* zebra = network.Get<TrecerePietoni>("zebra");
  ASSERT_NE(zebra, nullptr);
  EXPECT_FALSE(zebra->WasHit());
}

INSTANTIATE_TEST_SUITE_P(Crossings, AutopilotWalkers,
                         ::testing::Values(
                             // Sets off from the kerb on the car's side as the drive starts: on the
                             // crossing as the car comes up.
                             WalkerCase{"Walker", -25, 1.2f, 4, true},
                             // Back and forth at a run: the area round the crossing is no warning
                             // enough, the car must see where it heads and how fast. It comes
                             // to the kerb as the car comes up and waits there for it.
                             WalkerCase{"Runner", -35, 3, 4, false}),
                         [](const ::testing::TestParamInfo<WalkerCase>& info) {
                           return std::string(info.param.what);
                         });

struct TurnCase {
  const char* what;
  const char* tag;
  float east;  // +1 a right turn, -1 a left one
};

class AutopilotTurns : public AutopilotRules, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(AutopilotTurns, SignalsBeforeTheTurnAndTurnsIntoTheNewRoad) {
  const TurnCase c = GetParam();
  lesson.gps = {{0, 0.5f, 0}, {0, 0.5f, -50}, {c.east * 50, 0.5f, -50}};
  lesson.finish = {{c.east * 50, 1, -50}, {4, 4, 6}};
  // Just before the corner, where a learner must already be signalling.
  lesson.zones = {{c.tag, {{0, 1, -40}, {6, 4, 2}}}};
  ASSERT_NO_FATAL_FAILURE(Drive());
  ExpectWonCleanly();
  EXPECT_TRUE(Shown("Signalled\n+50 XP")) << Messages();
  EXPECT_FALSE(Shown("No signal!\n-50 XP"));
  // It turned: the car finished facing along the new road.
  const engine::Vec3 f = main->vehicle->transform().Forward();
  EXPECT_GT(f.x * c.east, 0.9f) << f.x << "," << f.z;
}

INSTANTIATE_TEST_SUITE_P(BothSides, AutopilotTurns,
                         ::testing::Values(TurnCase{"Right", "blinkerRight", 1},
                                           TurnCase{"Left", "blinkerLeft", -1}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                           return std::string(info.param.what);
                         });

struct ParkCase {
  const char* what;
  float gps_end;  // z where the route's line ends
  content::ZoneBox finish;
  // A finish in a bay beside the lane is reached without ever leaving the lane for the
  // other one (to the left, x < 0).
  bool stays_off_the_other_lane;
};

void PrintTo(const ParkCase& c, std::ostream* out) { *out << c.what; }

class AutopilotParking : public AutopilotRules, public ::testing::WithParamInterface<ParkCase> {};

TEST_P(AutopilotParking, BacksIntoTheFinishWhereReverseParkingIsAsked) {
  const ParkCase c = GetParam();
  lesson.gps = {{0, 0.5f, 0}, {0, 0.5f, c.gps_end}};
  lesson.finish = c.finish;
  lesson.zones = {{"reverse_park", {{0, 1, -40}, {6, 4, 2}}}};
  ASSERT_NO_FATAL_FAILURE(Drive());
  ExpectWonCleanly();
  EXPECT_TRUE(autopilot->ReverseParking());
  EXPECT_TRUE(Shown("Park in reverse")) << Messages();
  EXPECT_FALSE(Shown("Park in reverse\n-25 XP"));
  EXPECT_TRUE(main->gear_reverse);
  // It drove past the finish and came back into it: it stands in it facing on.
  const engine::Vec3 p = main->vehicle->transform().Position();
  EXPECT_NEAR(p.z, c.finish.position.z, 3.0f);
  EXPECT_NEAR(p.x, c.finish.position.x, 1.2f);
  EXPECT_LT(main->vehicle->transform().Forward().z, -0.95f);
  if (c.stays_off_the_other_lane) {
    float leftmost = 0;
    for (const engine::Vec3& at : track) leftmost = std::min(leftmost, at.x);
    EXPECT_GT(leftmost, -0.6f) << "it crossed into the other lane";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Finishes, AutopilotParking,
    ::testing::Values(
        // In the lane: past it on the free side of the road and back into the lane.
        ParkCase{"InTheLane", -80, {{0, 1, -70}, {4, 4, 6}}, false},
        // In a bay beside the kerb, level with the route's end: past it in the lane, into
        // the bay beyond it and back along the bay.
        ParkCase{"InABay", -70, {{3.35f, 1, -70}, {2.7f, 4, 5}}, true}),
    [](const ::testing::TestParamInfo<ParkCase>& info) { return std::string(info.param.what); });

TEST_F(AutopilotRules, CreepsIntoTheFinishBehindACarStandingInIt) {
  Straight();
  // The zone runs from 76 to 84 m; the car in it from 79 m. Keeping its usual distance,
  // the autopilot would wait short of the zone for good.
  lesson.finish = {{0, 1, -80}, {6, 4, 8}};
  lesson.blocks = {{{0, 0.75f, -81}, {2, 1.5f, 4}}};
  ASSERT_NO_FATAL_FAILURE(Drive(90));
  ExpectWonCleanly();
  EXPECT_FALSE(Shown("Crashed!")) << Messages();
}

TEST_F(AutopilotRules, BacksInAtOnceWhenTheWayPastTheFinishIsBlocked) {
  Straight();
  lesson.finish = {{0, 1, -70}, {4, 4, 6}};
  lesson.zones = {{"reverse_park", {{0, 1, -40}, {6, 4, 2}}}};
  // Across both lanes where it would have stopped to back in.
  lesson.blocks = {{{0, 0.75f, -84}, {12, 1.5f, 1}}};
  ASSERT_NO_FATAL_FAILURE(Drive(90));
  ExpectWonCleanly();
  EXPECT_TRUE(main->gear_reverse);
  EXPECT_FALSE(Shown("Park in reverse\n-25 XP")) << Messages();
  EXPECT_FALSE(Shown("Crashed!")) << Messages();
}

TEST_F(AutopilotRules, GoesRoundACarThatStandsInItsLaneForGood) {
  lesson.gps = {{0, 0.5f, 0}, {0, 0.5f, -160}};
  lesson.finish = {{0, 1, -160}, {6, 4, 4}};
  // A broken-down car in the middle of the lane, the other lane free.
  lesson.blocks = {{{0, 0.75f, -50}, {1.8f, 1.5f, 4.4f}}};
  ASSERT_NO_FATAL_FAILURE(Drive(150));
  ExpectWonCleanly();
  EXPECT_TRUE(waited_for.count("traffic ahead")) << "it never stood behind the car";
  EXPECT_FALSE(Shown("Crashed!")) << Messages();
}

TEST_F(AutopilotRules, TurnsTheKeyAgainWhenTheEngineStops) {
  Straight();
  world.LoadScene("Gameplay");
  for (int i = 0; i < 100 && !(main && main->go); ++i) world.Tick(kFrame);
  ASSERT_TRUE(main && main->go && main->vehicle);
  autopilot = main->vehicle->game_object().AddComponent<Autopilot>();
  for (int i = 0; i < 250; ++i) world.Tick(kFrame);
  ASSERT_TRUE(main->engine_on);
  main->StartStopEngine(false);  // stalled, as after a knock
  for (int i = 0; i < 6000 && !main->jobcomplete; ++i) world.Tick(kFrame);
  ASSERT_TRUE(main->jobcomplete) << "waiting for '" << autopilot->WaitingFor() << "'";
  EXPECT_TRUE(main->drive_won);
}

}  // namespace
