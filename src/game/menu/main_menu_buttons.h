// What a click on one control of the main menu does: one flag per action, set on the
// control in the menu layout; a click runs the first set flag in the dispatch order.
#pragma once

#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

class MainMenu;

class MainMenu_Buttons : public engine::Component {
 public:
  engine::Ref<MainMenu> mainMenu;

  // In dispatch order.
  bool
      back{}, career{}, challenges{}, vehicle_selected_for_challenges{}, garage{},
      vehicle_selected{}, customize_car{}, customize_paint{}, customize_wheels{}, customize_windows{},
      apply_color{}, apply_color_coins{}, apply_wheels{}, apply_wheels_coins{}, apply_windows{},
      toggle_windows{}, delivery_time{}, watchad_skiptime{}, coins_skiptime{}, close_deliverytime{},
      free_ride{}, rate{}, multiplayer{}, settings{}, about{}, stats{}, quit{}, giftbox{},
      beforequit{}, settings_metrics_left{}, settings_metrics_right{}, settings_steeringmode_left{},
      settings_steeringmode_right{}, settings_sliderpedals_toggle{}, settings_mirrors_toggle{},
      settings_shadows_toggle{}, settings_antialiasing_toggle{}, settings_esp_toggle{},
      settings_arcader_toggle{}, settings_transmission_left{}, settings_transmission_right{},
      settings_graphics_left{}, settings_graphics_right{}, settings_resolution_left{},
      settings_resolution_right{}, settings_next_tab{}, settings_prev_tab{}, about_site{},
      about_fb{}, about_google{}, about_insta{}, about_youtube{}, share_fb{}, more_games{},
      join{}, invite_players{}, join_players{}, join_random{}, refresh{}, connect_custom_room{},
      mode_freeride{}, mode_race{}, mode_catchflag{}, rooms_mode_freeride{}, rooms_mode_race{},
      rooms_mode_catchflag{}, prev_veh{}, next_veh{}, unlock_veh{}, unlock_veh_xp{},
      share_to_unlock{}, close_notenough{}, view_scores{}, submit_scores{}, view_achievements{},
      login_fb{}, like_fb{}, subscribe_youtube{}, follow_tiktok{}, instagram{}, watch_rewarded{},
      lang_eng{}, lang_ita{}, lang_ger{}, lang_french{}, lang_spa{}, lang_bra{}, futuread{},
      next_map{}, prev_map{}, map_selected{}, level_selected{}, freeride_map_selected{},
      haulmark_panel{}, haulmark_install{}, test_interstitial{}, controller_mapping{},
      promo_store{};
  // Present on controls, do nothing on a click.
  bool cloudsave{}, invite{}, about_forum{};
  // Held down, the showroom camera may turn (pressed state, not a click).
  bool restrict_cam = false;
  // True while a control with `restrict_cam` is held down.
  static inline bool restrictPressed = false;

  // Every action flag by name, in dispatch order (the do-nothing flags last), and the
  // flag of that name on a control (null when there is none): for the layout's checks.
  static const std::vector<std::string_view>& FlagNames();
  static bool* Flag(MainMenu_Buttons& control, std::string_view name);

  // Wires press, release and click of the object's Button.
  void OnCreate() override;
  void Click();
};
