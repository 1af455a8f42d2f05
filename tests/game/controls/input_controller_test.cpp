// The HUD controls on a running lesson drive: each action flag pressed and released
// through its Button, the first set flag deciding, the accelerator's seatbelt and fuel
// rules, the keyboard, the camera drag area, and where restart and next leave the drive
// globals.
#include "game/controls/input_controller.h"

#include <gtest/gtest.h>

#include "game/profile/levels_info.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/gameplay/fly_panel.h"
#include "game/gameplay/lesson_drive_fixture.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

using lesson_drive::kFrame;
using Flag = bool InputController::*;

// Keys pressed and released by the test, handed to the frame's input pass.
class ScriptedKeys : public engine::InputSource {
 public:
  // Key name and direction, true for down and false for up, replayed in list order at the next
  // poll.
  std::vector<std::pair<std::string, bool>> pending;
  void Poll(engine::World& world) override {
    for (const auto& [key, down] : pending) {
      if (down) {
        world.Input().PressKey(key);
      } else {
        world.Input().ReleaseKey(key);
      }
    }
    // Emptying the list delivers an event on one frame only. A key stays held until a release is
    // queued, without being pressed again on later frames.
    pending.clear();
  }
};

// A lesson drive with buttons made on demand. Tests press them by name through the UI, so the path
// from Button to InputController is exercised as well as the action itself.
class InputDrive : public lesson_drive::LessonDrive {
 protected:
  void SetUp() override {
    LessonDrive::SetUp();
    // Stands in for the loading scene, so that restart and next can be checked by counting loads
    // without building another drive.
    world.RegisterScene("LoadGameplay", [this](engine::World&, engine::Scene&) { ++loads; });
  }
  void TearDown() override {
    // Both flags are static and outlive the world, so a test that ends paused or with the drag
    // area held would otherwise pass that state on to the next one.
    MainGameplay::paused = false;
    InputController::restrictPressed = false;
    LessonDrive::TearDown();
  }
  // A HUD button carrying a controller with `flag` set.
  InputController* Control(const std::string& name, Flag flag) {
    // The Button is added before the controller, so the control can be pressed without running a
    // frame first. The flag is set through a member pointer once the component exists, which lets
    // one helper build a control for whichever action a test names.
    engine::GameObject& o = world.CreateObject(name);
    o.AddComponent<engine::Button>();
    auto* c = o.AddComponent<InputController>();
    c->*flag = true;
    return c;
  }
  void Press(const std::string& name) { ASSERT_TRUE(world.Ui().Press(name)); }
  void Release(const std::string& name) { ASSERT_TRUE(world.Ui().Release(name)); }
  VehicleController* vc() { return main->vController; }

  // Counts loads over the whole test, so tests that loop over several cases check the total at the
  // end.
  int loads = 0;
};

// Each control: its state before, after the press, and after the release.
struct Effect {
  const char* name;
  Flag flag;
  // Puts the drive into a state from which the action is visible, such as a driving mode that
  // differs from the one the button selects.
  std::function<void(MainGameplay&, Vehicle&)> setup;
  // Reduces the observed state to a float, so that switches, modes, pedal values and fuel can
  // share one comparison.
  std::function<float(MainGameplay&, Vehicle&)> probe;
  // Together these tell when a control acts. Refill starts at 10, still reads 10 after the press
  // and 1400 after the release, so it acts on release; the handbrake reads 1 after both, so it
  // acts on the press and the release leaves it alone.
  float after_press, after_release;
};

TEST_F(InputDrive, EachControlActsOnItsPressOrItsRelease) {
  Start();
  // The catalogue car has no horn sound of its own here.
  car->sound_horn = world.CreateObject("horn").AddComponent<engine::AudioSource>();
  // A looping source doesn't run out by itself, so the silence expected after the release comes
  // from the button.
  car->sound_horn->loop = true;
  auto none = [](MainGameplay&, Vehicle&) {};
  // The rows run in order on one drive, and what one leaves behind reaches the next. The lights
  // row ends in headlight phase 1, so the flash row first steps the phase back to 0. The gear rows
  // write -5 as a marker, and a different value afterwards shows that a gear was requested;
  // gear_down first shifts up twice to have a gear to leave.
  const Effect effects[] = {
      {"brake", &InputController::brake, none,
       [](MainGameplay& m, Vehicle&) { return m.vController->brakeValue; }, 1, 0},
      {"clutch", &InputController::clutch, none,
       [](MainGameplay& m, Vehicle&) { return m.vController->clutch; }, 1, 0},
      {"handbrake", &InputController::handbrake,
       [](MainGameplay&, Vehicle& v) { v.handbrake = false; },
       [](MainGameplay&, Vehicle& v) { return float(v.handbrake); }, 1, 1},
      {"steer_left", &InputController::steer_left, none,
       [](MainGameplay& m, Vehicle&) { return float(m.steer_left); }, 1, 0},
      {"steer_right", &InputController::steer_right, none,
       [](MainGameplay& m, Vehicle&) { return float(m.steer_right); }, 1, 0},
      {"sport", &InputController::sport, none,
       [](MainGameplay& m, Vehicle&) { return float(m.sport_mode); }, 0, 1},
      {"gear_auto", &InputController::gear_auto,
       [](MainGameplay& m, Vehicle&) { m.AutoGearSwitch(1); },
       [](MainGameplay& m, Vehicle&) { return float(m.gear_reverse); }, 1, 1},
      {"gear_up", &InputController::gear_up,
       [](MainGameplay& m, Vehicle&) { m.vController->gear_to_change = -5; },
       [](MainGameplay& m, Vehicle&) { return float(m.vController->gear_to_change != -5); }, 1, 1},
      {"gear_down", &InputController::gear_down,
       [](MainGameplay& m, Vehicle&) { m.vController->ManualUp(); m.vController->ManualUp(); m.vController->gear_to_change = -5; },
       [](MainGameplay& m, Vehicle&) { return float(m.vController->gear_to_change != -5); }, 1, 1},
      {"pause", &InputController::pause, none,
       [](MainGameplay&, Vehicle&) { return float(MainGameplay::paused); }, 1, 1},
      {"seatbelt", &InputController::seatbelt, none,
       [](MainGameplay& m, Vehicle&) { return float(m.seatbelt_on); }, 0, 1},
      {"parking_sensors", &InputController::parking_sensors, none,
       [](MainGameplay&, Vehicle& v) { return float(v.parking_sensors_on); }, 0, 1},
      {"blink_left", &InputController::blink_left, none,
       [](MainGameplay&, Vehicle& v) { return float(v.leftBlinkers); }, 1, 1},
      {"blink_right", &InputController::blink_right, none,
       [](MainGameplay&, Vehicle& v) { return float(v.rightBlinkers); }, 1, 1},
      {"lights_switch", &InputController::lights_switch, none,
       [](MainGameplay& m, Vehicle&) { return float(m.headlights_phase); }, 1, 1},
      {"blitz", &InputController::blitz,
       [](MainGameplay& m, Vehicle&) {
         while (m.headlights_phase != 0) m.HeadlightsPhase();
       },
       [](MainGameplay&, Vehicle& v) { return float(v.lights_state); }, 1, 0},
      {"wipers", &InputController::wipers, none,
       [](MainGameplay&, Vehicle& v) { return float(v.wipers_on); }, 1, 1},
      {"horn", &InputController::horn, none,
       [](MainGameplay&, Vehicle& v) { return float(v.sound_horn->IsPlaying()); }, 1, 0},
      {"hazards", &InputController::hazards, none,
       [](MainGameplay&, Vehicle& v) { return float(v.hazards); }, 0, 1},
      {"mirror_switch", &InputController::mirror_switch,
       [](MainGameplay& m, Vehicle&) { m.ui_mirrors_mode = 0; },
       [](MainGameplay& m, Vehicle&) { return float(m.ui_mirrors_mode != 0); }, 0, 1},
      {"start_engine", &InputController::start_engine, none,
       [](MainGameplay& m, Vehicle&) { return float(m.engine_on); }, 1, 0},
      {"restrict_cam", &InputController::restrict_cam, none,
       [](MainGameplay&, Vehicle&) { return float(InputController::restrictPressed); }, 1, 0},
      {"options_wheels", &InputController::options_wheels,
       [](MainGameplay&, Vehicle&) { Level::SetDrivingMode(0); },
       [](MainGameplay&, Vehicle&) { return float(Level::GetDrivingMode()); }, 0, 2},
      {"options_real", &InputController::options_real,
       [](MainGameplay&, Vehicle&) { Level::SetDrivingMode(0); },
       [](MainGameplay&, Vehicle&) { return float(Level::GetDrivingMode()); }, 0, 3},
      {"options_buttons", &InputController::options_buttons,
       [](MainGameplay&, Vehicle&) { Level::SetDrivingMode(3); },
       [](MainGameplay&, Vehicle&) { return float(Level::GetDrivingMode()); }, 3, 1},
      {"options_tilt", &InputController::options_tilt,
       [](MainGameplay&, Vehicle&) { Level::SetDrivingMode(3); },
       [](MainGameplay&, Vehicle&) { return float(Level::GetDrivingMode()); }, 3, 0},
      {"refill", &InputController::refill,
       [](MainGameplay&, Vehicle& v) { v.current_fuel_left = 10; },
       [](MainGameplay&, Vehicle& v) { return v.current_fuel_left; }, 10, 1400},
      {"flip_vehicle", &InputController::flip_vehicle, none,
       [](MainGameplay&, Vehicle& v) { return v.transform().Position().y; }, 0, 1.5f},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.name);
    e.setup(*main, *car);
    // Read after the setup and before the button exists; it matters only to the flip row, which
    // measures a change in height.
    const float before = e.probe(*main, *car);
    Control(std::string("btn_") + e.name, e.flag);
    Press(std::string("btn_") + e.name);
    // The flip's height is measured from where the car stood.
    const float base = e.flag == &InputController::flip_vehicle ? before : 0;
    // For the flip, the starting height is subtracted: 0 after the press, then 1.5 after the
    // release. The other rows subtract 0 and compare the probe's value directly.
    EXPECT_FLOAT_EQ(e.probe(*main, *car) - base, e.after_press);
    Release(std::string("btn_") + e.name);
    EXPECT_NEAR(e.probe(*main, *car) - base, e.after_release, 0.01f);
    // Back to a running, unpaused drive for the next control.
    if (MainGameplay::paused) main->Pause(false);
    // The start_engine row stops the running engine on release, and the rows after it expect a
    // drive with the engine on.
    if (!main->engine_on) main->StartStopEngine(true);
  }
}

TEST_F(InputDrive, ResumeUnpausesOnRelease) {
  Start();
  Control("btn_resume", &InputController::resume);
  // Pausing directly keeps the pause button out of this test. The release has to restore the time
  // scale as well as clear the flag.
  main->Pause(true);
  Press("btn_resume");
  EXPECT_TRUE(MainGameplay::paused);
  Release("btn_resume");
  EXPECT_FALSE(MainGameplay::paused);
  EXPECT_FLOAT_EQ(world.clock().TimeScale(), 1);
}

TEST_F(InputDrive, TheFirstSetFlagInTheChainDecides) {
  Start();
  // Brake comes before hazards, horn before hazards, handbrake before steering.
  InputController* c = Control("btn_multi", &InputController::hazards);
  c->brake = true;
  Press("btn_multi");
  Release("btn_multi");
  // With both flags set the tap goes to the brake, and hazards, which would have switched on at
  // the release, stay off.
  EXPECT_FALSE(car->hazards);
  c->brake = false;
  c->autopark = true;  // no action of its own: hazards still answer
  Press("btn_multi");
  Release("btn_multi");
  EXPECT_TRUE(car->hazards);

  InputController* s = Control("btn_hs", &InputController::steer_left);
  s->handbrake = true;
  // The handbrake button toggles, so the check compares with the state before the press instead of
  // assuming which way it started.
  const bool handbrake = car->handbrake;
  Press("btn_hs");
  EXPECT_NE(car->handbrake, handbrake);
  EXPECT_FALSE(main->steer_left);
  Release("btn_hs");
}

TEST_F(InputDrive, FlagsWithoutActionLeaveTheDriveAlone) {
  Start();
  const Flag idle[] = {&InputController::autopark, &InputController::rescue_pause,
                       &InputController::watch_rewarded_3000,
                       &InputController::multiplayer_chat, &InputController::engine_brake,
                       &InputController::end_race, &InputController::multiplayer_stats};
  // The XP balance is compared as well, so a flag that silently cost or earned points would be
  // noticed.
  const int xp = main->xp_points;
  for (Flag f : idle) {
    Control("btn_idle", f);
    Press("btn_idle");
    Release("btn_idle");
    // The next round reuses the name, so the spent button is switched off to leave one active
    // button for Press to find.
    world.Find("btn_idle")->SetActive(false);
  }
  EXPECT_EQ(main->xp_points, xp);
  EXPECT_TRUE(main->engine_on);
  EXPECT_FALSE(MainGameplay::paused);
  EXPECT_EQ(vc()->gas, 0);
  EXPECT_EQ(loads, 0);
}

TEST_F(InputDrive, AcceleratorWithoutSeatbeltCostsOnEveryPressAndGasFollowsTheFinger) {
  Start();
  Control("btn_gas", &InputController::accelerate);
  // Driving off unbelted costs 100 XP per press while the gas still works: after the third press
  // the balance is down by 300. The releases cost nothing, or the next round's figure would be
  // off.
  const int xp = main->xp_points;
  for (int i = 1; i <= 3; ++i) {
    Press("btn_gas");
    EXPECT_EQ(vc()->gas, 1);
    EXPECT_EQ(main->xp_points, xp - 100 * i);
    Release("btn_gas");
    EXPECT_EQ(vc()->gas, 0);
  }
  main->Seatbelt();
  // Read after fastening the belt, so that whatever fastening does to the balance isn't mistaken
  // for a charge by the pedal.
  const int fastened = main->xp_points;
  Press("btn_gas");
  Release("btn_gas");
  EXPECT_EQ(main->xp_points, fastened);
}

TEST_F(InputDrive, AcceleratorStartsTheEngineOnlyAboveThreeFuelUnits) {
  Start();
  Control("btn_gas", &InputController::accelerate);
  // With the belt fastened, the missing-belt rule plays no part and fuel alone decides.
  main->Seatbelt();
  // The limit is exclusive: exactly 3.0 units leave the engine off, while 3.5 start it.
  for (auto [fuel, starts] : {std::pair{3.0f, false}, std::pair{3.5f, true}}) {
    SCOPED_TRACE(fuel);
    // The engine is stopped again in each round, so a running engine after the press can only have
    // been started by that press.
    main->StartStopEngine(false);
    car->current_fuel_left = fuel;
    Press("btn_gas");
    EXPECT_EQ(main->engine_on, starts);
    EXPECT_EQ(vc()->gas, 0);  // the starting press gives no gas
    Release("btn_gas");
  }
}

TEST_F(InputDrive, PedalsSwitchCruiseControlOff) {
  Start();
  for (Flag f : {&InputController::brake, &InputController::clutch,
                 &InputController::accelerate}) {
    Control("btn_pedal", f);
    // Set directly because the car is standing still, and the vehicle refuses to switch cruise
    // control on at a standstill.
    car->cruiseControl = true;
    Press("btn_pedal");
    EXPECT_FALSE(car->cruiseControl);
    Release("btn_pedal");
    world.Find("btn_pedal")->SetActive(false);
  }
}

TEST_F(InputDrive, ReleasingOneSteeringButtonCentresTheWheelWhileTheOtherIsHeld) {
  Start();
  vc()->drivingMode = 1;  // steering buttons: no tilt
  Control("btn_left", &InputController::steer_left);
  Control("btn_right", &InputController::steer_right);
  Press("btn_left");
  // Steering reaches the vehicle controller in the frame update, so one frame has to pass before
  // the -1 can be read.
  world.Tick(kFrame);
  EXPECT_EQ(vc()->steer, -1);
  Press("btn_right");
  Release("btn_left");
  // No frame runs between the release and this check, so it sees the 0 written by the release
  // itself. The right button's flag is still set at that moment.
  EXPECT_EQ(vc()->steer, 0);
  EXPECT_TRUE(main->steer_right);
  Release("btn_right");
}

TEST_F(InputDrive, HeadlightAndFlashButtonsAreIgnoredWithTheEngineOff) {
  Start();
  Control("btn_lights", &InputController::lights_switch);
  Control("btn_blitz", &InputController::blitz);
  main->StartStopEngine(false);
  // Taken after the engine is stopped, so a change made by stopping it isn't blamed on the button.
  const int phase = main->headlights_phase;
  Press("btn_lights");
  Release("btn_lights");
  EXPECT_EQ(main->headlights_phase, phase);
  Press("btn_blitz");
  EXPECT_FALSE(car->lights_state);
  Release("btn_blitz");
}

TEST_F(InputDrive, HazardsSwitchOffOnReleaseAndAPressAloneDoesNothing) {
  Start();
  Control("btn_hazards", &InputController::hazards);
  // Switched on by the vehicle's own call, so the button is tested in the direction the table
  // doesn't cover: from on to off.
  car->Hazards();
  ASSERT_TRUE(car->hazards);
  Press("btn_hazards");
  EXPECT_TRUE(car->hazards);
  Release("btn_hazards");
  EXPECT_FALSE(car->hazards);
}

TEST_F(InputDrive, GearButtonToggleForwardAndReverse) {
  Start();
  Control("btn_gear", &InputController::gear_auto);
  ASSERT_FALSE(main->gear_reverse);
  // The button toggles: the first tap selects reverse and the second returns to forward.
  Press("btn_gear");
  Release("btn_gear");
  EXPECT_TRUE(main->gear_reverse);
  Press("btn_gear");
  Release("btn_gear");
  EXPECT_FALSE(main->gear_reverse);
}

TEST_F(InputDrive, CameraDragAreaIsClearedByTheDriveStart) {
  Start();
  Control("drag", &InputController::restrict_cam);
  Press("drag");
  EXPECT_TRUE(InputController::restrictPressed);
  // The drag button is never released here, so the flag can only have been cleared by this call.
  InputController::RestartPressed();
  EXPECT_FALSE(InputController::restrictPressed);
}

TEST_F(InputDrive, ControlsWithoutTheirSubsystemSayNotAvailable) {
  Start();
  const std::pair<const char*, Flag> missing[] = {
      {"btn_cam", &InputController::camera},        // pressed
      {"btn_zoom", &InputController::minimap_zoom},  // the rest released
      {"btn_srace", &InputController::start_race},
      {"btn_rrace", &InputController::ready_race}};
  // Capture starts after the drive is running, so messages from its start-up aren't collected.
  engine::ScopedLogCapture log;
  for (const auto& [name, flag] : missing) {
    Control(name, flag);
    Press(name);
    Release(name);
  }
  int said = 0;
  for (const engine::LogLine& l : log.Lines())
    if (l.text.find("not available yet") != std::string::npos) ++said;
  // One message for each of the four controls over a whole tap; a control that reported on both
  // press and release would push the count higher.
  EXPECT_EQ(said, 4);
}

// The next button follows the challenge chain of the catalogue.
TEST(NextLevelTable, EachChallengeLeadsToItsMapAndLevel) {
  struct Row {
    int type, map, level;
  };
  // Challenge type, then the map and level it unlocks: finishing type 1 leads to map 4, level 3.
  const Row rows[] = {{1, 4, 3},  {2, 3, 2},   {3, 8, 3},  {4, 5, 1}, {5, 16, 3},
                      {6, 13, 99}, {7, 14, 1}, {8, 11, 99}, {9, 18, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    const auto info = LevelsInfo::Challenge(r.type);
    ASSERT_TRUE(info.has_value());
    ASSERT_TRUE(info->unlocks.has_value());
    EXPECT_EQ(info->unlocks->map, r.map);
    EXPECT_EQ(info->unlocks->level, r.level);
  }
  // Two kinds of "no successor" must stay distinct: type 10 is in the catalogue but unlocks
  // nothing, while 0, -1 and 11 have no entry at all.
  ASSERT_TRUE(LevelsInfo::Challenge(10).has_value());
  EXPECT_FALSE(LevelsInfo::Challenge(10)->unlocks.has_value());
  for (int other : {0, -1, 11}) EXPECT_FALSE(LevelsInfo::Challenge(other).has_value());
}

TEST_F(InputDrive, NextAfterAChallengeLoadsItsSuccessorAndUnlocksIt) {
  Start();
  Control("btn_next", &InputController::next_level);
  Level::SetChallengeType(6);
  Level::loadGame = 0;
  // Guards the unlock check below: the level must start at state 0 for the later 1 to prove
  // anything.
  ASSERT_EQ(Level::GetLevelInfoForChallenges(13, 99), 0);
  // Stops time as a pause or result screen might, to show that leaving through the button sets the
  // clock running again.
  world.clock().SetTimeScale(0);
  Press("btn_next");
  EXPECT_EQ(loads, 0);
  Release("btn_next");
  EXPECT_EQ(loads, 1);
  // Challenge 6 unlocks map 13, level 99. The map has to arrive both in the stored setting and in
  // the static map_id, and the level in route.
  EXPECT_EQ(Level::GetMap(), 13);
  EXPECT_EQ(Level::map_id, 13);
  EXPECT_EQ(Level::route, 99);
  EXPECT_EQ(Level::GetLevelInfoForChallenges(13, 99), 1);
  EXPECT_EQ(Level::loadGame, 0);  // the challenge path leaves it as it was
  EXPECT_FLOAT_EQ(world.clock().TimeScale(), 1);
}

TEST_F(InputDrive, NextAfterAChallengeKeepsAStateAlreadyPastLocked) {
  Start();
  Control("btn_next", &InputController::next_level);
  Level::SetChallengeType(1);
  // Challenge 1 leads to map 4, level 3. Its state is already 2, and writing the unlocked value 1
  // over it would lose progress.
  Level::SetLevelInfoForChallenges(4, 3, 2);
  Press("btn_next");
  Release("btn_next");
  EXPECT_EQ(Level::GetLevelInfoForChallenges(4, 3), 2);
  EXPECT_EQ(Level::route, 3);
}

TEST_F(InputDrive, NextAfterALessonOrChallengeTenLoadsTheFollowingLevel) {
  // Neither type has a successor in the challenge table, so next falls back to the following level
  // of the same map: route 2 becomes 3 and the map stays 3.
  for (int type : {0, 10}) {
    SCOPED_TRACE(type);
    // Set again in each round because the button has moved it on to 3, and before Start so that
    // the drive begins on that level.
    Level::route = 2;
    Start();
    Level::SetChallengeType(type);
    Level::loadGame = 0;
    Level::SetMap(3);
    world.CreateObject("hud_next").AddComponent<engine::Button>();
    auto* c = world.Find("hud_next")->AddComponent<InputController>();
    c->next_level = true;
    ASSERT_TRUE(world.Ui().Press("hud_next"));
    ASSERT_TRUE(world.Ui().Release("hud_next"));
    EXPECT_EQ(Level::route, 3);
    EXPECT_EQ(Level::GetMap(), 3);
    EXPECT_EQ(Level::loadGame, 1);
  }
  // One load from each of the two rounds, as the counter isn't reset between them.
  EXPECT_EQ(loads, 2);
}

TEST_F(InputDrive, RestartReloadsTheDriveOrGoesBackToTheMenuInMultiplayer) {
  // The second number is the loadGame value expected after the tap: 1 when a single-player drive
  // restarts, 0 in multiplayer.
  for (auto [multiplayer, load_game] : {std::pair{0, 1}, std::pair{1, 0}}) {
    SCOPED_TRACE(multiplayer);
    Start();
    Control("btn_restart", &InputController::restart);
    Level::multiplayer = multiplayer;
    // Starts from the opposite value, so the check fails if the button never writes it.
    Level::loadGame = 1 - load_game;
    world.clock().SetTimeScale(0);
    Press("btn_restart");
    Release("btn_restart");
    EXPECT_EQ(Level::loadGame, load_game);
    EXPECT_FLOAT_EQ(world.clock().TimeScale(), 1);
    // The setting is static, so it is put back before the next Start and before later tests.
    Level::multiplayer = 0;
  }
  EXPECT_EQ(loads, 2);
}

TEST_F(InputDrive, MainMenuEndsAChallenge) {
  Start();
  Control("btn_menu", &InputController::main_menu);
  Level::SetChallengeType(4);
  Press("btn_menu");
  // The press alone must leave the challenge running; it ends when the finger lifts.
  EXPECT_EQ(Level::GetChallengeType(), 4);
  Release("btn_menu");
  EXPECT_EQ(Level::GetChallengeType(), 0);
}

TEST_F(InputDrive, KeyboardDrivesOnTheFrameAKeyGoesDownOrUp) {
  Start();
  vc()->drivingMode = 1;  // no tilt steering
  ScriptedKeys keys;
  // The source is a local object, so it is detached at the end of the test, before it goes out of
  // scope and while the world still exists.
  world.SetInputSource(&keys);
  // Gas and brake go down in the same frame and both reach 1, so neither pedal cancels the other.
  keys.pending = {{"W", true}, {"S", true}, {"A", true}};
  world.Tick(kFrame);
  EXPECT_EQ(vc()->gas, 1);
  EXPECT_EQ(vc()->brakeValue, 1);
  EXPECT_EQ(vc()->steer, -1);
  // Held: the value is not applied again.
  vc()->steer = 0.25f;
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(vc()->steer, 0.25f);
  // A goes up and D goes down within one frame. Steering must end at 1, so the release of A must
  // not wipe out the new direction with its 0.
  keys.pending = {{"W", false}, {"S", false}, {"A", false}, {"D", true}};
  world.Tick(kFrame);
  EXPECT_EQ(vc()->gas, 0);
  EXPECT_EQ(vc()->brakeValue, 0);
  EXPECT_EQ(vc()->steer, 1);
  keys.pending = {{"D", false}};
  world.Tick(kFrame);
  EXPECT_EQ(vc()->steer, 0);
  // Escape toggles the pause on each press.
  keys.pending = {{"Escape", true}};
  world.Tick(kFrame);
  EXPECT_TRUE(MainGameplay::paused);
  keys.pending = {{"Escape", false}};
  world.Tick(kFrame);
  EXPECT_TRUE(MainGameplay::paused);
  // The key has to go up before it can count as pressed again. This press also shows that the
  // keyboard is still read while the drive is paused.
  keys.pending = {{"Escape", true}};
  world.Tick(kFrame);
  EXPECT_FALSE(MainGameplay::paused);
  world.SetInputSource(nullptr);
}

}  // namespace

namespace {

class InputPanels : public InputDrive {
 protected:
  // A panel with its body, hidden or shown as a scene would start it.
  FlyPanel* Panel(const std::string& name, bool shown) {
    engine::GameObject& o = world.CreateObject(name);
    // The panel component sits on the parent and shows or hides this child, so the component's own
    // object stays active while the panel is hidden.
    engine::GameObject& body = world.CreateObject(name + "_body", &o.transform());
    body.AddComponent<engine::Widget>();
    body.SetActive(shown);
    auto* panel = o.AddComponent<FlyPanel>();
    panel->main_obj = &body;
    // Kept in step with the body's visibility, so that the panel starts in a consistent state.
    panel->active = shown;
    return panel;
  }
  // Looks at the body, because the panel's own object stays active either way.
  static bool Shown(const FlyPanel* p) { return p->main_obj->ActiveSelf(); }
};

TEST_F(InputPanels, ClosingTheFirstHintOffersTheDrivingModeChoice) {
  Start();
  main->Panel_DrivingMode = Panel("Panel_DrivingMode", false);
  main->Panel_Tutorial_1 = Panel("Panel_Tutorial_1", true);
  Control("btn_close_0", &InputController::close_tut_0);
  Press("btn_close_0");
  EXPECT_FALSE(Shown(main->Panel_DrivingMode));
  Release("btn_close_0");
  EXPECT_TRUE(Shown(main->Panel_DrivingMode));
  // Opening shows the body at once, but closing takes time, so the closed panel is checked after
  // two seconds.
  Run(2);
  EXPECT_FALSE(Shown(main->Panel_Tutorial_1));
}

TEST_F(InputPanels, ClosingTheHintsBringsBackTheMainPanels) {
  Start();
  main->Panel_Tutorial_1 = Panel("Panel_Tutorial_1", true);
  main->Panel_Dashboard = &world.CreateObject("Panel_Dashboard");
  // Hidden beforehand, so its return can be credited to the button.
  main->Panel_Dashboard->SetActive(false);
  Control("btn_close", &InputController::close_tuts);
  Press("btn_close");
  EXPECT_FALSE(main->Panel_Dashboard->ActiveSelf());
  Release("btn_close");
  EXPECT_TRUE(main->Panel_Dashboard->ActiveSelf());
  Run(2);
  EXPECT_FALSE(Shown(main->Panel_Tutorial_1));
}

TEST_F(InputPanels, ClosingTheControllerMappingHidesItAndShowsTheMainPanels) {
  Start();
  // Unlike the dashboard, this panel is never handed to main, so the controller has to find it in
  // the world itself.
  FlyPanel* mapping = Panel("Panel_ControllerMapping", true);
  main->Panel_Dashboard = &world.CreateObject("Panel_Dashboard");
  main->Panel_Dashboard->SetActive(false);
  Control("btn_mapping", &InputController::close_controllermapping);
  Press("btn_mapping");
  Release("btn_mapping");
  EXPECT_TRUE(main->Panel_Dashboard->ActiveSelf());
  Run(2);
  EXPECT_FALSE(Shown(mapping));
}

TEST_F(InputPanels, TheMultiplayerButtonTogglesItsPanel) {
  Start();
  FlyPanel* mp = Panel("Panel_Multiplayer", false);
  Control("btn_mp", &InputController::multiplayer_cb);
  Press("btn_mp");
  EXPECT_FALSE(Shown(mp));
  Release("btn_mp");
  EXPECT_TRUE(Shown(mp));
  // Gives the opening panel a second to run before the next tap, which must close it again.
  Run(1);
  Press("btn_mp");
  Release("btn_mp");
  Run(2);
  EXPECT_FALSE(Shown(mp));
}

TEST_F(InputDrive, CruiseControlButtonSwitchesOffOnRelease) {
  Start();
  Control("btn_cruise", &InputController::cruisecontrol);
  // Switched on directly, since the button can't do it while the car stands still.
  car->cruiseControl = true;
  Press("btn_cruise");
  EXPECT_TRUE(car->cruiseControl);
  Release("btn_cruise");
  EXPECT_FALSE(car->cruiseControl);
  // Standing still: switching on is refused by the vehicle.
  Press("btn_cruise");
  Release("btn_cruise");
  EXPECT_FALSE(car->cruiseControl);
}

}  // namespace

namespace {

TEST_F(InputDrive, AButtonAddedAfterTheControllerIsHookedByTheFirstFrame) {
  Start();
  engine::GameObject& o = world.CreateObject("btn_late");
  // The controller comes first here, the reverse of the order used by Control, so it has no Button
  // to attach to when it is added.
  o.AddComponent<InputController>()->hazards = true;
  o.AddComponent<engine::Button>();
  world.Tick(kFrame);
  Press("btn_late");
  Release("btn_late");
  EXPECT_TRUE(car->hazards);
  // Hooked once only: a second frame adds no second handler.
  world.Tick(kFrame);
  Press("btn_late");
  Release("btn_late");
  // A second handler would toggle the hazards twice on this tap, off and on again, and leave them
  // lit. Reading false shows that a single handler ran.
  EXPECT_FALSE(car->hazards);
}

}  // namespace
