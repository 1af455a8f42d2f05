#include "game/menu/intro.h"

#include <sstream>
#include <string>

#include "game/profile/level.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr float k_check_interval = 0.1f;  // seconds between looks at the animation's end

template <class T>
std::string Text(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The language table a system language selects; empty keeps the default language.
const char* LanguageFor(const std::string& system_language) {
  if (system_language == "Italian") return "Italian";
  if (system_language == "French") return "French";
  if (system_language == "German") return "German";
  if (system_language == "Spanish") return "Spanish";
  if (system_language == "Portuguese") return "Brazilian";
  return "";
}

}  // namespace

void Intro::OnStart() {
  // The platform has no screen-dimming or frame-rate control of its own yet: the desktop
  // presents every frame with the display's swap interval.
  ChooseQuality();
  const engine::DeviceFacts& device = world().Device();
  Level::SetDeviceResolutionX(device.screen_width);
  Level::SetDeviceResolutionY(device.screen_height);
  const bool chosen_here = ChooseLanguage();
  if (Level::GetMetricsManual() != 1) Level::SetSpeed(chosen_here ? 0 : 1);
}

void Intro::ChooseQuality() {
  const engine::DeviceFacts& device = world().Device();
  if (Level::GetDeviceRangeManual() != 1) {
    const int memory = device.system_memory_mb;
    const int shader = device.graphics_shader_level;
    int range = 0;
    bool mirrors = false;
    int resolution = 1;
    if (memory >= 2800) {
      range = 2;
      mirrors = true;
      resolution = 2;
    } else if (memory >= 1300) {
      range = 1;
      mirrors = true;
    }
    // A strong memory with a weak graphics device is held back a step, and a medium
    // range on an old shader model drops to low without mirrors.
    if (range == 2 && (shader < 50 || device.graphics_memory_mb < 900)) range = 1;
    if (range == 1 && shader < 40) {
      range = 0;
      mirrors = false;
    }
    Level::SetDeviceRange(range);
    Level::SetRenderMirrors(mirrors ? 1 : 0);
    if (Level::GetResolutionManual() != 1) Level::SetResolution(resolution);
  }
  engine::log::Info("ram: " + Text(device.system_memory_mb));
  engine::log::Info("shaderLevel: " + Text(device.graphics_shader_level));
  engine::log::Info("fillrate: " + Text(device.fill_rate));
  engine::log::Info("gpu_ram: " + Text(device.graphics_memory_mb));
  engine::log::Info("cpus: " + Text(device.processor_count));
}

bool Intro::ChooseLanguage() {
  engine::Localization& texts = world().Texts();
  const std::string stored = Level::GetLanguage();
  if (!stored.empty()) {
    // The player's own choice from an earlier run.
    texts.SetLanguage(stored);
    return false;
  }
  const std::string language = LanguageFor(world().Device().system_language);
  if (language.empty()) return false;
  // Not stored: only the player's pick is, so a later system language still counts.
  texts.SetLanguage(language);
  return true;
}

void Intro::FinishedAllTrans() { done_transition = true; }

void Intro::LoadMainMenu() {
  if (menu_load_.Valid()) return;
  menu_load_ = world().LoadSceneAsync("MainMenu");
  if (menu_load_.Failed() && menu_load_.IsDone()) {
    engine::log::Error("Intro: the main menu cannot be loaded: " + menu_load_.Error());
    return;
  }
  menu_load_.SetAllowSceneActivation(false);
  StartRoutine(HandOver());
}

engine::Routine Intro::HandOver() {
  while (check_finished) {
    co_await engine::Seconds(k_check_interval);
    if (done_transition) {
      check_finished = false;
      menu_load_.SetAllowSceneActivation(true);
    }
  }
}
