// The window's events that send the game to the background and bring it back: each
// change is reported once, and only a window that is shown, not minimised and focused
// counts as back.
#include "desktop/app_pause.h"

// SDL by its folder: the desktop library keeps SDL's include path to itself.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace desktop {
namespace {

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

SDL_Event AppEvent(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(AppPauseWatch, ReportsEachChangeOfBackgroundOnce) {
  struct Step {
    SDL_Event event;
    std::optional<bool> reported;
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"minimised and restored",
       {{WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
        {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), std::nullopt},
        {WindowEvent(SDL_WINDOWEVENT_RESTORED), false}}},
      {"focus lost and regained",
       {{WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false}}},
      {"minimised takes the focus too; restoring alone is not back",
       {{WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), std::nullopt},
        {WindowEvent(SDL_WINDOWEVENT_RESTORED), std::nullopt},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false}}},
      {"hidden and shown",
       {{WindowEvent(SDL_WINDOWEVENT_HIDDEN), true}, {WindowEvent(SDL_WINDOWEVENT_SHOWN), false}}},
      {"the system's background and foreground",
       {{AppEvent(SDL_APP_WILLENTERBACKGROUND), true},
        {AppEvent(SDL_APP_DIDENTERBACKGROUND), std::nullopt},
        {AppEvent(SDL_APP_DIDENTERFOREGROUND), false}}},
      {"events that are not about the background",
       {{WindowEvent(SDL_WINDOWEVENT_MOVED), std::nullopt},
        {WindowEvent(SDL_WINDOWEVENT_RESIZED), std::nullopt},
        {AppEvent(SDL_KEYDOWN), std::nullopt},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppPauseWatch watch;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      EXPECT_EQ(watch.Handle(c.steps[i].event), c.steps[i].reported);
    }
    EXPECT_FALSE(watch.Paused()) << "every case ends back in the foreground";
  }
}

}  // namespace
}  // namespace desktop
