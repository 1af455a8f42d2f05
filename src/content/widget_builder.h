// Placing widgets in code: rectangles anchored to their parent's corners, edges or
// centre, and the labels and pictures the HUD and the menu are made of. Each widget
// draws just above the nearest widget it sits in, so a panel's content covers its back
// and takes the touches first.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace content::hud {

// Anchor points of the parent's rectangle.
inline constexpr engine::Vec2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0},
    kLeft{0, 0.5f}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f}, kTopLeft{0, 1}, kTop{0.5f, 1},
    kTopRight{1, 1};

// Where a rectangle goes: `size` pixels, its own corner of the same name as `anchor`
// placed `position` pixels from the parent's `anchor` point (so {20, 20} from the bottom
// left is 20 pixels in from both edges, and from the top right 20 pixels in too).
struct Place {
  engine::Vec2 anchor = kCenter;
  engine::Vec2 size{100, 100};
  engine::Vec2 position{0, 0};
};

}  // namespace content::hud

namespace content {

class WidgetBuilder {
 public:
  // `base_depth`: the depth of a widget that sits in no other widget; `font_size`: the
  // size of a text given none (kUsual).
  WidgetBuilder(engine::World& world, int base_depth, int font_size)
      : w_(world), base_depth_(base_depth), font_size_(font_size) {}
  static constexpr int kUsual = -1;

  engine::World& world() { return w_; }

  // A container that fills its parent and draws nothing.
  engine::GameObject& Group(engine::GameObject& parent, const std::string& name);
  // A container of a fixed rectangle that draws nothing.
  engine::GameObject& Box(engine::GameObject& parent, const std::string& name,
                         const hud::Place& at);
  engine::Label* Text(engine::GameObject& parent, const std::string& name, const hud::Place& at,
                      const std::string& text, int font_size = kUsual);
  // A label whose text is the key's text in the current language.
  engine::Label* Caption(engine::GameObject& parent, const std::string& name,
                         const hud::Place& at, const std::string& key,
                         int font_size = kUsual);
  engine::Sprite* Picture(engine::GameObject& parent, const std::string& name,
                          const hud::Place& at, const std::string& picture,
                          const engine::Color& color = engine::Color::White());

  // Adds a widget of type W to `o`, drawn above the widget it sits in.
  template <class W>
  W* AddWidget(engine::GameObject& o) {
    W* widget = o.AddComponent<W>();
    widget->depth = DepthUnder(o);
    return widget;
  }

 protected:
  engine::World& w_;

 private:
  int DepthUnder(const engine::GameObject& o) const;
  int base_depth_;
  int font_size_;
};

}  // namespace content
