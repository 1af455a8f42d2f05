// Whether the game is in the background, from the window's events: minimised, hidden or
// without the keyboard focus it is, shown again with the focus it is back. Only changes
// are reported, so the world (and through its event raiser the ads wrapper) hears each
// pause once.
#pragma once

#include <optional>

union SDL_Event;

namespace desktop {

class AppPauseWatch {
 public:
  // The new state when `e` changes it (true: gone to the background), else nothing.
  std::optional<bool> Handle(const SDL_Event& e);
  bool Paused() const { return paused_; }

 private:
  bool minimised_ = false;
  bool hidden_ = false;
  bool focused_ = true;  // a window opens with the focus
  bool paused_ = false;
};

}  // namespace desktop
