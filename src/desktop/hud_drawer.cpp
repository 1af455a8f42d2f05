#include "desktop/hud_drawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "desktop/gl_renderer.h"
#include "desktop/hud_icons.h"
#include "desktop/text_wrap.h"
#include "platform/game_object.h"
#include "platform/render.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace desktop {
namespace {

using engine::Color;
using engine::Rect;

// A scalable face reads better at HUD sizes than ImGui's 13-pixel bitmap font; used
// when the system has it.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 32;

ImU32 ToImColor(const Color& c, float alpha) {
  const auto byte = [](float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
  };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Screen rectangles have their origin at the bottom left; ImGui's at the top left.
struct Box {
  ImVec2 min, max;
};
Box ToBox(const Rect& r, float screen_height) {
  return {{r.x, screen_height - r.YMax()}, {r.XMax(), screen_height - r.y}};
}

// The part of `b` filled to `amount` in `direction`.
Box Filled(const Box& b, float amount, engine::FillDirection direction) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  Box f = b;
  const float w = (b.max.x - b.min.x) * amount, h = (b.max.y - b.min.y) * amount;
  switch (direction) {
    case engine::FillDirection::LeftToRight:
      f.max.x = b.min.x + w;
      break;
    case engine::FillDirection::RightToLeft:
      f.min.x = b.max.x - w;
      break;
    case engine::FillDirection::BottomToTop:
      f.min.y = b.max.y - h;
      break;
    case engine::FillDirection::TopToBottom:
      f.max.y = b.min.y + h;
      break;
  }
  return f;
}

void Text(ImDrawList* dl, ImFont* font, const Box& b, const std::string& text, float size,
          engine::TextAlignment alignment, ImU32 color) {
  if (text.empty() || size <= 0) return;
  const auto width_of = [&](std::string_view s) {
    return font->CalcTextSizeA(size, 1e9f, 0, s.data(), s.data() + s.size()).x;
  };
  // A text wider than its box goes on as many lines as it needs, centred as a block.
  const std::vector<std::string> lines = WrapLines(text, b.max.x - b.min.x, width_of);
  const float line_height = size * 1.15f;
  float y = (b.min.y + b.max.y - line_height * static_cast<float>(lines.size())) * 0.5f;
  for (const std::string& line : lines) {
    const float w = width_of(line);
    float x = b.min.x;
    if (alignment == engine::TextAlignment::Center) x = (b.min.x + b.max.x - w) * 0.5f;
    if (alignment == engine::TextAlignment::Right) x = b.max.x - w;
    dl->AddText(font, size, {x, y + (line_height - size) * 0.5f}, color, line.c_str());
    y += line_height;
  }
}

// A button's panel: its colour darkened under a see-through fill, its colour round it.
constexpr float kPanelFill = 0.5f, kPanelFillPressed = 0.72f, kPanelTint = 0.35f;
// A touch catcher at least this share of the screen both ways is a drag area, not a control.
constexpr float kFullScreenShare = 0.9f;

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The angle the widget's transform turns it by on screen, counter-clockwise.
float ScreenAngle(const engine::Widget& w) {
  const engine::Vec3 right = w.transform().Rotation() * engine::Vec3::Right();
  return std::atan2(right.y, right.x);
}

// A visible label with text or a sprite among the widget's children: what a button shows.
struct Content {
  bool caption = false;
  bool picture = false;
};
Content ContentOf(const engine::GameObject& o) {
  Content c;
  for (const engine::Transform* child : o.transform().Children()) {
    const engine::GameObject& g = child->game_object();
    if (!g.ActiveInHierarchy()) continue;
    if (const auto* l = g.GetComponent<engine::Label>(); l && l->enabled() && !l->text.empty())
      c.caption = true;
    if (const auto* sp = g.GetComponent<engine::Sprite>(); sp && sp->enabled()) c.picture = true;
  }
  return c;
}

const engine::Button* ParentButton(const engine::Widget& w) {
  const engine::Transform* parent = w.transform().Parent();
  return parent ? parent->game_object().GetComponent<engine::Button>() : nullptr;
}

struct DrawContext {
  ImDrawList* dl;
  ImFont* font;
  const GlRenderer* renderer;
  engine::World& world;
  float width, height;
};

// Whether some camera of the world draws into a target of that name (its picture may
// not have been drawn yet, a throttled mirror between its frames).
bool IsTargetName(engine::World& world, const std::string& name) {
  for (const engine::Camera* c : world.FindObjectsOfType<engine::Camera>(true))
    if (c->target && c->target->name == name) return true;
  return false;
}

void DrawButton(const DrawContext& ctx, const engine::Button& button, const Box& b, float alpha) {
  const float a = alpha * button.color.a * (button.is_enabled ? 1.0f : 0.5f);
  if (a <= 0) return;  // a see-through grip or catcher
  const Content content = ContentOf(button.game_object());
  const std::string& name = button.game_object().Name();
  const bool has_icon = HasIcon(name);
  if (!content.caption && !content.picture && !has_icon &&
      b.max.x - b.min.x >= ctx.width * kFullScreenShare &&
      b.max.y - b.min.y >= ctx.height * kFullScreenShare)
    return;  // the camera drag area: it takes the touches that miss the controls
  const float rounding = std::min(14.0f, std::min(b.max.x - b.min.x, b.max.y - b.min.y) * 0.25f);
  const Color fill = Mix({0.06f, 0.08f, 0.11f, 1}, button.color, kPanelTint);
  const float fill_alpha = button.IsPressed() ? kPanelFillPressed : kPanelFill;
  ctx.dl->AddRectFilled(b.min, b.max, ToImColor(fill, a * fill_alpha), rounding);
  ctx.dl->AddRect(b.min, b.max, ToImColor(button.color, a * 0.85f), rounding, 0, 2);
  // A control with nothing of its own on it shows the icon of its name.
  if (!content.caption && !content.picture && has_icon) {
    const float inset = std::min(b.max.x - b.min.x, b.max.y - b.min.y) * 0.18f;
    DrawIcon(ctx.dl, ctx.font, name,
             {{b.min.x + inset, b.min.y + inset}, {b.max.x - inset, b.max.y - inset},
              ScreenAngle(button)},
             ToImColor(button.color, a));
  }
}

void DrawSprite(const DrawContext& ctx, const engine::Sprite& sprite, const Box& b, float alpha) {
  const engine::Button* owner = ParentButton(sprite);
  // A captioned control shows its text; its picture slot stays empty.
  if (owner && ContentOf(owner->game_object()).caption) return;
  if (sprite.picture == "button") return;
  Color color = sprite.color;
  if (owner) {  // an icon carries its control's state colour (lit signals, the seatbelt)
    color.r *= owner->color.r;
    color.g *= owner->color.g;
    color.b *= owner->color.b;
  }
  const ImU32 tint = ToImColor(color, alpha);
  if (!sprite.picture.empty()) {
    if (const GLuint texture = ctx.renderer ? ctx.renderer->TargetTextureNamed(sprite.picture) : 0) {
      // Render targets have their first row at the bottom; ImGui's pictures at the top.
      ctx.dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), b.min,
                       b.max, {0, 1}, {1, 0}, tint);
      return;
    }
    if (IsTargetName(ctx.world, sprite.picture)) {
      ctx.dl->AddRectFilled(b.min, b.max, ToImColor(Color(0.05f, 0.05f, 0.06f), alpha));
      return;
    }
    if (DrawIcon(ctx.dl, ctx.font, sprite.picture, {b.min, b.max, ScreenAngle(sprite)}, tint))
      return;
  }
  const Box f = Filled(b, sprite.FillAmount(), engine::FillDirection::LeftToRight);
  ctx.dl->AddRectFilled(f.min, f.max, tint);
}

void DrawWidget(const DrawContext& ctx, const engine::Widget& w) {
  ImDrawList* dl = ctx.dl;
  ImFont* font = ctx.font;
  const float alpha = w.EffectiveAlpha();
  if (alpha <= 0) return;
  const Box b = ToBox(w.ScreenRect(), ctx.height);
  if (b.max.x <= b.min.x || b.max.y <= b.min.y) return;
  const ImU32 color = ToImColor(w.color, alpha);
  if (const auto* label = dynamic_cast<const engine::Label*>(&w)) {
    Text(dl, font, b, label->text, static_cast<float>(label->font_size), label->alignment, color);
  } else if (const auto* button = dynamic_cast<const engine::Button*>(&w)) {
    DrawButton(ctx, *button, b, alpha);
  } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&w)) {
    DrawSprite(ctx, *sprite, b, alpha);
  } else if (const auto* slider = dynamic_cast<const engine::Slider*>(&w)) {
    dl->AddRectFilled(b.min, b.max, ToImColor(Shade(w.color, 0.35f), alpha), 4);
    const Box f = Filled(b, slider->Value(), slider->direction);
    dl->AddRectFilled(f.min, f.max, color, 4);
  } else if (const auto* bar = dynamic_cast<const engine::ProgressBar*>(&w)) {
    dl->AddRectFilled(b.min, b.max, ToImColor(Shade(w.color, 0.3f), alpha));
    const Box f = Filled(b, bar->Value(), bar->direction);
    dl->AddRectFilled(f.min, f.max, color);
  } else if (const auto* input = dynamic_cast<const engine::TextInput*>(&w)) {
    dl->AddRectFilled(b.min, b.max, ToImColor(Shade(w.color, 0.2f), alpha * 0.8f), 4);
    dl->AddRect(b.min, b.max, color, 4, 0, input->IsFocused() ? 3.0f : 1.0f);
    const bool empty = input->Text().empty();
    const Box inner{{b.min.x + 8, b.min.y}, {b.max.x - 8, b.max.y}};
    Text(dl, font, inner, empty ? input->placeholder : input->Text(),
         std::min(28.0f, (b.max.y - b.min.y) * 0.6f), engine::TextAlignment::Left,
         empty ? ToImColor(w.color, alpha * 0.5f) : color);
  } else if (const auto* list = dynamic_cast<const engine::TextList*>(&w)) {
    const float line = static_cast<float>(list->font_size) * 1.2f;
    float y = b.min.y;
    for (const std::string& s : list->Lines()) {
      if (y + line > b.max.y) break;
      Text(dl, font, {{b.min.x, y}, {b.max.x, y + line}}, s, static_cast<float>(list->font_size),
           list->alignment, color);
      y += line;
    }
  }
  // Grids and plain widgets only lay out or group their children.
}

}  // namespace

HudDrawer::~HudDrawer() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  if (backend_) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
}

bool HudDrawer::Init(std::string* error) {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ImGui's own is stored
  io.LogFilename = nullptr;
  std::error_code ec;
  if (std::filesystem::exists(kFontFile, ec))
    font_ = io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
  if (!font_) font_ = io.Fonts->AddFontDefault();
  backend_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!backend_ && error) *error = "ImGui's OpenGL 3 renderer cannot start";
  return backend_;
}

void HudDrawer::Draw(engine::World& world, int width, int height) {
  if (!backend_ || width <= 0 || height <= 0) return;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
  io.DeltaTime = 1.0f / 60;  // ImGui animates nothing of ours; it only wants a positive step
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  const DrawContext ctx{ImGui::GetBackgroundDrawList(), font_,
                        renderer_ ? renderer_ : GlRenderer::Active(), world,
                        static_cast<float>(width), static_cast<float>(height)};
  // Widgets lay out against the world's screen, which the presenter keeps at the window's.
  for (const engine::Widget* w : world.Ui().DrawOrder()) DrawWidget(ctx, *w);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace desktop
