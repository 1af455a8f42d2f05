/*
 * Turns a click on a menu control into an action chosen by the control's boolean flags. A table
 * pairs each flag's text name with its member pointer, so FlagNames can list the flags and Flag
 * can reach one by name. OnCreate connects the control's button: clicks go to Click, while press
 * and release drive the shared restrictPressed. Click runs down one chain of tests and passes the
 * work to the menu, the vehicle chooser, the options or the service wrappers. Some branches also
 * set Level::multiplayer and Level::freeride, which a later map_selected click reads to decide
 * whether to open a room screen, start the drive or show the levels.
 */
#include "game/menu/main_menu_buttons.h"

#include <utility>

#include "game/menu/main_menu.h"
#include "game/menu/menu_links.h"
#include "game/menu/options.h"
#include "game/menu/vehicle_chooser.h"
#include "game/profile/level.h"
#include "game/services/ads_wrapper.h"
#include "game/services/game_services_wrapper.h"
#include "game/services/social_wrapper.h"
#include "platform/log.h"
#include "platform/social.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Holds a pointer to member, not an address inside one control, so a single constant table serves
// every MainMenu_Buttons. The names view string literals, which live as long as the program.
struct NamedFlag {
  std::string_view name;
  bool MainMenu_Buttons::*flag;
};

// A flag must have a row here to be found by name. The order of the rows decides the order of
// FlagNames but not which action wins; that depends on the chain in Click, so a new action needs
// both a row and a branch.
const NamedFlag kFlags[] = {
    {"back", &MainMenu_Buttons::back},
    {"career", &MainMenu_Buttons::career},
    {"challenges", &MainMenu_Buttons::challenges},
    {"vehicle_selected_for_challenges", &MainMenu_Buttons::vehicle_selected_for_challenges},
    {"garage", &MainMenu_Buttons::garage},
    {"vehicle_selected", &MainMenu_Buttons::vehicle_selected},
    {"customize_car", &MainMenu_Buttons::customize_car},
    {"customize_paint", &MainMenu_Buttons::customize_paint},
    {"customize_wheels", &MainMenu_Buttons::customize_wheels},
    {"customize_windows", &MainMenu_Buttons::customize_windows},
    {"apply_color", &MainMenu_Buttons::apply_color},
    {"apply_color_coins", &MainMenu_Buttons::apply_color_coins},
    {"apply_wheels", &MainMenu_Buttons::apply_wheels},
    {"apply_wheels_coins", &MainMenu_Buttons::apply_wheels_coins},
    {"apply_windows", &MainMenu_Buttons::apply_windows},
    {"toggle_windows", &MainMenu_Buttons::toggle_windows},
    {"delivery_time", &MainMenu_Buttons::delivery_time},
    {"watchad_skiptime", &MainMenu_Buttons::watchad_skiptime},
    {"coins_skiptime", &MainMenu_Buttons::coins_skiptime},
    {"close_deliverytime", &MainMenu_Buttons::close_deliverytime},
    {"free_ride", &MainMenu_Buttons::free_ride},
    {"rate", &MainMenu_Buttons::rate},
    {"multiplayer", &MainMenu_Buttons::multiplayer},
    {"settings", &MainMenu_Buttons::settings},
    {"about", &MainMenu_Buttons::about},
    {"stats", &MainMenu_Buttons::stats},
    {"quit", &MainMenu_Buttons::quit},
    {"giftbox", &MainMenu_Buttons::giftbox},
    {"beforequit", &MainMenu_Buttons::beforequit},
    {"settings_metrics_left", &MainMenu_Buttons::settings_metrics_left},
    {"settings_metrics_right", &MainMenu_Buttons::settings_metrics_right},
    {"settings_steeringmode_left", &MainMenu_Buttons::settings_steeringmode_left},
    {"settings_steeringmode_right", &MainMenu_Buttons::settings_steeringmode_right},
    {"settings_sliderpedals_toggle", &MainMenu_Buttons::settings_sliderpedals_toggle},
    {"settings_mirrors_toggle", &MainMenu_Buttons::settings_mirrors_toggle},
    {"settings_shadows_toggle", &MainMenu_Buttons::settings_shadows_toggle},
    {"settings_antialiasing_toggle", &MainMenu_Buttons::settings_antialiasing_toggle},
    {"settings_esp_toggle", &MainMenu_Buttons::settings_esp_toggle},
    {"settings_arcader_toggle", &MainMenu_Buttons::settings_arcader_toggle},
    {"settings_transmission_left", &MainMenu_Buttons::settings_transmission_left},
    {"settings_transmission_right", &MainMenu_Buttons::settings_transmission_right},
    {"settings_graphics_left", &MainMenu_Buttons::settings_graphics_left},
    {"settings_graphics_right", &MainMenu_Buttons::settings_graphics_right},
    {"settings_resolution_left", &MainMenu_Buttons::settings_resolution_left},
    {"settings_resolution_right", &MainMenu_Buttons::settings_resolution_right},
    {"settings_next_tab", &MainMenu_Buttons::settings_next_tab},
    {"settings_prev_tab", &MainMenu_Buttons::settings_prev_tab},
    {"about_site", &MainMenu_Buttons::about_site},
    {"about_fb", &MainMenu_Buttons::about_fb},
    {"about_google", &MainMenu_Buttons::about_google},
    {"about_insta", &MainMenu_Buttons::about_insta},
    {"about_youtube", &MainMenu_Buttons::about_youtube},
    {"share_fb", &MainMenu_Buttons::share_fb},
    {"more_games", &MainMenu_Buttons::more_games},
    {"join", &MainMenu_Buttons::join},
    {"invite_players", &MainMenu_Buttons::invite_players},
    {"join_players", &MainMenu_Buttons::join_players},
    {"join_random", &MainMenu_Buttons::join_random},
    {"refresh", &MainMenu_Buttons::refresh},
    {"connect_custom_room", &MainMenu_Buttons::connect_custom_room},
    {"mode_freeride", &MainMenu_Buttons::mode_freeride},
    {"mode_race", &MainMenu_Buttons::mode_race},
    {"mode_catchflag", &MainMenu_Buttons::mode_catchflag},
    {"rooms_mode_freeride", &MainMenu_Buttons::rooms_mode_freeride},
    {"rooms_mode_race", &MainMenu_Buttons::rooms_mode_race},
    {"rooms_mode_catchflag", &MainMenu_Buttons::rooms_mode_catchflag},
    {"prev_veh", &MainMenu_Buttons::prev_veh},
    {"next_veh", &MainMenu_Buttons::next_veh},
    {"unlock_veh", &MainMenu_Buttons::unlock_veh},
    {"unlock_veh_xp", &MainMenu_Buttons::unlock_veh_xp},
    {"share_to_unlock", &MainMenu_Buttons::share_to_unlock},
    {"close_notenough", &MainMenu_Buttons::close_notenough},
    {"view_scores", &MainMenu_Buttons::view_scores},
    {"submit_scores", &MainMenu_Buttons::submit_scores},
    {"view_achievements", &MainMenu_Buttons::view_achievements},
    {"login_fb", &MainMenu_Buttons::login_fb},
    {"like_fb", &MainMenu_Buttons::like_fb},
    {"subscribe_youtube", &MainMenu_Buttons::subscribe_youtube},
    {"follow_tiktok", &MainMenu_Buttons::follow_tiktok},
    {"instagram", &MainMenu_Buttons::instagram},
    {"watch_rewarded", &MainMenu_Buttons::watch_rewarded},
    {"lang_eng", &MainMenu_Buttons::lang_eng},
    {"lang_ita", &MainMenu_Buttons::lang_ita},
    {"lang_ger", &MainMenu_Buttons::lang_ger},
    {"lang_french", &MainMenu_Buttons::lang_french},
    {"lang_spa", &MainMenu_Buttons::lang_spa},
    {"lang_bra", &MainMenu_Buttons::lang_bra},
    {"futuread", &MainMenu_Buttons::futuread},
    {"next_map", &MainMenu_Buttons::next_map},
    {"prev_map", &MainMenu_Buttons::prev_map},
    {"map_selected", &MainMenu_Buttons::map_selected},
    {"level_selected", &MainMenu_Buttons::level_selected},
    {"freeride_map_selected", &MainMenu_Buttons::freeride_map_selected},
    {"haulmark_panel", &MainMenu_Buttons::haulmark_panel},
    {"haulmark_install", &MainMenu_Buttons::haulmark_install},
    {"test_interstitial", &MainMenu_Buttons::test_interstitial},
    {"controller_mapping", &MainMenu_Buttons::controller_mapping},
    {"promo_store", &MainMenu_Buttons::promo_store},
    {"cloudsave", &MainMenu_Buttons::cloudsave},
    {"invite", &MainMenu_Buttons::invite},
    {"about_forum", &MainMenu_Buttons::about_forum}
};

}  // namespace

const std::vector<std::string_view>& MainMenu_Buttons::FlagNames() {
  // Built from kFlags on the first call and kept for the rest of the program, so the returned
  // reference stays valid and later calls cost nothing.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const NamedFlag& f : kFlags) v.push_back(f.name);
    return v;
  }();
  return names;
}

// Compares the whole name, case included, row by row. The pointer leads into the control passed
// in, so writing through it changes that control, and it must not be kept longer than the control
// lives.
bool* MainMenu_Buttons::Flag(MainMenu_Buttons& control, std::string_view name) {
  for (const NamedFlag& f : kFlags)
    if (f.name == name) return &(control.*f.flag);
  // An unknown name gives null, so the caller has to test the result before writing through it.
  return nullptr;
}

void MainMenu_Buttons::OnCreate() {
  auto* button = GetComponent<engine::Button>();
  // Without a Button on the same object there is nothing to listen to, and the control stays
  // inert.
  if (!button) return;
  // The handlers are stored in the button and run later, so they carry a reference they can test
  // instead of a bare this.
  const engine::Ref<MainMenu_Buttons> self(this);
  button->on_click.push_back([self](const engine::PointerEvent&) {
    if (self) self->Click();
  });
  button->on_press.push_back([self](const engine::PointerEvent&) {
    // restrictPressed is shared by all controls, not kept per object: the lambda reaches it
    // without going through self. It is raised while a control with restrict_cam is held down and
    // lowered on release.
    if (self && self->restrict_cam) restrictPressed = true;
  });
  button->on_release.push_back([self](const engine::PointerEvent&) {
    if (self && self->restrict_cam) restrictPressed = false;
  });
}

// One ordered chain: the first flag set decides, as the flags are listed on the class.
void MainMenu_Buttons::Click() {
  // Every branch may count on a menu after this point; a control that was never connected logs its
  // name, which helps to find it in the scene.
  MainMenu* menu = mainMenu.get();
  if (!menu) {
    engine::log::Warning("Menu control '" + game_object().Name() + "' has no menu to act on");
    return;
  }
  // Either may be null when the scene has no showroom or options, which is why each use below
  // tests it first. These plain pointers serve this call only; callbacks that run later take a Ref
  // instead.
  VehicleChooser* showroom = menu->vehChooser.get();
  Options* options = menu->options.get();
  auto show = [menu](PanelName p) { menu->SetPanel(p); };
  auto& ads = Tandrel::GlobalAdsWrapper::Instance();
  auto& services = Tandrel::GameServicesWrapper::Instance();
  auto& social = Tandrel::SocialWrapper::Instance();
  // The lobby's actions wait for the multiplayer lobby (multiplayer_gpgs); until it is in
  // the scene they do nothing past the values they store.

  if (back) {
    // Comes first, so a control with back set only goes back, whatever other flags it has.
    menu->Back();
  } else if (career || challenges) {
    // Clears what an earlier visit may have left behind. With is_garage false, picking a vehicle
    // leads onward, and with both Level values at 0 map_selected goes on to the level list.
    menu->is_garage = false;
    Level::multiplayer = 0;
    Level::freeride = 0;
    // The two share a branch and differ only in the garage they open; with both flags set, career
    // wins.
    show(career ? PanelName::Panel_Garage : PanelName::Panel_Garage_for_Challenges);
  } else if (vehicle_selected_for_challenges) {
    // Read before SelectVehicle, so the choice between returning and moving on rests on the state
    // at the moment of the click.
    const bool browsing = menu->is_garage;
    if (showroom) showroom->SelectVehicle();
    if (browsing) {
      // The garage was opened just to look around, so picking a vehicle returns through Back
      // instead of leading to a drive.
      menu->Back();
    } else {
      // As for the lessons: no start before a challenge is picked.
      if (menu->level_selected_for_challenges)
        menu->level_selected_for_challenges->SetActive(false);
      show(PanelName::Panel_Level_for_Challenges);
    }
  } else if (garage) {
    // Marks the visit as browsing. This is the only difference from career in the panel shown, and
    // vehicle_selected reads it to go back instead of opening Panel_Map.
    menu->is_garage = true;
    show(PanelName::Panel_Garage);
  } else if (vehicle_selected) {
    // Same order as for the challenges: note the mode, select the vehicle, then go back or on to
    // the map.
    const bool browsing = menu->is_garage;
    if (showroom) showroom->SelectVehicle();
    if (browsing)
      menu->Back();
    else
      show(PanelName::Panel_Map);
  } else if (customize_car) {
    show(PanelName::Panel_GarageCustomization);
  } else if (customize_paint || customize_wheels || customize_windows) {
    // The lists are numbered 0 for paint, 1 for wheels and 2 for windows. Windows needs no test of
    // its own, since the branch is entered only with one of the three set.
    if (showroom) showroom->ShowTuningList(customize_paint ? 0 : customize_wheels ? 1 : 2);
  } else if (apply_color) {
    // In this group the plain flags call the XP purchases and the flags ending in _coins call the
    // other ones, so the two payments never share a control.
    if (showroom) showroom->PurchaseColorXP();
  } else if (apply_color_coins) {
    if (showroom) showroom->PurchaseColor();
  } else if (apply_wheels) {
    if (showroom) showroom->PurchaseWheelXP();
  } else if (apply_wheels_coins) {
    if (showroom) showroom->PurchaseWheel();
  } else if (apply_windows) {
    if (showroom) showroom->PurchaseWindowsXP();
  } else if (toggle_windows) {
    if (showroom) showroom->WindowPriceRefresh(750);
  } else if (delivery_time) {
    // Both notices are switched together, so the control works the same in either garage without
    // asking which one is open. close_deliverytime hides them as a pair too.
    if (menu->container_deliverytime) menu->container_deliverytime->SetActive(true);
    if (menu->container_deliverytime_for_challenges)
      menu->container_deliverytime_for_challenges->SetActive(true);
  } else if (watchad_skiptime) {
    // The callback can run long after this click, when the showroom may be gone, so it keeps a Ref
    // and tests it.
    const engine::Ref<VehicleChooser> chooser = menu->vehChooser;
    ads.ShowRewardedVideo([chooser] {
      engine::log::Info("Video completed - Offer a reward to the player");
      // The wait is skipped only from inside the callback; starting the video changes nothing by
      // itself.
      if (chooser) chooser->SkipDeliveryTime();
    });
  } else if (coins_skiptime) {
    if (showroom) showroom->SkipDeliveryCoins();
  } else if (close_deliverytime) {
    if (menu->container_deliverytime) menu->container_deliverytime->SetActive(false);
    if (menu->container_deliverytime_for_challenges)
      menu->container_deliverytime_for_challenges->SetActive(false);
  } else if (free_ride) {
    // Uses the ordinary garage, so the path is told apart by these values alone: is_garage at
    // false sends vehicle_selected to the map, and freeride at 1 makes map_selected start the
    // drive without a level list.
    menu->is_garage = false;
    Level::freeride = 1;
    Level::multiplayer = 0;
    show(PanelName::Panel_Garage);
    Level::SetChallengeType(0);
  } else if (rate) {
    menu->Rate();
  } else if (multiplayer) {
    // The two modes exclude each other, so setting one clears the other. Back also reads
    // multiplayer, to return from Panel_FreeRide to Panel_Multiplayer.
    Level::multiplayer = 1;
    Level::freeride = 0;
    show(PanelName::Panel_Multiplayer);
    Level::SetChallengeType(0);
  } else if (settings) {
    show(PanelName::Panel_Settings);
  } else if (about) {
    show(PanelName::Panel_About);
  } else if (stats) {
    show(PanelName::Panel_Stats);
  } else if (quit) {
    // Leaves at once, without asking; the beforequit flag is the one that opens a panel first.
    world().Quit();
  } else if (giftbox) {
    show(PanelName::Panel_GiftBox);
  } else if (beforequit) {
    show(PanelName::Panel_BeforeQuit);
  } else if (settings_metrics_left || settings_metrics_right) {
    if (options) options->ChangeMetrics(false);  // two units: either way toggles
  } else if (settings_steeringmode_left || settings_steeringmode_right) {
    // The argument is the direction: left passes false and right passes true. Because left is the
    // one tested, it wins if both flags are set. Graphics and resolution follow the same rule.
    if (options) options->ChangeSteering(!settings_steeringmode_left);
  } else if (settings_sliderpedals_toggle) {
    if (options) options->ChangePedals();
  } else if (settings_mirrors_toggle) {
    if (options) options->ChangeMirrors();
  } else if (settings_shadows_toggle) {
    if (options) options->ChangeShadows();
  } else if (settings_antialiasing_toggle) {
    if (options) options->ChangeAntialiasing();
  } else if (settings_esp_toggle) {
    if (options) options->ChangeESP();
  } else if (settings_arcader_toggle) {
    if (options) options->ChangeArcader();
  } else if (settings_transmission_left || settings_transmission_right) {
    if (options) options->ChangeGear(false);  // two gearboxes: either way toggles
  } else if (settings_graphics_left || settings_graphics_right) {
    if (options) options->ChangeGraphics(!settings_graphics_left);
  } else if (settings_resolution_left || settings_resolution_right) {
    if (options) options->ChangeResolution(!settings_resolution_left);
  } else if (settings_next_tab || settings_prev_tab) {
    // Here the next flag is tested instead, so next passes true and previous passes false, and
    // next wins if both are set.
    if (options) options->ChangeTab(settings_next_tab);
  } else if (about_site) {
    engine::OpenURL(Tandrel::k_makers_site);
  } else if (about_fb) {
    engine::OpenURL(menu_links::k_makers_facebook);
  } else if (about_google) {
    engine::OpenURL(menu_links::k_makers_google);
  } else if (about_insta) {
    engine::OpenURL(menu_links::k_makers_instagram);
  } else if (about_youtube) {
    engine::OpenURL(menu_links::k_makers_youtube);
  } else if (share_fb) {
    menu->ShareFb();
  } else if (more_games) {
    menu->MoreGames();
  } else if (join) {
    // Nothing: the control only shows the lobby's choices.
  } else if (invite_players) {
    // The player becomes the host and goes through the garage and the map. With is_garage false
    // and Level::multiplayer still non-zero, that path ends at Panel_Multiplayer_Create.
    Level::host = 1;
    show(PanelName::Panel_Garage);
  } else if (join_players || join_random) {
    // Only the role is stored; no panel changes.
    Level::host = 0;
  } else if (refresh || connect_custom_room) {
    // The lobby's own work.
  } else if (mode_freeride || mode_race || mode_catchflag) {
    Level::host = 1;
    // Free ride is 0, race is 1 and catch-the-flag is 2. The rooms_ flags below must use the same
    // numbers, since they write the same value.
    Level::mp_mode = mode_freeride ? 0 : mode_race ? 1 : 2;
  } else if (rooms_mode_freeride || rooms_mode_race || rooms_mode_catchflag) {
    // The counterpart of the branch above: same modes, but the player joins as a guest instead of
    // hosting.
    Level::host = 0;
    Level::mp_mode = rooms_mode_freeride ? 0 : rooms_mode_race ? 1 : 2;
  } else if (prev_veh || next_veh) {
    // True moves on to the next vehicle and false to the previous one; with both flags set,
    // previous wins.
    if (showroom) showroom->ChangeVehicle(!prev_veh);
  } else if (unlock_veh) {
    if (showroom) showroom->UnlockWithCoins();
  } else if (unlock_veh_xp) {
    if (showroom) showroom->UnlockWithXP();
  } else if (share_to_unlock) {
    // Sharing finishes later, like the rewarded video, so the unlock goes through a tested Ref and
    // is made only from the callback.
    const engine::Ref<VehicleChooser> chooser = menu->vehChooser;
    social.ShareFB([chooser] {
      if (chooser) chooser->FbSharedToUnlock();
    });
  } else if (close_notenough) {
    // Closes every notice, whichever is open, as Back does when it leaves a panel.
    for (auto* o : {&menu->container_notenough_coins, &menu->container_notenough_coins2,
                    &menu->container_notenough_coins_for_challenges})
      if (*o) (*o)->SetActive(false);
  } else if (view_scores) {
    services.ShowLeaderboards();
  } else if (submit_scores) {
    services.SubmitLeaderboards({}, true);
  } else if (view_achievements) {
    services.ShowAchievements();
  } else if (login_fb) {
    social.Login();
  } else if (like_fb) {
    // The getter and setter of the stored mark travel with the link and the amount, so one
    // FollowReward serves all four services. A new service needs its own pair, or it would share
    // another one's mark.
    menu->FollowReward(menu_links::k_makers_facebook, &Level::GetFbLiked, &Level::SetFbLiked, 5);
  } else if (subscribe_youtube) {
    // RefreshStats reads this same stored value and hides gift_subscribe once it is 1.
    menu->FollowReward(menu_links::k_makers_youtube, &Level::GetYoutubeSubscribed,
                       &Level::SetYoutubeSubscribed, 5);
  } else if (follow_tiktok) {
    // Tied in the same way to gift_tiktok, but with an amount of 7 where the other three pass 5.
    menu->FollowReward(menu_links::k_makers_tiktok, &Level::GetTikTokFollow,
                       &Level::SetTikTokFollow, 7);
  } else if (instagram) {
    menu->FollowReward(menu_links::k_makers_instagram, &Level::GetInstagram,
                       &Level::SetInstagram, 5);
  } else if (watch_rewarded) {
    menu->WatchRewarded();
  } else if (lang_eng || lang_ita || lang_ger || lang_french || lang_spa || lang_bra) {
    // The first flag set in this order picks the language. The last name needs no test, because
    // the branch is entered only with one of the six set and lang_bra is the one left.
    menu->SetLanguage(lang_eng      ? "English"
                      : lang_ita    ? "Italian"
                      : lang_ger    ? "German"
                      : lang_french ? "French"
                      : lang_spa    ? "Spanish"
                                    : "Brazilian");
  } else if (futuread) {
    menu->OpenFutureAd();
  } else if (next_map || prev_map) {
    // Next passes true, which ChangeMap takes as a step to the right; the wrap at either end is
    // handled there.
    menu->ChangeMap(next_map);
  } else if (map_selected) {
    // Stored before the split, so all three ways onward find the chosen map. Browsing with
    // ChangeMap sets only Level::map_id.
    Level::SetMap(menu->curr_map);
    // Tested ahead of freeride, so a non-zero multiplayer always leads to the room screen.
    if (Level::multiplayer != 0) {
      show(PanelName::Panel_Multiplayer_Create);
    } else if (Level::freeride != 0) {
      menu->StartGame();
    } else {
      // Hides the start button before the list opens, so a drive cannot be started from it until
      // something shows the button again.
      if (menu->level_selected) menu->level_selected->SetActive(false);
      show(PanelName::Panel_Level);
    }
  } else if (level_selected || freeride_map_selected) {
    // Starts with whatever map and mode the earlier clicks left in Level; this branch sets none of
    // them.
    menu->StartGame();
  } else if (haulmark_panel) {
    show(PanelName::Panel_Haulmark);
  } else if (haulmark_install) {
    menu->HaulmarkInstall(true);
  } else if (test_interstitial) {
    ads.ShowInterstitial();
  } else if (controller_mapping) {
    show(PanelName::Panel_ControllerMapping);
  } else if (promo_store) {
    // The address is put together at the click from the package and the running platform, so one
    // control can lead to a different page on each platform.
    engine::OpenURL(menu_links::StorePage(menu_links::k_promoted_game_package,
                                          world().Device().platform));
  }
  // cloudsave, invite and about_forum: nothing on a click.
}
