// The widget base and the display-only widgets: sprites, progress bars, labels and text
// lists.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

namespace {
// NaN would pass through std::clamp unchanged, so anything not finite is treated as fully
// transparent.
float Opacity(float alpha) { return std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f; }

// Clamps to 0..1; refuses what is not a number.
bool SetUnit(float& field, float value, const Component& owner, const char* what) {
  // Infinity is refused like NaN rather than clamped to an end, and the field keeps its old value.
  if (!std::isfinite(value)) {
    log::Error(std::string(what) + " of '" + owner.game_object().Name() + "' set to " +
               std::to_string(value) + "; refused, it stays " + std::to_string(field));
    return false;
  }
  field = std::clamp(value, 0.0f, 1.0f);
  return true;
}
}  // namespace

Rect ScreenRectOf(const GameObject& object) { return ui_internal::PlacementOf(object).rect; }

Rect ScreenRectOf(const GameObject& object, const Rect& root) {
  return ui_internal::PlacementOf(object, &root).rect;
}

// Adds the RectTransform on first use, so merely asking for it can change the object.
RectTransform& Widget::rect() {
  if (auto* existing = GetComponent<RectTransform>()) return *existing;
  return *game_object().AddComponent<RectTransform>();
}

// Multiplies the opacities up the parent chain: 0.5 under parents of 0.5 and 0.8 gives 0.2.
// Parents without a widget change nothing, and the walk stops at 0 since no factor can raise it
// again.
float Widget::EffectiveAlpha() const {
  float a = Opacity(alpha);
  for (const Transform* t = transform().Parent(); t && a > 0; t = t->Parent())
    if (const auto* w = t->game_object().GetComponent<Widget>()) a *= Opacity(w->alpha);
  return a;
}

bool Sprite::SetFillAmount(float amount) {
  return SetUnit(fill_amount_, amount, *this, "Fill amount");
}

bool ProgressBar::SetValue(float value) { return SetUnit(value_, value, *this, "Progress"); }

void Label::OnCreate() {
  Widget::OnCreate();
  Refresh();
}

void Label::Refresh() {
  // An empty key marks text that was set directly; FloatingText::Show clears the key so that a
  // refresh does not replace its text.
  if (key.empty()) return;
  std::string localized = world().Texts().Get(key);
  if (localized != text) text = std::move(localized);
}

void TextList::Add(std::string line) {
  if (max_lines < 1 && !warned_.value) {
    warned_.value = true;
    log::Error("Text list '" + game_object().Name() + "' has max_lines " +
               std::to_string(max_lines) + "; keeping 1 line");
  }
  // Raised to 1 before the cast, as a negative max_lines would otherwise become a huge cap. Lines
  // over the cap are dropped from the front, oldest first.
  const std::size_t cap = static_cast<std::size_t>(std::max(max_lines, 1));
  lines_.push_back(std::move(line));
  while (lines_.size() > cap) lines_.pop_front();
}

}  // namespace engine
