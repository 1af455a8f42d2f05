// The driver's controls that go through the gameplay driver, on a running lesson drive:
// engine start and fuel, indicators, headlights, on-screen mirrors, the steering layout
// per mode, refuelling, the information panels, the backup camera and the parking beeps.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/gameplay/fly_panel.h"
#include "lesson_drive_fixture.h"
#include "platform/audio.h"
#include "platform/ui.h"

namespace {

using lesson_drive::kFrame;

// Adds small HUD builders to the lesson drive. A test starts the drive, hangs just the widgets it
// needs on main, calls main as the buttons would and reads the result from main, the car and the
// widgets. The widgets can be attached only once main exists, that is after the gameplay scene has
// loaded.
class DriverControls : public lesson_drive::LessonDrive {
 protected:
  // A bare object is enough, since the tests only ask whether it is active. It starts out active,
  // so a widget that should be hidden has to be switched off by the code under test.
  engine::GameObject* Hud(const std::string& name) { return &world.CreateObject(name); }
  engine::Sprite* Image(const std::string& name) {
    return world.CreateObject(name).AddComponent<engine::Sprite>();
  }
  // A panel with its body, hidden as a scene would start it.
  FlyPanel* Panel(const std::string& name) {
    // The component sits on the outer object and the body is a child of it, so hiding the body
    // does not deactivate the object that carries the component.
    engine::GameObject& o = world.CreateObject(name);
    engine::GameObject& body = world.CreateObject(name + "_body", &o.transform());
    body.AddComponent<engine::Widget>();
    body.SetActive(false);
    auto* panel = o.AddComponent<FlyPanel>();
    panel->main_obj = &body;
    return panel;
  }
  // Looks at the body, which stays active while the panel slides out. A panel that was just closed
  // can therefore still count as shown for a moment; its own active flag tells whether it is open.
  static bool Shown(const FlyPanel* p) { return p->main_obj->ActiveSelf(); }
  engine::AudioSource* Beep(const std::string& name) {
    auto* s = world.CreateObject(name).AddComponent<engine::AudioSource>();
    // Looping keeps a beep playing until something stops it, so IsPlaying shows what the code did
    // and not that a clip ran out.
    s->loop = true;
    return s;
  }
};

TEST_F(DriverControls, TheEngineButtonNeedsAnyFuelTheAcceleratorMoreThanThree) {
  Start();
  main->sound_failed_start = Beep("failed_start");
  // Played once with a length of 1.5 s, so that it ends by itself during the 1.6 s run further
  // down.
  main->sound_failed_start->loop = false;
  main->sound_failed_start->clip_length = 1.5f;
  struct Case {
    float fuel;
    bool button_starts, accelerator_starts;
  };
  // The button needs more than 0 and the accelerator strictly more than 3: at 0.5 the button alone
  // starts the engine, at exactly 3 it is still the button alone, and at 3.5 both do.
  const Case cases[] = {
      {0, false, false}, {0.5f, true, false}, {3, true, false}, {3.5f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fuel);
    car->current_fuel_left = c.fuel;
    // Switches off first, so that a start left over from the previous case cannot pass for one in
    // this case.
    main->StartStopEngine(false);
    main->StartStopEngine(true);
    EXPECT_EQ(main->engine_on, c.button_starts);
    main->StartStopEngine(false);
    main->AcceleratorPressed();
    EXPECT_EQ(main->engine_on, c.accelerator_starts);
    // Lets go of the pedal so that the next case begins without throttle.
    main->AcceleratorReleased();
  }
  // An empty tank: the failed-start sound, not restarted while it plays.
  EXPECT_EQ(main->sound_failed_start->PlayCount(), 1);
  main->StartStopEngine(false);
  car->current_fuel_left = 0;
  // No frame has run since the first failed start, so its sound is still playing and this attempt
  // must not restart it.
  main->StartStopEngine(true);
  EXPECT_EQ(main->sound_failed_start->PlayCount(), 1);
  Run(1.6f);  // the sound has ended
  main->StartStopEngine(true);
  // The press before this one starts the sound for the second time; this one finds it playing, so
  // the count stops at 2.
  main->StartStopEngine(true);
  EXPECT_EQ(main->sound_failed_start->PlayCount(), 2);
  EXPECT_FALSE(main->engine_on);
}

TEST_F(DriverControls, IndicatorsSwitchSidesInOnePressAndTheSameSideTwiceSwitchesOff) {
  Start();
  // -1 is left and 1 is right. The presses go left, right, left with no switching off in between,
  // and the final repeat of left turns both sides off.
  main->TurnSignals(-1);
  EXPECT_TRUE(car->leftBlinkers);
  main->TurnSignals(1);
  EXPECT_FALSE(car->leftBlinkers);
  EXPECT_TRUE(car->rightBlinkers);
  main->TurnSignals(-1);
  EXPECT_TRUE(car->leftBlinkers);
  EXPECT_FALSE(car->rightBlinkers);
  // A press that is neither side changes nothing while one side blinks.
  main->TurnSignals(0);
  EXPECT_TRUE(car->leftBlinkers);
  main->TurnSignals(-1);
  EXPECT_FALSE(car->leftBlinkers);
  EXPECT_FALSE(car->rightBlinkers);
}

TEST_F(DriverControls, HeadlightsCycleOnlyWithTheEngineRunningAndGoOffWithIt) {
  Start();
  main->headlights_off_icon = Hud("lights_off");
  main->headlights_low_icon = Hud("lights_low");
  main->headlights_high_icon = Hud("lights_high");
  // Reads the icons anew at each call, in the order off, low, high, so exactly one true value is
  // expected and its index is the phase.
  auto icons = [&] {
    return std::array<bool, 3>{main->headlights_off_icon->ActiveSelf(),
                               main->headlights_low_icon->ActiveSelf(),
                               main->headlights_high_icon->ActiveSelf()};
  };
  // Goes once round, 1, 2, 0, and then one step further, so the lights are on at low beam when the
  // engine is stopped below.
  const int expected[] = {1, 2, 0, 1};
  for (int phase : expected) {
    main->HeadlightsPhase();
    EXPECT_EQ(main->headlights_phase, phase);
    // The driver and the car each hold a phase, and the two have to agree after every press.
    EXPECT_EQ(car->headlight_phase, phase);
    EXPECT_EQ(icons(), (std::array<bool, 3>{phase == 0, phase == 1, phase == 2}));
  }
  main->StartStopEngine(false);
  EXPECT_EQ(main->headlights_phase, 0);
  EXPECT_EQ(car->headlight_phase, 0);
  EXPECT_EQ(icons(), (std::array<bool, 3>{true, false, false}));
  main->HeadlightsPhase();  // refused with the engine off
  EXPECT_EQ(main->headlights_phase, 0);
  EXPECT_EQ(car->headlight_phase, 0);
}

// The argument of SwitchUIMirrors decides what a call does: true restores the stored mode, false
// moves on to the next one. Both set the visible mirrors, so the tests check the mode in main, the
// stored mode and the two images together.
class MirrorControls : public DriverControls {
 protected:
  // Call it after Start, as main is null before that.
  void SetUpMirrors() {
    main->mirror_left_image = Image("mirror_left");
    main->mirror_right_image = Image("mirror_right");
    main->btn_mirrors = Hud("btn_mirrors");
  }
  bool Left() const { return main->mirror_left_image->game_object().ActiveSelf(); }
  bool Right() const { return main->mirror_right_image->game_object().ActiveSelf(); }
};

TEST_F(MirrorControls, WithoutRenderedMirrorsEveryPressKeepsThemHiddenAndStoresModeZero) {
  Level::SetRenderMirrors(0);
  // A stored mode that would show both mirrors, so the zero read back below must have been written
  // by the call.
  Level::SetMirrorsMode(3);
  Start();
  SetUpMirrors();
  for (int press = 0; press < 4; ++press) {
    // The first round restores and the other three step on. None of them may bring a mirror back
    // while rendering is off.
    main->SwitchUIMirrors(press == 0);
    EXPECT_EQ(main->ui_mirrors_mode, 0);
    EXPECT_EQ(Level::GetMirrorsMode(), 0);
    EXPECT_FALSE(Left());
    EXPECT_FALSE(Right());
    EXPECT_FALSE(main->btn_mirrors->ActiveSelf());
  }
}

TEST_F(MirrorControls, EachPressShowsTheNextModeAndStoresIt) {
  Level::SetRenderMirrors(1);
  Level::SetMirrorsMode(0);
  Start();
  SetUpMirrors();
  // Restoring stored mode 0 must not advance it, or the first press below would give 2 instead of
  // 1.
  main->SwitchUIMirrors(true);
  struct Step {
    int mode;
    bool left, right;
  };
  // The mode reads as two bits, 1 for the right mirror and 2 for the left, so 3 shows both and the
  // next press wraps to 0.
  const Step steps[] = {{1, false, true}, {2, true, false}, {3, true, true}, {0, false, false}};
  for (const Step& s : steps) {
    main->SwitchUIMirrors(false);
    SCOPED_TRACE(s.mode);
    EXPECT_EQ(main->ui_mirrors_mode, s.mode);
    EXPECT_EQ(Level::GetMirrorsMode(), s.mode);
    EXPECT_EQ(Left(), s.left);
    EXPECT_EQ(Right(), s.right);
  }
  // The stored mode comes back on the next drive's restore.
  Level::SetMirrorsMode(2);
  // The last press left the mode at 0, so stepping on would give 1; getting 2 shows that the value
  // came from the store.
  main->SwitchUIMirrors(true);
  EXPECT_EQ(main->ui_mirrors_mode, 2);
  EXPECT_TRUE(Left());
  EXPECT_FALSE(Right());
  EXPECT_TRUE(main->btn_mirrors->ActiveSelf());
}

// Compares the whole control layout at once. SetUpHud supplies the ten widgets, Read takes their
// active states, and the expected rows use the same structure, so a widget that is wrongly left on
// fails just as a missing one does.
class SteeringLayout : public DriverControls {
 protected:
  // The rows and Read fill this by position, so a new field has to be added in the same place in
  // all of them. Inside this class the name hides the inherited Shown function for panels.
  struct Shown {
    bool buttons, wheel, clutch, push_1, push_2, slider_1, slider_2, automatic, manual, hshifter;
    bool operator==(const Shown&) const = default;
  };
  void SetUpHud() {
    main->steering_buttons = Hud("steering_buttons");
    main->steering_wheel = Hud("steering_wheel");
    main->btn_clutch = Hud("btn_clutch");
    main->push_pedals_1 = Hud("push_pedals_1");
    main->push_pedals_2 = Hud("push_pedals_2");
    main->slider_pedals_1 = Hud("slider_pedals_1");
    main->slider_pedals_2 = Hud("slider_pedals_2");
    main->gearbox_auto = Hud("gearbox_auto");
    main->gearbox_manual = Hud("gearbox_manual");
    main->gearbox_hshifter = Hud("gearbox_hshifter");
  }
  // Needs all ten widgets, so SetUpHud must have run first.
  Shown Read() const {
    return {main->steering_buttons->ActiveSelf(), main->steering_wheel->ActiveSelf(),
            main->btn_clutch->ActiveSelf(),       main->push_pedals_1->ActiveSelf(),
            main->push_pedals_2->ActiveSelf(),    main->slider_pedals_1->ActiveSelf(),
            main->slider_pedals_2->ActiveSelf(),  main->gearbox_auto->ActiveSelf(),
            main->gearbox_manual->ActiveSelf(),   main->gearbox_hshifter->ActiveSelf()};
  }
};

TEST_F(SteeringLayout, EachModeShowsItsControlsPedalsAndGearbox) {
  Start();  // more than 2 s in: the touch wheel has had its first showing
  SetUpHud();
  struct Case {
    int mode, sliders, gear;
    Shown shown;
    int transmission;
    bool can_stall;
  };
  // The columns follow the order of Shown. With slider pedals, mode 1 uses slider_pedals_2 alone
  // while mode 3 shows both copies; push pedals come as a pair in each row that has them. Mode 3
  // gives transmission 2 and lets the engine stall even with the gear setting at 0.
  const Case cases[] = {
      // tilt, push pedals, automatic
      {0, 0, 0, {false, false, false, true, true, false, false, true, false, false}, 0, false},
      // buttons, slider pedals, manual
      {1, 1, 1, {true, false, false, false, false, false, true, false, true, false}, 1, false},
      // touch wheel, push pedals, manual
      {2, 0, 1, {false, true, false, true, true, false, false, false, true, false}, 1, false},
      // realistic: clutch, both slider copies, H-shifter whatever the gear setting
      {3, 1, 0, {false, false, true, false, false, true, true, false, false, true}, 2, true},
      // realistic with push pedals
      {3, 0, 1, {false, false, true, true, true, false, false, false, false, true}, 2, true},
  };
  for (const Case& c : cases) {
    // Packs the three settings into one number for the failure message: mode 3, sliders 1 and gear
    // 0 read as 310.
    SCOPED_TRACE(c.mode * 100 + c.sliders * 10 + c.gear);
    Level::SetDrivingMode(c.mode);
    Level::SetSliderPedals(c.sliders);
    Level::SetGear(c.gear);
    // Applies the stored settings, so they have to be written before this call.
    main->SetGUISteering();
    EXPECT_EQ(Read(), c.shown);
    EXPECT_EQ(main->transmission_mode, c.transmission);
    EXPECT_EQ(main->vController->drivetrain.can_stall, c.can_stall);
  }
  // A gear setting this build does not know leaves the gearbox widgets as they were.
  Level::SetDrivingMode(1);
  // The last case left the H-shifter showing. Applying gear 0 first puts the automatic gearbox on
  // screen, a known state that gear 7 then has to leave as it is.
  Level::SetGear(0);
  main->SetGUISteering();
  Level::SetGear(7);
  main->SetGUISteering();
  EXPECT_TRUE(main->gearbox_auto->ActiveSelf());
  EXPECT_FALSE(main->gearbox_hshifter->ActiveSelf());
  EXPECT_EQ(main->transmission_mode, 0);
}

TEST_F(SteeringLayout, TheTouchWheelFirstAppearsTwoSecondsIntoTheDrive) {
  Level::SetDrivingMode(2);
  world.LoadScene("Gameplay");
  ASSERT_NE(main, nullptr);
  // Attached between loading the scene and the end of start-up, so the widgets are there when
  // driving starts and the layout is first applied.
  SetUpHud();
  // Widgets made by Hud start active, so the wheel is hidden by hand; otherwise it would be
  // visible without ever being shown.
  main->steering_wheel->SetActive(false);
  for (int i = 0; i < 60 && !main->go; ++i) world.Tick(kFrame);
  ASSERT_TRUE(main->go);
  Run(1.5f);  // driving has started and the layout is applied
  EXPECT_TRUE(main->push_pedals_1->ActiveSelf());
  EXPECT_FALSE(main->steering_wheel->ActiveSelf());
  // Brings the time since start-up to 2.1 s, just past the two seconds.
  Run(0.6f);
  EXPECT_TRUE(main->steering_wheel->ActiveSelf());
  // Hiding the main panels takes the wheel along, showing them brings it back.
  main->HideMainPanels(false);
  EXPECT_FALSE(main->steering_wheel->ActiveSelf());
  main->HideMainPanels(true);
  EXPECT_TRUE(main->steering_wheel->ActiveSelf());
}

TEST_F(DriverControls, ARefuelIsFreeFillsTheTankAtOnceAndTheWaitPanelStaysFiveSeconds) {
  Start();
  main->Panel_Fuel_0 = Panel("Panel_Fuel_0");
  main->Panel_Fuel_1 = Panel("Panel_Fuel_1");
  main->Panel_Fuel_Wait = Panel("Panel_Fuel_Wait");
  main->Panel_Dashboard = Hud("Panel_Dashboard");
  world.Tick(kFrame);
  car->current_fuel_left = 120;
  // Compared right after the refill and again when the wait is over, so a charge made late would
  // also be noticed.
  const int money = Level::GetMoney();

  // Engine running: the prompt to stop it first.
  main->PointFuel();
  EXPECT_TRUE(Shown(main->Panel_Fuel_0));
  EXPECT_FALSE(Shown(main->Panel_Fuel_1));
  // The point stays at 1 while the prompt waits for the engine to stop and is back at 0 once the
  // offer has opened.
  EXPECT_EQ(main->current_point_id, 1);
  // Stopping the engine opens the offer.
  main->StartStopEngine(false);
  world.Tick(kFrame);
  EXPECT_EQ(main->current_point_id, 0);
  EXPECT_TRUE(Shown(main->Panel_Fuel_1));
  EXPECT_TRUE(MainGameplay::anypanel_open);
  // The dashboard stays hidden from the offer through the whole wait and returns when the refill
  // ends.
  EXPECT_FALSE(main->Panel_Dashboard->ActiveSelf());
  Run(0.5f);  // the prompt's slide-out
  EXPECT_FALSE(Shown(main->Panel_Fuel_0));

  main->Refill();
  EXPECT_FLOAT_EQ(car->current_fuel_left, car->fuel_tank_capacity);
  EXPECT_EQ(Level::GetMoney(), money);
  EXPECT_TRUE(main->refilling);
  EXPECT_TRUE(Shown(main->Panel_Fuel_Wait));
  // This run and the next reach 4.9 s and 5.1 s, one on each side of the five seconds.
  Run(4.9f);
  EXPECT_TRUE(main->refilling);
  // Checks the open flag and not the body, because the body would still be visible if the panel
  // had already begun to close.
  EXPECT_TRUE(main->Panel_Fuel_Wait->active);
  EXPECT_FALSE(main->Panel_Dashboard->ActiveSelf());
  Run(0.2f);
  EXPECT_FALSE(main->refilling);
  EXPECT_TRUE(main->Panel_Dashboard->ActiveSelf());
  EXPECT_FALSE(MainGameplay::anypanel_open);
  EXPECT_TRUE(main->show_fullad);
  // Time for the wait panel to slide out; its body is hidden only after that.
  Run(1.0f);
  EXPECT_FALSE(Shown(main->Panel_Fuel_Wait));
  EXPECT_FLOAT_EQ(car->current_fuel_left, car->fuel_tank_capacity);
  EXPECT_EQ(Level::GetMoney(), money);
}

TEST_F(DriverControls, ParkingBeepsPlayOneLevelAtATime) {
  Start();
  // Index 0 holds beep 1, so level n plays entry n - 1. The front and back sets are separate and
  // are driven by separate calls.
  std::array<engine::AudioSource*, 4> front{Beep("f1"), Beep("f2"), Beep("f3"), Beep("f4")};
  std::array<engine::AudioSource*, 4> back{Beep("b1"), Beep("b2"), Beep("b3"), Beep("b4")};
  main->sound_parking_sensor_1 = front[0];
  main->sound_parking_sensor_2 = front[1];
  main->sound_parking_sensor_3 = front[2];
  main->sound_parking_sensor_4 = front[3];
  main->sound_parking_sensor_B_1 = back[0];
  main->sound_parking_sensor_B_2 = back[1];
  main->sound_parking_sensor_B_3 = back[2];
  main->sound_parking_sensor_B_4 = back[3];
  auto playing = [](const std::array<engine::AudioSource*, 4>& set) {
    return std::array<bool, 4>{set[0]->IsPlaying(), set[1]->IsPlaying(), set[2]->IsPlaying(),
                               set[3]->IsPlaying()};
  };
  // From beep 3 playing: each level leaves only its own beep; 0 silences the set.
  const std::array<bool, 4> after[] = {{false, false, false, false},
                                       {true, false, false, false},
                                       {false, true, false, false},
                                       {false, false, true, false},
                                       {false, false, false, true}};
  for (int level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    // Beep 3 is started before each level, so there is something to stop. At level 3 itself the
    // beep just has to go on playing.
    main->PlayParkingSoundFront(3);
    main->PlayParkingSoundBack(3);
    main->PlayParkingSoundFront(level);
    main->PlayParkingSoundBack(level);
    EXPECT_EQ(playing(front), after[level]);
    EXPECT_EQ(playing(back), after[level]);
  }
  // Levels outside 0..4 change nothing.
  for (int level : {-1, 5, 9}) {
    main->PlayParkingSoundFront(level);
    // The loop above ended on level 4, so beep 4 is the one that must still be heard.
    EXPECT_EQ(playing(front), after[4]);
  }
  // A beep already playing is not restarted.
  const int starts = front[1]->PlayCount();
  // Beep 2 is silent at this point, so the first call starts it and the second finds it playing,
  // which adds one start in total.
  main->PlayParkingSoundFront(2);
  main->PlayParkingSoundFront(2);
  EXPECT_EQ(front[1]->PlayCount(), starts + 1);
  // Gives the back set a beep too, so that the stop below has both sets to silence.
  main->PlayParkingSoundBack(4);
  main->StopAllParkingSounds();
  EXPECT_EQ(playing(front), (std::array<bool, 4>{}));
  EXPECT_EQ(playing(back), (std::array<bool, 4>{}));
}

TEST_F(DriverControls, TheBusStopHintFreezesTheGameASecondLaterAndClosingItResumes) {
  Start();
  main->Panel_Tutorial_2 = Panel("Panel_Tutorial_2");
  main->Panel_Dashboard = Hud("Panel_Dashboard");
  world.Tick(kFrame);
  // An open throttle, so that the zero read after the freeze shows the hint let go of the pedal.
  main->vController->gas = 1;
  main->BusStopTutorial(true);
  EXPECT_EQ(Level::GetTutorial(), 2);
  EXPECT_TRUE(Shown(main->Panel_Tutorial_2));
  EXPECT_FALSE(main->Panel_Dashboard->ActiveSelf());
  // 45 frames are 0.9 s and the game still runs; ten more make 1.1 s and it stands still.
  world.RunFrames(45, kFrame);
  EXPECT_EQ(world.clock().TimeScale(), 1);
  world.RunFrames(10, kFrame);
  EXPECT_EQ(world.clock().TimeScale(), 0);
  EXPECT_EQ(main->vController->gas, 0);
  main->HidePoints();  // the hint's close
  // Checked without running a frame: this close takes effect at once, while the game clock has
  // only just been released.
  EXPECT_FALSE(Shown(main->Panel_Tutorial_2));
  EXPECT_EQ(world.clock().TimeScale(), 1);
  EXPECT_TRUE(main->Panel_Dashboard->ActiveSelf());
  // Closed before its second is up, the hint leaves the game running.
  main->BusStopTutorial(true);
  world.RunFrames(10, kFrame);
  main->BusStopTutorial(false);
  // The freeze would have been due 0.8 s into this 1.2 s run, so a timer left behind by the closed
  // hint would show here.
  world.RunFrames(60, kFrame);
  EXPECT_EQ(world.clock().TimeScale(), 1);
}

TEST_F(DriverControls, TheBackupCameraTakesTheMinimapPictureInReverseAndGivesItBack) {
  Start();
  auto minimap = std::make_shared<engine::Texture>();
  auto rear_view = std::make_shared<engine::Texture>();
  main->minimap_material = std::make_shared<engine::Material>();
  main->minimap_material->main_texture = minimap;
  main->backup_camera_texture = rear_view;
  main->backup_camera = world.CreateObject("backup_camera").AddComponent<engine::Camera>();
  main->backup_camera->game_object().SetActive(false);
  // Switching off a camera that was never on must not touch the minimap, whose own picture has not
  // been put aside yet.
  main->BackupCamera(false);  // as at start-up: nothing to give back
  EXPECT_EQ(main->minimap_material->main_texture, minimap);

  main->AutoGearSwitch(-1);
  // Leaves time for the gear change; the picture follows the gear that is really engaged, which
  // the assertion confirms before looking at the camera.
  Run(0.5f);
  // Gear 0 is reverse in this drivetrain, and the forward gears lie above neutral, so the later
  // check for a gear greater than 0 means reverse has been left.
  ASSERT_EQ(main->vController->drivetrain.Gear(), 0);
  EXPECT_TRUE(main->backup_camera_active);
  EXPECT_TRUE(main->backup_camera->game_object().ActiveSelf());
  EXPECT_EQ(main->minimap_material->main_texture, rear_view);
  main->AutoGearSwitch(1);
  Run(0.5f);
  ASSERT_GT(main->vController->drivetrain.Gear(), 0);
  EXPECT_FALSE(main->backup_camera_active);
  EXPECT_FALSE(main->backup_camera->game_object().ActiveSelf());
  EXPECT_EQ(main->minimap_material->main_texture, minimap);
}

TEST_F(DriverControls, ClosingTheInformationPanelsClosesEachOpenOneAndUnblocksTheDrive) {
  Start();
  main->Panel_Tutorial_0 = Panel("Panel_Tutorial_0");
  main->Panel_Fuel_1 = Panel("Panel_Fuel_1");
  main->Panel_Exam = Panel("Panel_Exam");
  world.Tick(kFrame);
  Level::SetTutorial(0);
  main->Panel_Tutorial_0->Show(false);
  // With the engine already off, PointFuel skips the prompt to stop it and opens the offer
  // directly.
  main->StartStopEngine(false);
  main->PointFuel();  // the refuel offer, blocking
  ASSERT_TRUE(MainGameplay::anypanel_open);
  main->HidePoints();
  // Lets the closing panels slide out, since Shown looks at their bodies.
  Run(0.5f);
  EXPECT_FALSE(Shown(main->Panel_Tutorial_0));
  EXPECT_FALSE(Shown(main->Panel_Fuel_1));
  // This panel was never opened and has to stay closed when everything else is being closed.
  EXPECT_FALSE(Shown(main->Panel_Exam));
  EXPECT_EQ(Level::GetTutorial(), 1);
  EXPECT_FALSE(MainGameplay::anypanel_open);
  // The first hint counts as seen only when it was open.
  Level::SetTutorial(0);
  // The hint's panel is closed by now, so the same call must leave the stored value at 0.
  main->HidePoints();
  EXPECT_EQ(Level::GetTutorial(), 0);
}

TEST_F(DriverControls, RoadFurnitureFindsTheDriverAsItsTrafficHost) {
  Start();
  TrafficHostLink link = TrafficHostLink::Find(world);
  ASSERT_TRUE(link);
  // The cast gives main's address as a TrafficHost, which can differ from the address of the whole
  // object, so both sides compare the same kind of pointer.
  EXPECT_EQ(link.get(), static_cast<TrafficHost*>(main));
  EXPECT_FALSE(link.get()->IsNight());  // the lesson drives at noon
  main->Pause(true);
  // Asked through the link both before and after resuming, to show that it answers with the
  // driver's present state.
  EXPECT_TRUE(link.get()->Paused());
  main->Pause(false);
  EXPECT_FALSE(link.get()->Paused());
}

}  // namespace
