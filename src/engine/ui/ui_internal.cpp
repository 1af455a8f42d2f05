/*
 * Turns the object tree into screen rectangles, and checks and measures UTF-8 text. Placement is
 * recursive: PlacementOf asks ParentPlacementOf for the frame to lay out in, which calls
 * PlacementOf on the parent, until an object without a parent takes the given root or the screen
 * at scale 1. Nothing is cached, so each call walks the whole parent chain. The two counting
 * functions expect text that IsValidUtf8 accepts, as they only tell bytes that start a character
 * from those that continue one.
 */
#include "engine/ui/ui_internal.h"

#include <algorithm>

#include "platform/world.h"

namespace engine::ui_internal {

Rect ScreenOf(World& world) {
  const DeviceFacts& device = world.Device();
  return {0, 0, static_cast<float>(std::max(device.screen_width, 1)),
          static_cast<float>(std::max(device.screen_height, 1))};
}

Placement ParentPlacementOf(const GameObject& object, const Rect* root) {
  if (const Transform* parent = object.transform().Parent())
    return PlacementOf(parent->game_object(), root);
  return {root ? *root : ScreenOf(object.world()), {1, 1}};
}

Placement PlacementOf(const GameObject& object, const Rect* root) {
  const Placement parent = ParentPlacementOf(object, root);
  const auto* rect_transform = object.GetComponent<RectTransform>();
  Rect r = rect_transform ? rect_transform->RectIn(parent.rect, parent.scale) : parent.rect;
  const Vec3& position = object.transform().LocalPosition();
  const Vec3& scale = object.transform().LocalScale();
  // Local positions are in the parent's units: 10 under a parent scale of 2 moves the rectangle 20
  // pixels.
  r.x += position.x * parent.scale.x;
  r.y += position.y * parent.scale.y;
  // Scaled round the pivot, so a pop-up grows from where it is anchored.
  const Vec2 pivot = rect_transform ? rect_transform->pivot : Vec2{0.5f, 0.5f};
  const float px = r.x + r.width * pivot.x;
  const float py = r.y + r.height * pivot.y;
  // With x 100, width 200, pivot 0.5 and scale 0.5, px is 200 and the result starts at 150 with
  // width 100, so the pivot point stays at 200.
  r = {px - (px - r.x) * scale.x, py - (py - r.y) * scale.y, r.width * scale.x, r.height * scale.y};
  return {r, {parent.scale.x * scale.x, parent.scale.y * scale.y}};
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    unsigned min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      // min is the smallest code that needs this many bytes; C0 80 decodes to 0 and is refused
      // below as overlong.
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
    } else {
      return false;
    }
    // i + extra is the sequence's last byte, so text that ends in the middle of a character is
    // refused before it is read.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    unsigned code = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      code = (code << 6) | (cc & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

int CodePointCount(std::string_view text) {
  int count = 0;
  for (char ch : text)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
  return count;
}

std::size_t BytesOfCodePoints(std::string_view text, int count) {
  if (count <= 0) return 0;
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Stops where the next character starts, so the last one counted keeps all its bytes: "aéb"
      // with count 2 gives 3.
      if (seen == count) return i;
      ++seen;
    }
  }
  return text.size();
}

}  // namespace engine::ui_internal
