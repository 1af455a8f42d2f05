// The very first lesson's introduction on a drive of map 0, lesson 0: the rig's opening
// shots with their fades, the first hint, its close button and the steering choice, the
// look at the finish zone and the second hint; and lessons that start without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controls/input_controller.h"
#include "game/gameplay/cinematic_rig.h"
#include "hud_parts.h"
#include "lesson_drive_fixture.h"
#include "platform/render.h"

namespace {

using hud_parts::Panel;
using hud_parts::Shown;
using lesson_drive::kFrame;

// Well away from the car, which spawns at the origin, so the look at the finish cannot be confused
// with a shot taken beside the car.
const engine::Vec3 kFinish{40, 0, 60};
// Positions relative to the rig, one for each of the first four statuses. They all differ, so
// finding the camera on one of them tells which shot was cut to.
const engine::Vec3 kPoseAt[4] = {{0, 2, -6}, {3, 2, -5}, {-3, 3, -4}, {0, 1.5f, -3}};

// Drives the introduction through its statuses: 0 to 2 are the opening shots, 3 waits at the first
// hint, 4 shows the finish and 5 ends at the second hint. Load has to come first, then
// RunToFirstHint for the tests that begin at the hint. The helpers read rig and rig_cam, which
// stay null when Load is told to leave the rig out.
class FirstLesson : public lesson_drive::LessonDrive {
 protected:
  void SetUp() override {
    // The base set-up comes first, so that the choice of map 0 and lesson 0 below replaces
    // whatever it has chosen.
    LessonDrive::SetUp();
    Level::SetMap(0);
    Level::route = 0;
    // Steering by buttons, which the test without a rig recognises by the steering_buttons widget
    // appearing.
    Level::SetDrivingMode(1);
    Level::SetTutorial(7);  // anything but 0: the introduction writes 0
    world.RegisterScene("Maps/Map0", [](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Map0");
      auto* map = o.AddComponent<Map>();
      map->id = "0";
      map->init_spawn = &w.CreateObject("free_spawn", &o.transform()).transform();
    });
    world.RegisterScene("Levels/Map0/Level0", [](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Level0");
      auto* r = o.AddComponent<Route>();
      r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
      r->finish_point = &w.CreateObject("finish", &o.transform()).transform();
      r->finish_point->SetPosition(kFinish);
      r->weather = RouteWeather::Sunny;
      r->game_time = 12;
    });
  }
  void TearDown() override {
    // Both flags are static and tests here switch them on, so they are cleared lest the next test
    // begin paused or with a gamepad.
    MainGameplay::paused = false;
    MainGameplay::controller_connected = false;
    LessonDrive::TearDown();
  }

  // Loads the drive and adds the HUD (and the rig) while the start-up has just finished,
  // before driving starts half a second later.
  void Load(bool with_rig = true) {
    world.LoadScene("Gameplay");
    for (int i = 0; i < 60 && !(main && main->go); ++i) world.Tick(kFrame);
    // A failed assertion leaves just this function. Callers wrap it in ASSERT_NO_FATAL_FAILURE so
    // that the test stops too and does not go on with null pointers.
    ASSERT_TRUE(main && main->go);
    overlay = hud_parts::Overlay(world);
    main->black_transition = overlay;
    gameplay_cam = world.CreateObject("MainCamera").AddComponent<engine::Camera>();
    main->main_camera = gameplay_cam;
    main->Panel_Dashboard = &world.CreateObject("Panel_Dashboard");
    main->Panel_Left = &world.CreateObject("Panel_Left");
    main->Panel_Right = &world.CreateObject("Panel_Right");
    main->steering_buttons = &world.CreateObject("steering_buttons");
    // Starts hidden, so it becomes visible only when the steering layout is applied.
    main->steering_buttons->SetActive(false);
    main->Panel_Tutorial_0 = Panel(world, "Panel_Tutorial_0");
    main->Panel_Tutorial_1 = Panel(world, "Panel_Tutorial_1");
    main->Panel_DrivingMode = Panel(world, "Panel_DrivingMode");
    if (!with_rig) return;
    engine::GameObject& o = world.CreateObject("CinematicRig");
    rig = o.AddComponent<CinematicRig>();
    for (int p = 0; p < 4; ++p) {
      engine::Transform& pose =
          world.CreateObject("pose" + std::to_string(p), &o.transform()).transform();
      // Set in the rig's own space, so the poses travel along when the rig moves to the car.
      pose.SetLocalPosition(kPoseAt[p]);
      rig->poses[p] = &pose;
    }
    rig_cam = world.CreateObject("RigCamera", &o.transform()).AddComponent<engine::Camera>();
    rig->rig_camera = rig_cam;
  }
  // The dashboard alone is taken as the sign for all the main panels.
  bool MainPanelsShown() const { return main->Panel_Dashboard->ActiveSelf(); }
  engine::Vec3 CamAt() const { return rig_cam->transform().Position(); }
  // The tolerance is smaller than one frame of drift, 0.2 units a second times 0.02 s or 0.004
  // units, so for a drifting shot this holds on the frame of the cut and not afterwards.
  bool CamOnPose(int p) const {
    return engine::Distance(CamAt(), rig->poses[p]->Position()) < 1e-3f;
  }
  // Returns quietly when the time runs out, so the caller has to check the status. The limit is in
  // game time, which stands still during a pause, so call it only while the game is running.
  void RunUntilStatus(int status, float seconds) {
    const double end = world.clock().Time() + seconds;
    while (rig->status != status && world.clock().Time() < end) world.Tick(kFrame);
  }
  // A button with the close-the-first-hint control.
  void PressCloseFirstHint() {
    engine::GameObject& o = world.CreateObject("btn_close_tut_0");
    o.AddComponent<engine::Button>();
    o.AddComponent<InputController>()->close_tut_0 = true;
    // A frame follows the creation of the button, the press and the release, so that each is
    // handled before the next one comes.
    world.RunFrames(1, kFrame);
    ASSERT_TRUE(world.Ui().Press("btn_close_tut_0"));
    world.RunFrames(1, kFrame);
    ASSERT_TRUE(world.Ui().Release("btn_close_tut_0"));
    world.RunFrames(1, kFrame);
  }
  // Through the opening shots to the first hint, its fade finished.
  void RunToFirstHint() {
    // Just past the half second between start-up and driving, which is when the introduction
    // begins.
    Run(0.6f);
    ASSERT_TRUE(rig->Started());
    // The hint is due about 9.5 s after the shots begin, so 15 s leaves room without hiding a shot
    // that hangs.
    RunUntilStatus(3, 15);
    ASSERT_EQ(rig->status, 3);
    // The picture takes a second to fade back in; a button pressed earlier would meet a fade still
    // under way.
    Run(1.1f);
    ASSERT_FALSE(rig->Fading());
  }

  engine::Widget* overlay = nullptr;
  engine::Camera* gameplay_cam = nullptr;
  engine::Camera* rig_cam = nullptr;
  CinematicRig* rig = nullptr;
};

TEST_F(FirstLesson, OpeningShotsCutBehindTheBlackOverlayToTheFirstHint) {
  ASSERT_NO_FATAL_FAILURE(Load());
  Run(0.6f);
  ASSERT_TRUE(rig->Started());
  EXPECT_EQ(rig->status, 0);
  EXPECT_EQ(Level::GetTutorial(), 0);
  EXPECT_FALSE(gameplay_cam->enabled());
  EXPECT_TRUE(rig_cam->enabled());
  EXPECT_FALSE(MainPanelsShown());
  // The rig was created at the origin of the scene; being at the car's place shows that it moved
  // there when it started.
  const engine::Vec3 car_at = main->vehicle->transform().Position();
  EXPECT_NEAR(rig->transform().Position().x, car_at.x, 0.05f);
  EXPECT_NEAR(rig->transform().Position().z, car_at.z, 0.05f);

  // Status 0 drifts along the camera's own right axis only, 0.2 units a second.
  const engine::Vec3 a = CamAt();
  const engine::Vec3 right = rig_cam->transform().Right(), up = rig_cam->transform().Up();
  Run(1.0f);
  // The sign matters: the camera slides to its left, so the distance along its right axis is
  // negative after one second.
  EXPECT_NEAR(engine::Dot(CamAt() - a, right), -0.2f, 0.01f);
  EXPECT_NEAR(engine::Dot(CamAt() - a, up), 0.0f, 0.01f);

  struct Cut {
    int status;
    double at;
    float alpha;
    bool on_pose;
  };
  std::vector<Cut> cuts;
  int fades = 0, last = rig->status;
  bool overlay_was_on = overlay->game_object().ActiveSelf();
  const double begun = world.clock().Time() - 1.0;  // status 0 began a second ago
  const double end = world.clock().Time() + 15;
  while (rig->status != 3 && world.clock().Time() < end) {
    world.Tick(kFrame);
    const bool on = overlay->game_object().ActiveSelf();
    // Counts the moments the overlay comes on. It stays on from the fade to black through the fade
    // back, so one cut counts once.
    if (on && !overlay_was_on) ++fades;
    overlay_was_on = on;
    // Looks on the very tick the status changes, when the overlay must be fully black and the
    // camera already on the new pose.
    if (rig->status != last) {
      last = rig->status;
      cuts.push_back(
          {last, world.clock().Time() - begun, overlay->alpha, CamOnPose(last == 3 ? 3 : last)});
    }
  }
  // Each shot's time plus a second of fade to black: 2.5 s, then 2 s, then 2 s.
  const Cut expected[] = {{1, 3.5, 1, true}, {2, 6.5, 1, true}, {3, 9.5, 1, true}};
  // The times add up from the start of status 0: 2.5 + 1 gives 3.5, another 2 + 1 gives 6.5, and 2
  // + 1 more gives 9.5. The count is asserted first because the loop below indexes three entries.
  ASSERT_EQ(cuts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].status);
    EXPECT_EQ(cuts[i].status, expected[i].status);
    EXPECT_NEAR(cuts[i].at, expected[i].at, 0.1);
    EXPECT_FLOAT_EQ(cuts[i].alpha, 1.0f);
    EXPECT_TRUE(cuts[i].on_pose);
  }
  EXPECT_EQ(fades, 3);
  // The first hint, and the picture back with the gameplay camera.
  EXPECT_TRUE(Shown(main->Panel_Tutorial_0));
  EXPECT_TRUE(gameplay_cam->enabled());
  EXPECT_FALSE(rig_cam->enabled());
  // The last cut ended at full black, so a second of fading back remains before the overlay is
  // off.
  Run(1.1f);
  EXPECT_FALSE(overlay->game_object().ActiveSelf());
  EXPECT_FLOAT_EQ(overlay->alpha, 0.0f);
  // Status 3 waits for the player: no further fade, the main panels stay hidden.
  Run(10);
  EXPECT_EQ(rig->status, 3);
  EXPECT_FALSE(overlay->game_object().ActiveSelf());
  EXPECT_FALSE(MainPanelsShown());
}

TEST_F(FirstLesson, ClosingTheFirstHintOffersTheSteeringChoice) {
  ASSERT_NO_FATAL_FAILURE(Load());
  ASSERT_NO_FATAL_FAILURE(RunToFirstHint());
  ASSERT_NO_FATAL_FAILURE(PressCloseFirstHint());
  // The body stays visible during the slide, so the check for a closed hint has to wait.
  Run(0.5f);  // the hint slides out
  EXPECT_FALSE(Shown(main->Panel_Tutorial_0));
  EXPECT_EQ(Level::GetTutorial(), 1);
  EXPECT_TRUE(Shown(main->Panel_DrivingMode));
  EXPECT_EQ(rig->status, 3);  // still waiting for the choice
}

TEST_F(FirstLesson, TheSteeringChoiceShowsTheFinishThenTheSecondHint) {
  ASSERT_NO_FATAL_FAILURE(Load());
  ASSERT_NO_FATAL_FAILURE(RunToFirstHint());
  ASSERT_NO_FATAL_FAILURE(PressCloseFirstHint());
  // Stored before DrivingModeSet, as the choice panel would have done by the time it confirms.
  Level::SetDrivingMode(2);
  main->DrivingModeSet();
  EXPECT_EQ(Level::GetSetDrivingPopup(), 1);
  // One second of fade to black comes before the cut, so two seconds are enough.
  RunUntilStatus(4, 2);
  ASSERT_EQ(rig->status, 4);
  EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);  // cut at full black
  EXPECT_FALSE(gameplay_cam->enabled());
  EXPECT_TRUE(rig_cam->enabled());
  // With the finish at 40, 0, 60 the camera stands at 45, 3, 68: beside it, raised and looking
  // back down at it.
  const engine::Vec3 view = kFinish + engine::Vec3{5, 3, 8};
  EXPECT_LT(engine::Distance(CamAt(), view), 1e-3f);
  const engine::Vec3 to_finish = (kFinish - view).Normalized();
  // A dot product above 0.999 allows the view to be off by about two and a half degrees.
  EXPECT_GT(engine::Dot(rig_cam->transform().Forward(), to_finish), 0.999f);
  // A second choice while the finish is shown changes nothing.
  EXPECT_FALSE(main->ContinueIntroduction());

  const double at4 = world.clock().Time();
  RunUntilStatus(5, 6);
  ASSERT_EQ(rig->status, 5);
  EXPECT_NEAR(world.clock().Time() - at4, 4.0, 0.1);  // 3 s, then the fade to black
  EXPECT_TRUE(Shown(main->Panel_Tutorial_1));
  EXPECT_TRUE(gameplay_cam->enabled());
  // The rig camera is put back on the last pose even though the gameplay camera now supplies the
  // picture.
  EXPECT_TRUE(CamOnPose(3));
  Run(5);
  EXPECT_EQ(rig->status, 5);
  EXPECT_FALSE(overlay->game_object().ActiveSelf());
}

TEST_F(FirstLesson, WithAGamepadClosingTheFirstHintGoesStraightToTheFinish) {
  ASSERT_NO_FATAL_FAILURE(Load());
  ASSERT_NO_FATAL_FAILURE(RunToFirstHint());
  // Set when the hint is already open, so the gamepad is looked for at the moment of closing it.
  MainGameplay::controller_connected = true;
  ASSERT_NO_FATAL_FAILURE(PressCloseFirstHint());
  RunUntilStatus(4, 2);
  EXPECT_EQ(rig->status, 4);
  EXPECT_FALSE(Shown(main->Panel_DrivingMode));
  EXPECT_EQ(Level::GetTutorial(), 1);
}

TEST_F(FirstLesson, ASteeringChoiceBeforeTheFirstHintDoesNotSkipTheShots) {
  ASSERT_NO_FATAL_FAILURE(Load());
  Run(0.6f);
  // Comes during status 0, where there is no wait to end. The choice must neither cut the shot
  // short nor be remembered for later.
  main->DrivingModeSet();
  Run(1.0f);
  EXPECT_EQ(rig->status, 0);
  RunUntilStatus(3, 15);
  EXPECT_EQ(rig->status, 3);
}

TEST_F(FirstLesson, PausingHoldsTheIntroductionWhereItIs) {
  ASSERT_NO_FATAL_FAILURE(Load());
  Run(1.0f);
  main->Pause(true);
  const engine::Vec3 at = CamAt();
  // Longer than the 3.5 s that status 0 lasts, so an introduction timed in real time would have
  // moved on by now.
  world.RunFrames(300, kFrame);  // six seconds of real time
  EXPECT_EQ(rig->status, 0);
  EXPECT_LT(engine::Distance(CamAt(), at), 1e-5f);
  main->Pause(false);
  // Up to four seconds, since most of the first shot and its fade are still to come after the
  // pause.
  RunUntilStatus(1, 4);
  EXPECT_EQ(rig->status, 1);
}

TEST_F(FirstLesson, WithoutARigTheFirstLessonStartsLikeAnyOther) {
  ASSERT_NO_FATAL_FAILURE(Load(false));
  Run(0.6f);
  EXPECT_TRUE(MainPanelsShown());
  EXPECT_TRUE(main->steering_buttons->ActiveSelf());  // the layout of steering mode 1
  EXPECT_TRUE(gameplay_cam->enabled());
  // The 7 from SetUp is still there, which shows that no part of the introduction ran.
  EXPECT_EQ(Level::GetTutorial(), 7);
  main->DrivingModeSet();  // nothing to continue
  EXPECT_FALSE(main->ContinueIntroduction());
}

TEST_F(FirstLesson, OtherLessonsLeaveTheRigAlone) {
  struct Case {
    int map, route;
  };
  // Each case differs from map 0, lesson 0 in one number, so the introduction is shown to need
  // both the map and the lesson to match.
  for (const Case c : {Case{0, 1}, Case{3, 0}}) {
    SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.route));
    Level::SetMap(c.map);
    Level::route = c.route;
    world.RegisterScene("Levels/Map" + std::to_string(c.map) + "/Level" + std::to_string(c.route),
                        [c](engine::World& w, engine::Scene&) {
                          engine::GameObject& o = w.CreateObject("Level" + std::to_string(c.route));
                          // A spawn is all these levels provide; with no finish point set, the
                          // drive still has to start normally.
                          o.AddComponent<Route>()->init_spawn =
                              &w.CreateObject("spawn").transform();
                        });
    ASSERT_NO_FATAL_FAILURE(Load());
    // Long enough for an introduction to have begun and reached its first cut.
    Run(3.5f);
    EXPECT_FALSE(rig->Started());
    EXPECT_TRUE(gameplay_cam->enabled());
    EXPECT_TRUE(MainPanelsShown());
    EXPECT_EQ(Level::GetTutorial(), 7);
    // Load waits on this pointer, and the one from the finished case would make the next drive
    // look as if it had already started.
    main = nullptr;
  }
}

}  // namespace
