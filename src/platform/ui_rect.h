// The rectangle of a UI element inside its parent: anchors as fractions of the parent's
// rectangle and offsets in pixels from them. The widget toolkit lays widgets out by it.
#pragma once

#include "platform/component.h"

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr bool operator==(const Vec2&) const = default;
};

// A screen rectangle in pixels. The origin is the bottom left of the screen, as for
// touches, and y grows upwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges on the low side belong to the rectangle, the high ones to its neighbour, so
  // a point on the seam between two touching buttons hits exactly one of them.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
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

  // A fixed-size rectangle: both anchors at `anchor`, the pivot placed `position` pixels
  // from it.
  void SetAnchoredSize(Vec2 anchor, Vec2 size, Vec2 position = {}) {
    anchor_min = anchor;
    anchor_max = anchor;
    offset_min = {position.x - size.x * pivot.x, position.y - size.y * pivot.y};
    offset_max = {position.x + size.x * (1 - pivot.x), position.y + size.y * (1 - pivot.y)};
  }

  // This rectangle inside `parent`. Offsets are in the parent's pixels, multiplied by
  // `scale` (the scale the parent inherited, so a scaled panel scales its content).
  constexpr Rect RectIn(const Rect& parent, Vec2 scale = {1, 1}) const {
    const float x0 = parent.x + parent.width * anchor_min.x + offset_min.x * scale.x;
    const float y0 = parent.y + parent.height * anchor_min.y + offset_min.y * scale.y;
    const float x1 = parent.x + parent.width * anchor_max.x + offset_max.x * scale.x;
    const float y1 = parent.y + parent.height * anchor_max.y + offset_max.y * scale.y;
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace engine
