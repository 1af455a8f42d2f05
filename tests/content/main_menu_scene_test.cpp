// The "MainMenu" scene as the game builds it: one panel per menu screen, every control
// with exactly one action and a name of its own, every text key in the English table,
// and every scene reference of the driver handed to it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/data_paths.h"
#include "content/menu_scenes.h"
#include "engine/store/memory_store.h"
#include "game/gameplay/custom_panel.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_buttons.h"
#include "game/profile/level.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Each test builds the whole scene anew: preferences, then the text tables, then the scene's
// registration and its loading. A fatal failure in SetUp makes gtest skip the test body, so the
// tests below use menu without checking it; TearDown still runs in that case.
class MainMenuScene : public ::testing::Test {
 protected:
  // Declared before the world, so it is destroyed after it: C++ destroys members in reverse order
  // of declaration.
  engine::MemoryPreferenceStore store;
  engine::World world;
  MainMenu* menu = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    ASSERT_GT(world.Texts().LoadFolder(content::DataDir() + "/lang"), 0);
    content::RegisterMainMenuScene(world);
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    menu = MainMenu::Instance();
    ASSERT_NE(menu, nullptr);
  }
  // Level holds a pointer to this fixture's store, so it must be cleared before the fixture goes.
  // That comes last, after the empty scene has replaced the menu and the destroyed objects are
  // flushed, so that a store is still set while they go.
  void TearDown() override {
    world.RegisterScene("Empty", [](engine::World&, engine::Scene&) {});
    world.LoadScene("Empty");
    world.FlushDestroyed();
    Level::UseStore(nullptr);
  }
};

TEST_F(MainMenuScene, EveryScreenHasExactlyOnePanelAndOnlyTheMainOneStartsShown) {
  using P = PanelName;
  // Written out by hand, 23 names in all; a new menu screen has to be added here too, or the two
  // size checks below fail.
  const P all[] = {P::Panel_Main, P::Panel_About, P::Panel_Settings, P::Panel_Garage,
                   P::Panel_Map, P::Panel_FreeRide, P::Panel_Rate, P::Panel_Multiplayer,
                   P::Panel_Multiplayer_Map, P::Panel_Stats, P::Panel_Invite_Friend,
                   P::Panel_BeforeQuit, P::Panel_GiftBox, P::Panel_Cloud,
                   P::Panel_Multiplayer_Rooms, P::Panel_FutureAd, P::Panel_Level,
                   P::Panel_Haulmark, P::Panel_ControllerMapping, P::Panel_GarageCustomization,
                   P::Panel_Multiplayer_Create, P::Panel_Garage_for_Challenges,
                   P::Panel_Level_for_Challenges};
  std::map<std::string, int> count;
  for (auto& panel : menu->Panels) {
    ASSERT_TRUE(panel);
    ++count[panel->panel_name];
    // A panel records being shown twice, in its own flag and in the state of its object, and the
    // two must agree from the start.
    EXPECT_EQ(panel->is_active, panel->panel_name == "Panel_Main") << panel->panel_name;
    EXPECT_EQ(panel->main_obj->ActiveSelf(), panel->panel_name == "Panel_Main")
        << panel->panel_name;
  }
  // Has to come before the loop below: count[...] inserts a zero for a name it does not find,
  // which would change the size. A missing panel then shows up as 0 instead of 1.
  EXPECT_EQ(count.size(), std::size(all));
  for (P p : all) EXPECT_EQ(count[PanelNameText(p)], 1) << PanelNameText(p);
  EXPECT_EQ(menu->main_panel->panel_name, "Panel_Main");
  EXPECT_EQ(menu->Panels.size(), std::size(all));
}

TEST_F(MainMenuScene, EveryControlCarriesOneActionAndANameOfItsOwn) {
  // Names are counted across the whole scene, not per panel, so two buttons on different screens
  // may not share one either.
  std::map<std::string, int> names;
  for (auto* button : world.FindObjectsOfType<engine::Button>(true))
    ++names[button->game_object().Name()];
  for (const auto& [name, n] : names) EXPECT_EQ(n, 1) << name;

  const auto controls = world.FindObjectsOfType<MainMenu_Buttons>(true);
  // Keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GT(controls.size(), 80u);
  // Holds views, not copies, so the texts behind FlagNames() must outlive the loop that fills it.
  std::set<std::string_view> used;
  for (MainMenu_Buttons* c : controls) {
    SCOPED_TRACE(c->game_object().Name());
    EXPECT_NE(c->GetComponent<engine::Button>(), nullptr);
    EXPECT_EQ(c->mainMenu.get(), menu);
    int set = 0;
    // Flag() looks a field up by name and its result is dereferenced at once, so each name in
    // FlagNames() must lead to a field.
    for (std::string_view flag : MainMenu_Buttons::FlagNames())
      if (*MainMenu_Buttons::Flag(*c, flag)) {
        ++set;
        used.insert(flag);
      }
    // The showroom's drag area acts by being held, not by a click.
    if (c->restrict_cam) ++set;
    // A sum of 0 is a control that does nothing, and 2 is one press asking for two actions. A drag
    // area that also had a click flag set would count 2 and fail.
    EXPECT_EQ(set, 1);
  }
  // The ways to a drive are all in the scene.
  for (std::string_view flag : {"career", "challenges", "free_ride", "garage", "vehicle_selected",
                                "vehicle_selected_for_challenges", "map_selected", "next_map",
                                "prev_map", "level_selected", "rate", "watch_rewarded", "back"})
    EXPECT_TRUE(used.count(flag)) << flag;
}

TEST_F(MainMenuScene, EveryTextKeyHasAnEnglishText) {
  world.Texts().SetLanguage("English");
  for (auto* label : world.FindObjectsOfType<engine::Label>(true)) {
    // A label without a key has nothing to look up in a table.
    if (label->key.empty()) continue;
    EXPECT_TRUE(world.Texts().HasKey(label->key))
        << label->game_object().Name() << ": " << label->key;
  }
}

TEST_F(MainMenuScene, TheDriverHasEverySceneReference) {
  EXPECT_TRUE(menu->transition);
  EXPECT_TRUE(menu->background_texture);
  EXPECT_TRUE(menu->main_camera);
  EXPECT_TRUE(menu->menu_theme);
  EXPECT_TRUE(menu->futureAd);
  EXPECT_TRUE(menu->adTexture);
  EXPECT_TRUE(menu->level_selected);
  EXPECT_TRUE(menu->level_selected_for_challenges);
  EXPECT_TRUE(menu->selected_map_name);
  EXPECT_TRUE(menu->btn_stats);
  // The list holds addresses, so the menu's own references are tested and not copies of them. The
  // entries must share one type for the braces to compile, which is why the labels have a loop of
  // their own.
  for (auto* o : {&menu->container_notenough_coins, &menu->container_notenough_coins2,
                  &menu->container_notenough_coins_for_challenges, &menu->container_deliverytime,
                  &menu->container_deliverytime_for_challenges, &menu->gift_subscribe,
                  &menu->gift_tiktok, &menu->gift_rewarded, &menu->plants,
                  &menu->ground_reflection, &menu->glow_script, &menu->tonemapping,
                  &menu->smoke_particles, &menu->bokeh_particles, &menu->dust_particles})
    EXPECT_TRUE(*o);
  for (auto* l : {&menu->val_xp, &menu->val_coins, &menu->progress_hoursplayer,
                  &menu->progress_distance, &menu->mCarplate_label})
    EXPECT_TRUE(*l);
  EXPECT_EQ(menu->maps.size(), 20u);
  EXPECT_EQ(menu->level_buttons.size(), 5u);
  EXPECT_EQ(menu->level_buttons_for_challenges.size(), 10u);
  EXPECT_FALSE(menu->christmas_objects.empty());
  // Only the carousel's first map is shown.
  for (size_t i = 0; i < menu->maps.size(); ++i) EXPECT_EQ(menu->maps[i]->ActiveSelf(), i == 0);
}

}  // namespace
