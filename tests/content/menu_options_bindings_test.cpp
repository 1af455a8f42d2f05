// The options screen's keys and gamepad page over a binding table with the built-in
// layout and the profile store: every action has a row showing its key and pad button,
// a row's cell waits for the next key or button and stores it under its own profile key,
// a clash leaves the old action unbound and says so, the reset brings the layout back and
// removes what was stored, and a stored name that is no key is ignored and reported.
#include <gtest/gtest.h>

#include <string>

#include "content/data_paths.h"
#include "content/menu_layouts.h"
#include "engine/store/memory_store.h"
#include "game/menu/main_menu.h"
#include "game/menu/options.h"
#include "game/profile/level.h"
#include "platform/input_bindings.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;
using engine::BindingDevice;

class OptionsBindings : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::BindingTable bindings{engine::BuiltInBindings(), engine::HeadlessBindingNames(),
                                [this] { return &store; }};
  engine::World world;
  MainMenu* menu = nullptr;
  engine::GameObject* body = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    engine::SetInputBindings(&bindings);
    world.Texts().LoadFolder(content::DataDir() + "/lang");
  }
  void TearDown() override {
    engine::SetInputBindings(nullptr);
    Level::UseStore(nullptr);
  }
  void Build() {
    bindings.Load();
    {
      engine::ConstructionScope scope(world);
      menu = world.CreateObject("MainMenu").AddComponent<MainMenu>();
      body = &world.CreateObject("settings_body");
      body->AddComponent<engine::RectTransform>()->Stretch();
      // Built hidden, as the menu's settings panel is until the player opens it.
      body->SetActive(false);
      content::BuildOptionsScreen(world, *menu, *body);
    }
    body->SetActive(true);
    world.Tick(kFrame);
    while (options().CurrentTab() != static_cast<int>(options().tabs.size()) - 1)
      options().ChangeTab(true);
  }
  Options& options() { return *menu->options; }
  // A cell by name, also on a list not shown now.
  engine::GameObject* FindCell(const std::string& name) {
    for (engine::Button* b : body->GetComponentsInChildren<engine::Button>(true))
      if (b->game_object().Name() == name) return &b->game_object();
    return nullptr;
  }
  // What a cell shows: "opt_bind_<action>_key" or "_pad".
  std::string Cell(const std::string& action, const char* column) {
    engine::GameObject* cell = FindCell("opt_bind_" + action + "_" + column);
    if (!cell) return "<no cell>";
    return cell->GetComponentInChildren<engine::Label>(true)->text;
  }
  std::string Status() { return options().binding_status->text; }
  std::string Text(const std::string& key) { return world.Texts().Get(key); }
  // Presses a cell as a player would, the list showing it first.
  void PressCell(const std::string& action, const char* column) {
    const std::string name = "opt_bind_" + action + "_" + column;
    engine::GameObject* cell = FindCell(name);
    ASSERT_NE(cell, nullptr) << name;
    for (std::size_t i = 0; i < options().binding_lists.size() && !cell->ActiveInHierarchy(); ++i)
      ASSERT_TRUE(world.Ui().Click("opt_bind_list_next"));
    ASSERT_TRUE(world.Ui().Click(name)) << name;
    world.Tick(kFrame);
  }
};

TEST_F(OptionsBindings, EveryActionHasARowShowingItsDefaultKeyAndPadButton) {
  Build();
  ASSERT_EQ(options().binding_rows.size(), engine::BuiltInBindings().size());
  for (const engine::ActionBinding& b : engine::BuiltInBindings()) {
    EXPECT_EQ(Cell(b.action, "key"), b.key) << b.action;
    EXPECT_EQ(Cell(b.action, "pad"), b.pad.empty() ? Text("opt_bind_none") : b.pad) << b.action;
  }
  // The rows are split into lists; one shows at a time and the arrows wrap.
  ASSERT_GT(options().binding_lists.size(), 1u);
  EXPECT_EQ(options().CurrentBindingList(), 0);
  ASSERT_TRUE(world.Ui().Click("opt_bind_list_prev"));
  EXPECT_EQ(options().CurrentBindingList(), static_cast<int>(options().binding_lists.size()) - 1);
  EXPECT_TRUE(options().binding_lists.back()->ActiveSelf());
  EXPECT_FALSE(options().binding_lists.front()->ActiveSelf());
}

TEST_F(OptionsBindings, ACellTakesTheNextKeyOrButtonStoresAndShowsIt) {
  Build();
  struct Case {
    const char* action;
    const char* column;
    BindingDevice device;
    const char* name;
  } cases[] = {{"horn", "key", BindingDevice::Key, "G"},
               {"wipers", "pad", BindingDevice::Pad, "misc1"},
               {"pause", "key", BindingDevice::Key, "F5"}};
  for (const Case& c : cases) {
    PressCell(c.action, c.column);
    EXPECT_EQ(Status(), Text(c.device == BindingDevice::Key ? "opt_bind_press_key"
                                                            : "opt_bind_press_pad"));
    ASSERT_TRUE(bindings.Listening());
    EXPECT_TRUE(c.device == BindingDevice::Key ? bindings.OfferKey(c.name)
                                               : bindings.OfferPadButton(c.name));
    EXPECT_FALSE(bindings.Listening());
    EXPECT_EQ(Cell(c.action, c.column), c.name);
    EXPECT_EQ(store.GetString(engine::BindingTable::StoreKey(c.action, c.device)), c.name);
    EXPECT_EQ(Status(), "");
  }
}

TEST_F(OptionsBindings, EscapeCancelsAndAReservedOrUnknownNameChangesNothing) {
  Build();
  PressCell("horn", "key");
  EXPECT_TRUE(bindings.OfferKey("Escape"));
  EXPECT_FALSE(bindings.Listening());
  EXPECT_EQ(Cell("horn", "key"), "H");
  EXPECT_EQ(Status(), "");

  PressCell("horn", "key");
  EXPECT_TRUE(bindings.OfferKey("W"));  // accelerates: the game keeps it
  EXPECT_EQ(Cell("horn", "key"), "H");
  EXPECT_EQ(Status(), Text("opt_bind_reserved"));

  PressCell("horn", "pad");
  EXPECT_TRUE(bindings.OfferKey("Escape"));  // cancels a wait for a pad button too
  EXPECT_FALSE(bindings.Listening());
  PressCell("horn", "pad");
  EXPECT_TRUE(bindings.OfferPadButton("start"));
  EXPECT_EQ(Cell("horn", "pad"), "b");
  EXPECT_FALSE(store.HasKey("desktopkey_horn"));
  EXPECT_FALSE(store.HasKey("desktoppad_horn"));
}

TEST_F(OptionsBindings, AClashLeavesTheOldActionUnboundAndSaysSo) {
  Build();
  PressCell("horn", "key");
  bindings.OfferKey("B");  // the seatbelt's key
  EXPECT_EQ(Cell("horn", "key"), "B");
  EXPECT_EQ(Cell("seatbelt", "key"), Text("opt_bind_none"));
  EXPECT_EQ(store.GetString("desktopkey_seatbelt", "?"), "");
  EXPECT_NE(Status().find(Text("opt_bind_seatbelt")), std::string::npos) << Status();
  // Read back from the store, the seatbelt stays unbound and the horn keeps B.
  bindings.Load();
  EXPECT_EQ(bindings.ForName(BindingDevice::Key, "B")->action, "horn");
  EXPECT_EQ(bindings.ForName(BindingDevice::Key, "H"), nullptr);
}

TEST_F(OptionsBindings, ResetRestoresTheLayoutAndClearsTheStoredKeys) {
  store.SetString("desktopkey_horn", "G");
  store.SetString("desktoppad_camera", "a");
  store.SetInt("desktopwindowmode", 1);
  Build();
  EXPECT_EQ(Cell("horn", "key"), "G");
  EXPECT_EQ(Cell("camera", "pad"), "a");
  EXPECT_EQ(Cell("handbrake", "pad"), Text("opt_bind_none"));
  ASSERT_TRUE(world.Ui().Click("opt_bind_reset"));
  for (const engine::ActionBinding& b : engine::BuiltInBindings()) {
    EXPECT_EQ(Cell(b.action, "key"), b.key);
    EXPECT_FALSE(store.HasKey("desktopkey_" + b.action)) << b.action;
    EXPECT_FALSE(store.HasKey("desktoppad_" + b.action)) << b.action;
  }
  EXPECT_EQ(Status(), Text("opt_bind_reset_done"));
  // Only the bindings' own keys go.
  EXPECT_EQ(store.GetInt("desktopwindowmode"), 1);
}

TEST_F(OptionsBindings, AStoredNameThatIsNoKeyIsIgnoredAndNamed) {
  struct Case {
    const char* key;
    engine::PrefValue value;
    const char* action;
    const char* column;
    const char* shown;
  } cases[] = {
      {"desktopkey_horn", std::string("NoSuchKey"), "horn", "key", "H"},
      {"desktoppad_horn", std::string("trigger9"), "horn", "pad", "b"},
      {"desktopkey_camera", std::int32_t{7}, "camera", "key", "C"},
      {"desktopkey_seatbelt", std::string("Escape"), "seatbelt", "key", "B"},
  };
  for (const Case& c : cases) store.Set(c.key, c.value);
  engine::ScopedLogCapture log;
  Build();
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(c.action, c.column), c.shown) << c.key;
    bool named = false;
    for (const engine::LogLine& line : log.Lines())
      named |= line.level == engine::LogLevel::Warning &&
               line.text.find(c.key) != std::string::npos;
    EXPECT_TRUE(named) << c.key;
    // The bad value stays where it is: the player's store is not rewritten behind them.
    EXPECT_TRUE(store.HasKey(c.key));
  }
}

TEST_F(OptionsBindings, LeavingTheScreenStopsTheListen) {
  Build();
  PressCell("horn", "key");
  ASSERT_TRUE(bindings.Listening());
  body->SetActive(false);
  world.Tick(kFrame);
  EXPECT_FALSE(bindings.Listening());
  EXPECT_FALSE(bindings.OfferKey("G"));
  EXPECT_EQ(bindings.ForName(BindingDevice::Key, "H")->action, "horn");
}

}  // namespace
