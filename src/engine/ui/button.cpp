// Buttons: one press per finger, release for every finger that pressed, click only for
// one that lifts over the button.
#include <algorithm>

#include "engine/ui/ui_internal.h"
#include "platform/ui.h"

namespace engine {

bool Button::IsHeldBy(int finger_id) const {
  const auto& f = fingers_.value;
  return std::find(f.begin(), f.end(), finger_id) != f.end();
}

bool Button::Drop(int finger_id) {
  auto& f = fingers_.value;
  const auto it = std::find(f.begin(), f.end(), finger_id);
  if (it == f.end()) return false;
  f.erase(it);
  return true;
}

void Button::OnPointerDown(const PointerEvent& event) {
  if (!is_enabled || IsHeldBy(event.finger_id)) return;
  fingers_.value.push_back(event.finger_id);
  ui_internal::Invoke(*this, "press", on_press, event);
}

void Button::OnPointerDrag(const PointerEvent& event) {
  if (IsHeldBy(event.finger_id)) ui_internal::Invoke(*this, "drag", on_drag, event);
}

void Button::OnPointerUp(const PointerEvent& event, bool over) {
  if (!Drop(event.finger_id)) return;
  const Ref<Button> self(this);
  ui_internal::Invoke(*this, "release", on_release, event);
  // The release handler may have disabled, hidden or destroyed the button.
  if (over && self && is_enabled && visible()) ui_internal::Invoke(*this, "click", on_click, event);
}

void Button::OnPointerCancel(int finger_id) {
  if (!Drop(finger_id)) return;
  ui_internal::Invoke(*this, "release", on_release,
                      PointerEvent{finger_id, ScreenRect().Center(), {}});
}

void Button::OnDisable() {
  std::vector<int> fingers;
  fingers.swap(fingers_.value);
  // Handlers must not run on an object being torn down: what they reach may be gone.
  if (IsDestroyRequested()) return;
  const Vec2 centre = ScreenRect().Center();
  for (int finger : fingers)
    ui_internal::Invoke(*this, "release", on_release, PointerEvent{finger, centre, {}});
}

}  // namespace engine
