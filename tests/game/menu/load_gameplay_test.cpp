// The loading scene on a hand-built screen: what it shows for each kind of drive, the
// tip, the banner it removes, and the scene it goes on to with its progress.
#include "game/menu/load_gameplay.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/services/ads_local.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/services/ads_wrapper.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;

TEST(ThresholdFormat, ThousandsAreSeparatedAndZeroIsEmpty) {
  struct Case {
    int xp;
    const char* text;
  };
  // Groups of three are counted from the right, so 1234567 becomes 1,234,567 and 700 gets no
  // comma. The last row is the smallest int, whose positive counterpart does not fit in an int; it
  // is written as a subtraction because the literal 2147483648 does not fit either.
  for (const Case& c : {Case{0, ""}, Case{7, "7"}, Case{700, "700"}, Case{1000, "1,000"},
                        Case{1650, "1,650"}, Case{999999, "999,999"}, Case{1234567, "1,234,567"},
                        Case{-1200, "-1,200"}, Case{-2147483647 - 1, "-2,147,483,648"}})
    EXPECT_EQ(LoadGameplay::FormatThreshold(c.xp), c.text) << c.xp;
}

// Builds the loading scene by hand and lets each test choose the drive through Level's static
// fields before entering. Those fields and the ads service belong to the whole process, so they
// are put back both before and after each test; otherwise one test's drive or banner would leak
// into the next.
class LoadingScreen : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::LocalAds& ads = engine::LocalAds::Process();
  LoadGameplay* loading = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    Level::loadGame = 1;
    Level::route = 0;
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::showads = 0;
    // The translations differ from their keys, so a label that shows the bare key instead of the
    // looked-up text fails.
    world.Texts().SetTable("Italian", {{"Level", "Livello"},
                                       {"exam", "Esame"},
                                       {"tip0", "consiglio 0"},
                                       {"tip1", "consiglio 1"},
                                       {"tip2", "consiglio 2"},
                                       {"tip3", "consiglio 3"},
                                       {"tip4", "consiglio 4"}});
    world.Texts().SetLanguage("Italian");
    // Spreads a load over several frames, so that the progress bar has values in between to show.
    world.SetAsyncLoadFrames(4);
    world.RegisterScene("LoadGameplay", [this](engine::World& w, engine::Scene&) { Build(w); });
    world.RegisterScene("Gameplay",
                        [](engine::World& w, engine::Scene&) { w.CreateObject("drive"); });
    world.RegisterScene("MainMenu",
                        [](engine::World& w, engine::Scene&) { w.CreateObject("menu"); });
    ads.Reset();
    Tandrel::GlobalAdsWrapper::Instance().Initialize();
  }
  void TearDown() override {
    ads.Reset();
    Level::loadGame = Level::route = Level::freeride = Level::multiplayer = Level::showads = 0;
    Level::UseStore(nullptr);
  }

  // Runs again at every load of the scene and points loading at the new component. The pointer is
  // good only until that scene is unloaded.
  void Build(engine::World& w) {
    engine::GameObject& root = w.CreateObject("LoadGameplay");
    loading = root.AddComponent<LoadGameplay>();
    auto label = [&](const char* name) {
      auto* l = w.CreateObject(name, &root.transform()).AddComponent<engine::Label>();
      // A text no drive produces, which tells a label that was never written from one that was
      // written as empty.
      l->text = "unset";
      return l;
    };
    loading->val_bronze = label("bronze");
    loading->val_silver = label("silver");
    loading->val_gold = label("gold");
    loading->val_mapname = label("mapname");
    loading->val_tip = label("tip");
    loading->container_bronze = &w.CreateObject("container_bronze", &root.transform());
    loading->container_silver = &w.CreateObject("container_silver", &root.transform());
    loading->container_gold = &w.CreateObject("container_gold", &root.transform());
    loading->progress_bar =
        w.CreateObject("progress", &root.transform()).AddComponent<engine::ProgressBar>();
  }
  // The loading scene's first frame.
  void Enter() {
    ASSERT_TRUE(world.LoadScene("LoadGameplay"));
    world.Tick(kFrame);
  }
  // Lets the next scene land, so the loading scene of this case is gone before another.
  void Leave() { world.RunFrames(10, kFrame); }
  // This and MedalsHidden each look at all three containers. Negating one would not do for the
  // other, since a screen with only some of the medals showing must fail both.
  bool MedalsShown() const {
    return loading->container_bronze->ActiveSelf() && loading->container_silver->ActiveSelf() &&
           loading->container_gold->ActiveSelf();
  }
  bool MedalsHidden() const {
    return !loading->container_bronze->ActiveSelf() && !loading->container_silver->ActiveSelf() &&
           !loading->container_gold->ActiveSelf();
  }
};

TEST_F(LoadingScreen, ShowsWhatTheDriveIs) {
  struct Case {
    const char* what;
    int map, route, freeride, multiplayer;
    const char* name;
    const char* bronze;
    const char* silver;
    const char* gold;
    bool medals;
  };
  // Lessons are shown as route plus one, so route 3 reads Livello 4, while routes 4 and 99 read
  // Esame. Free ride and multiplayer still fill in the thresholds but hide the medals. Amsterdam
  // has empty thresholds with its medals shown. A map outside the table leaves the name untouched
  // and the thresholds empty.
  for (const Case& c : {
           Case{"first lesson", 0, 0, 0, 0, "SAN FRANCISCO - Livello 1", "1,000", "1,200", "1,650",
                true},
           Case{"fourth lesson", 2, 3, 0, 0, "MILANO - Livello 4", "1,000", "1,200", "1,625", true},
           Case{"exam", 3, 4, 0, 0, "MUNCHEN - Livello Esame", "1,000", "1,200", "3,000", true},
           Case{"challenge mile", 13, 99, 0, 0, "SAO PAOLO - Livello Esame", "1,000", "2,000",
                "3,000", true},
           Case{"amsterdam", 19, 1, 0, 0, "AMSTERDAM - Livello 2", "", "", "", true},
           Case{"free ride", 5, 0, 1, 0, "LOS ANGELES", "1,000", "1,200", "2,250", false},
           Case{"multiplayer", 6, 0, 0, 1, "MULTIPLAYER", "700", "1,200", "1,500", false},
           Case{"unknown map", 25, 0, 0, 0, "unset", "", "", "", true},
       }) {
    Level::SetMap(c.map);
    Level::route = c.route;
    Level::freeride = c.freeride;
    Level::multiplayer = c.multiplayer;
    Enter();
    EXPECT_EQ(loading->val_mapname->text, c.name) << c.what;
    EXPECT_EQ(loading->val_bronze->text, c.bronze) << c.what;
    EXPECT_EQ(loading->val_silver->text, c.silver) << c.what;
    EXPECT_EQ(loading->val_gold->text, c.gold) << c.what;
    EXPECT_EQ(c.medals ? MedalsShown() : MedalsHidden(), true) << c.what;
    Leave();
  }
}

TEST_F(LoadingScreen, ADriveGoesOnToGameplayWithoutAds) {
  // Starts at the opposite of the expected value, so that the change to 0 is seen.
  Level::showads = 1;
  Enter();
  EXPECT_EQ(Level::showads, 0);
  EXPECT_EQ(loading->NextLoad().SceneName(), "Gameplay");
  // The screen stays up for its minimum time even though the drive is ready at once.
  world.RunFrames(40, kFrame);
  EXPECT_FALSE(world.IsSceneLoaded("Gameplay"));
  EXPECT_TRUE(world.IsSceneLoaded("LoadGameplay"));
  world.RunFrames(30, kFrame);
  EXPECT_TRUE(world.IsSceneLoaded("Gameplay"));
  EXPECT_FALSE(world.IsSceneLoaded("LoadGameplay"));
}

TEST_F(LoadingScreen, TheWayToTheMenuShowsNoDriveAndTurnsAdsBackOn) {
  Level::loadGame = 0;
  Level::SetMap(2);
  Enter();
  EXPECT_EQ(loading->val_mapname->text, "");
  EXPECT_TRUE(MedalsHidden());
  // The thresholds are never written on the way to the menu, while the map name is written as
  // empty.
  EXPECT_EQ(loading->val_bronze->text, "unset");
  EXPECT_EQ(Level::showads, 1);
  world.RunFrames(70, kFrame);
  EXPECT_TRUE(world.IsSceneLoaded("MainMenu"));
  EXPECT_FALSE(world.IsSceneLoaded("Gameplay"));
}

// Only the loading scene is registered, so neither the menu nor the drive can be loaded, and both
// values of loadGame are tried. The component is added with none of its labels, containers or bar
// set, so it must also get through its start without them.
TEST(LoadingScreenAlone, ANextSceneThatCannotLoadEndsTheGameWithAnError) {
  for (int load_game : {0, 1}) {
    engine::World world;
    Level::loadGame = load_game;
    world.RegisterScene("LoadGameplay", [](engine::World& w, engine::Scene&) {
      w.CreateObject("LoadGameplay").AddComponent<LoadGameplay>();
    });
    engine::ScopedLogCapture log;
    ASSERT_TRUE(world.LoadScene("LoadGameplay"));
    world.Tick(kFrame);
    EXPECT_TRUE(world.QuitRequested()) << load_game;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "LoadGameplay: the scene"), 1) << load_game;
  }
  Level::loadGame = 0;
}

TEST_F(LoadingScreen, ANormalLoadDoesNotEndTheGame) {
  Enter();
  world.RunFrames(10, kFrame);
  EXPECT_FALSE(world.QuitRequested());
}

TEST_F(LoadingScreen, TheBarFollowsTheNextScenesLoad) {
  Enter();
  float last = loading->progress_bar->Value();
  EXPECT_GT(last, 0.0f);
  EXPECT_LT(last, 1.0f);
  // The bar is compared with the load before each tick, then has to have grown after it. The loop
  // ends as soon as the loading scene is gone, because loading would then point at a destroyed
  // component.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(loading->progress_bar->Value(), loading->NextLoad().Progress());
    world.Tick(kFrame);
    if (!world.IsSceneLoaded("LoadGameplay")) break;
    EXPECT_GT(loading->progress_bar->Value(), last);
    last = loading->progress_bar->Value();
  }
}

TEST_F(LoadingScreen, TheTipIsOneOfTheFiveLocalisedTips) {
  std::set<std::string> seen;
  // The tip is drawn anew at each entry. With an even draw from five, 60 entries giving a single
  // tip is next to impossible, so the size check below does not fail by chance.
  for (int i = 0; i < 60; ++i) {
    Enter();
    const std::string tip = loading->val_tip->text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An untranslated key such as tip2 would give npos.
    EXPECT_EQ(tip.rfind("consiglio ", 0), 0u) << tip;
    seen.insert(tip);
    Leave();
  }
  EXPECT_TRUE(seen.size() > 1);  // not always the same tip
}

TEST_F(LoadingScreen, TheDrivesBannerIsRemoved) {
  auto& wrapper = Tandrel::GlobalAdsWrapper::Instance();
  wrapper.ShowBanner(Tandrel::BannerPosition::Top);
  // The banner has to be on screen before the scene is entered. Without this step and the
  // assertion after it, the later check for None could pass with no banner ever shown.
  ads.FinishLoads();
  ASSERT_EQ(ads.Banner(), engine::LocalAds::BannerState::Shown);
  Enter();
  EXPECT_EQ(ads.Banner(), engine::LocalAds::BannerState::None);
  EXPECT_FALSE(wrapper.IsBannerLoaded());
}

}  // namespace
