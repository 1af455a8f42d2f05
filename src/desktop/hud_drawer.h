// Draws the world's widget tree (platform/ui.h) over the scene with Dear ImGui's draw
// lists: labels, sprites, buttons, sliders, progress bars, text inputs and text lists,
// in the toolkit's draw order, at their screen rectangles and opacities. ImGui only
// draws here: fingers are routed to the widgets by our own input (several at once).
// Buttons are rounded see-through panels under their caption or icon; a button that only
// catches touches (see-through, or a full-screen drag area with nothing on it) draws
// nothing. A sprite whose picture names a render target shows that target's texture
// (mirror images, the minimap, the backup camera); other pictures are vector drawings
// by name, or rectangles of the sprite's colour when the name is not known.
#pragma once

#include <string>

#include "platform/world.h"

struct ImGuiContext;
struct ImFont;

namespace desktop {

class GlRenderer;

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
  // Where render targets' pictures come from; without one, GlRenderer::Active().
  void SetRenderer(const GlRenderer* renderer) { renderer_ = renderer; }

 private:
  const GlRenderer* renderer_ = nullptr;
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  bool backend_ = false;
};

}  // namespace desktop
