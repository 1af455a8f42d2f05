/*
 * Turns a picture name and a box into ImGui draw-list calls. IconName trims the name, which then
 * either counts as a panel back, a rounded rectangle over the whole box, or is looked up in a
 * table of small drawing functions. DrawIcon builds a Pen from the box, angle and colour and hands
 * it to the function found, which draws in the Pen's -1..1 coordinates. HasIcon makes the same two
 * tests on the trimmed name, so a name it accepts is one DrawIcon will draw.
 */
#include "desktop/hud_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace desktop {
namespace {

// Maps the picture's own square of -1..1 (y up) into the box, turned by its angle.
struct Pen {
  ImDrawList* dl;
  ImFont* font;
  ImVec2 centre;
  // Arc divides by both. The drawer skips widgets with an empty box before any icon is drawn, so
  // they arrive here above zero.
  float hw, hh;  // half the box; the picture keeps its square shape
  float c, s;
  ImU32 color;

  // Scales first, then turns, so a long needle keeps its shape at any angle. The turned y is
  // subtracted because ImGui's y grows downwards: with centre (100, 50), half sides 20 and a
  // quarter turn, (1, 0) lands at (100, 30), straight above the centre.
  ImVec2 P(float u, float v) const {
    const float x = u * hw, y = v * hh;
    return {centre.x + x * c - y * s, centre.y - (x * s + y * c)};
  }
  // The shorter half side, so radii, strokes and letters do not stretch with a long box.
  float Scale() const { return std::min(hw, hh); }
  // Strokes follow the picture's size but stay at least 1.5 pixels: at a scale of 10 the default
  // 1.2 becomes 1.5, at 50 it is 6.
  float Thick(float f = 0.12f) const { return std::max(1.5f, Scale() * f); }

  void Line(float u0, float v0, float u1, float v1, float t = 0.12f) const {
    dl->AddLine(P(u0, v0), P(u1, v1), color, Thick(t));
  }
  // A filled outline has to be convex, as ImGui's fill requires; concave shapes are put together
  // from triangles, as in "blitz" and "star".
  void Poly(std::initializer_list<ImVec2> uv, bool fill, float t = 0.12f) const {
    std::vector<ImVec2> pts;
    for (const ImVec2& q : uv) pts.push_back(P(q.x, q.y));
    if (fill)
      dl->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), color);
    else
      dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), color, ImDrawFlags_Closed, Thick(t));
  }
  // Goes through Poly rather than ImGui's own rectangle, which cannot be turned.
  void Rect(float u0, float v0, float u1, float v1, bool fill, float t = 0.12f) const {
    Poly({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, fill, t);
  }
  // Only the centre passes through P; the radius is in pixels already, so the circle stays round
  // when hw and hh differ.
  void Circle(float u, float v, float r, bool fill, float t = 0.12f) const {
    const float radius = r * Scale();
    if (fill)
      dl->AddCircleFilled(P(u, v), radius, color, 24);
    else
      dl->AddCircle(P(u, v), radius, color, 24, Thick(t));
  }
  // An arc round (u, v) from angle a0 to a1 (radians, counter-clockwise from +u).
  void Arc(float u, float v, float r, float a0, float a1, float t = 0.12f) const {
    std::vector<ImVec2> pts;
    // 16 segments need 17 points; the loop includes i = n so that the last point falls exactly on
    // a1.
    const int n = 16;
    for (int i = 0; i <= n; ++i) {
      const float a = a0 + (a1 - a0) * static_cast<float>(i) / n;
      // Scale() / hw and Scale() / hh cancel the stretch P applies. With hw 40, hh 20 and r 0.5,
      // the offsets 0.25 and 0.5 both come out as 10 pixels.
      pts.push_back(P(u + r * std::cos(a) * Scale() / hw, v + r * std::sin(a) * Scale() / hh));
    }
    dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), color, 0, Thick(t));
  }
  // Centred by its measured size and placed without P, so letters stay upright whatever the angle.
  // `size` is in half sides: 1.1 in a 40-pixel square gives 22-pixel text.
  void Text(const char* text, float size = 1.1f) const {
    const float px = size * Scale();
    const ImVec2 extent = font->CalcTextSizeA(px, 1e6f, 0, text);
    dl->AddText(font, px, {centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f}, color, text);
  }
};

constexpr float kPi = 3.14159265f;

void Arrow(const Pen& p, float dir) {  // dir -1 left, +1 right
  p.Poly({{-0.7f * dir, 0}, {0.1f * dir, 0.55f}, {0.1f * dir, -0.55f}}, true);
  p.Rect(dir < 0 ? 0.05f : -0.6f, -0.2f, dir < 0 ? 0.6f : -0.05f, 0.2f, true);
}

// `width` is half the plate's width; the three ribs reach 70% of it, so they stay clear of the
// outline.
void Pedal(const Pen& p, float width) {
  p.Poly({{-width, -0.75f}, {width, -0.75f}, {width, 0.75f}, {-width, 0.75f}}, false, 0.1f);
  for (float v : {-0.4f, 0.0f, 0.4f}) p.Line(-width * 0.7f, v, width * 0.7f, v, 0.08f);
}

void Lamp(const Pen& p, int beam) {  // 0 off, 1 low, 2 high
  // From 90 to 270 degrees the arc bulges to the left; the next line closes its flat side.
  p.Arc(-0.15f, 0, 0.45f, kPi * 0.5f, kPi * 1.5f);
  p.Line(-0.15f, 0.45f, -0.15f, -0.45f);
  for (float v : {0.35f, 0.0f, -0.35f}) {
    // Low beam rays slope down, the top one from 0.35 to 0.10; high beam rays stay level.
    const float drop = beam == 1 ? -0.25f : 0;
    // Off keeps the middle ray alone. The exact comparison holds because v comes straight from the
    // literals above.
    if (beam > 0 || v == 0.0f) p.Line(0.05f, v, 0.7f, v + drop, 0.09f);
  }
}

using Drawer = std::function<void(const Pen&)>;

// Built on the first call and only read afterwards. Keys are looked up after IconName's trimming,
// so an entry starting with "btn_" or ending in "_icon" would not be found.
const std::map<std::string, Drawer>& Table() {
  static const std::map<std::string, Drawer> table = {
      {"pause", [](const Pen& p) { p.Rect(-0.45f, -0.55f, -0.12f, 0.55f, true);
                                   p.Rect(0.12f, -0.55f, 0.45f, 0.55f, true); }},
      {"camera", [](const Pen& p) { p.Rect(-0.65f, -0.4f, 0.65f, 0.4f, false);
                                    p.Circle(0, 0, 0.25f, false);
                                    p.Rect(-0.3f, 0.4f, 0.05f, 0.55f, true); }},
      {"blink_left", [](const Pen& p) { Arrow(p, -1); }},
      {"blink_right", [](const Pen& p) { Arrow(p, 1); }},
      {"arrow_left", [](const Pen& p) { p.Poly({{-0.7f, 0}, {0.5f, 0.65f}, {0.5f, -0.65f}}, true); }},
      {"arrow_right", [](const Pen& p) { p.Poly({{0.7f, 0}, {-0.5f, -0.65f}, {-0.5f, 0.65f}}, true); }},
      {"hazards", [](const Pen& p) { p.Poly({{0, 0.65f}, {0.7f, -0.55f}, {-0.7f, -0.55f}}, false);
                                     p.Poly({{0, 0.25f}, {0.3f, -0.3f}, {-0.3f, -0.3f}}, false, 0.08f); }},
      {"wipers", [](const Pen& p) { p.Arc(0, -0.5f, 0.9f, kPi * 0.15f, kPi * 0.85f);
                                    p.Line(0, -0.5f, -0.45f, 0.3f); }},
      {"lights", [](const Pen& p) { Lamp(p, 1); }},
      {"headlights_off", [](const Pen& p) { Lamp(p, 0); }},
      {"headlights_low", [](const Pen& p) { Lamp(p, 1); }},
      {"headlights_high", [](const Pen& p) { Lamp(p, 2); }},
      {"blitz", [](const Pen& p) { p.Poly({{0.15f, 0.75f}, {-0.45f, -0.05f}, {0.0f, -0.05f}}, true);
                                   // The bolt is concave, so it is made of two overlapping
                                   // triangles.
                                   p.Poly({{0.0f, 0.1f}, {0.45f, 0.1f}, {-0.15f, -0.75f}}, true); }},
      {"horn", [](const Pen& p) { p.Rect(-0.65f, -0.2f, -0.25f, 0.2f, true);
                                  p.Poly({{-0.25f, 0.2f}, {0.55f, 0.6f}, {0.55f, -0.6f}, {-0.25f, -0.2f}}, true); }},
      {"pedal_gas", [](const Pen& p) { Pedal(p, 0.35f); }},
      {"pedal_brake", [](const Pen& p) { Pedal(p, 0.6f); }},
      {"pedal_clutch", [](const Pen& p) { Pedal(p, 0.5f); }},
      {"mirrors", [](const Pen& p) { p.Rect(-0.7f, -0.35f, 0.7f, 0.35f, false);
                                     p.Line(-0.3f, -0.2f, 0.0f, 0.2f, 0.07f); }},
      {"zoom", [](const Pen& p) { p.Circle(-0.15f, 0.15f, 0.4f, false);
                                  p.Line(0.15f, -0.15f, 0.6f, -0.6f, 0.18f); }},
      {"seatbelt", [](const Pen& p) { p.Circle(0, 0.5f, 0.2f, true);
                                      p.Arc(0, -0.55f, 0.55f, 0, kPi);
                                      p.Line(-0.35f, 0.15f, 0.4f, -0.6f, 0.14f); }},
      {"cruise", [](const Pen& p) { p.Arc(0, -0.2f, 0.6f, 0, kPi); p.Line(0, -0.2f, 0.35f, 0.25f); }},
      {"parking_sensors", [](const Pen& p) { p.Text("P", 1.0f);
                                             p.Arc(0, 0, 0.7f, -kPi * 0.25f, kPi * 0.25f, 0.08f); }},
      {"handbrake", [](const Pen& p) { p.Circle(0, 0, 0.6f, false); p.Text("P", 0.8f); }},
      {"engine_start", [](const Pen& p) { p.Arc(0, -0.05f, 0.55f, kPi * 0.65f, kPi * 2.35f);
                                          // The arc runs from 117 to 423 degrees, which leaves a
                                          // 54-degree gap centred on the top; this stroke stands
                                          // in it.
                                          p.Line(0, 0.1f, 0, 0.7f); }},
      {"gear_rd", [](const Pen& p) { p.Text("R/D", 0.7f); }},
      {"gear_up", [](const Pen& p) { p.Poly({{0, 0.6f}, {0.55f, -0.4f}, {-0.55f, -0.4f}}, true); }},
      {"gear_down", [](const Pen& p) { p.Poly({{0, -0.6f}, {-0.55f, 0.4f}, {0.55f, 0.4f}}, true); }},
      {"rpm_gauge", [](const Pen& p) {
         p.Circle(0, 0, 0.95f, false, 0.05f);
         for (int i = 0; i <= 8; ++i) {
           // Nine ticks go clockwise over 270 degrees: i = 0 at 225, i = 4 at 90 (the top), i = 8
           // at -45.
           const float a = kPi * (1.25f - 1.5f * static_cast<float>(i) / 8);
           p.Line(0.78f * std::cos(a), 0.78f * std::sin(a), 0.92f * std::cos(a), 0.92f * std::sin(a), 0.05f);
         } }},
      {"fuel_gauge", [](const Pen& p) { p.Arc(0, 0, 0.9f, -kPi * 0.25f, kPi * 1.25f, 0.06f); }},
      {"needle", [](const Pen& p) { p.Rect(-1, -1, 1, 1, true); }},
      {"mirror_frame", [](const Pen& p) {
         // Drawn directly because Rect has no rounded corners. With v upwards, (-1, 1) is the
         // upper left corner, which ImGui takes first.
         p.dl->AddRect(p.P(-1, 1), p.P(1, -1), p.color, p.Scale() * 0.2f, 0, std::max(2.0f, p.Scale() * 0.1f)); }},
      {"steering_wheel", [](const Pen& p) {
         p.Circle(0, 0, 0.88f, false, 0.1f);
         p.Circle(0, 0, 0.2f, true);
         p.Line(-0.85f, 0.05f, 0.85f, 0.05f, 0.09f);
         p.Line(0, 0, 0, -0.85f, 0.09f); }},
      {"hshifter_gate", [](const Pen& p) {
         for (float u : {-0.75f, -0.25f, 0.25f, 0.75f}) p.Line(u, -0.65f, u, 0.65f, 0.05f);
         p.Line(-0.75f, 0, 0.75f, 0, 0.05f); }},
      {"hshifter_knob", [](const Pen& p) { p.Circle(0, 0, 0.85f, true); }},
      {"led", [](const Pen& p) { p.Circle(0, 0, 0.9f, true); }},
      {"coins", [](const Pen& p) { p.Circle(0, 0, 0.85f, true); }},
      {"star", [](const Pen& p) {
         std::vector<ImVec2> pts;
         for (int i = 0; i < 10; ++i) {
           // Points lie 36 degrees apart starting at the top; even ones are the tips, odd ones the
           // notches between them.
           const float a = kPi * 0.5f + kPi * static_cast<float>(i) / 5;
           const float r = i % 2 ? 0.4f : 0.95f;
           pts.push_back(p.P(r * std::cos(a), r * std::sin(a)));
         }
         // Concave: a fan from the centre keeps every point's triangle filled.
         for (int i = 0; i < 10; ++i)
           p.dl->AddTriangleFilled(p.P(0, 0), pts[static_cast<std::size_t>(i)],
                                   pts[static_cast<std::size_t>((i + 1) % 10)], p.color); }},
      {"speed_camera", [](const Pen& p) { p.Rect(-0.6f, -0.35f, 0.45f, 0.35f, true);
                                          p.Rect(0.45f, -0.15f, 0.7f, 0.15f, true);
                                          p.Line(-0.1f, -0.35f, -0.1f, -0.8f); }},
  };
  return table;
}

// Expects a trimmed name. These are kept out of the table because they fill their box instead of
// drawing with a Pen.
bool IsPanel(const std::string& n) {
  return n == "panel" || n == "stat_box" || n == "challenge_box" || n == "parking_display" ||
         n == "cluster" || n == "popup";
}

}  // namespace

// Trims each affix once, the prefix first: "btn_horn_icon" becomes "horn", and a name with neither
// comes back unchanged.
std::string IconName(const std::string& name) {
  std::string n = name;
  if (n.rfind("btn_", 0) == 0) n = n.substr(4);
  // The size test keeps the subtraction from wrapping round on short names and leaves a bare
  // "_icon" as it is.
  if (n.size() > 5 && n.compare(n.size() - 5, 5, "_icon") == 0) n.resize(n.size() - 5);
  return n;
}

// DrawButton decides by this alone and does not look at DrawIcon's result, so both must keep the
// same tests.
bool HasIcon(const std::string& name) {
  const std::string n = IconName(name);
  return IsPanel(n) || Table().count(n) > 0;
}

bool DrawIcon(ImDrawList* dl, ImFont* font, const std::string& name, const IconBox& box,
              ImU32 color) {
  const std::string n = IconName(name);
  const float w = box.max.x - box.min.x, h = box.max.y - box.min.y;
  if (IsPanel(n)) {
    // Corners are a fifth of the shorter side, at most 12 pixels: a 200 x 50 panel gets 10. The
    // box's angle is not used.
    dl->AddRectFilled(box.min, box.max, color, std::min(12.0f, std::min(w, h) * 0.2f));
    return true;
  }
  const auto it = Table().find(n);
  // On false nothing has been drawn yet, so DrawSprite can still fall back to a plain rectangle.
  if (it == Table().end()) return false;
  // The needle fills its own long box; the others keep a square inside theirs.
  const bool stretch = n == "needle" || n == "mirror_frame" || n == "hshifter_gate";
  // A 100 x 40 box gives half sides of 20 and 20, centred, or 50 and 20 for a stretched picture.
  const float side = std::min(w, h);
  // Filled by position, so the values must follow the order of Pen's fields.
  Pen pen{dl,
          font,
          {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f},
          (stretch ? w : side) * 0.5f,
          (stretch ? h : side) * 0.5f,
          std::cos(box.angle),
          std::sin(box.angle),
          color};
  it->second(pen);
  return true;
}

}  // namespace desktop
