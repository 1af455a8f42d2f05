// The desktop's layout of keys and gamepad buttons. Every key reaches the game by its
// name (the game itself reads W, A, S, D and Escape); a key or pad button bound to a HUD
// control also holds that control's on-screen button while it is down, so the game's own
// control logic runs as if a finger were on it. Controls are named by the action they do
// in the HUD ("seatbelt", "blink_left", ...); which button carries the action is the
// game's to say (InputDevice::ControlFinder).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input_bindings.h"

namespace desktop {

struct KeyBinding {
  std::string_view key;      // SDL's scancode name: "W", "Escape", "Left Shift"
  std::string_view control;  // the HUD action held while the key is down; empty for none
  float tilt = 0;            // the tilt the key leans towards while held (no sensor)
  std::string_view what;     // for the help and the README
};

struct PadButtonBinding {
  std::string_view button;   // SDL's game controller button name: "a", "start", "dpup"
  std::string_view key;      // a key name the game reads, pressed with the button; or empty
  std::string_view control;  // the HUD action held while the button is down; or empty
  std::string_view what;
};

// The fixed layout: the keys and pad buttons the game reads by name, and the tilt keys.
// The HUD actions in it are the built-in defaults of the rebindable bindings
// (engine::BuiltInBindings); what a player rebinds is in DesktopBindingNames' table.
const std::vector<KeyBinding>& DesktopKeyLayout();
const std::vector<PadButtonBinding>& GamepadLayout();
// SDL's key and pad button names, and the ones the game keeps for itself.
engine::BindingTable::Names DesktopBindingNames();

// The layout as a plain-text table, for --help.
std::string InputLayoutHelp();

// How far a stick must lean before it counts, and the trigger travel that holds the
// pedal controls (pressed above the first, let go below the second).
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerPress = 0.2f;
constexpr float kTriggerRelease = 0.1f;

}  // namespace desktop
