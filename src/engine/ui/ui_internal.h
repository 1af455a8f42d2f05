// Helpers shared by the widget implementations: where an object sits on screen with the
// scale it passes on to its children, callback lists that survive a failing or
// self-destroying handler, and the UTF-8 counting text inputs need.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui_rect.h"

namespace engine::ui_internal {

struct Placement {
  Rect rect;
  Vec2 scale{1, 1};  // what the object's children multiply their pixel offsets by
};

// The screen of the object's world: World::Device()'s size, each side at least 1.
Rect ScreenOf(World& world);
// Laid out in `root`, or in the object's screen when none is given.
Placement PlacementOf(const GameObject& object, const Rect* root = nullptr);
// The rectangle and scale an object's RectTransform is laid out in: its parent's, or
// the root for a root object.
Placement ParentPlacementOf(const GameObject& object, const Rect* root = nullptr);

// Runs every handler with `args`. The list is copied first, so a handler may add or
// remove handlers or destroy the owner; an exception is logged and the rest still run.
template <class Handler, class... Args>
void Invoke(const Component& owner, const char* what, const std::vector<Handler>& handlers,
            const Args&... args) {
  if (handlers.empty()) return;
  const std::vector<Handler> copy = handlers;
  const std::string name = owner.game_object().Name();
  for (const Handler& handler : copy) {
    if (!handler) continue;
    try {
      handler(args...);
    } catch (const std::exception& e) {
      log::Error(std::string("Exception in the ") + what + " callback of '" + name +
                 "': " + e.what());
    }
  }
}

bool IsValidUtf8(std::string_view text);
// Characters (code points) of valid UTF-8 text.
int CodePointCount(std::string_view text);
// The byte length of the first `count` characters of valid UTF-8 text.
std::size_t BytesOfCodePoints(std::string_view text, int count);

}  // namespace engine::ui_internal
