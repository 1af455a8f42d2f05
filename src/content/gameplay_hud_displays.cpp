// The displays that come and go with the kind of drive: the challenge boxes, the two
// parking-sensor displays, and the multiplayer top bar, room panel, race panels and race
// countdown. All start hidden except the multiplayer top bar of a multiplayer drive.
#include "content/gameplay_hud.h"
#include "game/controls/ui_parking_sensor.h"
#include "game/profile/level.h"

namespace content::hud {

namespace {

using IC = InputController;

// Every challenge box takes the same place: one challenge runs at a time.
const Place kChallengeSlot{kTopLeft, {260, 110}, {200, 180}};

// What Challenge hands back for the caller to copy into the driver's fields. The pointers refer to
// objects of the world; the struct owns nothing.
struct ChallengeBox {
  engine::GameObject* container;
  engine::Label* value;
  engine::Label* target;  // null for boxes with one value
};

// Builds one box, hidden, with its backing and title. An empty `target_name` gives a single wide
// value and leaves `target` null; otherwise the value goes to the left and a captioned target to
// the right.
ChallengeBox Challenge(Builder& b, engine::GameObject& hud, const std::string& name,
                       const std::string& key, const std::string& value_name,
                       const std::string& target_name = "") {
  engine::GameObject& box = b.Box(hud, name, kChallengeSlot);
  b.Picture(box, "back", {kCenter, kChallengeSlot.size}, "challenge_box",
            engine::Color(0, 0, 0, 0.55f));
  b.Caption(box, "title", {kTop, {250, 30}, {0, 4}}, key, 20);
  ChallengeBox out{&box, nullptr, nullptr};
  if (target_name.empty()) {
    out.value = b.Text(box, value_name, {kBottom, {250, 70}, {0, 4}}, "0", 40);
  } else {
    // Offsets run inwards from the anchored corner: 4 + 125 on the left and 4 + 120 on the right
    // take 253 of the 260 units, so the two numbers stay 7 apart.
    out.value = b.Text(box, value_name, {kBottomLeft, {125, 70}, {4, 4}}, "0", 36);
    // The target below is 46 high and starts at 4, so it ends at 50 and this caption at 52 clears
    // it.
    b.Caption(box, target_name + "_caption", {kBottomRight, {120, 24}, {4, 52}}, "ch_target", 16);
    out.target = b.Text(box, target_name, {kBottomRight, {120, 46}, {4, 4}}, "0", 30);
  }
  box.SetActive(false);
  return out;
}

}  // namespace

// Builds the boxes one after another through the same `c`, so each result must be stored in the
// driver's fields before the next call overwrites it. Boxes made without a target name have no
// target to store.
void BuildChallengeDisplays(Builder& b, engine::GameObject& hud) {
  MainGameplay& m = b.main();
  ChallengeBox c = Challenge(b, hud, "container_top_speed", "ch_top_speed", "val_top_speed_current",
                             "val_top_speed_target");
  m.container_top_speed = c.container;
  m.val_top_speed_current = c.value;
  m.val_top_speed_target = c.target;
  c = Challenge(b, hud, "container_timer", "ch_timer", "val_timer");
  m.container_timer = c.container;
  m.val_timer = c.value;
  // The second timer shares the first one's title key but has its own object and label, so the
  // driver can show and fill the two separately.
  c = Challenge(b, hud, "container_timer1", "ch_timer", "val_timer1");
  m.container_timer1 = c.container;
  m.val_timer1 = c.value;
  c = Challenge(b, hud, "container_max2mistakes", "ch_max2mistakes", "val_max2mistakes");
  m.container_max2mistakes = c.container;
  m.val_max2mistakes = c.value;
  c = Challenge(b, hud, "container_top_speed_camera", "ch_speed_camera", "val_camera_speed",
                "val_camera_target");
  m.container_top_speed_camera = c.container;
  m.val_camera_speed = c.value;
  m.val_camera_target = c.target;
  // The speed-camera symbol beside its box, shown and hidden with the challenge.
  engine::Sprite* camera =
      b.Picture(hud, "top_speed_camera_object", {kTopLeft, {60, 60}, {470, 180}}, "speed_camera");
  // The symbol hangs under the HUD, not under the box, so hiding the box does not hide it and it
  // needs its own switch. The box ends at 200 + 260 = 460 from the left, and the symbol starts at
  // 470.
  camera->game_object().SetActive(false);
  m.top_speed_camera_object = &camera->game_object();
  c = Challenge(b, hud, "container_max1mistake", "ch_max1mistake", "val_max1mistake");
  m.container_max1mistake = c.container;
  m.val_max1mistake = c.value;
  c = Challenge(b, hud, "container_quart_mile", "ch_quart_mile", "val_quart_mile",
                "val_quart_mile_target");
  m.container_quart_mile = c.container;
  m.val_quart_mile = c.value;
  m.val_quart_mile_target = c.target;
  c = Challenge(b, hud, "container_nomistake", "ch_nomistake", "val_nomistake");
  m.container_nomistake = c.container;
  m.val_nomistake = c.value;
  c = Challenge(b, hud, "container_half_mile", "ch_half_mile", "val_half_mile",
                "val_half_mile_target");
  m.container_half_mile = c.container;
  m.val_half_mile = c.value;
  m.val_half_mile_target = c.target;
  c = Challenge(b, hud, "container_nodamage", "ch_nodamage", "val_nodamage");
  m.container_nodamage = c.container;
  m.val_nodamage = c.value;
}

// Five LEDs per side and the distance readout; the top display is the front bar's, the
// bottom one the back bar's. Both hide until the sensors are switched on.
void BuildParkingDisplays(Builder& b, engine::GameObject& hud) {
  // Builds one complete display; both bars use it, so they differ only in name and place. The name
  // prefixes the LEDs and the readout, which keeps their object names distinct between the two.
  auto display = [&b, &hud](const std::string& name, const Place& at) {
    engine::GameObject& root = b.Box(hud, name, at);
    b.Picture(root, "back", {kCenter, at.size}, "parking_display", engine::Color(0, 0, 0, 0.5f));
    // LED 1 is the outermost of each half: the halves light inwards as the obstacle nears.
    engine::Widget* left[5];
    engine::Widget* right[5];
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      // LED 1 starts at 8 and LED 5 at 80, ending at 94. The readout, 70 wide in the middle of
      // 260, starts at 95, so a wider LED, step or readout would overlap. The right side mirrors
      // this, as its offsets run in from the right edge.
      const float x = 8.0f + 18.0f * static_cast<float>(i - 1);
      left[i - 1] = b.Picture(root, name + "_led_l_" + n, {kLeft, {14, 30}, {x, 0}}, "led",
                              engine::Color(0.2f, 0.2f, 0.2f));
      right[i - 1] = b.Picture(root, name + "_led_r_" + n, {kRight, {14, 30}, {x, 0}}, "led",
                               engine::Color(0.2f, 0.2f, 0.2f));
    }
    engine::Label* readout = b.Text(root, name + "_val_sensor", {kCenter, {70, 40}}, "-.-", 24);
    auto* ui = root.AddComponent<UIParkingSensor>();
    // The component is given the object it sits on, so backing, LEDs and readout, all children of
    // that object, disappear together.
    ui->to_hide = &root;
    ui->val_sensor = readout;
    // The component has one field per LED, so the arrays are unpacked by hand: index 0 goes to LED
    // 1.
    ui->led_l_1 = left[0], ui->led_l_2 = left[1], ui->led_l_3 = left[2];
    ui->led_l_4 = left[3], ui->led_l_5 = left[4];
    ui->led_r_1 = right[0], ui->led_r_2 = right[1], ui->led_r_3 = right[2];
    ui->led_r_4 = right[3], ui->led_r_5 = right[4];
    root.SetActive(false);
    return ui;
  };
  // The top display starts at 170, below the mirror button that ends at 110 + 50 = 160, and the
  // bottom one at 190, above the instrument cluster that ends at 10 + 170 = 180.
  UIParkingSensor* top = display("parking_display_top", {kTop, {260, 56}, {0, 170}});
  UIParkingSensor* bottom = display("parking_display_bottom", {kBottom, {260, 56}, {0, 190}});
  b.main().ui_parking_sensor_top = top;
  b.main().ui_parking_sensor_bottom = bottom;
  // The driver gets the objects as well as the components, so it can switch a display on as a
  // whole.
  b.main().parking_display_top = &top->game_object();
  b.main().parking_display_bottom = &bottom->game_object();
}

// Builds the multiplayer widgets in every drive and hands them to the driver; only their starting
// visibility depends on the kind of drive.
void BuildMultiplayerPanels(Builder& b, engine::GameObject& hud) {
  MainGameplay& m = b.main();
  // The room bar at the top: shown only in a multiplayer drive, where it follows the
  // main panels.
  engine::GameObject& top = b.Box(hud, "Mp_Top_Panel", {kTop, {300, 60}, {0, 240}});
  b.Picture(top, "back", {kCenter, {300, 60}}, "mp_bar", engine::Color(0, 0, 0, 0.5f));
  // The driver keeps the button's object rather than the button itself.
  m.btn_multiplayer = &b.Control(top, "btn_multiplayer", {kCenter, {260, 50}}, &IC::multiplayer_cb,
                                 "button", "mp_players")
                           ->game_object();
  // Level::multiplayer is read once, while the HUD is being built, so it must be set before then
  // for the bar to start in the right state.
  top.SetActive(Level::multiplayer == 1);
  m.Mp_Top_Panel = &top;

  FlyPanel* room = b.Panel(hud, "Panel_Multiplayer", {kRight, {420, 480}, {20, 0}});
  // Content goes into the body, the part that slides and is switched off; anything hung on the
  // holder would stay visible when the panel is hidden.
  engine::GameObject& body = Builder::Body(*room);
  b.Caption(body, "title", {kTop, {380, 50}, {0, 15}}, "mp_players", 30);
  b.Control(body, "btn_multiplayer_chat", {kBottomLeft, {180, 56}, {20, 90}}, &IC::multiplayer_chat,
            "button", "mp_chat");
  b.Control(body, "btn_multiplayer_stats", {kBottomRight, {180, 56}, {20, 90}},
            &IC::multiplayer_stats, "button", "mp_stats");
  // Close carries the same flag as the button in the room bar, so a change to how multiplayer_cb
  // is handled affects both. It ends at 20 + 56 = 76, under the chat and stats buttons at 90.
  b.Control(body, "btn_multiplayer_close", {kBottom, {200, 56}, {0, 20}}, &IC::multiplayer_cb,
            "button", "hud_close");
  m.Panel_Multiplayer = room;

  FlyPanel* start = b.Panel(hud, "Panel_Race_Start", {kCenter, {520, 280}});
  engine::GameObject& start_body = Builder::Body(*start);
  b.Caption(start_body, "title", {kTop, {480, 50}, {0, 15}}, "race_start_title", 30);
  b.Caption(start_body, "text", {kCenter, {480, 80}, {0, 10}}, "race_start_text", 22);
  // Two buttons of 210, each inset by 30, leave a gap of 40 in the 520 wide body. The race end
  // panel uses the same width and button layout.
  b.Control(start_body, "btn_ready_race", {kBottomLeft, {210, 60}, {30, 20}}, &IC::ready_race,
            "button", "race_ready");
  b.Control(start_body, "btn_start_race", {kBottomRight, {210, 60}, {30, 20}}, &IC::start_race,
            "button", "race_start");
  m.Panel_Race_Start = start;

  FlyPanel* end = b.Panel(hud, "Panel_Race_End", {kCenter, {520, 360}});
  engine::GameObject& end_body = Builder::Body(*end);
  b.Caption(end_body, "title", {kTop, {480, 50}, {0, 15}}, "race_end_title", 30);
  b.Control(end_body, "btn_end_race", {kBottomLeft, {210, 60}, {30, 20}}, &IC::end_race, "button",
            "race_end");
  b.Control(end_body, "btn_race_main_menu", {kBottomRight, {210, 60}, {30, 20}}, &IC::main_menu,
            "button", "hud_main_menu");
  m.Panel_Race_End = end;

  engine::Label* countdown = b.Text(hud, "race_countdown", {kCenter, {300, 160}, {0, 80}}, "", 120);
  // At 60 the countdown draws over the panels at 50, yet stays under the flash at 90 and the fade
  // at 100.
  countdown->depth = kDepthPopup;
  // Starts without text and switched off, so whoever shows it must both activate the object and
  // set the text.
  countdown->game_object().SetActive(false);
  m.race_countdown_label = countdown;
}

}  // namespace content::hud
