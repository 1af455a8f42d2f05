// Facts about the machine the game runs on, read once at start. The desktop layer fills
// in the screen and graphics facts once it has a window; headless runs keep defaults.
#pragma once

#include <string>

namespace engine {

struct DeviceFacts {
  int system_memory_mb = 0;
  int processor_count = 1;
  // The system language by name: "English", "German", "Italian", "French", "Spanish",
  // "Portuguese", ..., or "Unknown".
  std::string system_language = "Unknown";
  std::string platform = "Linux";
  int screen_width = 1280;
  int screen_height = 720;
  int graphics_memory_mb = 1024;
  int graphics_shader_level = 50;
  // Pixels per second the graphics device fills; 0 when not measured.
  double fill_rate = 0;
};

// Reads memory and processor count from the system and the language from the locale
// environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in that order).
DeviceFacts ReadDeviceFacts();
// The language name for a locale text such as "de_DE.UTF-8" or "pt_BR".
std::string LanguageFromLocale(const std::string& locale);

}  // namespace engine
