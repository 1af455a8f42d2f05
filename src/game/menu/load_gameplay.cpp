/*
 * Fills the loading screen, starts the next scene's load and holds back its activation until the
 * screen has been up long enough. OnStart picks the drive or the menu from Level::loadGame, writes
 * the texts, removes the banner and begins the load. OnLateUpdate then counts the time, allows the
 * activation and feeds the progress bar.
 */
#include "game/menu/load_gameplay.h"

#include <random>
#include <string>
#include <string_view>

#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/services/ads_wrapper.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr int k_tip_count = 5;  // "tip0" .. "tip4"

void Write(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

std::string LoadGameplay::FormatThreshold(int xp) {
  if (xp == 0) return "";
  const bool negative = xp < 0;
  // Through a wider type so the lowest int turns positive safely.
  std::string digits = std::to_string(negative ? -static_cast<long long>(xp) : xp);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three: 12500 has n = 5, so at i = 2
    // three remain and the result is "12,500". The sign is added last so that it is not counted as
    // a digit.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

void LoadGameplay::OnStart() {
  const bool to_drive = Level::loadGame == 1;
  if (to_drive) {
    ShowDrive();
  } else {
    Write(val_mapname, "");
    HideMedals();
  }
  ShowTip();
  // Nothing of the last scene is held past its unload, so there is nothing to release
  // here; the banner of the drive is.
  Tandrel::GlobalAdsWrapper::Instance().DestroyBanner();
  Level::showads = to_drive ? 0 : 1;
  const char* next = to_drive ? "Gameplay" : "MainMenu";
  next_load_ = world().LoadSceneAsync(next);
  // A minimum of zero or less allows activation at once; otherwise OnLateUpdate allows it later.
  next_load_.SetAllowSceneActivation(min_shown_seconds <= 0);
  shown_for_ = 0;
  if (progress_bar) progress_bar->SetValue(0);
  if (next_load_.Failed()) {
    // A loading screen that can never finish would hold the player forever.
    engine::log::Error(std::string("LoadGameplay: the scene \"") + next +
                       "\" cannot be loaded, so the game ends");
    world().Quit();
  }
}

void LoadGameplay::ShowDrive() {
  const bool multiplayer = Level::multiplayer != 0;
  const bool freeride = Level::freeride != 0;
  if (multiplayer || freeride) HideMedals();
  const int map = Level::GetMap();
  const auto thresholds = LevelsInfo::GetLevelXP(map, Level::route);
  Write(val_bronze, FormatThreshold(thresholds[0]));
  Write(val_silver, FormatThreshold(thresholds[1]));
  Write(val_gold, FormatThreshold(thresholds[2]));
  const std::string_view name = LevelsInfo::MapName(map);
  // An unknown map leaves the label as it is.
  if (!name.empty()) {
    // The bare name is written first and stays for free ride; a lesson or exam overwrites it with
    // the longer text.
    Write(val_mapname, std::string(name));
    if (!multiplayer && !freeride) {
      const engine::Localization& texts = world().Texts();
      // Lesson routes count from 0 and are shown one higher; from k_exam_level up the translated
      // word for the exam replaces the number.
      const std::string level = Level::route < LevelsInfo::k_exam_level
                                    ? std::to_string(Level::route + 1)
                                    : texts.Get("exam");
      Write(val_mapname, std::string(name) + " - " + texts.Get("Level") + " " + level);
    }
  }
  // Comes last so that it replaces the map name, and it is written for an unknown map too.
  if (multiplayer) Write(val_mapname, "MULTIPLAYER");
}

void LoadGameplay::HideMedals() {
  for (const auto& container : {container_bronze, container_silver, container_gold})
    if (container) container->SetActive(false);
}

void LoadGameplay::ShowTip() {
  // Seeded once per run, so later loading screens continue the same random sequence.
  static std::mt19937 random{std::random_device{}()};
  // Both bounds are inclusive, hence the count minus one.
  const int tip = std::uniform_int_distribution<int>(0, k_tip_count - 1)(random);
  Write(val_tip, world().Texts().Get("tip" + std::to_string(tip)));
}

void LoadGameplay::OnLateUpdate() {
  if (!next_load_.Valid()) return;
  // Unscaled time keeps the wait in real seconds whatever the game clock's scale is.
  shown_for_ += world().clock().UnscaledDeltaTime();
  if (shown_for_ >= min_shown_seconds) next_load_.SetAllowSceneActivation(true);
  if (progress_bar) progress_bar->SetValue(next_load_.Progress());
}
