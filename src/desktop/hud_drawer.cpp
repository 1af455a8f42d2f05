#include "desktop/hud_drawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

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
  const ImVec2 extent = font->CalcTextSizeA(size, b.max.x - b.min.x + 1e6f, 0, text.c_str());
  float x = b.min.x;
  if (alignment == engine::TextAlignment::Center) x = (b.min.x + b.max.x - extent.x) * 0.5f;
  if (alignment == engine::TextAlignment::Right) x = b.max.x - extent.x;
  const float y = (b.min.y + b.max.y - extent.y) * 0.5f;
  dl->AddText(font, size, {x, y}, color, text.c_str());
}

void DrawWidget(ImDrawList* dl, ImFont* font, const engine::Widget& w, float screen_height) {
  const float alpha = w.EffectiveAlpha();
  if (alpha <= 0) return;
  const Box b = ToBox(w.ScreenRect(), screen_height);
  if (b.max.x <= b.min.x || b.max.y <= b.min.y) return;
  const ImU32 color = ToImColor(w.color, alpha);
  if (const auto* label = dynamic_cast<const engine::Label*>(&w)) {
    Text(dl, font, b, label->text, static_cast<float>(label->font_size), label->alignment, color);
  } else if (const auto* button = dynamic_cast<const engine::Button*>(&w)) {
    const Color c = button->IsPressed() ? Shade(w.color, 0.75f) : w.color;
    dl->AddRectFilled(b.min, b.max, ToImColor(c, alpha * (button->is_enabled ? 1.0f : 0.5f)), 6);
  } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&w)) {
    const Box f = Filled(b, sprite->FillAmount(), engine::FillDirection::LeftToRight);
    dl->AddRectFilled(f.min, f.max, color);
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
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  // Widgets lay out against the world's screen, which the presenter keeps at the window's.
  for (const engine::Widget* w : world.Ui().DrawOrder())
    DrawWidget(dl, font_, *w, static_cast<float>(height));
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace desktop
