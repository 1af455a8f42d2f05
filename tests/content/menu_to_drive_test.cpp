// The game's scenes from start to drive and back, headless, with the game's real content:
// the intro hands over to the menu, the menu's controls pressed by name start a lesson,
// the loading screen leads to that drive, and the drive's main menu button leads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/data_paths.h"
#include "content/game_content.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/gameplay/main_gameplay.h"
#include "game/menu/future_ad.h"
#include "game/menu/intro.h"
#include "game/menu/load_gameplay.h"
#include "game/menu/main_menu.h"
#include "game/menu/unix_clock.h"
#include "game/profile/level.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;

class MenuToDrive : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;

  void SetUp() override {
    Level::UseStore(&store);
    Level::route = 0;
    Level::loadGame = 0;
    Level::multiplayer = 0;
    Level::freeride = 0;
    Level::SetDeviceRange(0);
    UnixClock::Set([] { return 1718452800; });
    FutureAd::SetDataFolder(
        (std::filesystem::temp_directory_path() / "quillrun-menu-to-drive-none").string());
    world.clock().SetFixedDeltaTime(kFrame);
    engine::InstallPhysics(world);
    const content::ContentReport content = content::RegisterGameContent(world, content::DataDir());
    ASSERT_TRUE(content.faults.empty()) << content.faults.front();
  }
  void TearDown() override {
    world.RegisterScene("Empty", [](engine::World&, engine::Scene&) {});
    world.LoadScene("Empty");
    world.FlushDestroyed();
    UnixClock::Set({});
    Level::UseStore(nullptr);
  }

  // Runs frames until `done` holds or `limit` seconds of frames have passed (counted in
  // frames: game time stands still while the drive is paused).
  template <class Done>
  bool RunUntil(Done done, double limit) {
    for (int frame = 0; frame < static_cast<int>(limit / kFrame); ++frame) {
      world.Tick(kFrame);
      if (done()) return true;
    }
    return false;
  }
  void Click(const std::string& name) {
    ASSERT_TRUE(world.Ui().Click(name)) << name;
    world.Tick(kFrame);
  }
  MainGameplay* Drive() {
    MainGameplay* m = world.FindObjectOfType<MainGameplay>();
    return m && m->go ? m : nullptr;
  }
};

TEST_F(MenuToDrive, FromTheIntroThroughTheMenuToLesson1OfMap2AndBack) {
  Level::SetLevelInfo(2, 1, 1);  // lesson 1 of map 2 is open
  Level::SetSetDrivingPopup(1);  // the steering-mode question was answered before
  ASSERT_TRUE(world.LoadScene("Intro"));
  ASSERT_TRUE(RunUntil([&] { return MainMenu::HasInstance(); }, 10)) << "no menu after the intro";
  RunUntil([] { return false; }, 3);  // the menu's opening fade

  Click("btn_career");
  Click("btn_select");
  Click("btn_next_map");
  Click("btn_next_map");
  Click("btn_map_selected");
  Click("btn_level_1");
  Click("btn_level_selected");
  ASSERT_TRUE(RunUntil([&] { return world.FindObjectOfType<LoadGameplay>() != nullptr; }, 3))
      << "the menu's fade did not lead to the loading screen";
  ASSERT_TRUE(RunUntil([&] { return Drive() != nullptr; }, 30)) << "no drive started";
  EXPECT_EQ(Level::GetMap(), 2);
  EXPECT_EQ(Level::route, 1);
  EXPECT_EQ(Level::freeride, 0);
  EXPECT_TRUE(world.IsSceneLoaded("Maps/Map2"));
  EXPECT_TRUE(world.IsSceneLoaded("Levels/Map2/Level1"));
  EXPECT_EQ(MainGameplay::map_id, 2);

  ASSERT_TRUE(RunUntil([&] { return world.Find("btn_pause") != nullptr; }, 10))
      << "no pause button in the drive";
  // Pause, then the pause panel's main menu button: the loading screen, then the menu.
  // The pause control acts on its press and hides with the HUD.
  ASSERT_TRUE(world.Ui().Press("btn_pause"));
  RunUntil([] { return false; }, 1);
  Click("btn_main_menu");
  ASSERT_TRUE(RunUntil([&] { return MainMenu::HasInstance(); }, 30)) << "no way back to the menu";
  EXPECT_EQ(world.FindObjectOfType<MainGameplay>(), nullptr);
  EXPECT_EQ(Level::loadGame, 0);
}

}  // namespace
