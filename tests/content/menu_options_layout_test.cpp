// The options screen as the menu builds it: every setting has its controls with the
// menu's click flags, the options reach every label, look, slider and page, the names are
// unique, the sliders and the window-mode control work, and every table has the texts.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/data_paths.h"
#include "content/menu_layouts.h"
#include "engine/store/memory_store.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_buttons.h"
#include "game/controls/slider_sensitivity.h"
#include "game/menu/options.h"
#include "game/profile/level.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;

// Pairs a flag's name with a pointer to that member, so one loop can read the flag off whichever
// button it is given with b.*f.flag. The name serves failure messages and is the key under which
// the flag tests count.
struct NamedFlag {
  const char* name;
  bool MainMenu_Buttons::*flag;
};

// The options' flags and the language buttons, all of which the screen must carry.
const NamedFlag kScreenFlags[] = {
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
    {"lang_eng", &MainMenu_Buttons::lang_eng},
    {"lang_ita", &MainMenu_Buttons::lang_ita},
    {"lang_ger", &MainMenu_Buttons::lang_ger},
    {"lang_french", &MainMenu_Buttons::lang_french},
    {"lang_spa", &MainMenu_Buttons::lang_spa},
    {"lang_bra", &MainMenu_Buttons::lang_bra},
};

// Walks the table instead of the button, so a flag that kScreenFlags does not list goes unnoticed
// here. A new options flag must be added to the table before the tests can see it.
std::vector<const char*> FlagsSet(const MainMenu_Buttons& b) {
  std::vector<const char*> set;
  for (const NamedFlag& f : kScreenFlags)
    if (b.*f.flag) set.push_back(f.name);
  return set;
}

class OptionsLayout : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  MainMenu* menu = nullptr;
  engine::GameObject* body = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    // A failed ASSERT in SetUp keeps the test body from running, so an absent language folder is
    // reported here and not as a wrong label text further on.
    ASSERT_GT(world.Texts().LoadFolder(content::DataDir() + "/lang"), 0);
  }
  // Level is handed a pointer to a member of this fixture, so the pointer is cleared before the
  // members are destroyed.
  void TearDown() override { Level::UseStore(nullptr); }

  // Kept out of SetUp so that a test can put profile values into the store first and have the
  // screen built from them. The construction scope closes when this returns; tests that look at
  // the running screen tick the world after it.
  void Build() {
    engine::ConstructionScope scope(world);
    menu = world.CreateObject("MainMenu").AddComponent<MainMenu>();
    body = &world.CreateObject("settings_body");
    body->AddComponent<engine::RectTransform>()->Stretch();
    content::BuildOptionsScreen(world, *menu, *body);
  }
  Options& options() { return *menu->options; }
  // Steps forward one page at a time until the wanted one is current. The tab has to be a page
  // that this stepping reaches, because the loop has no other way to end.
  void ShowTab(int tab) {
    while (options().CurrentTab() != tab) options().ChangeTab(true);
  }
};

TEST_F(OptionsLayout, EveryFlagIsOnAButtonThatCarriesOnlyIt) {
  Build();
  // Counts how many buttons carry each flag. A flag seen on no button is created with 0 by the
  // lookup in the last loop, so it fails the check for at least 1.
  std::map<std::string, int> carried;
  // The true argument takes in inactive objects as well, which matters because only one page is
  // active at a time.
  for (MainMenu_Buttons* b : body->GetComponentsInChildren<MainMenu_Buttons>(true)) {
    const std::vector<const char*> set = FlagsSet(*b);
    EXPECT_EQ(set.size(), 1u) << b->game_object().Name();
    for (const char* name : set) ++carried[name];
    EXPECT_EQ(b->mainMenu.get(), menu) << b->game_object().Name();
    EXPECT_NE(b->GetComponent<engine::Button>(), nullptr) << b->game_object().Name();
  }
  for (const NamedFlag& f : kScreenFlags) EXPECT_GE(carried[f.name], 1) << f.name;
  // A switch's two looks both toggle it.
  EXPECT_EQ(carried["settings_mirrors_toggle"], 2);
}

TEST_F(OptionsLayout, TheOptionsReachEveryPartOfTheScreen) {
  Build();
  // Stops the test before options() dereferences an unset reference.
  ASSERT_TRUE(menu->options);
  Options& o = options();
  for (const auto* ref :
       {&o.steering_tilt, &o.steering_buttons, &o.steering_wheel, &o.steering_real,
        &o.btn_pedals_on, &o.btn_pedals_off, &o.btn_mirrors_on, &o.btn_mirrors_off,
        &o.btn_shadows_on, &o.btn_shadows_off, &o.btn_antialiasing_on, &o.btn_antialiasing_off,
        &o.btn_esp_on, &o.btn_esp_off, &o.btn_arcader_on, &o.btn_arcader_off})
    EXPECT_TRUE(*ref);
  for (const auto* label :
       {&o.metrics, &o.transmission, &o.graphics, &o.resolution, &o.window_mode})
    EXPECT_TRUE(*label);
  EXPECT_TRUE(o.sensitivity_slider);
  EXPECT_TRUE(o.volume_slider);
  EXPECT_GE(o.tabs.size(), 2u);
  // The two looks of a switch take the same place.
  world.Tick(kFrame);
  // The rectangles are compared after a tick and with this page showing. One of the two looks is
  // inactive, yet both must have the same place, or the switch would jump when toggled.
  ShowTab(1);
  EXPECT_EQ(engine::ScreenRectOf(*o.btn_mirrors_on), engine::ScreenRectOf(*o.btn_mirrors_off));
}

// Walks the tree from the body down with an explicit stack; insert reports false in its second
// member when a name was already there. Tests press controls by name through world.Ui().Click, so
// a repeated name would leave it unclear which control is meant.
TEST_F(OptionsLayout, NamesAreUnique) {
  Build();
  std::set<std::string> names;
  std::vector<engine::Transform*> todo{&body->transform()};
  while (!todo.empty()) {
    engine::Transform* t = todo.back();
    todo.pop_back();
    EXPECT_TRUE(names.insert(t->game_object().Name()).second) << t->game_object().Name();
    for (engine::Transform* child : t->Children()) todo.push_back(child);
  }
}

TEST_F(OptionsLayout, OpensOnTheFirstPageShowingTheProfile) {
  // Both values are stored before Build and read back through the controls after one tick: gear 1
  // appears as MANUAL, and mirrors 0 shows the object held in btn_mirrors_on and hides the other.
  Level::SetGear(1);
  Level::SetRenderMirrors(0);
  Build();
  world.Tick(kFrame);
  EXPECT_EQ(options().transmission->text, "MANUAL");
  EXPECT_TRUE(options().btn_mirrors_on->ActiveSelf());
  EXPECT_FALSE(options().btn_mirrors_off->ActiveSelf());
  EXPECT_TRUE(options().tabs[0]->ActiveSelf());
  for (std::size_t i = 1; i < options().tabs.size(); ++i)
    EXPECT_FALSE(options().tabs[i]->ActiveSelf()) << i;
}

TEST_F(OptionsLayout, TheSlidersStoreSensitivityAndVolume) {
  Build();
  world.Tick(kFrame);
  auto* sensitivity =
      options().sensitivity_slider->game_object().GetComponent<SliderSensitivity>();
  ASSERT_NE(sensitivity, nullptr);
  // The two ends of the slider fix the stored range: 1 is stored as 1.5 and 0 as 0.5. Moving the
  // slider is not enough, since the value is read back only after OnPress(false).
  options().sensitivity_slider->SetValue(1.0f);
  sensitivity->OnPress(false);  // stored when the finger lets the slider go
  EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.5f);
  options().sensitivity_slider->SetValue(0.0f);
  sensitivity->OnPress(false);
  EXPECT_FLOAT_EQ(Level::GetSensitivity(), 0.5f);
  // Unlike the sensitivity, the volume is stored by SetValue itself, without a release, and
  // unscaled: 0.35 stays 0.35.
  options().volume_slider->SetValue(0.35f);
  EXPECT_FLOAT_EQ(Level::GetVolume(), 0.35f);
}

TEST_F(OptionsLayout, TheWindowModeArrowsToggleTheDesktopsSetting) {
  Build();
  world.Tick(kFrame);
  ShowTab(3);
  world.Tick(kFrame);
  // Right takes the mode from 0 to 1 and left takes it back to 0. The stored mode and the label
  // are both checked, since either could change without the other.
  ASSERT_TRUE(world.Ui().Click("opt_window_mode_right"));
  EXPECT_EQ(Options::GetWindowMode(), 1);
  EXPECT_EQ(options().window_mode->text, "Full screen");
  ASSERT_TRUE(world.Ui().Click("opt_window_mode_left"));
  EXPECT_EQ(Options::GetWindowMode(), 0);
  EXPECT_EQ(options().window_mode->text, "Windowed");
}

// Holds no state of its own; the parameter is a language table's file name without its extension,
// and each language builds a separate world and store.
class OptionsTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(OptionsTexts, EveryTableHasEveryCaptionOfTheScreen) {
  engine::MemoryPreferenceStore store;
  Level::UseStore(&store);
  engine::World world;
  MainMenu* menu = nullptr;
  engine::GameObject* body = nullptr;
  {
    engine::ConstructionScope scope(world);
    menu = world.CreateObject("MainMenu").AddComponent<MainMenu>();
    body = &world.CreateObject("settings_body");
    content::BuildOptionsScreen(world, *menu, *body);
  }
  world.Tick(kFrame);
  // The keys are gathered from the built screen, hidden pages included, so a caption added to the
  // layout is checked in each language without touching this test.
  std::set<std::string> keys;
  for (engine::Label* l : body->GetComponentsInChildren<engine::Label>(true))
    if (!l->key.empty()) keys.insert(l->key);
  // These are listed by hand because a label holds one key at a time, and the walk sees only what
  // the labels hold at this moment.
  for (const char* key : {"Low", "Medium", "High", "VeryLow", "opt_windowed", "opt_fullscreen",
                          "opt_bind_none", "opt_bind_press_key", "opt_bind_press_pad",
                          "opt_bind_unbound", "opt_bind_reserved", "opt_bind_unknown",
                          "opt_bind_reset_done"})
    keys.insert(key);
  // Done before the first ASSERT, which returns from the function on failure and would otherwise
  // leave Level pointing at a local store that is gone.
  Level::UseStore(nullptr);

  auto table = [](const std::string& language) {
    std::ifstream in(content::DataDir() + "/lang/" + language + ".json");
    // With exceptions turned off, a file that is absent or malformed gives a discarded value
    // instead of a throw, and the is_object check below then fails with a plain message.
    return nlohmann::json::parse(in, nullptr, false);
  };
  const nlohmann::json english = table("English");
  const nlohmann::json own = table(GetParam());
  ASSERT_TRUE(own.is_object());
  int differing = 0;
  for (const std::string& key : keys) {
    // The order matters: own is const, and indexing a const JSON object with a key it lacks is
    // undefined, so contains has to come first.
    ASSERT_TRUE(own.contains(key) && own[key].is_string()) << GetParam() << " " << key;
    EXPECT_FALSE(own[key].get<std::string>().empty()) << key;
    if (own[key] != english[key]) ++differing;
  }
  // Words such as "Volume" are the same in some languages; most are not.
  if (std::string(GetParam()) != "English") {
    // Catches a table that is largely a copy of the English one. The division is integral: with 50
    // keys, 50 * 3 / 4 gives 37, so at least 38 texts must differ.
    EXPECT_GT(differing, static_cast<int>(keys.size()) * 3 / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, OptionsTexts,
                         ::testing::Values("English", "German", "French", "Italian", "Spanish",
                                           "Brazilian"));

}  // namespace
