// The ten challenge runs on a running drive: each is won and lost by its own goal, the
// targets follow the vehicle's power, the timers and displays, the mile zones, and the
// displays closing at the finish.
#include <functional>
#include <string>
#include <vector>

#include "game/profile/levels_info.h"
#include "lesson_drive_fixture.h"

namespace {

using lesson_drive::kFrame;
using lesson_drive::LessonDrive;

// Runs the gameplay scene through challenge types 1 to 10 and checks how they are judged,
// displayed and closed. StartChallenge takes a type's map and level from the catalogue and hands
// them to StartOn, which registers bare scenes, writes the choice into the Level globals, starts
// the drive and attaches new displays to `main`. A test then forces a state by writing fields of
// `main` or through ShowSpeed and Hit, runs a few fixed frames and reads the outcome with Won and
// Failed. The drives of one test share a store, so EndDrive comes before the next start.
class Challenges : public LessonDrive {
 protected:
  // StartOn sets both for the drive in progress; Won and Failed look up the stored result under
  // this pair, so they refer to the last drive started.
  int map = 0, level = 0;
  engine::GameObject* fail_container = nullptr;

  // Starts challenge `type` on its own map and level scene, with every display in place.
  void StartChallenge(int type) {
    const auto info = LevelsInfo::Challenge(type);
    ASSERT_TRUE(info.has_value());
    ASSERT_NO_FATAL_FAILURE(StartOn(info->scene.map, info->scene.level, type));
    // Starting a drive can replace a stored type that does not fit the map, so this makes sure the
    // wanted challenge is the one that runs.
    ASSERT_EQ(Level::GetChallengeType(), type);
  }
  // Starts a drive on map `m`, level scene `l`, with the stored challenge type `type`.
  void StartOn(int m, int l, int type) {
    map = m;
    level = l;
    const std::string map_scene = "Maps/Map" + std::to_string(map);
    // A later case on the same map reuses the builder. The number is captured by value because the
    // builder runs when the scene loads, not here.
    if (!world.HasSceneBuilder(map_scene))
      world.RegisterScene(map_scene, [m = map](engine::World& w, engine::Scene&) {
        engine::GameObject& o = w.CreateObject("Map" + std::to_string(m));
        auto* record = o.AddComponent<Map>();
        record->id = std::to_string(m);
        record->init_spawn = &w.CreateObject("free_spawn", &o.transform()).transform();
      });
    const std::string name = "Level" + std::to_string(level);
    const std::string level_scene = "Levels/Map" + std::to_string(map) + "/" + name;
    if (!world.HasSceneBuilder(level_scene))
      world.RegisterScene(level_scene, [name](engine::World& w, engine::Scene&) {
        engine::GameObject& o = w.CreateObject(name);
        auto* r = o.AddComponent<Route>();
        r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
        r->weather = RouteWeather::Sunny;
        r->game_time = 12.0f;
      });
    Level::SetMap(map);
    Level::route = level;
    Level::SetChallengeType(type);
    // State 1 is where a challenge stands before a win writes 2. The reset matters because the
    // store is shared: after a won case, a lost one on the same level would otherwise still read 2
    // and Failed would be false.
    Level::SetLevelInfoForChallenges(map, level, 1);
    main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start());
    fail_container = &world.CreateObject("container_fail_for_challenges");
    main->container_fail_for_challenges = fail_container;
    main->job_fail_name = Label("job_fail_name");
    // Walks over the addresses of the fields so that each display gets its own object. They start
    // inactive, so one found active later was opened by the gameplay code.
    for (engine::GameObject** c :
         {&main->container_top_speed, &main->container_timer, &main->container_timer1,
          &main->container_max2mistakes, &main->container_top_speed_camera,
          &main->top_speed_camera_object, &main->container_max1mistake, &main->container_quart_mile,
          &main->container_nomistake, &main->container_half_mile, &main->container_nodamage}) {
      *c = &world.CreateObject("display");
      (*c)->SetActive(false);
    }
    for (engine::Label** l :
         {&main->val_speed, &main->val_top_speed_current, &main->val_top_speed_target,
          &main->val_timer, &main->val_timer1, &main->val_max2mistakes, &main->val_camera_speed,
          &main->val_camera_target, &main->val_max1mistake, &main->val_quart_mile,
          &main->val_quart_mile_target, &main->val_nomistake, &main->val_half_mile,
          &main->val_half_mile_target, &main->val_nodamage})
      *l = Label("value");
  }
  engine::Label* Label(const std::string& name) {
    return world.CreateObject(name).AddComponent<engine::Label>();
  }
  // Ends this drive so that the next StartChallenge begins a fresh one.
  void EndDrive() {
    // This runs once per case, so the empty scene is registered only the first time. `main` is
    // cleared below because its object goes with the drive's scene.
    if (!world.HasSceneBuilder("MainMenuStandIn"))
      world.RegisterScene("MainMenuStandIn", [](engine::World&, engine::Scene&) {});
    world.LoadScene("MainMenuStandIn");
    main = nullptr;
  }
  // The result as the profile and the result screen have it.
  bool Won() const {
    return main->jobcomplete && Level::GetLevelInfoForChallenges(map, level) == 2;
  }
  bool Failed() const {
    return main->jobcomplete && fail_container->ActiveSelf() &&
           Level::GetLevelInfoForChallenges(map, level) == 1;
  }
  // The dashboard shows about `shown` for one frame while the car stands still (its
  // display eases towards the real speed by 3 x the frame time).
  void ShowSpeed(float shown) {
    // With a real speed of 0 the frame multiplies the value by 1 - 3 x 0.02 = 0.94, so it is
    // divided by that first: for 250 the field is set to about 265.96 and the frame brings it back
    // to 250. The following frame would already show 235.
    main->vehicle_speed = shown / (1 - 3 * kFrame);
    world.Tick(kFrame);
  }
  // Needs no collider, since Hit reports the contact itself. Layer 0 makes it count as an
  // obstacle; the road case overwrites the layer.
  engine::GameObject& Wall() {
    engine::GameObject& o = world.CreateObject("wall");
    o.SetLayer(0);
    return o;
  }
  // Calls the car's collision handler directly with one made-up contact, so the outcome does not
  // depend on a physics step or on real movement; between cases only the layer of `other` differs.
  void Hit(engine::GameObject& other) {
    engine::Collision c;
    c.other = &other;
    c.contacts.push_back({{0, 1, -2}, {0, 0, 1}, -0.01f});
    car->OnCollision(c);
  }
};

// Every challenge by its own rule. `at_finish`: the result is asked for at the finish;
// otherwise the challenge must fail on its own within two frames, finish not entered.
TEST_F(Challenges, EachChallengeIsWonAndLostByItsOwnRule) {
  struct Case {
    int type;
    const char* what;
    std::function<void()> act;
    bool at_finish;
    bool won;
  };
  // The catalogue's first vehicle has 100 kW: the lowest power class.
  const std::vector<Case> cases = {
      {1, "shown 250 against 215", [this] { ShowSpeed(250); }, true, true},
      {1, "shown 215.5 against 215", [this] { ShowSpeed(215.5f); }, true, true},
      {1, "shown 214.5 against 215", [this] { ShowSpeed(214.5f); }, true, false},
      {2, "finish before the countdown ends", [this] { Run(1); }, true, true},
      {2, "the countdown runs out", [this] { main->totalTime_run = 0.03f; }, false, false},
      {3, "2 mistakes", [this] { main->tot_mistakes = 2; }, true, true},
      {3, "3 mistakes", [this] { main->tot_mistakes = 3; }, false, false},
      {4, "camera average 109 against 109", [this] { main->SpeedCameraReading(*car, 109, 0); },
       true, true},
      {4, "camera average 108 against 109",
       [this] {
         // The mean is (120 + 97) / 2 = 108.5, which has to count as 108 and lose; rounded up it
         // would reach the target of 109.
         main->SpeedCameraReading(*car, 120, 0);
         main->SpeedCameraReading(*car, 97, 0);
       },
       true, false},
      {5, "1 mistake", [this] { main->tot_mistakes = 1; }, true, true},
      {5, "2 mistakes", [this] { main->tot_mistakes = 2; }, false, false},
      {6, "finish before the countdown ends", [this] { Run(1); }, true, true},
      {6, "the countdown runs out", [this] { main->totalTime_run1 = 0.03f; }, false, false},
      {7, "15.3 s against 15.3", [this] { main->totalTime_quart_run = 15.3f; }, true, true},
      {7, "15.31 s against 15.3", [this] { main->totalTime_quart_run = 15.31f; }, true, false},
      {8, "no mistake", [this] { main->tot_mistakes = 0; }, true, true},
      {8, "1 mistake", [this] { main->tot_mistakes = 1; }, false, false},
      {9, "25.3 s against 25.3", [this] { main->totalTime_half_run = 25.3f; }, true, true},
      {9, "25.31 s against 25.3", [this] { main->totalTime_half_run = 25.31f; }, true, false},
      {10, "the road touched",
       [this] {
         engine::GameObject& road = Wall();
         road.SetLayer(lesson_drive::kRoadLayer);
         Hit(road);
       },
       true, true},
      {10, "a wall hit", [this] { Hit(Wall()); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + ": " + c.what);
    ASSERT_NO_FATAL_FAILURE(StartChallenge(c.type));
    c.act();
    if (c.at_finish) {
      // A still car's shown speed falls again during these two frames, so the speed cases win only
      // if the best value was remembered from the frame in ShowSpeed.
      world.RunFrames(2, kFrame);
      ASSERT_FALSE(main->jobcomplete);  // nothing is decided before the finish
      main->EnteredFinish();
      world.Tick(kFrame);
    } else {
      // Two frames last 0.04 s, so a countdown left at 0.03 s passes zero in the second one.
      world.RunFrames(2, kFrame);
    }
    EXPECT_EQ(Won(), c.won);
    EXPECT_EQ(Failed(), !c.won);
    if (!c.won) {
      EXPECT_EQ(main->job_fail_name->text, LevelsInfo::Challenge(c.type)->name);
    }
    EndDrive();
  }
}

TEST_F(Challenges, TheTargetsFollowThePowerClassAndTheDisplayUnit) {
  struct Case {
    float power;
    // The mph targets are listed on their own since they do not follow from km/h by one rounding
    // rule: 215 km/h is 133.6 mph and listed as 134, while 220 km/h is 136.7 mph and listed as
    // 136.
    int camera_kmh, camera_mph;
    float top_kmh, top_mph, long_s, short_s, quarter;
    const char* quarter_label;
    float half;
    const char* half_label;
  };
  // The rows probe the edges of the power classes. 200 still has the lowest targets and 200.5 the
  // next ones, whereas 300, 400, 500 and 600 already have those of the higher class.
  const std::vector<Case> cases = {
      {0, 109, 67, 215, 134, 165, 75, 15.3f, "15.3", 25.3f, "25.3"},
      {200, 109, 67, 215, 134, 165, 75, 15.3f, "15.3", 25.3f, "25.3"},
      {200.5f, 112, 69, 220, 136, 155, 70, 15.1f, "15.1", 23.9f, "23.9"},
      {250, 112, 69, 220, 136, 155, 70, 15.1f, "15.1", 23.9f, "23.9"},
      {300, 116, 72, 235, 146, 150, 65, 14.5f, "14.5", 23.35f, "23.35"},  // the later row
      {399, 116, 72, 235, 146, 150, 65, 14.5f, "14.5", 23.35f, "23.35"},
      {400, 125, 77, 242, 150, 145, 60, 13.8f, "13.8", 21, "21"},
      {500, 128, 79, 251, 155, 140, 58, 12.25f, "12.25", 19.3f, "19.30"},
      {599.5f, 128, 79, 251, 155, 140, 58, 12.25f, "12.25", 19.3f, "19.30"},
      {600, 140, 86, 310, 192, 135, 55, 10.3f, "10.30", 16.3f, "16.30"},
      {1000, 140, 86, 310, 192, 135, 55, 10.3f, "10.30", 16.3f, "16.30"},
  };
  ASSERT_NO_FATAL_FAILURE(StartChallenge(3));  // a challenge that recomputes nothing itself
  for (const Case& c : cases) {
    for (int mph : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.power) + (mph ? " mph" : " km/h"));
      Level::SetSpeed(mph);
      main->init_hp = c.power;
      // -1 is not a value the table expects, so finding 165 or 75 afterwards proves that the call
      // wrote it and that it is not left over from a previous row with the same values.
      main->totalTime_run = main->totalTime_run1 = -1;
      main->CalculateChallengesSpecs();
      EXPECT_EQ(main->target_Top_Speed_Camera, mph ? c.camera_mph : c.camera_kmh);
      EXPECT_EQ(main->target_top_Speed_Run, mph ? c.top_mph : c.top_kmh);
      EXPECT_EQ(main->totalTime_run, c.long_s);
      EXPECT_EQ(main->totalTime_run1, c.short_s);
      EXPECT_EQ(main->target_quart_Mile, c.quarter);
      EXPECT_EQ(main->target_half_Mile, c.half);
      EXPECT_EQ(main->val_quart_mile_target->text, c.quarter_label);
      EXPECT_EQ(main->val_half_mile_target->text, c.half_label);
    }
  }
}

// The value is rounded to whole seconds before it is split into minutes: 59.6 becomes 60 and reads
// "01:00", where splitting first would give "00:60". In the same way 119.5 becomes 120 and reads
// "02:00".
TEST_F(Challenges, ACountdownShowsMinutesAndRoundedSeconds) {
  struct Case {
    float seconds;
    // The two labels differ only once the time is up: at zero or below the long one reads " 0"
    // with a leading space, the short one "0".
    const char* long_label;
    const char* short_label;
  } cases[] = {{59.6f, "01:00", "01:00"},
               {125.4f, "02:05", "02:05"},
               {61, "01:01", "01:01"},
               {119.5f, "02:00", "02:00"},
               {600, "10:00", "10:00"},
               {0, " 0", "0"},
               {-2, " 0", "0"}};
  ASSERT_NO_FATAL_FAILURE(StartChallenge(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    main->CountDownTimer(c.seconds);
    EXPECT_EQ(main->val_timer->text, c.long_label);
    EXPECT_EQ(main->val_timer1->text, c.short_label);
  }
}

// Seconds and hundredths are written without leading zeros, so 14.05 reads " 14:5". Full minutes
// are not shown: 75.5 is 1 minute and 15.5 seconds and reads " 15:50".
TEST_F(Challenges, AMileTimeShowsSecondsAndHundredthsUnpadded) {
  struct Case {
    float seconds;
    const char* shown;
  } cases[] = {{14.25f, " 14:25"}, {14.05f, " 14:5"}, {75.5f, " 15:50"}, {0, " 0:0"}};
  ASSERT_NO_FATAL_FAILURE(StartChallenge(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    main->CountMileTimer(c.seconds);
    EXPECT_EQ(main->val_quart_mile->text, c.shown);
    EXPECT_EQ(main->val_half_mile->text, c.shown);
  }
}

TEST_F(Challenges, AThreeHundredPowerQuarterMileOf14_25WinsAnd14_51Loses) {
  struct Case {
    float time;
    bool won;
    const char* shown;
  } cases[] = {{14.25f, true, " 14:25"}, {14.51f, false, " 14:51"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ASSERT_NO_FATAL_FAILURE(StartChallenge(7));
    main->init_hp = 300;
    main->totalTime_quart_run = c.time;
    world.Tick(kFrame);
    EXPECT_EQ(main->val_quart_mile->text, c.shown);
    EXPECT_EQ(main->val_quart_mile_target->text, "14.5");
    main->EnteredFinish();
    world.Tick(kFrame);
    EXPECT_EQ(Won(), c.won);
    EndDrive();
  }
}

TEST_F(Challenges, TheMileTimerRunsFromTheStartZoneToTheStopZoneOnce) {
  struct Case {
    int type;
    float MainGameplay::*run;
  } cases[] = {{7, &MainGameplay::totalTime_quart_run}, {9, &MainGameplay::totalTime_half_run}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NO_FATAL_FAILURE(StartChallenge(c.type));
    engine::GameObject& start = Zone("StartMileCounter", {20, 1, 0});
    engine::GameObject& stop = Zone("StopMileCounter", {40, 1, 0});
    Run(1);
    EXPECT_EQ(main->*c.run, 0);  // not before the start zone
    MoveCarTo(20, 0);
    EXPECT_TRUE(main->startMileCounter);
    // Being switched off is what keeps the later return to x = 20 from starting the timer again.
    EXPECT_FALSE(start.ActiveSelf());
    Run(1);
    MoveCarTo(40, 0);
    EXPECT_FALSE(main->startMileCounter);
    EXPECT_FALSE(stop.ActiveSelf());
    const float timed = main->*c.run;
    // The second, and some frames of the two moves.
    EXPECT_GE(timed, 1.0f);
    EXPECT_LE(timed, 1.1f);
    MoveCarTo(20, 0);  // the start zone is used up
    Run(1);
    EXPECT_FALSE(main->startMileCounter);
    EXPECT_EQ(main->*c.run, timed);
    EndDrive();
  }
}

TEST_F(Challenges, TheCountdownStartsFromTheClassValueAndTurnsRedAtTwentySeconds) {
  struct Case {
    int type;
    float MainGameplay::*left;
    engine::Label* MainGameplay::*label;
    float start;
  } cases[] = {{2, &MainGameplay::totalTime_run, &MainGameplay::val_timer, 165},
               {6, &MainGameplay::totalTime_run1, &MainGameplay::val_timer1, 75}};
  const engine::Color orange = engine::Color::FromBytes(0xFF, 0xAC, 0x2F, 0xFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NO_FATAL_FAILURE(StartChallenge(c.type));
    // Counting since the first frame of the drive, 2.5 s before the start finished.
    EXPECT_NEAR(main->*c.left, c.start - 2.5f, 0.05f);
    EXPECT_FALSE(main->start_timer_run);
    // One frame takes this to 59.60, which rounds to 60 and reads "01:00".
    main->*c.left = 59.62f;
    world.Tick(kFrame);
    EXPECT_EQ((main->*c.label)->text, "01:00");
    EXPECT_EQ((main->*c.label)->color, orange);
    // The first frame leaves 20.01, still orange; the second leaves 19.99 and the label turns red,
    // so the two checks enclose the threshold of 20.
    main->*c.left = 20.03f;
    world.Tick(kFrame);
    EXPECT_EQ((main->*c.label)->color, orange);
    world.Tick(kFrame);
    EXPECT_EQ((main->*c.label)->color, main->ColorRed());
    EXPECT_FALSE(main->jobcomplete);
    EndDrive();
  }
}

TEST_F(Challenges, TheTopSpeedTargetIsInMphAndOnlyASpeedShownAtTheTargetCounts) {
  Level::SetSpeed(1);
  ASSERT_NO_FATAL_FAILURE(StartChallenge(1));
  // Type 1 recomputes its targets while it runs, so a single frame after the change of power gives
  // the 136 mph of the new class.
  main->init_hp = 250;
  world.Tick(kFrame);
  EXPECT_EQ(main->target_top_Speed_Run, 136);
  EXPECT_EQ(main->val_top_speed_target->text, "136");
  const engine::Color before = main->val_top_speed_target->color;
  // 135.6 is shown as "135" because the fraction is cut off, and it stays under 136, so it is not
  // recorded: the best remains 0 and the target keeps its colour.
  ShowSpeed(135.6f);
  EXPECT_EQ(main->val_top_speed_current->text, main->val_speed->text);
  EXPECT_EQ(main->val_top_speed_current->text, "135");
  EXPECT_EQ(main->max_top_Speed_Run, 0);
  EXPECT_EQ(main->val_top_speed_target->color, before);
  ShowSpeed(140.5f);
  EXPECT_EQ(main->val_top_speed_current->text, "140");
  EXPECT_NEAR(main->max_top_Speed_Run, 140.5f, 0.1f);
  EXPECT_EQ(main->val_top_speed_target->color, main->ColorGreen());
  ShowSpeed(137);  // slower again: the best stays
  EXPECT_NEAR(main->max_top_Speed_Run, 140.5f, 0.1f);
}

TEST_F(Challenges, TheCameraAverageShowsOrangeBelowTheTargetAndGreenAtIt) {
  ASSERT_NO_FATAL_FAILURE(StartChallenge(4));
  const engine::Color orange = engine::Color::FromBytes(0xFF, 0xAC, 0x2F, 0xFF);
  world.Tick(kFrame);
  EXPECT_TRUE(main->top_speed_camera_object->ActiveSelf());
  EXPECT_EQ(main->val_camera_target->text, "109");
  EXPECT_EQ(main->val_camera_speed->color, orange);
  main->SpeedCameraReading(*car, 100, 0);
  main->SpeedCameraReading(*car, 118, 0);  // average 109
  world.Tick(kFrame);
  EXPECT_EQ(main->val_camera_speed->text, "109");
  EXPECT_EQ(main->val_camera_speed->color, main->ColorGreen());
}

TEST_F(Challenges, TheMistakeAndDamageDisplaysShowTheirCounts) {
  struct Case {
    int type;
    engine::Label* MainGameplay::*label;
  } cases[] = {{3, &MainGameplay::val_max2mistakes},
               {5, &MainGameplay::val_max1mistake},
               {8, &MainGameplay::val_nomistake},
               {10, &MainGameplay::val_nodamage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NO_FATAL_FAILURE(StartChallenge(c.type));
    world.Tick(kFrame);
    EXPECT_EQ((main->*c.label)->text, "0");
    if (c.type == 10)
      Hit(Wall());
    else
      main->tot_mistakes = 1;
    world.Tick(kFrame);
    EXPECT_EQ((main->*c.label)->text, "1");
    EndDrive();
  }
}

// At the finish the display of the challenge closes at once with its labels reading "0",
// and it stays closed while the result screen shows.
TEST_F(Challenges, TheFinishClosesTheChallengeDisplayForGood) {
  struct Case {
    int type;
    engine::GameObject* MainGameplay::*container;
    std::vector<engine::Label * MainGameplay::*> labels;
  };
  const std::vector<Case> cases = {
      {1,
       &MainGameplay::container_top_speed,
       {&MainGameplay::val_top_speed_current, &MainGameplay::val_top_speed_target}},
      {2, &MainGameplay::container_timer, {&MainGameplay::val_timer}},
      {3, &MainGameplay::container_max2mistakes, {&MainGameplay::val_max2mistakes}},
      {4,
       &MainGameplay::container_top_speed_camera,
       {&MainGameplay::val_camera_target, &MainGameplay::val_camera_speed}},
      {5, &MainGameplay::container_max1mistake, {&MainGameplay::val_max1mistake}},
      {6, &MainGameplay::container_timer1, {&MainGameplay::val_timer1}},
      {7,
       &MainGameplay::container_quart_mile,
       {&MainGameplay::val_quart_mile, &MainGameplay::val_quart_mile_target}},
      {8, &MainGameplay::container_nomistake, {&MainGameplay::val_nomistake}},
      {9,
       &MainGameplay::container_half_mile,
       {&MainGameplay::val_half_mile, &MainGameplay::val_half_mile_target}},
      {10, &MainGameplay::container_nodamage, {&MainGameplay::val_nodamage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NO_FATAL_FAILURE(StartChallenge(c.type));
    // These values keep types 3 to 5 and 7 to 9 within their limits: no mistakes, 150 against a
    // camera target of 109, and 9.5 s against 15.3 and 25.3.
    main->tot_mistakes = 0;
    main->camera_value_speed = 150;
    main->totalTime_quart_run = main->totalTime_half_run = 9.5f;
    world.Tick(kFrame);
    EXPECT_TRUE((main->*c.container)->ActiveSelf());
    // The mistake labels already read "0", so they are overwritten first; a "0" after the finish
    // must then have been written by the closing.
    for (auto label : c.labels) (main->*label)->text = "7";
    main->EnteredFinish();
    // No frame runs between the finish and these checks, so the closing has to happen inside
    // EnteredFinish.
    EXPECT_FALSE((main->*c.container)->ActiveSelf());
    for (auto label : c.labels) EXPECT_EQ((main->*label)->text, "0");
    if (c.type == 4) {
      EXPECT_FALSE(main->top_speed_camera_object->ActiveSelf());
    }
    Run(1);
    EXPECT_TRUE(main->jobcomplete);
    // The display update of the running drive had 50 frames to open it again and must not.
    EXPECT_FALSE((main->*c.container)->ActiveSelf());
    EndDrive();
  }
}

TEST_F(Challenges, ClosingResetsTheChallengesOwnTarget) {
  struct Case {
    int type;
    std::function<float(const MainGameplay&)> value;
  };
  const std::vector<Case> cases = {
      {1, [](const MainGameplay& m) { return m.target_top_Speed_Run; }},
      {2, [](const MainGameplay& m) { return m.totalTime_run; }},
      {4, [](const MainGameplay& m) { return static_cast<float>(m.target_Top_Speed_Camera); }},
      {6, [](const MainGameplay& m) { return m.totalTime_run1; }},
      {7, [](const MainGameplay& m) { return m.target_quart_Mile; }},
      {9, [](const MainGameplay& m) { return m.target_half_Mile; }},
      {10, [](const MainGameplay& m) { return static_cast<float>(m.no_damage_challenge); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NO_FATAL_FAILURE(StartChallenge(c.type));
    main->CalculateChallengesSpecs();
    main->no_damage_challenge = 1;
    // Guards against an empty check: a value that was 0 beforehand would pass without any reset.
    ASSERT_NE(c.value(*main), 0);
    main->CloseAllChallengeContainers();
    EXPECT_EQ(c.value(*main), 0);
    EndDrive();
  }
}

TEST_F(Challenges, LeavingTheResultForTheMenuClosesTheChallenge) {
  ASSERT_NO_FATAL_FAILURE(StartChallenge(10));
  // A wall hit fails type 10 without the finish. Leaving the result must clear the stored type as
  // well as the display and the damage count, or the profile would still name this challenge.
  Hit(Wall());
  world.Tick(kFrame);
  ASSERT_TRUE(Failed());
  main->ResultMainMenu();
  EXPECT_FALSE(main->container_nodamage->ActiveSelf());
  EXPECT_EQ(main->no_damage_challenge, 0);
  EXPECT_EQ(Level::GetChallengeType(), 0);
}

TEST_F(Challenges, AFreeRideKeepsNoChallengeTheProfileStillNames) {
  // Has to be set before Start. The profile names type 3, and 5 mistakes would break its limit of
  // 2, so a drive still going after three frames shows that the rule is not applied.
  Level::freeride = 1;
  Level::SetChallengeType(3);
  ASSERT_NO_FATAL_FAILURE(Start());
  main->container_max2mistakes = &world.CreateObject("display");
  main->container_max2mistakes->SetActive(false);
  main->tot_mistakes = 5;
  world.RunFrames(3, kFrame);
  EXPECT_FALSE(main->jobcomplete);
  EXPECT_FALSE(main->container_max2mistakes->ActiveSelf());
}

// A stored type that names no challenge, on a map that has none, finishes as a lesson.
TEST_F(Challenges, AnUnknownStoredTypeFinishesAsALesson) {
  // The lesson path shows in two ways: completion comes about 1.5 s after the finish, between the
  // checks at 1.4 and 1.6 s, and the 2 is found in the lesson record read by GetLevelInfo, not in
  // the challenge record.
  ASSERT_NO_FATAL_FAILURE(StartOn(1, 2, 11));
  ASSERT_EQ(Level::GetChallengeType(), 11);
  main->EnteredFinish();
  Run(1.4f);
  EXPECT_FALSE(main->jobcomplete);
  Run(0.2f);
  EXPECT_TRUE(main->jobcomplete);
  EXPECT_EQ(Level::GetLevelInfo(1, 2), 2);
}

}  // namespace
