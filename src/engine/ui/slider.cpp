// Sliders: the value follows the finger that pressed the slider along its fill
// direction.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

// Returns true for every finite value, even one that changes nothing; false means refused.
// Handlers run only when the clamped value differs from the stored one.
bool Slider::SetValue(float value) {
  if (!std::isfinite(value)) {
    log::Error("Slider '" + game_object().Name() + "' set to " + std::to_string(value) +
               "; refused, it stays " + std::to_string(value_));
    return false;
  }
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  if (clamped == value_) return true;
  // Stored before the handlers run, so they read the new value from the slider too.
  value_ = clamped;
  ui_internal::Invoke(*this, "change", on_change, value_);
  return true;
}

void Slider::SetFromPosition(Vec2 position) {
  const Rect r = ScreenRect();
  float t = 0;
  switch (direction) {
    case FillDirection::LeftToRight:
    case FillDirection::RightToLeft:
      // A rectangle without width would mean dividing by zero, so the value stays as it is.
      if (!(r.width > 0)) return;
      t = (position.x - r.x) / r.width;
      // On a slider from x 100 to 300, a finger at 150 gives 0.25, or 0.75 from right to left.
      if (direction == FillDirection::RightToLeft) t = 1 - t;
      break;
    case FillDirection::BottomToTop:
    case FillDirection::TopToBottom:
      if (!(r.height > 0)) return;
      t = (position.y - r.y) / r.height;
      if (direction == FillDirection::TopToBottom) t = 1 - t;
      break;
  }
  // A finger dragged past either end gives t outside 0..1; SetValue clamps it.
  SetValue(t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  // One finger drives the slider; a second one on it is held but ignored.
  if (!is_enabled || drag_finger_.value.has) return;
  drag_finger_.value = {true, event.finger_id};
  SetFromPosition(event.position);
}

void Slider::OnPointerDrag(const PointerEvent& event) {
  if (is_enabled && drag_finger_.value.has && drag_finger_.value.id == event.finger_id)
    SetFromPosition(event.position);
}

// The release position is not used: the value stays where the last press or drag put it.
void Slider::OnPointerUp(const PointerEvent& event, bool /*over*/) {
  OnPointerCancel(event.finger_id);
}

void Slider::OnPointerCancel(int finger_id) {
  if (drag_finger_.value.has && drag_finger_.value.id == finger_id) drag_finger_.value.has = false;
}

}  // namespace engine
