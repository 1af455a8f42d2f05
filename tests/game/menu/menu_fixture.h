// The real "MainMenu" scene run headless: an in-memory profile, a fixed wall clock, the
// process's local ads provider, the recorder of opened pages, a promotion folder of the
// test's own and a stand-in loading scene that shows when a drive was asked for.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/menu_scenes.h"
#include "engine/services/ads_local.h"
#include "engine/services/social_local.h"
#include "engine/store/memory_store.h"
#include "game/gameplay/custom_panel.h"
#include "game/menu/future_ad.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_buttons.h"
#include "game/menu/unix_clock.h"
#include "game/profile/level.h"
#include "game/services/ads_wrapper.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace menu_test {

inline constexpr float kFrame = 0.02f;
// 2024-06-15 12:00 UTC: mid-month, so no time zone moves it into another month.
inline constexpr std::int32_t kJune = 1718452800;

class MenuScene : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  MainMenu* menu = nullptr;
  std::int32_t now = kJune;
  std::filesystem::path folder;
  engine::LocalAds& ads = engine::LocalAds::Process();
  engine::RecordingUrlOpener& pages = engine::DefaultUrlRecorder();

  void SetUp() override {
    Level::UseStore(&store);
    Level::route = 0;
    Level::loadGame = 0;
    Level::multiplayer = 0;
    Level::freeride = 0;
    UnixClock::Set([this] { return now; });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder = std::filesystem::temp_directory_path() / ("quillrun-menu-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    FutureAd::SetDataFolder(folder.string());
    ads.Reset();
    ads.options.rewarded_seconds = 1;
    Tandrel::GlobalAdsWrapper::Instance().Initialize();
    pages.opened.clear();
    pages.succeed = true;
    content::RegisterMainMenuScene(world);
    world.RegisterScene("LoadGameplay", [](engine::World& w, engine::Scene&) {
      w.CreateObject("loading_stand_in");
    });
  }
  void TearDown() override {
    world.RegisterScene("Empty", [](engine::World&, engine::Scene&) {});
    world.LoadScene("Empty");
    world.FlushDestroyed();
    UnixClock::Set({});
    ads.Reset();
    Level::UseStore(nullptr);
    Level::multiplayer = 0;
    Level::freeride = 0;
    MainMenu_Buttons::restrictPressed = false;
    std::filesystem::remove_all(folder);
  }

  // Enters the menu scene and runs its first frame (the menu becomes active).
  void Enter() {
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    menu = MainMenu::Instance();
    ASSERT_NE(menu, nullptr);
    world.Tick(kFrame);
  }
  void Run(float seconds) {
    const double end = world.clock().Time() + seconds;
    while (world.clock().Time() < end - kFrame / 2) world.Tick(kFrame);
  }
  void Click(const std::string& name) { ASSERT_TRUE(world.Ui().Click(name)) << name; }
  bool Loading() const { return world.Find("loading_stand_in") != nullptr; }
  engine::GameObject* Object(const std::string& path) { return world.Find(path); }
  // An object under a named object, active or not.
  engine::GameObject* Child(const std::string& parent, const std::string& child) {
    engine::GameObject* p = world.Find(parent);
    if (!p) return nullptr;
    for (engine::Transform* t : p->transform().Children())
      if (t->game_object().Name() == child) return &t->game_object();
    return nullptr;
  }
  bool PanelShown(PanelName p) {
    for (auto& panel : menu->Panels)
      if (panel && panel->panel_name == PanelNameText(p)) return panel->is_active;
    return false;
  }
  void WritePromotion(const std::string& text, bool with_picture = true) {
    std::ofstream(folder / "promotion.txt") << text;
    if (with_picture) std::ofstream(folder / "promo.png") << "picture bytes";
  }
};

}  // namespace menu_test
