/*
 * Holds the desktop's fixed key and gamepad tables, the name checks for rebinding, and the help
 * text. The two tables are built on first use and shared by reference; InputLayoutHelp prints from
 * them, so a new entry shows up in the help by itself. DesktopBindingNames does not read the
 * tables: it asks SDL which names exist and the engine which are reserved.
 */
#include "desktop/input_bindings.h"

#include <SDL.h>

#include <iomanip>
#include <sstream>

namespace desktop {

// The reference stays valid until the program ends. The entries' string_views point at literals;
// one made from a temporary string would dangle. The order here is the order in the help.
const std::vector<KeyBinding>& DesktopKeyLayout() {
  // W, A, S, D and Escape act through the game's own keyboard handling; they are listed
  // for the help only.
  static const std::vector<KeyBinding> layout = {
      {"W", "", 0, "accelerate"},
      {"S", "", 0, "brake"},
      {"A", "", 0, "steer left"},
      {"D", "", 0, "steer right"},
      {"Escape", "", 0, "pause / resume"},
      {"Left", "", -1, "tilt left (tilt and realistic steering)"},
      {"Right", "", 1, "tilt right"},
      {"I", "start_engine", 0, "engine start / stop"},
      {"B", "seatbelt", 0, "seatbelt"},
      {"Q", "blink_left", 0, "left turn signal"},
      {"E", "blink_right", 0, "right turn signal"},
      {"X", "hazards", 0, "hazard lights"},
      {"L", "lights_switch", 0, "headlights: off, low, high beam"},
      {"H", "horn", 0, "horn (while held)"},
      {"Space", "handbrake", 0, "handbrake"},
      {"Left Shift", "gear_up", 0, "gear up (manual gearbox)"},
      {"Left Ctrl", "gear_down", 0, "gear down (manual gearbox)"},
      {"R", "gear_auto", 0, "forward / reverse (automatic gearbox)"},
      {"Z", "clutch", 0, "clutch (realistic steering, while held)"},
      {"K", "cruisecontrol", 0, "cruise control"},
      {"V", "wipers", 0, "wipers"},
      {"C", "camera", 0, "next camera: outside, inside, top"},
      {"M", "mirror_switch", 0, "on-screen mirrors"},
      {"P", "pause", 0, "pause"},
  };
  return layout;
}

// An entry fills either `key` or `control`: "start" presses a key, the others hold a HUD control.
const std::vector<PadButtonBinding>& GamepadLayout() {
  // The pause button goes through the game's Escape, so the same button resumes.
  static const std::vector<PadButtonBinding> layout = {
      {"a", "", "handbrake", "handbrake"},
      {"b", "", "horn", "horn (while held)"},
      {"x", "", "lights_switch", "headlights"},
      {"y", "", "camera", "next camera"},
      {"leftshoulder", "", "blink_left", "left turn signal"},
      {"rightshoulder", "", "blink_right", "right turn signal"},
      {"back", "", "seatbelt", "seatbelt"},
      {"start", "Escape", "", "pause / resume"},
      {"dpup", "", "gear_up", "gear up (manual gearbox)"},
      {"dpdown", "", "gear_down", "gear down (manual gearbox)"},
      {"dpleft", "", "hazards", "hazard lights"},
      {"dpright", "", "start_engine", "engine start / stop"},
      {"leftstick", "", "mirror_switch", "on-screen mirrors"},
      {"rightstick", "", "gear_auto", "forward / reverse (automatic gearbox)"},
  };
  return layout;
}

engine::BindingTable::Names DesktopBindingNames() {
  engine::BindingTable::Names names;
  names.is_key = [](std::string_view name) {
    // SDL gives back its own spelling; a name that does not survive the round trip (a
    // lower-case alias) would be stored in two spellings of one key.
    const std::string text(name);
    // SDL wants a terminated C string, which a string_view does not promise, hence the copy. Its
    // lookup ignores case: "w" finds the key, but the name that comes back is "W", so "w" is
    // refused.
    const SDL_Scancode code = SDL_GetScancodeFromName(text.c_str());
    // Unknown is ruled out first because SDL's name for it is an empty string, which an empty
    // `text` would equal.
    return code != SDL_SCANCODE_UNKNOWN && text == SDL_GetScancodeName(code);
  };
  names.is_pad = [](std::string_view name) {
    const std::string text(name);
    // The same round trip as for keys, so "A" is refused where "a" passes.
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(text.c_str());
    const char* back = b == SDL_CONTROLLER_BUTTON_INVALID ? nullptr
                                                          : SDL_GameControllerGetStringForButton(b);
    // The null test must come first, since comparing a std::string with a null pointer is
    // undefined.
    return back && text == back;
  };
  names.reserved_keys = engine::ReservedBindingKeys();
  names.reserved_pads = engine::ReservedBindingPads();
  return names;
}

std::string InputLayoutHelp() {
  std::ostringstream out;
  out << "Keys:\n";
  // The width applies to the next output only, so it is set again for each row; it pads the key
  // and lets the description run on.
  for (const KeyBinding& k : DesktopKeyLayout())
    out << "  " << std::left << std::setw(12) << k.key << k.what << '\n';
  // Sticks, triggers and touch have no table entries, so this text must be kept up by hand.
  out << "Mouse and touch: press the on-screen controls (several fingers at once); drag the\n"
         "  free screen to turn the camera.\n"
         "Gamepad: left stick steers, right trigger accelerates, left trigger brakes, right\n"
         "  stick x tilts;\n";
  // 14 columns leave one space after "rightshoulder", the longest button name here at 13 letters.
  for (const PadButtonBinding& b : GamepadLayout())
    out << "  " << std::left << std::setw(14) << b.button << b.what << '\n';
  return out.str();
}

}  // namespace desktop
