// The "MainMenu" scene with the real vehicle templates, on a 1280x720 screen: on every
// screen a player reaches, each control shown is the topmost pointer target at its own
// centre (no panel back, strip, list or other control lies over it), overlaps no other
// control, lies wholly on the screen, and while a notice shows, its own controls are the
// ones on top.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../game/menu/menu_fixture.h"
#include "content/data_paths.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_templates.h"
#include "game/menu/vehicle_chooser.h"

namespace {

using engine::GameObject;

// One state of the menu to check: a panel, the presses that lead on from it and, where wanted, a
// notice. The notice is a pointer to a member because the list of screens is built before there is
// a menu; the test applies it to the live one. Left out, it is null and the panel itself is
// checked.
struct Screen {
  // Used unchanged as the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  PanelName panel;
  // Pressed in this order; a name may be repeated to press the same control again.
  std::vector<std::string> clicks;  // pressed by name once the panel shows
  // A notice of the menu shown over the panel: only its controls are then checked.
  engine::Ref<GameObject> MainMenu::*notice = nullptr;
};

// gtest finds this by argument type and prints the label in its messages, where it would otherwise
// dump the bytes of the struct. It must stay in the same namespace as Screen.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.label; }

// The menu fixture already brings gtest's Test base, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test.
class MenuControlsReachable : public menu_test::MenuScene,
                              public ::testing::WithParamInterface<Screen> {
 protected:
  // Vehicles and texts are in place before Enter(), so that the layouts are measured with the real
  // ones.
  void SetUp() override {
    menu_test::MenuScene::SetUp();
    const content::VehicleCatalog catalog =
        content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
    content::RegisterVehicleTemplates(world, catalog);
    world.Texts().LoadFolder(content::DataDir() + "/lang");
    Enter();
  }

  // The widgets a player presses (buttons, sliders, text fields) shown under `root`.
  static std::vector<engine::Widget*> Pressables(GameObject& root) {
    std::vector<engine::Widget*> out;
    for (engine::Widget* w : root.GetComponentsInChildren<engine::Widget>()) {
      const bool pressable = dynamic_cast<engine::Button*>(w) || dynamic_cast<engine::Slider*>(w) ||
                             dynamic_cast<engine::TextInput*>(w);
      // A widget that is hidden or takes no pointer can never be the topmost target, so it is left
      // out instead of being reported as covered.
      if (pressable && w->visible() && w->raycast_target) out.push_back(w);
    }
    return out;
  }

  // Checks every pressable widget under root by itself, then each pair of them. A root without any
  // fails, so a wrong or empty root does not pass unnoticed. That ASSERT leaves only this
  // function; the calling test goes on.
  void ExpectOnTopAndOnScreen(GameObject& root) {
    const engine::Rect screen = world.Ui().Screen();
    const std::vector<engine::Widget*> controls = Pressables(root);
    ASSERT_FALSE(controls.empty()) << root.Name();
    for (engine::Widget* w : controls) {
      const std::string& name = w->game_object().Name();
      const engine::Rect r = w->ScreenRect();
      // Touching the edge is allowed: on a screen 1280 wide, a control ending at exactly 1280
      // passes.
      EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.XMax() <= screen.XMax() &&
                  r.YMax() <= screen.YMax())
          << name << " runs off the screen";
      // The hit test covers the whole interface, not just root, so a widget of another panel lying
      // on top is found too. A control at x 100 with width 200 is probed at x 200. A null result
      // means that nothing takes the pointer there.
      const engine::Widget* top = world.Ui().HitTest(r.x + r.width / 2, r.y + r.height / 2);
      EXPECT_EQ(top, w) << name << " is covered by "
                        << (top ? top->game_object().Name() : std::string("nothing"));
    }
    // Nor does a control overlap another one in part, except a see-through catcher (the
    // showroom's camera drag) that lies under the others.
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        if (SeeThrough(*controls[i]) || SeeThrough(*controls[j])) continue;
        const engine::Rect a = controls[i]->ScreenRect(), b = controls[j]->ScreenRect();
        // Apart as soon as one axis separates them, and shared edges count as apart: spans 0 to
        // 100 and 100 to 180 pass, while 0 to 100 and 90 to 180 overlap if their heights do too.
        const bool apart = a.XMax() <= b.x || b.XMax() <= a.x || a.YMax() <= b.y || b.YMax() <= a.y;
        EXPECT_TRUE(apart) << controls[i]->game_object().Name() << " overlaps "
                           << controls[j]->game_object().Name();
      }
  }
  // Only a button with zero alpha counts; sliders and text fields never do. Such a button is
  // excused from the overlap check alone and must still be on top at its own centre.
  static bool SeeThrough(const engine::Widget& w) {
    const auto* button = dynamic_cast<const engine::Button*>(&w);
    return button && button->color.a == 0;
  }
};

TEST_P(MenuControlsReachable, EveryShownControlIsOnTopAtItsCentre) {
  const Screen& s = GetParam();
  menu->SetPanel(s.panel);
  // The menu runs on here and after each press, so that the rectangles are measured once it has
  // had time to respond.
  Run(1.0f);
  for (const std::string& name : s.clicks) {
    Click(name);
    Run(0.5f);
  }
  // The notice is switched on directly, without playing through what would raise it. The test ends
  // here because a notice may cover the controls of the panel below it and the header.
  if (s.notice) {
    GameObject* notice = (menu->*s.notice).get();
    ASSERT_NE(notice, nullptr);
    notice->SetActive(true);
    ExpectOnTopAndOnScreen(*notice);
    return;
  }
  // Stays null when no panel has the name, which the ASSERT below reports before the pointer is
  // used.
  GameObject* body = nullptr;
  for (auto& p : menu->Panels)
    if (p->panel_name == PanelNameText(s.panel)) body = p->main_obj.get();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->ActiveInHierarchy());
  ExpectOnTopAndOnScreen(*body);
  // The statistics header stays pressable over every screen.
  ExpectOnTopAndOnScreen(*world.Find("StatsHeader"));
}

using P = PanelName;
// Settings tabs are reached by counting presses from the tab shown first: one opt_next_tab for
// graphics, two for general, one opt_prev_tab for bindings, two for window. Changing the order of
// the tabs would leave the labels here naming the wrong ones, with the tests still running.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuControlsReachable,
    ::testing::Values(
        Screen{"main", P::Panel_Main, {}, nullptr},
        Screen{"showroom", P::Panel_Garage, {}, nullptr},
        Screen{"showroom_next_vehicle", P::Panel_Garage, {"btn_next_veh"}, nullptr},
        Screen{"showroom_for_challenges", P::Panel_Garage_for_Challenges, {}, nullptr},
        Screen{"challenge_showroom_next_vehicle",
               P::Panel_Garage_for_Challenges,
               {"btn_next_veh_for_challenges"}},
        Screen{"customisation", P::Panel_GarageCustomization, {}, nullptr},
        Screen{"paint", P::Panel_GarageCustomization, {"btn_customize_paint", "color_5"}, nullptr},
        Screen{"rims", P::Panel_GarageCustomization, {"btn_customize_wheels", "wheel_3"}, nullptr},
        Screen{"windows", P::Panel_GarageCustomization, {"btn_customize_windows"}, nullptr},
        Screen{"map_carousel", P::Panel_Map, {}, nullptr},
        Screen{"lessons", P::Panel_Level, {}, nullptr},
        Screen{"challenges", P::Panel_Level_for_Challenges, {}, nullptr},
        Screen{"free_ride", P::Panel_FreeRide, {}, nullptr},
        Screen{"settings_controls", P::Panel_Settings, {}, nullptr},
        Screen{"settings_graphics", P::Panel_Settings, {"opt_next_tab"}, nullptr},
        Screen{"settings_general", P::Panel_Settings, {"opt_next_tab", "opt_next_tab"}, nullptr},
        Screen{"settings_window", P::Panel_Settings, {"opt_prev_tab", "opt_prev_tab"}, nullptr},
        Screen{"settings_bindings", P::Panel_Settings, {"opt_prev_tab"}, nullptr},
        Screen{"settings_bindings_next_list", P::Panel_Settings,
               {"opt_prev_tab", "opt_bind_list_next"}, nullptr},
        Screen{"settings_bindings_last_list", P::Panel_Settings,
               {"opt_prev_tab", "opt_bind_list_prev"}, nullptr},
        Screen{"stats", P::Panel_Stats, {}, nullptr}, Screen{"about", P::Panel_About, {}, nullptr},
        Screen{"gift_box", P::Panel_GiftBox, {}, nullptr},
        Screen{"rate", P::Panel_Rate, {}, nullptr},
        Screen{"quit", P::Panel_BeforeQuit, {}, nullptr},
        Screen{"cloud", P::Panel_Cloud, {}, nullptr},
        Screen{"haulmark", P::Panel_Haulmark, {}, nullptr},
        Screen{"controller_mapping", P::Panel_ControllerMapping, {}, nullptr},
        Screen{"promotion", P::Panel_FutureAd, {}, nullptr},
        Screen{"multiplayer", P::Panel_Multiplayer, {}, nullptr},
        Screen{"multiplayer_map", P::Panel_Multiplayer_Map, {}, nullptr},
        Screen{"multiplayer_rooms", P::Panel_Multiplayer_Rooms, {}, nullptr},
        Screen{"multiplayer_create", P::Panel_Multiplayer_Create, {}, nullptr},
        Screen{"invite", P::Panel_Invite_Friend, {}, nullptr},
        Screen{"delivery_notice", P::Panel_Garage, {}, &MainMenu::container_deliverytime},
        Screen{"delivery_notice_for_challenges",
               P::Panel_Garage_for_Challenges,
               {},
               &MainMenu::container_deliverytime_for_challenges},
        Screen{"not_enough_notice", P::Panel_Garage, {}, &MainMenu::container_notenough_coins},
        Screen{"not_enough_notice_for_challenges",
               P::Panel_Garage_for_Challenges,
               {},
               &MainMenu::container_notenough_coins_for_challenges},
        Screen{"not_enough_notice_customisation",
               P::Panel_GarageCustomization,
               {},
               &MainMenu::container_notenough_coins2}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.label); });

}  // namespace
