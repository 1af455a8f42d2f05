/*
 * Turns SDL app and window events into one paused state and returns a value only when that state
 * changes.
 */
#include "desktop/app_pause.h"

#include <SDL.h>

namespace desktop {

std::optional<bool> AppPauseWatch::Handle(const SDL_Event& e) {
  if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) {
    hidden_ = true;
  } else if (e.type == SDL_APP_WILLENTERFOREGROUND || e.type == SDL_APP_DIDENTERFOREGROUND) {
    hidden_ = false;
  } else if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        minimised_ = false;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
        hidden_ = true;
        break;
      case SDL_WINDOWEVENT_SHOWN:
        hidden_ = false;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
      default:
        return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  // The three causes are kept apart, so a restored window that still lacks focus stays paused.
  const bool paused = minimised_ || hidden_ || !focused_;
  // Minimising may also take the focus: the first event returns true, and the second changes
  // nothing and returns no value.
  if (paused == paused_) return std::nullopt;
  paused_ = paused;
  return paused;
}

}  // namespace desktop
