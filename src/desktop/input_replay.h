// Recorded input played back into the window: key presses, mouse presses and touch
// fingers at set seconds of the drive, pushed into SDL's event queue as if the player
// made them, so they take the whole way a real press takes (window, input device,
// widgets, the game). Used to show a drive hands-free and by the desktop smoke tests.
//
// One step a line, '#' starts a comment:
//   <seconds> key down|up <key name>             e.g. "1.5 key down Left Shift"
//   <seconds> mouse down|up|move <x> <y>         window pixels from the top left
//   <seconds> mouse down|up|move @<object>       the centre of a shown HUD object
//   <seconds> finger <n> down|up|move <x> <y>    n: 1..9, several may be down at once
//   <seconds> finger <n> down|up|move @<object>
// Steps must come in time order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui_rect.h"
#include "platform/world.h"

namespace desktop {

class Window;

struct ReplayStep {
  enum class Device { Key, Mouse, Finger };
  enum class Action { Down, Up, Move };
  double t = 0;
  Device device = Device::Key;
  Action action = Action::Down;
  std::string key;                // SDL's scancode name
  int finger = 0;                 // 1..9
  std::optional<engine::Vec2> at; // window pixels from the top left
  std::string object;             // or the centre of this object
  int line = 0;
};

struct ParsedReplay {
  std::vector<ReplayStep> steps;
  std::string error;  // names the source and line; empty when the text is good
  bool ok() const { return error.empty(); }
};

ParsedReplay ParseInputReplay(std::string_view text, const std::string& source);

class InputReplay {
 public:
  InputReplay() = default;
  explicit InputReplay(std::vector<ReplayStep> steps) : steps_(std::move(steps)) {}

  // Pushes the events of every step due at `t` seconds. Returns what could not be done
  // (an object not shown, a full event queue), one message a step.
  std::vector<std::string> PushDue(engine::World& world, const Window& window, double t);
  bool Done() const { return next_ >= steps_.size(); }

 private:
  std::vector<ReplayStep> steps_;
  std::size_t next_ = 0;
};

}  // namespace desktop
