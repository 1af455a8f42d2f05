// The "Gameplay" scene as the game builds it: a lesson drive on a small map, with the
// real vehicle, Bullet and the language tables from data/. The driver finds every panel,
// label, control and sound it reaches already handed to it; every HUD control carries
// exactly one action and pressing it by name reaches the drive; the dashboard shows the
// drive; the layout keeps on screen and its controls do not cover each other; and every
// language table has the texts the layout shows.
#include "content/gameplay_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/data_paths.h"
#include "game/controls/input_controller.h"
#include "game/drive_world.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using drive_world::kFrame;

// The flags a control has set, by name.
std::vector<std::string> FlagsSet(InputController& c) {
  // Asks the control for each known flag and keeps those that are set, so the size of the result
  // is the number of actions it carries. Flag gives a pointer, read here without a null test
  // because the names come from FlagNames itself.
  std::vector<std::string> set;
  for (std::string_view name : InputController::FlagNames())
    if (*InputController::Flag(c, name)) set.emplace_back(name);
  return set;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with x 0 to
// 70 beside x 70 to 140, 70 < 70 is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

// Looks at direct children only, so a name has to be unique just below this one parent. The result
// is null if no child has the name, and also if the first that has it carries no Label.
const engine::Label* ChildLabel(const engine::Transform& parent, const std::string& name) {
  for (const engine::Transform* child : parent.Children())
    if (child->game_object().Name() == name)
      return child->game_object().GetComponent<engine::Label>();
  return nullptr;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The base fixture brings the world, `main` and helpers such as StartGameplay and Run; this one
// adds the language tables, a fixed choice of controls, one lesson and the Gameplay scene. SetUp
// only registers the scenes, so a test can still change the screen size or Level before it calls
// Start.
class GameplayScene : public drive_world::DriveWorld {
 protected:
  void SetUp() override {
    // The base goes first on the way in and last on the way out, so what this fixture sets lies
    // within what the base has prepared.
    DriveWorld::SetUp();
    // Fixes the layout the tests count on: mode 1 has the steering buttons, gear 0 the single
    // automatic gear button, and the pedals are buttons, not sliders. A test that wants another
    // layout sets it and calls SetGUISteering.
    Level::SetDrivingMode(1);
    Level::SetGear(0);
    Level::SetSliderPedals(0);
    Level::SetRenderMirrors(1);
    world.Texts().LoadFolder(content::DataDir() + "/lang");
    RegisterMap3(true);
    // The lesson that is driven: a Route with a spawn point, in sunshine at noon. Its number
    // counts from 0, which is why the result screen is later expected to show "3".
    world.RegisterScene("Levels/Map3/Level2", [](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Level2");
      auto* r = o.AddComponent<Route>();
      r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
      r->weather = RouteWeather::Sunny;
      r->game_time = 12.0f;
    });
    content::RegisterGameplayScene(world);
  }
  void TearDown() override {
    // Both flags are static and outlive the world, so a test that ended paused or with presses
    // restricted would hand that on to the next one.
    MainGameplay::paused = false;
    InputController::restrictPressed = false;
    DriveWorld::TearDown();
  }

  // Loads the scene and runs until driving has started and the engine runs.
  void Start() { StartGameplay(); }
  // Every object of the HUD, shown or not, by name.
  std::multimap<std::string, engine::GameObject*> AllNamed() const {
    // A multimap keeps objects of the same name apart, so a test can count them before it relies
    // on one. The `true` below brings in the inactive objects.
    std::multimap<std::string, engine::GameObject*> out;
    for (engine::RectTransform* r : world.FindObjectsOfType<engine::RectTransform>(true))
      out.emplace(r->game_object().Name(), &r->game_object());
    return out;
  }
  // Buttons and sliders a finger can reach now.
  std::vector<engine::Widget*> Touchable() {
    // Starts from the widgets the UI draws now, so controls on hidden panels drop out, and keeps
    // the buttons and sliders that take touches. restrict_cam is left out by name: it neither
    // counts as covering a control nor as being covered.
    std::vector<engine::Widget*> out;
    for (engine::Widget* w : world.Ui().DrawOrder())
      if (w->raycast_target &&
          (dynamic_cast<engine::Button*>(w) || dynamic_cast<engine::Slider*>(w)) &&
          w->game_object().Name() != "restrict_cam")
        out.push_back(w);
    return out;
  }
  // Names of touchable controls that cover each other.
  std::vector<std::string> Overlapping() {
    // j starts after i, so each pair is compared once and no control is compared with itself; "a /
    // b" does not come back as "b / a".
    std::vector<std::string> faults;
    const std::vector<engine::Widget*> controls = Touchable();
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        if (Overlap(controls[i]->ScreenRect(), controls[j]->ScreenRect()))
          faults.push_back(controls[i]->game_object().Name() + " / " +
                           controls[j]->game_object().Name());
    return faults;
  }
  // These two dereference what the drive has set up, so they may be used only after Start.
  Vehicle& car() { return *main->vehicle; }
  VehicleController& vc() { return *main->vController; }
};

// --- the driver's panels and fields ---

engine::GameObject* Of(engine::GameObject* o) { return o; }
// The overloads bring an object, a component or a transform down to the object it belongs to, so
// one macro serves driver fields of each kind. Null stays null here and is left for the ASSERT of
// the test.
engine::GameObject* Of(const engine::Component* c) { return c ? &c->game_object() : nullptr; }
engine::GameObject* Of(const engine::Transform* t) { return t ? &t->game_object() : nullptr; }

// A name to expect and a getter for the driver's field. The getter takes the driver as its
// argument and captures nothing, so a table of these does not depend on a particular driver.
struct Field {
  std::string object_name;
  std::function<engine::GameObject*(const MainGameplay&)> get;
};
// A field whose object carries the field's own name, and one named otherwise.
#define NAMED(f)                                      \
  Field {                                             \
#f, [](const MainGameplay& m) { return Of(m.f); } \
  }
// NAMED_AS(blink_left, "btn_blink_left") reads main->blink_left and expects an object called
// "btn_blink_left". NAMED makes the expected name from the field itself, so renaming such a field
// means renaming its object in the scene as well.
#define NAMED_AS(f, name)                               \
  Field {                                               \
    name, [](const MainGameplay& m) { return Of(m.f); } \
  }

// Takes the panels in three groups by the state they must be in once driving has begun: shown,
// closed but ready to be opened, and switched off until the drive calls for them.
TEST_F(GameplayScene, EveryPanelExistsAndTheDriverPointsAtIt) {
  Start();
  const Field main_panels[] = {NAMED(Panel_Dashboard), NAMED(Panel_Left), NAMED(Panel_Right)};
  for (const Field& f : main_panels) {
    SCOPED_TRACE(f.object_name);
    engine::GameObject* o = f.get(*main);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name(), f.object_name);
    EXPECT_TRUE(o->ActiveInHierarchy()) << "the driving panels show while driving";
  }
  // Pointers to members, because the loop needs the FlyPanel itself to show and hide it; the
  // getter of a Field gives just the object.
  const std::pair<const char*, FlyPanel * MainGameplay::*> sliding[] = {
      {"Panel_Pause", &MainGameplay::Panel_Pause},
      {"Panel_ControllerMapping", &MainGameplay::Panel_ControllerMapping},
      {"Panel_Tutorial_0", &MainGameplay::Panel_Tutorial_0},
      {"Panel_Tutorial_1", &MainGameplay::Panel_Tutorial_1},
      {"Panel_Tutorial_2", &MainGameplay::Panel_Tutorial_2},
      {"Panel_Tutorial_3", &MainGameplay::Panel_Tutorial_3},
      {"Panel_Fuel_0", &MainGameplay::Panel_Fuel_0},
      {"Panel_Fuel_1", &MainGameplay::Panel_Fuel_1},
      {"Panel_Fuel_Wait", &MainGameplay::Panel_Fuel_Wait},
      {"Panel_DrivingMode", &MainGameplay::Panel_DrivingMode},
      {"Panel_Multiplayer", &MainGameplay::Panel_Multiplayer},
      {"Panel_Race_Start", &MainGameplay::Panel_Race_Start},
      {"Panel_Race_End", &MainGameplay::Panel_Race_End},
      {"Panel_Exam", &MainGameplay::Panel_Exam}};
  for (const auto& [name, field] : sliding) {
    SCOPED_TRACE(name);
    FlyPanel* panel = main->*field;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->game_object().Name(), name);
    // Found by name too, as the controls that close panels look them up.
    engine::GameObject* found = world.Find(name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetComponent<FlyPanel>(), panel);
    ASSERT_TRUE(panel->main_obj);
    // What is switched off is main_obj, not the panel's own object. That one has to stay active,
    // or the lookup by name above would not find a closed panel.
    EXPECT_FALSE(panel->main_obj->ActiveSelf()) << "starts hidden";
    EXPECT_FALSE(panel->active);
    // Shown, its body is on screen; hidden again, it is gone.
    panel->Show(false);
    // No frame runs between Show and this line: with `false` the panel must be there at once,
    // without sliding in.
    EXPECT_TRUE(panel->main_obj->ActiveInHierarchy());
    panel->Hide(false);
    EXPECT_FALSE(panel->main_obj->ActiveSelf());
  }
  const Field hidden[] = {NAMED(Panel_JobDone), NAMED(Mp_Top_Panel), NAMED(black_transition)};
  for (const Field& f : hidden) {
    SCOPED_TRACE(f.object_name);
    engine::GameObject* o = f.get(*main);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name(), f.object_name);
    // The result screen and the room bar wait for their moment; the fade has ended.
    EXPECT_FALSE(o->ActiveSelf());
  }
}

TEST_F(GameplayScene, EveryHudFieldOfTheDriverAndThePopupIsSet) {
  Start();
  const Field fields[] = {NAMED(val_speed),
                          NAMED(val_xp),
                          NAMED(val_time),
                          NAMED(val_mistakes),
                          NAMED(val_speed_unit),
                          NAMED(val_gear),
                          NAMED(val_level),
                          NAMED(rpm_needle),
                          NAMED(fuel_needle),
                          NAMED_AS(blink_left, "btn_blink_left"),
                          NAMED_AS(blink_right, "btn_blink_right"),
                          NAMED_AS(hazards, "btn_hazards"),
                          NAMED(handbrake_symbol),
                          NAMED(btn_cruise),
                          NAMED(btn_multiplayer),
                          NAMED(speed_flash),
                          NAMED(btn_seatbelt),
                          NAMED(btn_sport),
                          NAMED(btn_engine),
                          NAMED(btn_mirrors),
                          NAMED(btn_clutch),
                          NAMED(steering_buttons),
                          NAMED(steering_wheel),
                          NAMED(push_pedals_1),
                          NAMED(push_pedals_2),
                          NAMED(slider_pedals_1),
                          NAMED(slider_pedals_2),
                          NAMED(gearbox_auto),
                          NAMED(gearbox_manual),
                          NAMED(gearbox_hshifter),
                          NAMED(gear_indicator),
                          NAMED(headlights_off_icon),
                          NAMED(headlights_low_icon),
                          NAMED(headlights_high_icon),
                          NAMED(mirror_left_image),
                          NAMED(mirror_right_image),
                          NAMED(parking_display_top),
                          NAMED(parking_display_bottom),
                          NAMED_AS(race_countdown_label, "race_countdown"),
                          NAMED(jobdone_title),
                          NAMED(container_win),
                          NAMED(container_fail),
                          NAMED(container_fail_for_challenges),
                          NAMED(jobdone_xp),
                          NAMED(jobdone_passengers),
                          NAMED(jobdone_time),
                          NAMED(jobdone_current_level),
                          NAMED(job_fail_name),
                          NAMED(star_1),
                          NAMED(star_2),
                          NAMED(star_3),
                          NAMED(container_5coins),
                          NAMED(btn_next_route),
                          NAMED(btn_watch_rewarded),
                          NAMED(container_top_speed),
                          NAMED(val_top_speed_current),
                          NAMED(val_top_speed_target),
                          NAMED(container_timer),
                          NAMED(val_timer),
                          NAMED(container_timer1),
                          NAMED(val_timer1),
                          NAMED(container_max2mistakes),
                          NAMED(val_max2mistakes),
                          NAMED(container_top_speed_camera),
                          NAMED(top_speed_camera_object),
                          NAMED(val_camera_speed),
                          NAMED(val_camera_target),
                          NAMED(container_max1mistake),
                          NAMED(val_max1mistake),
                          NAMED(container_quart_mile),
                          NAMED(val_quart_mile),
                          NAMED(val_quart_mile_target),
                          NAMED(container_nomistake),
                          NAMED(val_nomistake),
                          NAMED(container_half_mile),
                          NAMED(val_half_mile),
                          NAMED(val_half_mile_target),
                          NAMED(container_nodamage),
                          NAMED(val_nodamage)};
  // insert reports in `.second` whether the object is new, so a second field that leads to the
  // same object fails here.
  std::set<engine::GameObject*> seen;
  for (const Field& f : fields) {
    SCOPED_TRACE(f.object_name);
    engine::GameObject* o = f.get(*main);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name(), f.object_name);
    EXPECT_TRUE(seen.insert(o).second) << "two fields share one object";
    // The object must belong to the gameplay scene itself, not to another scene loaded beside it,
    // such as the lesson's.
    EXPECT_EQ(o->GetScene(), world.GetScene("Gameplay"));
  }
  // Each driver-controlled button is the one carrying its action.
  EXPECT_TRUE(main->btn_seatbelt->GetComponent<InputController>()->seatbelt);
  EXPECT_TRUE(main->btn_engine->GetComponent<InputController>()->start_engine);
  EXPECT_TRUE(main->btn_next_route->GetComponent<InputController>()->next_level);
  EXPECT_TRUE(main->btn_watch_rewarded->GetComponent<InputController>()->watch_rewarded);

  engine::AudioSource* const sounds[] = {main->sound_jobdone,
                                         main->sound_failed_start,
                                         main->sound_refuel,
                                         main->sound_speedcam,
                                         main->sound_coin,
                                         main->sound_parking_sensor_1,
                                         main->sound_parking_sensor_2,
                                         main->sound_parking_sensor_3,
                                         main->sound_parking_sensor_4,
                                         main->sound_parking_sensor_B_1,
                                         main->sound_parking_sensor_B_2,
                                         main->sound_parking_sensor_B_3,
                                         main->sound_parking_sensor_B_4};
  std::set<engine::AudioSource*> distinct;
  for (engine::AudioSource* s : sounds) {
    ASSERT_NE(s, nullptr);
    // A source without a clip would pass the null check and then stay silent in the drive.
    EXPECT_FALSE(s->clip.empty());
    EXPECT_FALSE(s->IsPlaying()) << s->clip << " plays before anything asked for it";
    distinct.insert(s);
  }
  // Front and back beeps are separate sources: one side stopping leaves the other.
  EXPECT_EQ(distinct.size(), std::size(sounds));

  ASSERT_NE(main->popup, nullptr);
  EXPECT_EQ(main->popup->game_object().Name(), "Popup");
  // The link runs both ways: the driver holds the popup and the popup holds the driver, so both
  // ends have to be set.
  EXPECT_EQ(main->popup->main, main);
  EXPECT_NE(main->popup->label, nullptr);
  EXPECT_NE(main->popup->background, nullptr);
  EXPECT_NE(main->popup->container, nullptr);
  EXPECT_NE(main->popup->sound_good, nullptr);
  EXPECT_NE(main->popup->sound_fault, nullptr);
  EXPECT_NE(main->weather_sky, nullptr);
  EXPECT_EQ(main->weather_sky->game_object().Name(), "Sky");
}

// --- the controls ---

TEST_F(GameplayScene, EveryControlCarriesExactlyOneFlagAndReportsToTheDriver) {
  Start();
  std::map<std::string, int> carriers;  // flag -> controls carrying it
  std::set<std::string> names;
  // `true` takes in inactive controls, so those on closed panels are held to the same rules as the
  // ones on screen.
  for (InputController* c : world.FindObjectsOfType<InputController>(true)) {
    const std::string& name = c->game_object().Name();
    SCOPED_TRACE(name);
    const std::vector<std::string> flags = FlagsSet(*c);
    // The failure message lists the flags found, which tells a control without an action from one
    // that carries two.
    EXPECT_EQ(flags.size(), 1u) << testing::PrintToString(flags);
    EXPECT_NE(c->GetComponent<engine::Button>(), nullptr) << "nothing can press it";
    EXPECT_EQ(c->main, main);
    EXPECT_TRUE(names.insert(name).second) << "a press by name could reach the wrong one";
    for (const std::string& f : flags) ++carriers[f];
  }
  // The actions of the HUD: each has a control. (autopark, rescue_pause,
  // watch_rewarded_3000 and engine_brake do nothing and have none.)
  const char* const required[] = {"accelerate",
                                  "brake",
                                  "clutch",
                                  "steer_left",
                                  "steer_right",
                                  "start_engine",
                                  "camera",
                                  "pause",
                                  "gear_auto",
                                  "blink_left",
                                  "blink_right",
                                  "lights_switch",
                                  "gear_up",
                                  "gear_down",
                                  "wipers",
                                  "horn",
                                  "hazards",
                                  "cruisecontrol",
                                  "minimap_zoom",
                                  "seatbelt",
                                  "parking_sensors",
                                  "mirror_switch",
                                  "handbrake",
                                  "blitz",
                                  "sport",
                                  "refill",
                                  "flip_vehicle",
                                  "close_tut_0",
                                  "close_tuts",
                                  "close_controllermapping",
                                  "options_tilt",
                                  "options_buttons",
                                  "options_wheels",
                                  "options_real",
                                  "resume",
                                  "main_menu",
                                  "restart",
                                  "next_level",
                                  "watch_rewarded",
                                  "share_fb",
                                  "start_race",
                                  "end_race",
                                  "ready_race",
                                  "multiplayer_cb",
                                  "multiplayer_chat",
                                  "multiplayer_stats",
                                  "restrict_cam"};
  for (const char* flag : required) {
    // Any control will do here, as the question is whether the name exists and not whether the
    // flag is set. A misspelt name in the list is told apart this way from an action that has no
    // control.
    ASSERT_NE(InputController::Flag(*world.FindObjectOfType<InputController>(true), flag), nullptr)
        << flag << " is no flag";
    // [] adds an entry of 0 for a flag that no control carries, so a missing action fails the
    // comparison.
    EXPECT_GE(carriers[flag], 1) << "no control carries " << flag;
  }
}

// A control pressed and released by name, and what it changes: the probe before, after
// the press and after the release.
struct PressCase {
  const char* button;
  std::function<float(MainGameplay&, Vehicle&)> probe;
  // The three values show when a control acts. The horn, 0 1 0, acts while it is held; the lights,
  // 0 1 1, act at the press and stay; the seatbelt, 0 0 1, acts at the release.
  float before, after_press, after_release;
};

TEST_F(GameplayScene, PressingAControlByNameReachesTheDrive) {
  // Start leaves the engine running, which the btn_engine row needs: it expects 1 before its press
  // and 0 after the release.
  Start();
  // One drive, pressed in this order: the engine button comes last, as it changes what
  // the others can do.
  const PressCase cases[] = {
      {"btn_accelerate", [](MainGameplay& m, Vehicle&) { return m.vController->gas; }, 0, 1, 0},
      {"btn_brake", [](MainGameplay& m, Vehicle&) { return m.vController->brakeValue; }, 0, 1, 0},
      {"btn_steer_left", [](MainGameplay& m, Vehicle&) { return float(m.steer_left); }, 0, 1, 0},
      {"btn_steer_right", [](MainGameplay& m, Vehicle&) { return float(m.steer_right); }, 0, 1, 0},
      {"btn_seatbelt", [](MainGameplay& m, Vehicle&) { return float(m.seatbelt_on); }, 0, 0, 1},
      {"btn_lights", [](MainGameplay& m, Vehicle&) { return float(m.headlights_phase); }, 0, 1, 1},
      {"btn_blink_left", [](MainGameplay&, Vehicle& v) { return float(v.leftBlinkers); }, 0, 1, 1},
      {"btn_blink_right", [](MainGameplay&, Vehicle& v) { return float(v.rightBlinkers); }, 0, 1,
       1},
      {"btn_hazards", [](MainGameplay&, Vehicle& v) { return float(v.hazards); }, 0, 0, 1},
      {"btn_wipers", [](MainGameplay&, Vehicle& v) { return float(v.wipers_on); }, 0, 1, 1},
      {"btn_horn", [](MainGameplay&, Vehicle& v) { return float(v.sound_horn->IsPlaying()); }, 0, 1,
       0},
      {"btn_sport", [](MainGameplay& m, Vehicle&) { return float(m.sport_mode); }, 0, 0, 1},
      {"btn_gear_auto", [](MainGameplay& m, Vehicle&) { return float(m.gear_reverse); }, 0, 1, 1},
      {"btn_mirrors", [](MainGameplay& m, Vehicle&) { return float(m.ui_mirrors_mode); }, 0, 0, 1},
      {"btn_parking_sensors",
       [](MainGameplay& m, Vehicle&) { return float(m.parking_display_top->ActiveSelf()); }, 0, 0,
       1},
      {"btn_engine", [](MainGameplay& m, Vehicle&) { return float(m.engine_on); }, 1, 1, 0},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.button);
    // All rows share one drive, so checking the value beforehand shows that no earlier row has
    // already changed it.
    EXPECT_EQ(c.probe(*main, car()), c.before);
    ASSERT_TRUE(world.Ui().Press(c.button));
    // One frame lets the press go through the drive before the probe reads the result; the release
    // gets its own frame for the same reason.
    world.Tick(kFrame);
    EXPECT_EQ(c.probe(*main, car()), c.after_press);
    ASSERT_TRUE(world.Ui().Release(c.button));
    world.Tick(kFrame);
    EXPECT_EQ(c.probe(*main, car()), c.after_release);
  }
  // What the presses showed: the headlight icons back at off, the right mirror only.
  EXPECT_FALSE(main->headlights_low_icon->ActiveSelf()) << "the engine stop put the lights off";
  EXPECT_TRUE(main->headlights_off_icon->ActiveSelf());
  EXPECT_TRUE(main->mirror_right_image->game_object().ActiveSelf());
  EXPECT_FALSE(main->mirror_left_image->game_object().ActiveSelf());
  EXPECT_FALSE(main->btn_seatbelt->game_object().ActiveSelf()) << "a fastened belt hides it";
  // Pause: the game stops and the driving panels go, the pause button with them (its
  // finger is let go as it hides).
  ASSERT_TRUE(world.Ui().Press("btn_pause"));
  world.Tick(kFrame);
  EXPECT_TRUE(MainGameplay::paused);
  // The whole clock is stopped, not just the car: the time scale is 0 until the resume below puts
  // it back to 1.
  EXPECT_EQ(world.clock().TimeScale(), 0);
  EXPECT_FALSE(main->Panel_Dashboard->ActiveSelf());
  // FindButton leaves out buttons that are hidden, so null does not mean destroyed: the same name
  // is found again after the resume.
  EXPECT_EQ(world.Ui().FindButton("btn_accelerate"), nullptr) << "hidden with its panel";
  // The pause panel's resume brings them back.
  EXPECT_TRUE(main->Panel_Pause->active);
  ASSERT_TRUE(world.Ui().Click("btn_resume"));
  world.Tick(kFrame);
  EXPECT_FALSE(MainGameplay::paused);
  EXPECT_EQ(world.clock().TimeScale(), 1);
  EXPECT_NE(world.Ui().FindButton("btn_accelerate"), nullptr);
}

// A panel opened as the drive would open it, one of its buttons clicked, and what that
// did once the panel has slid out.
struct PanelCase {
  const char* button;
  std::function<void(MainGameplay&)> open;
  // Asked half a second after the click, when the panel has had time to slide out.
  std::function<bool(MainGameplay&, Vehicle&)> done;
};

TEST_F(GameplayScene, PanelButtonsReachTheDrive) {
  Start();
  // The rows build on each other and must keep their order. Closing the first tutorial opens the
  // driving mode panel, and the next row clicks btn_options_real on it without opening anything
  // itself.
  const PanelCase cases[] = {
      {"btn_close_tut_0", [](MainGameplay& m) { m.Panel_Tutorial_0->Show(false); },
       [](MainGameplay& m, Vehicle&) {
         // Closing the first tutorial has three effects: the panel goes, the choice of driving
         // mode comes up, and the profile notes tutorial 1 as reached.
         return !m.Panel_Tutorial_0->active && m.Panel_DrivingMode->active &&
                Level::GetTutorial() == 1;
       }},
      {"btn_options_real", [](MainGameplay&) {},
       [](MainGameplay& m, Vehicle&) {
         // The choice is stored as mode 3, so the rows after this one run with that mode set.
         return Level::GetDrivingMode() == 3 && !m.Panel_DrivingMode->active;
       }},
      {"btn_close_tut_1", [](MainGameplay& m) { m.Panel_Tutorial_1->Show(false); },
       [](MainGameplay& m, Vehicle&) {
         return !m.Panel_Tutorial_1->active && m.Panel_Dashboard->ActiveSelf();
       }},
      {"btn_close_exam", [](MainGameplay& m) { m.Panel_Exam->Show(false); },
       [](MainGameplay& m, Vehicle&) { return !m.Panel_Exam->active; }},
      {"btn_close_controllermapping",
       [](MainGameplay& m) { m.Panel_ControllerMapping->Show(false); },
       [](MainGameplay& m, Vehicle&) { return !m.Panel_ControllerMapping->active; }},
      {"btn_refill",
       [](MainGameplay& m) {
         // Sets the scene for a refill: engine off, a tank holding just 1, and then PointFuel,
         // which has to bring up the panel with the refill button.
         m.StartStopEngine(false);
         m.vehicle->current_fuel_left = 1;
         m.PointFuel();
       },
       [](MainGameplay& m, Vehicle& v) {
         // Half a second after the click the tank is already at its capacity while `refilling` is
         // still set and the wait panel is up, so a full tank does not mean that the refill has
         // ended.
         return m.refilling && m.Panel_Fuel_Wait->active && !m.Panel_Fuel_1->active &&
                v.current_fuel_left == v.fuel_tank_capacity;
       }},
      {"btn_resume", [](MainGameplay& m) { m.Pause(true); },
       [this](MainGameplay&, Vehicle&) {
         // Captures the fixture because the clock belongs to the world and is not reached through
         // the driver.
         return !MainGameplay::paused && world.clock().TimeScale() == 1;
       }},
      {"btn_flip_vehicle",
       [](MainGameplay& m) {
         // On its side, then paused: the pause panel offers the flip.
         const engine::Vec3 p = m.vehicle->transform().Position();
         // Raised by 1 m along with the quarter turn, so the body has room above the road to lie
         // on its side.
         m.vehicle->rigidbody->Teleport(p + engine::Vec3{0, 1, 0}, engine::Quat::Euler(0, 0, 90));
         m.Pause(true);
       },
       [](MainGameplay&, Vehicle& v) {
         // The upward axis has a y of 1 on a level car and 0 on one lying on its side; more than
         // 0.9 allows a lean of about 25 degrees. The flip must also end the pause it was chosen
         // from.
         return !MainGameplay::paused && v.transform().Up().y > 0.9f;
       }},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.button);
    c.open(*main);
    ASSERT_TRUE(world.Ui().Click(c.button));
    Run(0.5f);  // long enough for a panel to slide out
    EXPECT_TRUE(c.done(*main, car()));
  }
}

TEST_F(GameplayScene, TheSteeringLayoutOffersTheControlsOfEachMode) {
  Start();
  // One combination of the three profile settings with the buttons it must offer and those it must
  // hide. A button in neither list is not judged.
  struct Layout {
    int mode, sliders, gear;
    std::vector<std::string> pressable, hidden;
  };
  // The settings are not independent. Gear 0 offers btn_gear_auto in modes 0 and 2, but in mode 3
  // the H-shifter takes its place; and with sliders at 1 the accelerate and brake buttons give way
  // to the slider pedals.
  const Layout layouts[] = {
      {0,
       0,
       0,
       {"btn_accelerate", "btn_brake", "btn_gear_auto"},
       {"btn_steer_left", "btn_clutch", "btn_gear_up"}},
      {1,
       0,
       1,
       {"btn_steer_left", "btn_steer_right", "btn_gear_up", "btn_gear_down"},
       {"btn_clutch", "btn_gear_auto"}},
      {2, 1, 0, {"btn_gear_auto"}, {"btn_steer_left", "btn_accelerate", "btn_brake", "btn_clutch"}},
      {3,
       0,
       0,
       {"btn_clutch", "btn_accelerate"},
       {"btn_steer_left", "btn_gear_auto", "btn_gear_up"}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE("mode " + std::to_string(l.mode));
    Level::SetDrivingMode(l.mode);
    Level::SetSliderPedals(l.sliders);
    Level::SetGear(l.gear);
    // Lays out the controls by the settings above, so it has to come after all three.
    main->SetGUISteering();
    for (const std::string& name : l.pressable)
      EXPECT_NE(world.Ui().FindButton(name), nullptr) << name;
    for (const std::string& name : l.hidden)
      EXPECT_EQ(world.Ui().FindButton(name), nullptr) << name;
    // ActiveInHierarchy, so a container that is switched on below a hidden parent does not pass as
    // shown.
    EXPECT_EQ(main->gearbox_hshifter->ActiveInHierarchy(), l.mode == 3);
    EXPECT_EQ(main->slider_pedals_2->ActiveInHierarchy(), l.sliders == 1);
    EXPECT_EQ(main->steering_wheel->ActiveInHierarchy(), l.mode == 2) << "shown once 2 s passed";
  }
  // The slider pedals give 1 - their value to the pedal they stand for.
  const std::pair<const char*, std::function<float(VehicleController&)>> sliders[] = {
      {"slider_gas", [](VehicleController& c) { return c.gas; }},
      {"slider_brake", [](VehicleController& c) { return c.brakeValue; }},
      {"slider_clutch", [](VehicleController& c) { return c.clutch; }}};
  // The last layout above has sliders at 0 and hides the slider pedals, so they are fetched from
  // the list that includes inactive objects.
  std::multimap<std::string, engine::GameObject*> named = AllNamed();
  for (const auto& [name, input] : sliders) {
    SCOPED_TRACE(name);
    ASSERT_EQ(named.count(name), 1u);
    auto* slider = named.find(name)->second->GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->Value(), 1) << "at rest the pedal gives nothing";
    // At 0.25 the pedal has to give 1 - 0.25 = 0.75. No frame runs before the next line, so the
    // new value must reach the vehicle within SetValue itself.
    ASSERT_TRUE(slider->SetValue(0.25f));
    EXPECT_FLOAT_EQ(input(vc()), 0.75f);
  }
}

// --- what the HUD shows ---

TEST_F(GameplayScene, TheDashboardShowsTheDrivesSpeedPointsAndTime) {
  Start();
  // The belt goes on before the accelerator is pressed: driving off without it costs 100 points
  // and counts as a mistake, and the 250 points and 0 mistakes expected below would not come out.
  ASSERT_TRUE(world.Ui().Click("btn_seatbelt"));
  ASSERT_TRUE(world.Ui().Press("btn_accelerate"));
  Run(4);
  EXPECT_GT(main->vehicle_speed, 5) << "the car did not get going";
  // The label drops the fraction, so 12.9 reads 12. Using the same cast on the driver's own speed
  // keeps the test free of an exact figure for it.
  EXPECT_EQ(main->val_speed->text, std::to_string(static_cast<int>(main->vehicle_speed)));
  EXPECT_EQ(main->val_speed_unit->text, "KM/H");
  EXPECT_EQ(main->xp_points, 250) << "the seatbelt bonus";
  EXPECT_EQ(main->val_xp->text, "250");
  EXPECT_EQ(main->val_mistakes->text, "0");
  // The run above gives four of these seconds, so at least two have to come from Start.
  ASSERT_GE(main->total_played_seconds, 6);
  char clock[8];
  // The minutes are written as a fixed "00", which holds as long as this short drive stays under a
  // minute.
  std::snprintf(clock, sizeof clock, "00:%02d", main->total_played_seconds);
  EXPECT_EQ(main->val_time->text, clock);
  // On screen, and readable: none of them is covered by a hidden parent.
  for (engine::Label* l : {main->val_speed, main->val_xp, main->val_time, main->val_mistakes}) {
    EXPECT_TRUE(l->visible()) << l->game_object().Name();
    EXPECT_GT(l->EffectiveAlpha(), 0.5f);
  }
  // The caption beside the points is the English text of its key.
  const engine::Label* caption = ChildLabel(*main->val_xp->transform().Parent(), "caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "Points");
}

TEST_F(GameplayScene, AFaultShowsInThePopupWithItsSound) {
  Start();
  ASSERT_TRUE(world.Ui().Click("btn_accelerate"));  // without the seatbelt
  Run(0.1f);
  Popup& p = *main->popup;
  EXPECT_EQ(p.label->text, "Fasten your seatbelt!\n-100 XP");
  EXPECT_TRUE(p.label->visible());
  EXPECT_TRUE(p.container->ActiveSelf());
  // PlayCount still shows a sound that has already ended, which IsPlaying would miss. The good
  // sound must not have been started at all.
  EXPECT_EQ(p.sound_fault->PlayCount(), 1);
  EXPECT_EQ(p.sound_good->PlayCount(), 0);
  EXPECT_EQ(main->tot_mistakes, 1);
  EXPECT_EQ(main->val_mistakes->text, "1");
  // The points begin at 0 and may fall below it: 0 - 100 gives -100, the amount named in the
  // message.
  EXPECT_EQ(main->val_xp->text, "-100");
}

TEST_F(GameplayScene, TheResultScreenShowsTheDrivesResult) {
  Start();
  // Ends the drive as failed by a direct call, so the result screen can be tested without first
  // driving badly enough.
  main->JobComplete(false);
  ASSERT_TRUE(main->Panel_JobDone->ActiveSelf());
  EXPECT_EQ(main->jobdone_title->text, "Level failed");
  EXPECT_TRUE(main->container_fail->ActiveSelf());
  EXPECT_FALSE(main->container_win->ActiveSelf());
  EXPECT_EQ(world.Ui().FindButton("btn_next_route"), nullptr) << "no next level after a failure";
  EXPECT_NE(world.Ui().FindButton("btn_jobdone_restart"), nullptr);
  EXPECT_NE(world.Ui().FindButton("btn_jobdone_main_menu"), nullptr);
  // Nothing under the result screen takes a tap meant for it.
  const engine::Vec2 centre =
      main->btn_next_route->GetComponent<engine::Button>()->ScreenRect().Center();
  // The next-route button is hidden after a failure, but its rectangle still marks a spot on the
  // result screen. The widget hit there must be the result panel or something below it in the
  // tree, not a driving control underneath.
  engine::Widget* hit = world.Ui().HitTest(centre.x, centre.y);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->game_object().transform().IsChildOf(main->Panel_JobDone->transform()) ||
              &hit->game_object() == main->Panel_JobDone);
}

TEST_F(GameplayScene, AWonLessonShowsItsPointsAndOneMedal) {
  Start();
  // The points are given by hand, so the test does not hang on how well the car is driven.
  main->xp_points = 4000;
  main->JobComplete(true);
  ASSERT_TRUE(main->Panel_JobDone->ActiveSelf());
  EXPECT_EQ(main->jobdone_title->text, "Level complete");
  EXPECT_TRUE(main->container_win->ActiveInHierarchy());
  // Compared with the driver's points after JobComplete, not with 4000, so points added or taken
  // at the end of the drive do not break the test.
  EXPECT_EQ(main->jobdone_xp->text, std::to_string(main->xp_points));
  EXPECT_EQ(main->jobdone_current_level->text, "3");
  // Counts how many of the three stars are shown: exactly one if the drive earned a medal,
  // whichever it is, and none if drive_medal is 0.
  const int medals = int(main->star_1->ActiveSelf()) + int(main->star_2->ActiveSelf()) +
                     int(main->star_3->ActiveSelf());
  EXPECT_EQ(medals, main->drive_medal > 0 ? 1 : 0);
  EXPECT_NE(world.Ui().FindButton("btn_next_route"), nullptr) << "lesson 3 leads on";
}

TEST_F(GameplayScene, ReverseGearHangsTheBackupCameraOnTheRearSensor) {
  Start();
  ASSERT_NE(main->backup_camera, nullptr);
  EXPECT_FALSE(main->backup_camera->game_object().ActiveSelf());
  ASSERT_TRUE(world.Ui().Click("btn_gear_auto"));
  // The gearbox may take a while to change, and gear 0 is reverse. The limit of 100 frames lets a
  // gear that does not engage fail the ASSERT below instead of hanging the test.
  for (int i = 0; i < 100 && vc().drivetrain.Gear() != 0; ++i) world.Tick(kFrame);
  ASSERT_EQ(vc().drivetrain.Gear(), 0);
  // One more frame, so the driver can react to the gear that has just engaged.
  world.Tick(kFrame);
  EXPECT_TRUE(main->backup_camera->game_object().ActiveSelf());
  // As a child of the rear sensor's object the camera moves along with the car. Back in a forward
  // gear it must have no parent at all.
  const engine::Transform* holder = main->backup_camera->transform().Parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->game_object().Name(), "parking_back");
  // Forward again, it is off and free of the car.
  ASSERT_TRUE(world.Ui().Click("btn_gear_auto"));
  for (int i = 0; i < 100 && main->backup_camera_active; ++i) world.Tick(kFrame);
  EXPECT_FALSE(main->backup_camera->game_object().ActiveSelf());
  EXPECT_EQ(main->backup_camera->transform().Parent(), nullptr);
}

TEST_F(GameplayScene, AMultiplayerDriveHasItsRoomBar) {
  // Must be set before the scene loads. The scene is loaded by hand here and not through Start, so
  // `main` has to be looked up too; three frames must be enough for the room bar to show, without
  // waiting for the drive to begin.
  Level::multiplayer = 1;
  ASSERT_TRUE(world.LoadScene("Gameplay"));
  main = world.FindObjectOfType<MainGameplay>(true);
  ASSERT_NE(main, nullptr);
  world.RunFrames(3, kFrame);
  ASSERT_TRUE(main->Mp_Top_Panel->ActiveSelf());
  // The room bar's button opens the room panel, whose close button closes it again.
  ASSERT_TRUE(world.Ui().Click("btn_multiplayer"));
  EXPECT_TRUE(main->Panel_Multiplayer->active);
  ASSERT_TRUE(world.Ui().Click("btn_multiplayer_close"));
  // Gives the panel time to slide out; only then is its main_obj switched off.
  Run(1);
  EXPECT_FALSE(main->Panel_Multiplayer->active);
  EXPECT_FALSE(main->Panel_Multiplayer->main_obj->ActiveSelf());
}

// --- the layout ---

class GameplayLayout : public GameplayScene,
                       public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GameplayLayout, EveryVisibleWidgetIsOnScreen) {
  // The size is set before Start, so the scene is laid out for it from the first frame. A size
  // that changes during the drive is the matter of TheLayoutFollowsAResizedScreen.
  world.Device().screen_width = GetParam().first;
  world.Device().screen_height = GetParam().second;
  Start();
  const engine::Rect screen = world.Ui().Screen();
  // Judges whatever is drawn at the moment of the call, so each state has to be brought up first
  // and then checked. Half a pixel on each side is allowed for rounding when the layout is scaled
  // to the screen.
  auto check = [&](const std::string& what) {
    for (engine::Widget* w : world.Ui().DrawOrder()) {
      const engine::Rect r = w->ScreenRect();
      EXPECT_TRUE(r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f &&
                  r.XMax() <= screen.XMax() + 0.5f && r.YMax() <= screen.YMax() + 0.5f)
          << what << ": " << w->game_object().Name() << " at " << r.x << "," << r.y << " "
          << r.width << "x" << r.height;
    }
  };
  for (int mode = 0; mode < 4; ++mode) {
    Level::SetDrivingMode(mode);
    main->SetGUISteering();
    check("mode " + std::to_string(mode));
  }
  for (FlyPanel* p : world.FindObjectsOfType<FlyPanel>(true)) {
    // One panel at a time: it is hidden again before the next one opens, so a fault is reported
    // under the name of the panel that was open.
    p->Show(false);
    check(p->game_object().Name());
    p->Hide(false);
  }
  // Both are switched on by hand, so the result screen is measured with its rewarded button in
  // place and without a drive having to end first.
  main->Panel_JobDone->SetActive(true);
  main->btn_watch_rewarded->SetActive(true);
  check("Panel_JobDone");
}

TEST_P(GameplayLayout, NoControlCoversAnother) {
  world.Device().screen_width = GetParam().first;
  world.Device().screen_height = GetParam().second;
  Start();
  for (int sliders = 0; sliders < 2; ++sliders)
    for (int mode = 0; mode < 4; ++mode) {
      Level::SetDrivingMode(mode);
      Level::SetSliderPedals(sliders);
      // The gear setting goes with the mode: 1 in mode 1 brings the buttons for shifting up and
      // down into the comparison, and 0 elsewhere the automatic button where the mode has one.
      Level::SetGear(mode == 1 ? 1 : 0);
      main->SetGUISteering();
      const std::vector<std::string> faults = Overlapping();
      EXPECT_TRUE(faults.empty()) << "mode " << mode << " sliders " << sliders << ": "
                                  << testing::PrintToString(faults);
    }
  // Each panel on its own, as the driver opens them one at a time, over the driving HUD.
  for (FlyPanel* p : world.FindObjectsOfType<FlyPanel>(true)) {
    p->Show(false);
    std::vector<std::string> own;
    // Both widgets must lie below this panel, since the driving controls beneath it may still be
    // in the list. a < b orders them by address, which takes each pair once and leaves out a
    // widget paired with itself.
    for (engine::Widget* a : Touchable())
      for (engine::Widget* b : Touchable())
        if (a < b && a->transform().IsChildOf(p->transform()) &&
            b->transform().IsChildOf(p->transform()) && Overlap(a->ScreenRect(), b->ScreenRect()))
          own.push_back(a->game_object().Name() + " / " + b->game_object().Name());
    EXPECT_TRUE(own.empty()) << p->game_object().Name() << ": " << testing::PrintToString(own);
    // A tap on the panel's own buttons reaches them, not the controls under the panel.
    for (engine::Widget* w : Touchable())
      if (w->transform().IsChildOf(p->transform())) {
        // The hit must be the control itself. This also catches a label or picture on top of a
        // button that takes the touch in its place, which the comparison of buttons and sliders
        // above would not see.
        const engine::Vec2 c = w->ScreenRect().Center();
        EXPECT_EQ(world.Ui().HitTest(c.x, c.y), w) << w->game_object().Name();
      }
    p->Hide(false);
  }
}

TEST_F(GameplayScene, TheLayoutFollowsAResizedScreen) {
  Start();
  // Held on to over both changes of size: the same button has to move, not be replaced by a new
  // one.
  const engine::Button* pause = world.Ui().FindButton("btn_pause");
  ASSERT_NE(pause, nullptr);
  // y counts upwards from the bottom of the screen: 720 - 20 - 70 = 630 puts the lower edge of a
  // button 70 high so that its top is 20 below the upper edge.
  EXPECT_EQ(pause->ScreenRect(), (engine::Rect{20, 720 - 20 - 70, 70, 70}));
  // Half the size: everything at half the distance from its corner, at half the size.
  world.Device().screen_width = 640;
  world.Device().screen_height = 360;
  // The new size is taken up by the next frame, so the rectangles are read only after it.
  world.Tick(kFrame);
  // The scale is 360 / 720 = 0.5: the margin of 20 becomes 10 and the side of 70 becomes 35, which
  // gives y = 360 - 10 - 35 = 315.
  EXPECT_EQ(pause->ScreenRect(), (engine::Rect{10, 360 - 10 - 35, 35, 35}));
  const engine::Rect gas = world.Ui().FindButton("btn_accelerate")->ScreenRect();
  // The accelerator belongs to the lower right corner, so its right edge lies 10 in from 640 and
  // its lower edge 10 above the bottom.
  EXPECT_FLOAT_EQ(gas.XMax(), 640 - 10);
  EXPECT_FLOAT_EQ(gas.y, 10);
  // Wider than the reference: the controls keep to the screen's edges, not the
  // reference canvas's.
  world.Device().screen_width = 2560;
  world.Device().screen_height = 720;
  world.Tick(kFrame);
  // A height of 720 keeps the scale at 1 although the width has doubled, so margins and sizes are
  // those of the first layout and just the gap between the left and right controls grows.
  EXPECT_FLOAT_EQ(world.Ui().FindButton("btn_accelerate")->ScreenRect().XMax(), 2560 - 20);
  EXPECT_EQ(pause->ScreenRect(), (engine::Rect{20, 720 - 20 - 70, 70, 70}));
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, GameplayLayout,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{1024, 768}, std::pair{2400, 1080},
                                           std::pair{800, 480}));

// --- the language tables ---

// Keys of every label of the scene, and those the driver reads for the result title.
std::set<std::string> LayoutKeys() {
  // Builds a store and a world of its own, because the language test that calls it has no drive
  // fixture. The store must be in place before the scene is loaded.
  engine::MemoryPreferenceStore store;
  Level::UseStore(&store);
  engine::World world;
  content::RegisterGameplayScene(world);
  // Only the labels are read: with no map registered the drive itself does not start.
  world.LoadScene("Gameplay");
  std::set<std::string> keys = {"levelcomplete", "levelfail"};
  // `true` takes in the labels of closed panels too, so a text that shows only later in the drive
  // is looked for as well. Labels without a key are passed over.
  for (engine::Label* l : world.FindObjectsOfType<engine::Label>(true))
    if (!l->key.empty()) keys.insert(l->key);
  // `store` is a local, so Level has to let go of it before the function returns or it would keep
  // a pointer to an object that is gone.
  Level::UseStore(nullptr);
  return keys;
}

// The parameter is both the name of the file below lang and the language that the table is set to.
class LanguageTable : public ::testing::TestWithParam<std::string> {};

TEST_P(LanguageTable, HasEveryTextTheHudShows) {
  // Static, so the scene is built just for the first language and its keys serve the others run in
  // the same process.
  static const std::set<std::string> keys = LayoutKeys();
  // If the labels lost their keys, there would be next to nothing to look for and each language
  // would pass; the lower bound prevents that.
  ASSERT_GT(keys.size(), 40u) << "the layout names its texts by key";
  const std::string path = content::DataDir() + "/lang/" + GetParam() + ".json";
  // This table is loaded with one language alone, so no other language can fill in for a text that
  // is missing.
  engine::Localization table;
  ASSERT_TRUE(table.LoadTable(GetParam(), ReadFile(path), path));
  table.SetLanguage(GetParam());
  for (const std::string& key : keys) {
    EXPECT_TRUE(table.HasKey(key)) << path << " has no \"" << key << "\"";
    // A key can be present with an empty text, which would leave a blank on the screen, so the
    // text is checked as well as the key.
    EXPECT_FALSE(table.Get(key).empty()) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTable,
                         ::testing::Values("English", "German", "French", "Italian", "Spanish",
                                           "Brazilian"));

}  // namespace
