// The player's vehicle in the rule zones and collisions of a running drive: speed-limit
// zones, the stop-sign window, turn-signal zones used up once, the speed camera's
// average, the finish and reverse parking, wrong way, coins, and hits.
#include <string>
#include <vector>

#include "content/road_network_builder.h"
#include "game/gameplay/coin3d.h"
#include "game/traffic/barrier.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor.h"
#include "game/traffic/trecere_pietoni.h"
#include "lesson_drive_fixture.h"
#include "platform/animation.h"

namespace {

using lesson_drive::kFrame;
using lesson_drive::LessonDrive;

// The tests put tagged zones into the drive, move the car through them and read the points,
// messages and car state that result. DriveOff serves the rules that depend on a rolling car; the
// others are met at a standstill through MoveCarTo and PassThrough.
class Zones : public LessonDrive {
 protected:
  // Gas until the car is well above walking pace, then `seconds` more of it.
  void DriveOff() {
    main->Seatbelt();
    // Cleared after the belt call, so that the points a caller checks later count from zero.
    main->xp_points = 0;
    main->AcceleratorPressed();
    // Bounded at 250 frames, five seconds at 0.02 s each, so a car that does not get going ends in
    // the assertion below and not in an endless loop.
    for (int i = 0; i < 250 && main->vController->vehicleSpeed_Km < 15; ++i) world.Tick(kFrame);
    // A fatal assertion returns from this helper alone; callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that their test stops too.
    ASSERT_GE(main->vController->vehicleSpeed_Km, 15);
  }
  engine::Vec3 CarAt() const { return car->transform().Position(); }
};

TEST_F(Zones, SpeedLimitZonesSetTheLimitInBothUnits) {
  struct Case {
    const char* tag;
    int kmh, mph;
  };
  const std::vector<Case> cases = {{"limit10", 10, 5},   {"limit30", 30, 20},
                                   {"limit50", 50, 30},  {"limit70", 70, 45},
                                   {"limit90", 90, 55},  {"limit100", 100, 60},
                                   {"limit_end", 120, 75}};
  ASSERT_NO_FATAL_FAILURE(Start());
  float x = 20;
  for (const Case& c : cases) {
    Zone(c.tag, {x, 1, 0});
    PassThrough(x, 0);
    EXPECT_EQ(main->curr_speed_limit, c.kmh) << c.tag;
    EXPECT_EQ(main->mph_curr_speed_limit, c.mph) << c.tag;
    // Earlier zones stay in the world, so each row gets its own spot 20 units further on and is
    // entered by itself.
    x += 20;
  }
  // A challenge that ignores limits keeps the one in force.
  Level::SetChallengeType(2);
  // An obeyed zone would give 30 here. The 120 is what limit_end left behind, so that row has to
  // stay last in the table.
  Zone("limit30", {x, 1, 0});
  PassThrough(x, 0);
  EXPECT_EQ(main->curr_speed_limit, 120);
}

TEST_F(Zones, AfterLimitEndTheMphMessageShowsSeventyFiveAndTheCheckUsesKmh) {
  Level::SetSpeed(1);
  ASSERT_NO_FATAL_FAILURE(Start());
  Zone("limit_end", {20, 1, 0});
  PassThrough(20, 0);
  // Both speeds are far above 75, yet 131 costs nothing and 133 costs 50: the value is held
  // against the 120 km/h limit with some tolerance, while 75 appears in the message alone.
  main->CheckSpeedLimit(1000, 131);
  EXPECT_EQ(main->xp_points, 0);
  main->CheckSpeedLimit(1010, 133);
  EXPECT_EQ(main->xp_points, -50);
  EXPECT_EQ(Last(), "Speed limit 75 MPH");
}

TEST_F(Zones, AStopZoneRewardsAFullStopAndPenalisesTheNextRollingPass) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->Seatbelt();
  main->xp_points = 0;
  Zone("stop", {20, 1, 0});
  MoveCarTo(20, 0);  // standing in the zone
  ASSERT_TRUE(car->stop_check);
  // The score is settled when the window closes, about 4 s after entry: nothing is paid at 3.9 s,
  // and the 50 points are there at 3.9 + 0.3 = 4.2 s.
  Run(3.9f);
  EXPECT_EQ(main->xp_points, 0);  // the window is still open
  Run(0.3f);
  EXPECT_FALSE(car->stop_check);
  EXPECT_EQ(main->xp_points, 50);
  EXPECT_EQ(Last(), "STOP\n+50 XP");

  // Rolling: the car drives into a stop zone at speed and keeps going.
  MoveCarTo(0, 0);
  // The gas stays pressed afterwards, so the car keeps rolling through the whole window. The call
  // also clears the 50 points earned above, which is why the total ends at -50 and not at 0.
  ASSERT_NO_FATAL_FAILURE(DriveOff());
  const engine::Vec3 p = CarAt();
  // Built around the car where it is now, so it is entered at speed without any steering; the two
  // frames that follow let the overlap be noticed.
  Zone("stop", {p.x, 1, p.z}, {8, 4, 8});
  world.RunFrames(2, kFrame);
  ASSERT_TRUE(car->stop_check);
  Run(4.2f);
  EXPECT_FALSE(car->stop_check);
  EXPECT_EQ(main->xp_points, -50);
  EXPECT_EQ(Last(), "STOP!\n-50 XP");
}

TEST_F(Zones, AnotherStopZoneRestartsTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Zone("stop", {20, 1, 0});
  Zone("stop", {40, 1, 0});
  MoveCarTo(20, 0);
  Run(3.0f);
  MoveCarTo(40, 0);
  Run(3.0f);  // 6 s after the first, 3 s after the second
  EXPECT_TRUE(car->stop_check);
  // Makes 4.2 s since the second zone, just past its window. Had the first window not been
  // restarted, it would have closed 1 s after the move and failed the check above.
  Run(1.2f);
  EXPECT_FALSE(car->stop_check);
}

TEST_F(Zones, ATurnSignalZoneCountsOnce) {
  struct Case {
    const char* tag;
    int signal;  // -1 left, 0 none, 1 right
    int challenge;
    int freeride;
    int points;
    bool used_up;
  };
  const std::vector<Case> cases = {
      {"blinkerLeft", -1, 0, 0, 50, true},   {"blinkerLeft", 1, 0, 0, -50, true},
      {"blinkerRight", 1, 0, 0, 50, true},   {"blinkerRight", 0, 0, 0, -50, true},
      {"blinkerLeft", 0, 1, 0, 0, true},     // not scored, still used up
      {"blinkerLeft", 0, 0, 1, 0, false},    // free ride: nothing
  };
  for (const Case& c : cases) {
    Level::freeride = c.freeride;
    // After the first row this still points into the previous row's drive, so it is cleared before
    // Start sets up the next one.
    main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start());
    Level::SetChallengeType(c.challenge);
    main->xp_points = 0;
    // Set before the car enters, because the signal is judged on entry: with -1 a blinkerLeft zone
    // pays 50, with 1 it costs 50.
    car->TurnSignals(c.signal);
    engine::GameObject& zone = Zone(c.tag, {20, 1, 0});
    PassThrough(20, 0);
    EXPECT_EQ(main->xp_points, c.points) << c.tag << " signal " << c.signal;
    // A used zone loses its tag, and that is why the second pass adds nothing. In the challenge
    // row the tag goes although no points are given; in free ride it stays, and the second pass is
    // still worth 0.
    EXPECT_EQ(zone.CompareTag(road_tags::kUntagged), c.used_up) << c.tag;
    PassThrough(20, 0);  // the next lap
    EXPECT_EQ(main->xp_points, c.points) << c.tag << " a second time";
    // The challenge type is kept in Level and not in the drive, so it would still be in force
    // while the next row's Start runs.
    Level::SetChallengeType(0);
  }
}

TEST_F(Zones, TheSpeedCameraMeasuresOncePerPassAndAveragesThePasses) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(DriveOff());
  world.RunFrames(50, kFrame);
  const engine::Vec3 p = CarAt();
  const float speed = main->vController->vehicleSpeed_Km;
  engine::GameObject& flash = world.CreateObject("flash");
  main->speed_flash = flash.AddComponent<engine::Widget>();
  // Starts hidden, so that seeing it active later proves the camera switched it on.
  flash.SetActive(false);
  engine::GameObject& cam = Zone("SpeedCam", {p.x, 1, p.z}, {40, 4, 40});
  world.RunFrames(2, kFrame);
  ASSERT_EQ(car->cameraIndex, 1);
  const int first = main->camera_value_speed;
  EXPECT_GT(first, 15);
  // The car is still accelerating during the two frames between sampling speed and the reading,
  // hence the margin of 2 km/h.
  EXPECT_NEAR(first, speed, 2.0f);
  EXPECT_TRUE(flash.ActiveSelf());
  world.RunFrames(6, kFrame);
  EXPECT_FALSE(flash.ActiveSelf());  // a tenth of a second
  world.RunFrames(25, kFrame);  // still inside, faster now
  EXPECT_EQ(car->cameraIndex, 1);
  // A second camera zone overlapping the first: not left yet, so no reading.
  const engine::Vec3 q = CarAt();
  engine::GameObject& cam2 = Zone("SpeedCam", {q.x, 1, q.z}, {6, 4, 6});
  world.RunFrames(2, kFrame);
  EXPECT_EQ(car->cameraIndex, 1);
  EXPECT_EQ(main->camera_value_speed, first);
  // Gone before the car returns, so that the first camera alone can take the second reading.
  world.Destroy(cam2);

  // Stopped outside, then placed in it again standing still: the average halves.
  main->AcceleratorReleased();
  main->vController->brakeValue = 1;
  Run(6.0f);
  ASSERT_LT(main->vController->vehicleSpeed_Km, 1);
  const engine::Vec3 c = cam.transform().Position();
  // The zone is 40 units wide, so 100 units away is clearly outside. The car has to leave before
  // it can be measured again; without this step the index would stay at 1.
  MoveCarTo(c.x + 100, c.z);
  MoveCarTo(c.x, c.z);
  EXPECT_EQ(car->cameraIndex, 2);
  // The second reading is practically 0, so a first value of 31 averages to (31 + 0) / 2 = 15,
  // with the fraction dropped here as well.
  EXPECT_EQ(main->camera_value_speed, first / 2);
}

TEST_F(Zones, TheFinishPaysItsBonusOnceAndIsEnteredAgain) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Zone("finish_point", {20, 1, 0});
  PassThrough(20, 0);
  EXPECT_EQ(main->xp_points, 250);
  EXPECT_TRUE(main->enteredfinish);
  // Reset by hand so that the second pass has to set it again; this shows that entering and paying
  // are tracked separately.
  main->enteredfinish = false;
  PassThrough(20, 0);
  EXPECT_EQ(main->xp_points, 250);
  EXPECT_TRUE(main->enteredfinish);
  EXPECT_EQ(Messages(), 0);  // the finish itself shows nothing
}

TEST_F(Zones, AfterTheReverseParkingZoneTheFinishWantsReverseGear) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Zone("reverse_park", {20, 1, 0});
  Zone("finish_point", {40, 1, 0});
  PassThrough(20, 0);
  EXPECT_EQ(Last(), "Park in reverse");
  EXPECT_EQ(LastColor(), 2);
  PassThrough(20, 0);  // announced once per drive
  EXPECT_EQ(Messages(), 1);
  // Entered in a forward gear, the finish is refused: the flag stays false and 25 points go. The
  // 250 bonus is used up as well, so the accepted entry in reverse below leaves the total at -25
  // and not at 225.
  PassThrough(40, 0);
  EXPECT_EQ(main->xp_points, -25);
  EXPECT_EQ(Last(), "Park in reverse\n-25 XP");
  EXPECT_FALSE(main->enteredfinish);
  PassThrough(40, 0);  // within a second: no second penalty
  EXPECT_EQ(main->xp_points, -25);
  main->vController->GearReverse();
  PassThrough(40, 0);
  EXPECT_TRUE(main->enteredfinish);
  EXPECT_EQ(main->xp_points, -25);  // the bonus went with the first, wrong-gear entry
}

TEST_F(Zones, WrongWayAndSolidLinesHaveTheirCoolDowns) {
  struct Case {
    const char* tag;
    int points;
    float guard;
    const char* message;
  };
  const std::vector<Case> cases = {{"interzis", -100, 2.0f, "Wrong way!\n-100 XP"},
                                   {"linie_continua", -50, 3.0f, "Solid line!\n-50 XP"},
                                   {"trecere_pietoni", -250, 0.7f, "Pedestrian!\n-250 XP"}};
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const Case& c : cases) {
    main->xp_points = 0;
    // Outlasts the longest guard in the table, 3 s, so that no cool-down from an earlier row
    // reaches into this one.
    Run(3.1f);
    Zone(c.tag, {20, 1, 0});
    PassThrough(20, 0);
    EXPECT_EQ(main->xp_points, c.points) << c.tag;
    EXPECT_EQ(Last(), c.message);
    Run(c.guard - 0.2f);
    PassThrough(20, 0);
    EXPECT_EQ(main->xp_points, c.points) << c.tag << " within its guard";
    // The waits add up to 0.1 s more than the guard, for example 1.8 + 0.3 = 2.1 s for the 2 s
    // one. The third pass counts although the second was just 0.3 s ago, so an ignored pass does
    // not renew the cool-down.
    Run(0.3f);
    PassThrough(20, 0);
    EXPECT_EQ(main->xp_points, 2 * c.points) << c.tag << " after its guard";
    // The next row puts its zone on the same spot, so this one is removed first, with a frame in
    // between.
    world.Destroy(*world.Find(std::string("zone_") + c.tag));
    world.Tick(kFrame);
  }
}

TEST_F(Zones, WrongWayCountsInEveryLessonButSolidLinesOnlyWhereRulesAreChecked) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Level::SetChallengeType(1);
  Zone("interzis", {20, 1, 0});
  Zone("linie_continua", {40, 1, 0});
  Zone("tunnel_lights", {60, 1, 0});
  PassThrough(20, 0);
  PassThrough(40, 0);
  PassThrough(60, 0);
  // Only the wrong-way zone counts under challenge type 1; the solid line and the dark tunnel
  // would have brought the total to -200.
  EXPECT_EQ(main->xp_points, -100);
}

TEST_F(Zones, ATunnelScoresTheHeadlights) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Zone("tunnel_lights", {20, 1, 0});
  PassThrough(20, 0);
  EXPECT_EQ(main->xp_points, -50);
  EXPECT_EQ(Last(), "Tunnel dark!\n-50 XP");
  car->headlight_phase = 1;
  PassThrough(20, 0);
  // The reward of 100 is added to the earlier -50. The second pass follows at once, so this rule
  // has no cool-down to wait out.
  EXPECT_EQ(main->xp_points, 50);
  EXPECT_EQ(Last(), "Lights on\n+100 XP");
}

TEST_F(Zones, ACoinIsCollectedOnceForEveryDrive) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Level::SetMoney(100);
  auto make_coin = [this] {
    engine::ConstructionScope scene(world);  // as a scene builds it: the id before OnCreate
    engine::GameObject& coin = Zone("coins50", {20, 1, 0});
    coin.AddComponent<Coin3D>()->coin_id = 7;
    // A Ref turns false once its object is destroyed, which lets the checks below ask whether the
    // coin is gone without touching a dead pointer.
    return engine::Ref<engine::GameObject>(&coin);
  };
  engine::Ref<engine::GameObject> coin = make_coin();
  PassThrough(20, 0);
  world.Tick(kFrame);
  EXPECT_EQ(Level::GetMoney(), 150);
  // The record is kept in Level under the coin's id and so outlives the drive. A coin built later
  // with id 7 finds itself collected, and the money stays at 150 instead of reaching 200.
  EXPECT_EQ(Level::GetCollectedCoin(7), 1);
  EXPECT_EQ(Last(), "+50 \u00a7");
  EXPECT_FALSE(coin);
  // The next drive: the coin removes itself before it can be collected again.
  main = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start());
  coin = make_coin();
  world.Tick(kFrame);
  EXPECT_FALSE(coin);
  PassThrough(20, 0);
  EXPECT_EQ(Level::GetMoney(), 150);
}

TEST_F(Zones, TheRoadFurnitureIsToldByItsZones) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // One network holds every kind of road part, spaced apart so that the car can visit them one by
  // one. The names given here are the keys for the Get and Object lookups below.
  const content::RoadNetwork net = content::BuildRoadNetwork(
      world,
      {.zones = {{.name = "wrong", .tag = road_tags::kInterzis, .box = {.position = {60, 1, 0}}}},
       .one_way_entries = {{.name = "entry",
                            .box = {.position = {40, 1, 0}},
                            .wrong_way_zone = "wrong"}},
       .traffic_lights = {{.name = "light",
                           .heads = {{.name = "south",
                                      .stop_line = {.position = {-40, 1, 0}}},
                                     {.name = "west", .stop_line = {.position = {-40, 1, 60}}}}}},
       .barriers = {{.name = "gate", .position = {20, 0, 0}, .zone = {.position = {20, 1, 0}}}},
       .railway_crossings = {{.name = "rails",
                              .zone = {.position = {-80, 1, -60}, .size = {6, 4, 12}},
                              .train_start = {-200, 1, -60},
                              .target_train_pos = {100, 1, -60},
                              .train_yaw = 90,
                              .start_trigger = {.position = {-80, 1, 0}},
                              .stop0 = {.position = {-80, 1, -50}},
                              .stop1 = {.position = {-80, 1, -70}},
                              .barrier0 = {-76, 0, -52},
                              .barrier1 = {-84, 0, -68}}},
       .pedestrian_crossings = {{.name = "zebra",
                                 .crossing_area = {.position = {80, 1, 60}},
                                 .rule_zone = {.position = {80, 1, 64}},
                                 .stop0 = {.position = {80, 1, 70}},
                                 .stop1 = {.position = {80, 1, 50}},
                                 .walk = {{76, 0, 60}, {84, 0, 60}}}}});
  world.Tick(kFrame);
  // Fatal, because the pointers looked up below are used without a check of their own.
  ASSERT_EQ(net.faults, 0);

  auto* gate = net.Get<Barrier>("gate");
  MoveCarTo(20, 0);
  EXPECT_TRUE(gate->anim->IsPlaying(Barrier::kGateOpen));
  // Leaving the zone is what closes the gate; 10 units back is enough to be outside.
  MoveCarTo(20, -10);
  EXPECT_TRUE(gate->anim->IsPlaying(Barrier::kGateClose));

  // The right way into the one-way street disarms its wrong-way zone.
  PassThrough(40, 0);
  EXPECT_TRUE(net.Object("wrong")->CompareTag(road_tags::kUntagged));
  PassThrough(60, 0);
  // Passing the wrong-way zone with its tag intact would have cost 100 points.
  EXPECT_EQ(main->xp_points, 0);

  auto* crossing = net.Get<CaleFerata>("rails");
  PassThrough(-80, 0);
  EXPECT_TRUE(crossing->already_done);
  EXPECT_TRUE(crossing->train_go);

  // Into the head that is on: its turn lasts 5 s longer.
  auto* light = net.Get<Semafor>("light");
  const int start = light->startTime;
  // First a stop short of the line, so that the next move is a fresh entry into the south head's
  // zone. The west head's line is 60 units away and stays untouched.
  MoveCarTo(-40, 10);
  MoveCarTo(-40, 0);
  EXPECT_EQ(light->startTime, start + 5);

  // The walker of a crossing is knocked down through the crossing.
  engine::GameObject* walker = net.Object("zebra/walker/body");
  ASSERT_NE(walker, nullptr);
  // The collision is filled in by hand and given to the car directly, so the result does not
  // depend on where the walker happens to be on its path.
  engine::Collision hit;
  hit.other = walker;
  hit.contacts.push_back({walker->transform().Position(), {0, 0, 1}, -0.01f});
  car->OnCollision(hit);
  EXPECT_TRUE(net.Get<TrecerePietoni>("zebra")->WasHit());
}

TEST_F(Zones, TheBusStopHintZoneIsUsedOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  engine::Ref<engine::GameObject> zone(&Zone("tutorial", {20, 1, 0}));
  PassThrough(20, 0);
  // The whole object is removed after use, unlike a turn-signal zone, which merely loses its tag.
  EXPECT_FALSE(zone);
}

// --- collisions ---

class Hits : public LessonDrive {
 protected:
  int sparks = 0;
  void SetUp() override {
    LessonDrive::SetUp();
    // Stands in for the crash effect and counts how often it is created. The car finds it by name,
    // so crash_particles must hold exactly this string.
    world.RegisterTemplate("TestSparks", [this](engine::World& w) {
      ++sparks;
      return &w.CreateObject("sparks");
    });
  }
  // Has no collider, so it touches nothing by itself; a test either reports the hit by hand or
  // adds a collider.
  engine::GameObject& Other(int layer, const std::string& tag) {
    engine::GameObject& o = world.CreateObject("other");
    o.SetLayer(layer);
    o.SetTag(tag);
    return o;
  }
  engine::Collision SixContacts(engine::GameObject& other) {
    engine::Collision c;
    c.other = &other;
    // The contacts differ only in x, from 0 to 5, so one call carries six distinct points of the
    // same hit.
    for (int i = 0; i < 6; ++i) c.contacts.push_back({{static_cast<float>(i), 1, -2}, {0, 0, 1}, -0.01f});
    return c;
  }
};

TEST_F(Hits, ASixContactHitGivesSixSparksButOnePenaltyAndOneDamageStep) {
  struct Case {
    int layer;
    const char* tag;
    int freeride;
    int points;
    int damage;
    int sparks;
  };
  const std::vector<Case> cases = {
      {11, "Car", 0, -150, 2, 6},           // a traffic car in a lesson
      {11, "TrafficHuman", 0, 0, 2, 6},     // a pedestrian costs no points
      {11, "Car", 1, 0, 2, 6},              // free ride
      {0, "Untagged", 0, 0, 2, 6},          // a wall
      {24, "Untagged", 0, 0, 2, 0},         // no sparks
      {17, "Untagged", 0, 0, 0, 0},         // the road: ignored
  };
  for (const Case& c : cases) {
    Level::freeride = c.freeride;
    main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start());
    car->crash_particles = "TestSparks";
    // Switched on so that the hit can be seen to switch it off; the ignored road contact has to
    // leave it on.
    car->cruiseControl = true;
    // The counter belongs to the fixture and is shared by all rows, so it starts again for each.
    sparks = 0;
    engine::GameObject& other = Other(c.layer, c.tag);
    car->OnCollision(SixContacts(other));
    const std::string what = std::to_string(c.layer) + " " + c.tag;
    EXPECT_EQ(main->xp_points, c.points) << what;
    EXPECT_EQ(car->damage, c.damage) << what;
    EXPECT_EQ(sparks, c.sparks) << what;
    EXPECT_EQ(car->flag_no_damage, c.damage == 0) << what;
    EXPECT_EQ(car->cruiseControl, c.damage == 0) << what;
    if (c.points) {
      EXPECT_EQ(Last(), "Crashed!\n-150 XP");
    }
    // Within 2 s: sparks again, nothing else.
    Run(1.5f);
    // For the first row this takes the sparks from 6 to 12, while points stay at -150 and damage
    // at 2: sparks follow the contacts, the penalty and the damage follow the cool-down.
    car->OnCollision(SixContacts(other));
    EXPECT_EQ(main->xp_points, c.points) << what;
    EXPECT_EQ(car->damage, c.damage) << what;
    EXPECT_EQ(sparks, 2 * c.sparks) << what;
  }
}

TEST_F(Hits, DamageGrowsWithTheSpeedOfTheHit) {
  ASSERT_NO_FATAL_FAILURE(Start());
  main->Seatbelt();
  main->AcceleratorPressed();
  float speed = 0;
  for (int i = 0; i < 300 && speed < 16; ++i) {
    world.Tick(kFrame);
    speed = main->vController->vehicleSpeed_Km;
  }
  ASSERT_GE(speed, 15);
  // The damage of 5 is expected for a moderate speed, so the run is held between 15 and 30 km/h.
  // The standing hits in the test above gave 2.
  ASSERT_LT(speed, 30);
  // A real hit: a traffic car appears just ahead.
  const engine::Vec3 p = car->transform().Position();
  const engine::Vec3 ahead = car->transform().TransformPoint({0, 0, -3.5f});
  engine::GameObject& other = Other(11, "Car");
  other.transform().SetPosition({ahead.x, p.y, ahead.z});
  // With a collider the physics itself reports the contact, so this hit takes the full path and
  // not a direct OnCollision call.
  other.AddComponent<engine::BoxCollider>()->size = {4, 2, 2};
  // Read just before the hit, since the belt and the drive-off may already have changed the total.
  const int points = main->xp_points;
  // 30 frames are 0.6 s, well within the 2 s in which further contacts are ignored, so a car that
  // stays pressed against the box is still charged once.
  world.RunFrames(30, kFrame);
  EXPECT_EQ(car->damage, 5);
  EXPECT_EQ(main->xp_points, points - 150);
  EXPECT_EQ(main->no_damage_challenge, 1);
}

}  // namespace
