// The menu's own screens: the main screen with the statistics header, about, rate,
// statistics, quit, gift box, cloud, promotion, the promoted game, the gamepad help and
// the multiplayer screens the lobby fills.
#include "content/menu_scene_builder.h"
#include "game/menu/cities.h"
#include "game/menu/cross_promo_button.h"
#include "game/menu/small_controls.h"
#include "game/services/cloud_save_load_test.h"

namespace content::menu_ui {

namespace {

using P = PanelName;
using F = bool MainMenu_Buttons::*;

// One row of a control grid. Controls hands each field to Builder::Control, which writes true
// through `flag`, so every row needs a real MainMenu_Buttons member. There is no picture field:
// controls made from a row take Control's default, "button".
struct ControlSpec {
  const char* name;
  F flag;
  const char* key;
};

// A grid of controls on a panel's body.
void Controls(Builder& b, engine::GameObject& body, const std::vector<ControlSpec>& specs,
              int columns, engine::Vec2 size, engine::Vec2 origin = {40, 90}) {
  for (size_t i = 0; i < specs.size(); ++i)
    b.Control(body, specs[i].name, Cell(static_cast<int>(i), columns, size, origin), specs[i].flag,
              specs[i].key);
}

// Money, XP and the number plate along the top of the screen, and the statistics button.
void BuildHeader(Builder& b, engine::GameObject& ui) {
  MainMenu& m = *b.menu;
  // Hung on the UI root and not on a panel's body, so hiding a panel leaves the header alone. The
  // positions below are relative to this 1240x70 strip.
  engine::GameObject& header = b.Box(ui, "StatsHeader", {kTop, {1240, 70}, {0, 8}});
  auto* back = header.AddComponent<engine::Sprite>();
  back->color = engine::Color(0, 0, 0, 0.5f);
  // Depth 10 against the panels' 20, which puts a panel's back above this strip where the two
  // overlap.
  back->depth = kDepthHeader;
  b.Caption(header, "coins_caption", {kLeft, {110, 40}, {20, 0}}, "menu_coins");
  // The driver keeps the label itself, and "0" is only the starting text. The fixed offsets leave
  // room for each neighbour: the caption ends at 20 + 110 = 130, this value runs from 135 to 295,
  // and the XP caption starts at 320. Widening one means shifting those after it.
  m.val_coins = b.Text(header, "val_coins", {kLeft, {160, 40}, {135, 0}}, "0", 28);
  b.Caption(header, "xp_caption", {kLeft, {80, 40}, {320, 0}}, "menu_xp");
  m.val_xp = b.Text(header, "val_xp", {kLeft, {160, 40}, {405, 0}}, "0", 28);
  engine::GameObject& plate = b.Box(header, "carplate", {kCenter, {220, 50}, {150, 0}});
  b.Picture(plate, "carplate_back", {kCenter, {220, 50}}, "license_plate");
  m.mCarplate_label = b.Text(plate, "mCarplate_label", {kCenter, {200, 44}}, "", 26);
  m.mCarplate_label->color = engine::Color::Black();
  // The driver holds the button's game object here, not the Button that Control returns.
  m.btn_stats = &b.Control(header, "btn_stats", {kRight, {170, 54}, {20, 0}},
                           &MainMenu_Buttons::stats, "menu_stats")
                     ->game_object();
}

// Fills the main panel with three grids stacked by hand-computed origins, then adds the two gift
// markers and the promoted game. Body throws if the panel has not been made and listed in the
// driver's Panels.
void BuildMain(Builder& b) {
  engine::GameObject& body = b.Body(P::Panel_Main);
  // This panel gets no title, so its grid starts at y = 30 and not at Cell's default of 90. Two
  // lines of 110 with a gap of 16 end at 30 + 110 + 16 + 110 = 266, above the next grid at 286.
  Controls(b, body,
           {{"btn_career", &MainMenu_Buttons::career, "menu_career"},
            {"btn_challenges", &MainMenu_Buttons::challenges, "menu_challenges"},
            {"btn_free_ride", &MainMenu_Buttons::free_ride, "menu_free_ride"},
            {"btn_multiplayer", &MainMenu_Buttons::multiplayer, "menu_multiplayer"},
            {"btn_garage", &MainMenu_Buttons::garage, "menu_garage"},
            {"btn_settings", &MainMenu_Buttons::settings, "menu_settings"}},
           3, {360, 110}, {44, 30});
  // Six cells of 170 with five gaps of 16 run from x = 50 to 1150. The line ends at y = 356, and
  // the next grid's 372 is that plus the same 16 gap, so the two read as one block.
  Controls(b, body,
           {{"btn_giftbox", &MainMenu_Buttons::giftbox, "menu_giftbox"},
            {"btn_about", &MainMenu_Buttons::about, "menu_about"},
            {"btn_view_scores", &MainMenu_Buttons::view_scores, "menu_view_scores"},
            {"btn_view_achievements", &MainMenu_Buttons::view_achievements,
             "menu_view_achievements"},
            {"btn_controller_mapping", &MainMenu_Buttons::controller_mapping,
             "menu_controller_mapping"},
            {"btn_beforequit", &MainMenu_Buttons::beforequit, "menu_quit"}},
           6, {170, 70}, {50, 286});
  // Following the makers' pages pays once; a marker shows which still pay.
  Controls(b, body,
           {{"btn_like_fb", &MainMenu_Buttons::like_fb, "menu_like_fb"},
            {"btn_subscribe_youtube", &MainMenu_Buttons::subscribe_youtube,
             "menu_subscribe_youtube"},
            {"btn_follow_tiktok", &MainMenu_Buttons::follow_tiktok, "menu_follow_tiktok"},
            {"btn_instagram", &MainMenu_Buttons::instagram, "menu_instagram"},
            {"btn_haulmark_panel", &MainMenu_Buttons::haulmark_panel, "menu_haulmark"},
            {"btn_more_games", &MainMenu_Buttons::more_games, "menu_more_games"}},
           6, {170, 70}, {50, 372});
  MainMenu& m = *b.menu;
  // Finds a control by its object name and pins a marker to it. The name must match a row in the
  // lists above exactly, because the result is dereferenced without a check; rename a control in
  // both places.
  auto marker = [&](const char* control, const char* name) {
    engine::GameObject* on = nullptr;
    // Looks at direct children of the body only, which is where Controls puts its buttons. The
    // loop does not stop at a match, so with duplicate names the last one would be taken.
    for (engine::Transform* t : body.transform().Children())
      if (t->game_object().Name() == control) on = &t->game_object();
    // The marker is a child of the control, so it is placed relative to it; the negative offsets
    // push it slightly past the top-right corner.
    return &b.Picture(*on, name, {kTopRight, {30, 30}, {-8, -8}}, "gift_marker")->game_object();
  };
  m.gift_subscribe = marker("btn_subscribe_youtube", "gift_subscribe");
  m.gift_tiktok = marker("btn_follow_tiktok", "gift_tiktok");

  // The promoted game, right on the main screen, in the corner under the last row.
  engine::Button* promo = b.Pressable(body, "btn_cross_promo", {kBottomRight, {200, 60}, {20, 20}},
                                      "haulmark_icon", "menu_cross_promo");
  // Pressable gives the button no action and no MainMenu_Buttons flag, so its behaviour has to
  // come from this component.
  promo->game_object().AddComponent<CrossPromoButton>();
}

void BuildAbout(Builder& b) {
  b.Title(P::Panel_About, "menu_about");
  engine::GameObject& body = b.Body(P::Panel_About);
  // Seven controls in four columns make a full line and one of three, ending at y = 90 + 70 + 16 +
  // 70 = 246. An eighth still fits, but a ninth would open a third line at 262 and run into the
  // languages at 280.
  Controls(b, body,
           {{"btn_about_site", &MainMenu_Buttons::about_site, "menu_about_site"},
            {"btn_about_fb", &MainMenu_Buttons::about_fb, "menu_about_fb"},
            {"btn_about_google", &MainMenu_Buttons::about_google, "menu_about_google"},
            {"btn_about_insta", &MainMenu_Buttons::about_insta, "menu_about_insta"},
            {"btn_about_youtube", &MainMenu_Buttons::about_youtube, "menu_about_youtube"},
            {"btn_share_fb", &MainMenu_Buttons::share_fb, "menu_share_fb"},
            {"btn_login_fb", &MainMenu_Buttons::login_fb, "menu_login_fb"}},
           4, {215, 70});
  Controls(b, body,
           {{"btn_lang_eng", &MainMenu_Buttons::lang_eng, "menu_lang_eng"},
            {"btn_lang_ita", &MainMenu_Buttons::lang_ita, "menu_lang_ita"},
            {"btn_lang_ger", &MainMenu_Buttons::lang_ger, "menu_lang_ger"},
            {"btn_lang_french", &MainMenu_Buttons::lang_french, "menu_lang_french"},
            {"btn_lang_spa", &MainMenu_Buttons::lang_spa, "menu_lang_spa"},
            {"btn_lang_bra", &MainMenu_Buttons::lang_bra, "menu_lang_bra"}},
           6, {140, 56}, {40, 280});
  engine::Button* privacy = b.Pressable(body, "btn_privacy_policy",
                                        {kBottomRight, {220, 60}, {20, 20}}, "button",
                                        "menu_privacy_policy");
  // As with the promoted game, the component stands in for a menu flag, which is why this button
  // is made with Pressable and not Control.
  privacy->game_object().AddComponent<PrivacyPolicy>();
  b.BackControl(P::Panel_About, "btn_about_back");
}

// Fills the six small panels: rate, quit, gift box, cloud, promoted game and promotion. All of
// them must exist already, since each is reached through Body.
void BuildDialogs(Builder& b) {
  MainMenu& m = *b.menu;
  b.Title(P::Panel_Rate, "menu_rate_title");
  b.Caption(b.Body(P::Panel_Rate), "rate_text", {kCenter, {560, 120}, {0, 30}}, "menu_rate_text");
  b.Control(b.Body(P::Panel_Rate), "btn_rate", {kBottomRight, {220, 60}, {20, 20}},
            &MainMenu_Buttons::rate, "menu_rate");
  // Declining to rate is a plain back control under another object name; no flag of its own
  // records the choice.
  b.BackControl(P::Panel_Rate, "btn_rate_later");

  b.Title(P::Panel_BeforeQuit, "menu_quit_title");
  // This one carries `quit`, while the main screen's control captioned "menu_quit" carries
  // `beforequit`. Keep the two flags apart, or the confirmation loses its purpose.
  b.Control(b.Body(P::Panel_BeforeQuit), "btn_quit", {kBottomRight, {220, 60}, {20, 20}},
            &MainMenu_Buttons::quit, "menu_quit_yes");
  b.BackControl(P::Panel_BeforeQuit, "btn_quit_cancel");

  b.Title(P::Panel_GiftBox, "menu_giftbox");
  engine::GameObject& gift = b.Body(P::Panel_GiftBox);
  // A wrapped box: red, with a gold ribbon each way.
  engine::Sprite* box = b.Picture(gift, "gift_rewarded", {kCenter, {120, 120}, {0, 30}}, "gift_box",
                                  engine::Color(0.8f, 0.16f, 0.18f));
  // Both ribbon strips are centred children of the 120x120 box, 22 wide and 120 long, so they
  // cross in its middle and reach its edges. Resize the box and the strips need the same new
  // length.
  const engine::Color ribbon(0.98f, 0.8f, 0.25f);
  b.Picture(box->game_object(), "ribbon_down", {kCenter, {22, 120}}, "", ribbon);
  b.Picture(box->game_object(), "ribbon_across", {kCenter, {120, 22}}, "", ribbon);
  m.gift_rewarded = &box->game_object();
  b.Control(gift, "btn_watch_rewarded", {kBottomRight, {320, 60}, {20, 20}},
            &MainMenu_Buttons::watch_rewarded, "menu_watch_rewarded");
  b.BackControl(P::Panel_GiftBox, "btn_giftbox_back");

  b.Title(P::Panel_Cloud, "menu_cloud_title");
  // Load and save are the cloud-save component's own buttons; their menu flag does
  // nothing on a click.
  engine::GameObject& cloud = b.Body(P::Panel_Cloud);
  auto* saves = cloud.AddComponent<Tandrel::CloudSaveLoadTest>();
  // The buttons are 300 wide with centres at -170 and 170, so they span -320 to -20 and 20 to 320,
  // with 40 between them.
  saves->btn_load = b.Control(cloud, "btn_cloud_load", {kCenter, {300, 60}, {-170, 20}},
                              &MainMenu_Buttons::cloudsave, "menu_cloud_load");
  saves->btn_save = b.Control(cloud, "btn_cloudsave", {kCenter, {300, 60}, {170, 20}},
                              &MainMenu_Buttons::cloudsave, "menu_cloudsave");
  b.BackControl(P::Panel_Cloud, "btn_cloud_back");

  b.Title(P::Panel_Haulmark, "menu_haulmark");
  engine::GameObject& haulmark = b.Body(P::Panel_Haulmark);
  // The promoted game's banner: its name on its colours.
  engine::Sprite* banner = b.Picture(haulmark, "haulmark_picture", {kCenter, {400, 150}, {0, 25}},
                                     "haulmark_banner", engine::Color(0.85f, 0.45f, 0.12f));
  b.Text(banner->game_object(), "haulmark_name", {kCenter, {380, 70}}, "HAULMARK", 48);
  // Back, store page and install side by side along the bottom, none over another.
  b.Control(haulmark, "btn_haulmark_install", {kBottomRight, {220, 60}, {20, 20}},
            &MainMenu_Buttons::haulmark_install, "menu_haulmark_install");
  // Install is 40 wider than back, so the space between them is centred a little left of the
  // panel's middle, hence the -10. The three stay apart while the body is wider than 620.
  b.Control(haulmark, "btn_promo_store", {kBottom, {160, 60}, {-10, 20}},
            &MainMenu_Buttons::promo_store, "menu_promo_store");
  b.BackControl(P::Panel_Haulmark, "btn_haulmark_back");

  // The promotion's picture is the control that opens its link.
  engine::GameObject& ad = b.Body(P::Panel_FutureAd);
  engine::Button* open = b.Control(ad, "btn_futuread", {kCenter, {800, 400}, {0, 20}},
                                  &MainMenu_Buttons::futuread, "", "");
  // Pressable creates its icon before any caption, and Control adds a component but no child, so
  // child 0 is the icon's sprite. Changing that order in Pressable would hand the driver the wrong
  // object.
  m.adTexture = open->game_object().transform().Children()[0]->game_object()
                    .GetComponent<engine::Sprite>();
  b.BackControl(P::Panel_FutureAd, "btn_futuread_back");
}

void BuildStats(Builder& b) {
  MainMenu& m = *b.menu;
  b.Title(P::Panel_Stats, "menu_stats");
  engine::GameObject& body = b.Body(P::Panel_Stats);
  // With two columns, even cells hold captions and odd cells their values, so cells 0 and 1 share
  // a line, as do 2 and 3. The second line ends at y = 90 + 66 + 50 = 206, clear of the buttons at
  // 260.
  b.Caption(body, "hours_caption", Cell(0, 2, {300, 50}), "menu_hours_played");
  m.progress_hoursplayer = b.Text(body, "progress_hoursplayer", Cell(1, 2, {300, 50}), "0 Hours");
  b.Caption(body, "distance_caption", Cell(2, 2, {300, 50}), "menu_distance");
  m.progress_distance = b.Text(body, "progress_distance", Cell(3, 2, {300, 50}), "0 KM");
  // The scores and achievements controls repeat flags already used on the main screen; only their
  // object names differ.
  Controls(b, body,
           {{"btn_stats_scores", &MainMenu_Buttons::view_scores, "menu_view_scores"},
            {"btn_submit_scores", &MainMenu_Buttons::submit_scores, "menu_submit_scores"},
            {"btn_stats_achievements", &MainMenu_Buttons::view_achievements,
             "menu_view_achievements"}},
           3, {280, 70}, {40, 260});
  // The saved games: the cloud-save panel, which no menu flag opens.
  engine::Button* to_saves = b.Pressable(body, "btn_stats_saves", {kBottomRight, {240, 60}, {20, 20}},
                                         "button", "menu_saved_games");
  // The handler runs long after this function returns, so it captures a Ref to the driver and
  // tests it on every click. It must not capture `b`, which is only a reference to the caller's
  // builder.
  to_saves->on_click.push_back([menu = engine::Ref<MainMenu>(b.menu)](const engine::PointerEvent&) {
    if (menu) menu->SetPanel(PanelName::Panel_Cloud);
  });
  b.BackControl(P::Panel_Stats, "btn_stats_back");
}

void BuildControllerMapping(Builder& b) {
  b.Title(P::Panel_ControllerMapping, "menu_controller_mapping");
  engine::GameObject& body = b.Body(P::Panel_ControllerMapping);
  const char* lines[] = {"menu_pad_steer", "menu_pad_gas",    "menu_pad_brake",
                         "menu_pad_gears", "menu_pad_lights", "menu_pad_camera"};
  for (int i = 0; i < 6; ++i)
    b.Caption(body, std::string("pad_line_") + std::to_string(i), Cell(i, 2, {440, 50}), lines[i]);
  b.BackControl(P::Panel_ControllerMapping, "btn_controller_mapping_back");
}

// The multiplayer screens: their controls store the room choices; the lobby fills the
// lists and joins when it is in the scene.
void BuildMultiplayer(Builder& b) {
  b.Title(P::Panel_Multiplayer, "menu_multiplayer");
  Controls(b, b.Body(P::Panel_Multiplayer),
           {{"btn_invite_players", &MainMenu_Buttons::invite_players, "menu_invite_players"},
            {"btn_join_players", &MainMenu_Buttons::join_players, "menu_join_players"},
            {"btn_join_random", &MainMenu_Buttons::join_random, "menu_join_random"},
            {"btn_join", &MainMenu_Buttons::join, "menu_join"}},
           2, {440, 90});
  b.BackControl(P::Panel_Multiplayer, "btn_multiplayer_back");

  b.Title(P::Panel_Multiplayer_Create, "menu_room_mode");
  // These set the `mode_*` flags, while the room list below uses `rooms_mode_*` under the same
  // caption keys. The captions look alike on both screens, so check the flag when moving a
  // control.
  Controls(b, b.Body(P::Panel_Multiplayer_Create),
           {{"btn_mode_freeride", &MainMenu_Buttons::mode_freeride, "menu_mode_freeride"},
            {"btn_mode_race", &MainMenu_Buttons::mode_race, "menu_mode_race"},
            {"btn_mode_catchflag", &MainMenu_Buttons::mode_catchflag, "menu_mode_catchflag"}},
           3, {175, 70});
  b.BackControl(P::Panel_Multiplayer_Create, "btn_create_back");

  b.Title(P::Panel_Multiplayer_Rooms, "menu_rooms");
  engine::GameObject& rooms = b.Body(P::Panel_Multiplayer_Rooms);
  // All five fit on one line that ends at y = 150, just above the list at 170. A sixth would wrap
  // to y = 166 and cover the list's top.
  Controls(b, rooms,
           {{"btn_rooms_mode_freeride", &MainMenu_Buttons::rooms_mode_freeride,
             "menu_mode_freeride"},
            {"btn_rooms_mode_race", &MainMenu_Buttons::rooms_mode_race, "menu_mode_race"},
            {"btn_rooms_mode_catchflag", &MainMenu_Buttons::rooms_mode_catchflag,
             "menu_mode_catchflag"},
            {"btn_refresh", &MainMenu_Buttons::refresh, "menu_refresh"},
            {"btn_connect_custom_room", &MainMenu_Buttons::connect_custom_room,
             "menu_connect_custom_room"}},
           5, {170, 60});
  // The room list: dragging it never presses a room; shown again, it lays out its rows.
  engine::GameObject& list = b.Box(rooms, "rooms_list", {kTopLeft, {920, 280}, {40, 170}});
  list.AddComponent<ResetScrollView>();
  engine::Button* drag = b.Pressable(list, "rooms_drag_area", {kCenter, {920, 280}}, "");
  drag->game_object().AddComponent<ScrollResetTouch>();
  engine::GameObject& grid_object = b.Box(list, "rooms_grid", {kTopLeft, {920, 280}, {0, 0}});
  // The grid is left without rows here. Its cells are 56 high, so the list's 280 holds the height
  // of five of them.
  auto* grid = grid_object.AddComponent<engine::Grid>();
  grid->arrangement = engine::Grid::Arrangement::Vertical;
  grid->cell_size = {900, 56};
  b.BackControl(P::Panel_Multiplayer_Rooms, "btn_rooms_back");

  b.Title(P::Panel_Invite_Friend, "menu_invite_title");
  b.Control(b.Body(P::Panel_Invite_Friend), "btn_invite", {kBottomRight, {220, 60}, {20, 20}},
            &MainMenu_Buttons::invite, "menu_invite");
  b.BackControl(P::Panel_Invite_Friend, "btn_invite_back");

  // The room's city, picked on the multiplayer map screen.
  b.Title(P::Panel_Multiplayer_Map, "menu_city_title");
  engine::GameObject& map = b.Body(P::Panel_Multiplayer_Map);
  engine::GameObject& picker_object = b.Box(map, "city_picker", {kTopLeft, {920, 340}, {40, 80}});
  auto* picker = picker_object.AddComponent<Cities>();
  picker->val_city = b.Text(map, "val_city", {kBottom, {400, 50}, {0, 90}}, "SELECT A CITY", 28);
  // `id` picks the cell, the object name, the city's name and the Btn_City id, and the buttons are
  // pushed in the same order. Fifteen ids fill 5 columns by 3 lines, 914x212, inside the 920x340
  // picker; id 7 sits at {372, 76}.
  for (int id = 0; id < 15; ++id) {
    engine::Button* button =
        b.Pressable(picker_object, "btn_city_" + std::to_string(id), Cell(id, 5, {170, 60}, {0, 0}),
                    "city_off");
    engine::GameObject& o = button->game_object();
    b.Text(o, "name", {kCenter, {170, 60}}, std::string(Cities::CityName(id)), 20);
    auto* city = o.AddComponent<Btn_City>();
    // The link goes both ways: the button knows its picker here, and the picker lists the button
    // below.
    city->cities = picker;
    city->id = id;
    // Child 0 is the "city_off" icon that Pressable made first; the name label and the "city_on"
    // picture are added after it. Anything inserted ahead of the icon would break this lookup.
    city->img_off = &o.transform().Children()[0]->game_object();
    city->img_on = &b.Picture(o, "img_on", {kCenter, {170, 60}}, "city_on")->game_object();
    picker->cities.push_back(city);
  }
  b.BackControl(P::Panel_Multiplayer_Map, "btn_multiplayer_map_back");
}

}  // namespace

// Needs `b.menu` set and its panels made first. Only the header uses `ui`; the others find their
// parents through Body, and none of them reads what another has built.
void BuildMainScreens(Builder& b, engine::GameObject& ui) {
  BuildHeader(b, ui);
  BuildMain(b);
  BuildAbout(b);
  BuildStats(b);
  BuildDialogs(b);
}

// The root goes unnamed because everything here hangs on panel bodies. For the settings panel only
// the title and back control are added.
void BuildServiceScreens(Builder& b, engine::GameObject&) {
  BuildControllerMapping(b);
  BuildMultiplayer(b);
  b.Title(PanelName::Panel_Settings, "menu_settings");
  b.BackControl(PanelName::Panel_Settings, "btn_settings_back");
}

}  // namespace content::menu_ui
