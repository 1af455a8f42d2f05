// The panels that open over the drive: pause, controller mapping, the first-lesson
// hints, the fuel prompt, offer and wait, the steering-mode choice, the exam notice, and
// the result screen. All start hidden; the driver opens them.
#include "content/gameplay_hud.h"

namespace content::hud {

namespace {

using IC = InputController;

// BuildResultContainers lists these in the order of the stars: star_1 is bronze, star_2 silver and
// star_3 gold.
const engine::Color kBronze(0.8f, 0.5f, 0.2f), kSilver(0.78f, 0.8f, 0.85f), kGold(1, 0.82f, 0.1f);

// A panel with a title and a text, and room for buttons along its bottom edge.
FlyPanel* Notice(Builder& b, engine::GameObject& hud, const std::string& name, Place at,
                 const std::string& title_key, const std::string& text_key) {
  // Makes the panel under the HUD root and fills its body, then returns it so that the caller can
  // add controls and store the pointer in the driver's field.
  FlyPanel* panel = b.Panel(hud, name, at);
  engine::GameObject& body = Builder::Body(*panel);
  b.Caption(body, "title", {kTop, {at.size.x - 40, 50}, {0, 15}}, title_key, 32);
  // An empty text key leaves the middle free for the caller's own contents, as the pause and
  // steering-mode panels need. The text box is 170 lower than the panel: a 300 high panel gives it
  // 130, a 200 high one only 30, so a panel with a text must be higher than 170.
  if (!text_key.empty())
    b.Caption(body, "text", {kCenter, {at.size.x - 60, at.size.y - 170}, {0, 10}}, text_key, 22);
  return panel;
}

// The map on the right shows the picture that BuildPauseMapCamera in gameplay_scene.cpp renders,
// tied to it by the name kPauseMapPicture. Its 480 by 320 box has the size of that render target;
// change both together, or the picture loses its proportions.
void BuildPause(Builder& b, engine::GameObject& hud) {
  // The buttons down the left, the map of the drive on the right.
  FlyPanel* pause = Notice(b, hud, "Panel_Pause", {kCenter, {920, 440}}, "hud_paused", "");
  engine::GameObject& body = Builder::Body(*pause);
  // The pointer to a flag of InputController tells the control what it stands for, so one flag can
  // serve buttons on several panels, as restart and main_menu do here and on the result screen.
  // The buttons are 60 high and 75 apart; the last ends at 375 of the panel's 440.
  b.Control(body, "btn_resume", {kTopLeft, {320, 60}, {40, 90}}, &IC::resume, "button",
            "hud_resume");
  b.Control(body, "btn_restart", {kTopLeft, {320, 60}, {40, 165}}, &IC::restart, "button",
            "hud_restart");
  b.Control(body, "btn_flip_vehicle", {kTopLeft, {320, 60}, {40, 240}}, &IC::flip_vehicle, "button",
            "hud_flip");
  b.Control(body, "btn_main_menu", {kTopLeft, {320, 60}, {40, 315}}, &IC::main_menu, "button",
            "hud_main_menu");
  // The map lends its fingers to the map camera, as the camera drag area does to the
  // driving cameras; the panel around it keeps them.
  b.Control(body, "pause_map", {kTopRight, {480, 320}, {40, 90}}, &IC::restrict_cam,
            kPauseMapPicture);
  b.main().Panel_Pause = pause;

  // This panel hangs on the HUD root beside the pause panel, not inside it, so each is opened and
  // closed by itself.
  FlyPanel* mapping = Notice(b, hud, "Panel_ControllerMapping", {kCenter, {700, 420}},
                             "hud_controls_title", "hud_controls_text");
  b.Control(Builder::Body(*mapping), "btn_close_controllermapping", {kBottom, {240, 60}, {0, 20}},
            &IC::close_controllermapping, "button", "hud_ok");
  b.main().Panel_ControllerMapping = mapping;
}

void BuildTutorials(Builder& b, engine::GameObject& hud) {
  MainGameplay& m = b.main();
  // Addresses of the driver's fields, so that the loop can fill them. The index must match the
  // number in the names: i = 2 builds Panel_Tutorial_2 with tut_title_2 and tut_text_2 and stores
  // it in the third field.
  FlyPanel** fields[] = {&m.Panel_Tutorial_0, &m.Panel_Tutorial_1, &m.Panel_Tutorial_2,
                         &m.Panel_Tutorial_3};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    // All four hints take the same place, so two open at once would cover each other.
    FlyPanel* hint = Notice(b, hud, "Panel_Tutorial_" + n, {kBottom, {640, 300}, {0, 200}},
                            "tut_title_" + n, "tut_text_" + n);
    hint->bottom_slide = true;
    // The first hint leads on to the steering-mode choice; the others only close.
    b.Control(Builder::Body(*hint), "btn_close_tut_" + n, {kBottom, {240, 60}, {0, 20}},
              i == 0 ? &IC::close_tut_0 : &IC::close_tuts, "button", "hud_ok");
    *fields[i] = hint;
  }
}

// Of the three fuel panels only the offer has buttons. The stop-engine prompt and the wait notice
// give the player nothing to press, so the code that opens them must also close them.
void BuildFuel(Builder& b, engine::GameObject& hud) {
  MainGameplay& m = b.main();
  m.Panel_Fuel_0 = Notice(b, hud, "Panel_Fuel_0", {kTop, {480, 200}, {0, 240}}, "fuel_title",
                          "fuel_stop_engine");
  FlyPanel* offer =
      Notice(b, hud, "Panel_Fuel_1", {kCenter, {520, 300}}, "fuel_title", "fuel_offer");
  engine::GameObject& body = Builder::Body(*offer);
  b.Control(body, "btn_refill", {kBottomLeft, {220, 60}, {30, 20}}, &IC::refill, "button",
            "hud_refill");
  // Refusing the offer raises the same close_tuts flag as the later hints and the exam notice, so
  // a change to what that flag does reaches all of them.
  b.Control(body, "btn_close_fuel", {kBottomRight, {220, 60}, {30, 20}}, &IC::close_tuts, "button",
            "hud_close");
  m.Panel_Fuel_1 = offer;
  m.Panel_Fuel_Wait =
      Notice(b, hud, "Panel_Fuel_Wait", {kCenter, {480, 200}}, "fuel_title", "fuel_wait");
}

void BuildDrivingMode(Builder& b, engine::GameObject& hud) {
  FlyPanel* choice =
      Notice(b, hud, "Panel_DrivingMode", {kCenter, {820, 340}}, "drivingmode_title", "");
  engine::GameObject& body = Builder::Body(*choice);
  // Holding the flag as a pointer to member lets one loop wire four buttons that each set a
  // different choice.
  struct Option {
    const char* name;
    bool IC::*flag;
    const char* picture;
    const char* key;
  };
  const Option options[] = {
      {"btn_options_tilt", &IC::options_tilt, "mode_tilt", "drivingmode_tilt"},
      {"btn_options_buttons", &IC::options_buttons, "mode_buttons", "drivingmode_buttons"},
      {"btn_options_wheels", &IC::options_wheels, "mode_wheel", "drivingmode_wheel"},
      {"btn_options_real", &IC::options_real, "mode_real", "drivingmode_real"}};
  // The buttons are 180 wide and 195 apart, starting at 30, 225, 420 and 615. The last ends at 795
  // of the panel's 820, so a fifth option needs a wider panel.
  for (int i = 0; i < 4; ++i)
    b.Control(body, options[i].name, {kLeft, {180, 180}, {30.0f + 195.0f * i, -20}},
              options[i].flag, options[i].picture, options[i].key);
  b.main().Panel_DrivingMode = choice;
}

void BuildExam(Builder& b, engine::GameObject& hud) {
  FlyPanel* exam = Notice(b, hud, "Panel_Exam", {kTop, {520, 220}, {0, 180}}, "exam", "exam_text");
  b.Control(Builder::Body(*exam), "btn_close_exam", {kBottom, {200, 50}, {0, 15}}, &IC::close_tuts,
            "button", "hud_ok");
  b.main().Panel_Exam = exam;
}

// A label with a caption to its left, in one row of the result screen.
engine::Label* ResultRow(Builder& b, engine::GameObject& parent, const std::string& name,
                         float from_top, const std::string& key) {
  // Only the value label is returned, since the caption stays fixed; the value reads "0" until it
  // is set.
  b.Caption(parent, name + "_caption", {kTopLeft, {260, 44}, {60, from_top}}, key, 24);
  return b.Text(parent, name, {kTopRight, {260, 44}, {60, from_top}}, "0", 28);
}

void BuildResultContainers(Builder& b, engine::GameObject& panel) {
  MainGameplay& m = b.main();
  engine::GameObject& win = b.Box(panel, "container_win", {kTop, {680, 260}, {0, 80}});
  m.jobdone_xp = ResultRow(b, win, "jobdone_xp", 10, "hud_points");
  // Whatever the field's name says, this row is captioned with the mistakes text.
  m.jobdone_passengers = ResultRow(b, win, "jobdone_passengers", 60, "hud_mistakes");
  m.jobdone_time = ResultRow(b, win, "jobdone_time", 110, "hud_time");
  m.jobdone_current_level = ResultRow(b, win, "jobdone_current_level", 160, "Level");
  engine::GameObject* stars[3];
  const engine::Color colours[] = {kBronze, kSilver, kGold};
  for (int i = 0; i < 3; ++i) {
    const std::string n = "star_" + std::to_string(i + 1);
    stars[i] = &b.Picture(win, n, {kBottom, {60, 60}, {-70.0f + 70.0f * i, 0}}, "star", colours[i])
                    ->game_object();
    // Each star is hidden by itself, so showing container_win alone brings up none of them.
    stars[i]->SetActive(false);
  }
  m.star_1 = stars[0];
  m.star_2 = stars[1];
  m.star_3 = stars[2];

  // A child of the panel, not of container_win, so it must be switched separately. It starts at
  // 340, just where the win box ends (80 + 260).
  m.container_5coins = &b.Box(panel, "container_5coins", {kTop, {300, 36}, {0, 340}});
  b.Picture(*m.container_5coins, "coins", {kLeft, {36, 36}}, "coins");
  b.Caption(*m.container_5coins, "text", {kRight, {250, 36}}, "jobdone_5coins", 22);
  m.container_5coins->SetActive(false);

  engine::GameObject& fail = b.Box(panel, "container_fail", {kTop, {680, 200}, {0, 100}});
  b.Caption(fail, "text", {kCenter, {640, 120}}, "jobdone_fail_text", 26);
  engine::GameObject& challenge_fail =
      b.Box(panel, "container_fail_for_challenges", {kTop, {680, 200}, {0, 100}});
  b.Caption(challenge_fail, "caption", {kTop, {640, 50}, {0, 20}}, "jobdone_challenge_fail", 24);
  m.job_fail_name = b.Text(challenge_fail, "job_fail_name", {kCenter, {640, 60}}, "", 30);
  // The three boxes overlap, the win box from 80 to 340 and both failure boxes from 100 to 300, so
  // only one may be shown at a time.
  for (engine::GameObject* o : {&win, &fail, &challenge_fail}) o->SetActive(false);
  m.container_win = &win;
  m.container_fail = &fail;
  m.container_fail_for_challenges = &challenge_fail;
}

}  // namespace

// The builder must already hold the MainGameplay object, because each step stores its panels
// there.
void BuildInfoPanels(Builder& b, engine::GameObject& hud) {
  BuildPause(b, hud);
  BuildTutorials(b, hud);
  BuildFuel(b, hud);
  BuildDrivingMode(b, hud);
  BuildExam(b, hud);
}

// The result screen is switched by the driver itself (shown on the result, hidden when
// closed), so it is a plain object rather than a sliding panel.
void BuildResultPanel(Builder& b, engine::GameObject& hud) {
  MainGameplay& m = b.main();
  engine::GameObject& panel = b.Box(hud, "Panel_JobDone", {kCenter, {720, 540}});
  auto* back = panel.AddComponent<engine::Sprite>();
  back->picture = "panel";
  back->color = engine::Color(0.05f, 0.07f, 0.1f, 0.92f);
  back->depth = kDepthPanels;
  // The back takes the touches that miss its buttons, so they don't reach the driving controls
  // beneath.
  back->raycast_target = true;
  m.jobdone_title = b.Text(panel, "jobdone_title", {kTop, {680, 56}, {0, 15}}, "", 36);
  m.Panel_JobDone = &panel;
  BuildResultContainers(b, panel);
  // The object is kept rather than the control, so that the driver can show or hide the whole
  // button.
  m.btn_next_route = &b.Control(panel, "btn_next_route", {kBottomRight, {200, 64}, {30, 25}},
                                &IC::next_level, "button", "hud_next")
                          ->game_object();
  b.Control(panel, "btn_jobdone_restart", {kBottom, {200, 64}, {0, 25}}, &IC::restart, "button",
            "hud_restart");
  b.Control(panel, "btn_jobdone_main_menu", {kBottomLeft, {200, 64}, {30, 25}}, &IC::main_menu,
            "button", "hud_main_menu");
  // This second row starts 100 above the bottom edge, clear of the first, which ends at 89 (25 +
  // 64).
  m.btn_watch_rewarded =
      &b.Control(panel, "btn_watch_rewarded", {kBottomRight, {200, 56}, {30, 100}},
                 &IC::watch_rewarded, "button", "hud_double_xp")
           ->game_object();
  b.Control(panel, "btn_share", {kBottomLeft, {200, 56}, {30, 100}}, &IC::share_fb, "button",
            "hud_share");
  m.btn_watch_rewarded->SetActive(false);
  // Hiding the panel leaves its children's own states alone: opening it later shows the title and
  // the lower buttons, but the outcome box, stars, coins and reward button each need switching on.
  panel.SetActive(false);
}

}  // namespace content::hud
