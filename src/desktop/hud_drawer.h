// Draws the world's widget tree (platform/ui.h) over the scene with Dear ImGui's draw
// lists: labels, sprites, buttons, sliders, progress bars, text inputs and text lists,
// in the toolkit's draw order, at their screen rectangles and opacities. ImGui only
// draws here: fingers are routed to the widgets by our own input (several at once).
// Sprites are drawn as rectangles of their colour until pictures have pixels.
#pragma once

#include <string>

#include "platform/world.h"

struct ImGuiContext;
struct ImFont;

namespace desktop {

class HudDrawer {
 public:
  HudDrawer() = default;
  ~HudDrawer();
  HudDrawer(const HudDrawer&) = delete;
  HudDrawer& operator=(const HudDrawer&) = delete;

  // Needs the window's GL context current. False with `error` when ImGui's renderer
  // cannot start.
  bool Init(std::string* error);
  // Draws onto the bound frame buffer, `width` x `height` pixels.
  void Draw(engine::World& world, int width, int height);

 private:
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  bool backend_ = false;
};

}  // namespace desktop
