// The intro and loading scenes as the game builds them, with the language tables from
// data/: the intro's title fades in and then the menu shows; the loading screen shows the
// drive and goes on; every table has the tips and the texts these screens use.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/data_paths.h"
#include "content/menu_scenes.h"
#include "engine/store/memory_store.h"
#include "game/menu/load_gameplay.h"
#include "game/profile/level.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// The frame counts below turn into time by this step: 50 frames are one second.
constexpr float kFrame = 0.02f;

// Builds a new world for each test with the language tables and the flow scenes of the game.
// MainMenu and Gameplay are registered with a single object each, so a test can see a screen hand
// over to them without building either.
class FlowScenes : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;

  void SetUp() override {
    // Level keeps its state in statics, so it must be pointed at this fixture's store before a
    // scene loads, and TearDown takes the pointer back before the store is destroyed.
    Level::UseStore(&store);
    // With 1 the loading scene goes on to the drive, with 0 to the menu.
    Level::loadGame = 1;
    Level::route = Level::freeride = Level::multiplayer = 0;
    ASSERT_GT(world.Texts().LoadFolder(content::DataDir() + "/lang"), 0);
    content::RegisterFlowScenes(world);
    world.RegisterScene("MainMenu",
                        [](engine::World& w, engine::Scene&) { w.CreateObject("menu"); });
    world.RegisterScene("Gameplay",
                        [](engine::World& w, engine::Scene&) { w.CreateObject("drive"); });
  }
  void TearDown() override {
    Level::loadGame = Level::route = Level::freeride = Level::multiplayer = 0;
    Level::UseStore(nullptr);
  }
  template <class W>
  W* Widget(const std::string& name) {
    // Gives null both when no object is found by that name and when the object has no such widget.
    engine::GameObject* o = world.Find(name);
    return o ? o->GetComponent<W>() : nullptr;
  }
};

TEST_F(FlowScenes, TheIntroFadesItsTitleInThenShowsTheMenu) {
  ASSERT_TRUE(world.LoadScene("Intro"));
  world.Tick(kFrame);
  auto* title = Widget<engine::Label>("intro_title");
  ASSERT_NE(title, nullptr);
  EXPECT_LT(title->alpha, 0.1f);
  // With the frame before, 51 frames or 1.02 s. The bounds are wide, so the exact course of the
  // fade is left open.
  world.RunFrames(50, kFrame);  // one second in
  EXPECT_GT(title->alpha, 0.3f);
  EXPECT_LT(title->alpha, 0.7f);
  EXPECT_FALSE(world.IsSceneLoaded("MainMenu"));
  // Now 126 frames have run, 2.52 s in all.
  world.RunFrames(75, kFrame);  // the fade has ended half a second ago
  EXPECT_TRUE(world.IsSceneLoaded("MainMenu"));
  EXPECT_FALSE(world.IsSceneLoaded("Intro"));
}

TEST_F(FlowScenes, TheIntroChoosesTheLanguageBeforeTheMenuShows) {
  // Has to be set before the scene loads, since the language is expected to be chosen after a
  // single frame.
  world.Device().system_language = "Spanish";
  ASSERT_TRUE(world.LoadScene("Intro"));
  world.Tick(kFrame);
  EXPECT_EQ(world.Texts().Language(), "Spanish");
  // Shows that the choice has reached a label on screen and not just the table.
  EXPECT_EQ(Widget<engine::Label>("intro_subtitle")->text, "Autoescuela");
}

TEST_F(FlowScenes, TheLoadingScreenShowsTheDriveAndGoesOn) {
  // `gold` and `medals` are independent: a free ride still has a text in its hidden gold label,
  // while the Amsterdam lesson shows its medals with an empty one.
  struct Case {
    const char* what;
    int map, route, freeride, multiplayer;
    const char* name;
    const char* gold;
    bool medals;
  };
  // Routes count from 0, so route 2 reads "Level 3"; route 4 reads "Level Exam".
  for (const Case& c : {Case{"lesson", 0, 0, 0, 0, "SAN FRANCISCO - Level 1", "1,650", true},
                        Case{"exam", 9, 4, 0, 0, "LONDON - Level Exam", "3,000", true},
                        Case{"amsterdam", 19, 2, 0, 0, "AMSTERDAM - Level 3", "", true},
                        Case{"free ride", 4, 0, 1, 0, "ITALIAN LAKES", "1,800", false},
                        Case{"multiplayer", 1, 0, 0, 1, "MULTIPLAYER", "2,050", false}}) {
    // Every row sets all four, as Level keeps the values of the row before.
    Level::SetMap(c.map);
    Level::route = c.route;
    Level::freeride = c.freeride;
    Level::multiplayer = c.multiplayer;
    ASSERT_TRUE(world.LoadScene("LoadGameplay"));
    world.Tick(kFrame);
    EXPECT_EQ(Widget<engine::Label>("val_mapname")->text, c.name) << c.what;
    // Hidden medals are out of reach by name; their labels are the driver's.
    const LoadGameplay* driver = world.FindObjectOfType<LoadGameplay>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->val_gold->text, c.gold) << c.what;
    EXPECT_EQ(driver->val_gold->game_object().Name(), "val_gold");
    for (const char* medal : {"container_bronze", "container_silver", "container_gold"})
      EXPECT_EQ(world.Find(medal) != nullptr, c.medals) << c.what << " " << medal;
    // The start alone is compared, so the test holds whichever tip is shown.
    const std::string tip = Widget<engine::Label>("val_tip")->text;
    EXPECT_EQ(tip.rfind("Tip: ", 0), 0u) << c.what << ": " << tip;
    auto* bar = Widget<engine::ProgressBar>("progress_bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->Value(), 0.0f);
    // Up long enough to be read, then the drive takes over.
    world.RunFrames(40, kFrame);
    EXPECT_TRUE(world.IsSceneLoaded("LoadGameplay")) << c.what;
    // The screen must still be up after 41 frames, 0.82 s, and gone after 71, 1.42 s; the change
    // may fall anywhere between.
    world.RunFrames(30, kFrame);
    EXPECT_TRUE(world.IsSceneLoaded("Gameplay")) << c.what;
    EXPECT_FALSE(world.IsSceneLoaded("LoadGameplay")) << c.what;
  }
}

TEST_F(FlowScenes, TheWayBackToTheMenuShowsNoDrive) {
  Level::loadGame = 0;
  ASSERT_TRUE(world.LoadScene("LoadGameplay"));
  world.Tick(kFrame);
  EXPECT_EQ(Widget<engine::Label>("val_mapname")->text, "");
  EXPECT_EQ(world.Find("container_gold"), nullptr);
  world.RunFrames(70, kFrame);
  EXPECT_TRUE(world.IsSceneLoaded("MainMenu"));
}

// Reads the raw table files and not the world's texts, so whatever a lookup gives for a missing
// key cannot hide the gap.
class FlowTexts : public ::testing::TestWithParam<const char*> {
 protected:
  static nlohmann::json Table(const std::string& language) {
    std::ifstream in(content::DataDir() + "/lang/" + language + ".json");
    // With exceptions off, a missing or malformed file gives a discarded value. That is no object,
    // so the test fails with the language's name instead of a throw.
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  }
};

TEST_P(FlowTexts, EveryTableHasItsOwnTipsAndLoadingTexts) {
  const nlohmann::json english = Table("English");
  const nlohmann::json table = Table(GetParam());
  ASSERT_TRUE(table.is_object()) << GetParam();
  for (const char* key : {"tip0", "tip1", "tip2", "tip3", "tip4", "Level", "exam", "loading",
                          "intro_subtitle", "Low", "Medium", "High", "VeryLow"}) {
    // `contains` goes first because [] on a const object must not be used with a key that is
    // absent.
    ASSERT_TRUE(table.contains(key) && table[key].is_string()) << GetParam() << " " << key;
    EXPECT_FALSE(table[key].get<std::string>().empty()) << GetParam() << " " << key;
  }
  // English cannot differ from itself, so it is done once its texts are known to be there.
  if (std::string(GetParam()) == "English") return;
  // Words such as "Level" or "Medium" may be spelled alike in two languages, so just these keys
  // have to differ from the English.
  for (const char* key :
       {"tip0", "tip1", "tip2", "tip3", "tip4", "loading", "intro_subtitle", "VeryLow"})
    EXPECT_NE(table[key], english[key]) << GetParam() << " " << key;
}

INSTANTIATE_TEST_SUITE_P(Languages, FlowTexts,
                         ::testing::Values("English", "German", "French", "Italian", "Spanish",
                                           "Brazilian"));

}  // namespace
