// The rectangle of a UI element inside its parent: anchors as fractions of the parent's
// rectangle and offsets in pixels from them. The widget toolkit lays widgets out by it.
#pragma once

#include "platform/component.h"

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr bool operator==(const Vec2&) const = default;
};

class RectTransform : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 offset_min{0, 0};
  Vec2 offset_max{0, 0};
  Vec2 pivot{0.5f, 0.5f};

  // Fills the parent: anchors 0,0 to 1,1, no offsets.
  void Stretch() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    offset_min = {0, 0};
    offset_max = {0, 0};
  }
};

}  // namespace engine
