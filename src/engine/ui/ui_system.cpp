// Pointer routing: every finger is hit-tested when it goes down and then belongs to the
// widget it hit until it lifts, so several fingers hold several widgets at once and a
// finger sliding off a button still releases that button.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/ui/ui_internal.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

UiSystem& World::Ui() {
  // Built on first use and handed to the world through Own; ui_ only remembers the address for
  // later calls.
  if (!ui_) ui_ = &Own(std::make_unique<UiSystem>(*this));
  return *ui_;
}

namespace {
bool ValidPointer(const char* what, int finger_id, float x, float y) {
  // Press hands out negative ids, so refusing them here keeps real fingers from clashing with
  // scripted ones in captures_.
  if (finger_id < 0) {
    log::Error(std::string("UI ") + what + " of finger " + std::to_string(finger_id) +
               " refused: finger ids below 0 are kept for scripted presses");
    return false;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    log::Error(std::string("UI ") + what + " of finger " + std::to_string(finger_id) +
               " at a position that is not a number; refused");
    return false;
  }
  return true;
}

// Hooks may be game code; an exception from one must not leave the routing half done.
template <class Fn>
void Guarded(const Widget& widget, const char* what, Fn&& fn) {
  // Copied before the call, since the hook may destroy the widget and the log line still needs its
  // name.
  const std::string name = widget.game_object().Name();
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error(std::string("Exception in the pointer ") + what + " of '" + name + "': " + e.what());
  }
}
}  // namespace

Rect UiSystem::Screen() const { return ui_internal::ScreenOf(world_); }

std::vector<Widget*> UiSystem::Ordered() const {
  std::vector<Widget*> widgets = world_.FindObjectsOfType<Widget>();
  widgets.erase(
      std::remove_if(widgets.begin(), widgets.end(), [](const Widget* w) { return !w->visible(); }),
      widgets.end());
  // Stable: at equal depth the creation order stays, the newest on top.
  std::stable_sort(widgets.begin(), widgets.end(),
                   [](const Widget* a, const Widget* b) { return a->depth < b->depth; });
  return widgets;
}

std::vector<Widget*> UiSystem::DrawOrder() const { return Ordered(); }

Widget* UiSystem::HitTest(float x, float y) const {
  const std::vector<Widget*> widgets = Ordered();
  // Ordered puts the topmost widget last, so walking backwards finds it first.
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if ((*it)->raycast_target && (*it)->ScreenRect().Contains({x, y})) return *it;
  return nullptr;
}

// A capture counts only while its widget still exists, is visible and itself says it holds the
// finger. A capture that fails this is not erased here; it stays in the map until a later event of
// that finger removes or replaces it.
Widget* UiSystem::Holder(const Capture& capture, int finger_id) {
  Widget* w = capture.widget.get();
  return w && w->visible() && w->HoldsFinger(finger_id) ? w : nullptr;
}

Widget* UiSystem::Captured(int finger_id) const {
  const auto it = captures_.find(finger_id);
  return it == captures_.end() ? nullptr : Holder(it->second, finger_id);
}

int UiSystem::HeldFingerCount() const {
  // Counts through Holder instead of taking the map's size, because captures that no longer hold
  // may still be in it.
  return static_cast<int>(std::count_if(captures_.begin(), captures_.end(), [](const auto& c) {
    return Holder(c.second, c.first) != nullptr;
  }));
}

Button* UiSystem::FindButton(std::string_view name) const {
  GameObject* object = world_.Find(name);
  if (!object) {
    log::Error("UI: no active object named '" + std::string(name) + "' to press");
    return nullptr;
  }
  auto* button = object->GetComponent<Button>();
  if (!button) log::Error("UI: '" + std::string(name) + "' has no button");
  return button;
}

// The capture is stored before the hook runs, so the hook already finds the finger in captures_
// and may cancel or lift it. The result says that the press was delivered, not that the widget
// chose to hold the finger: a slider already being dragged ignores a second one.
bool UiSystem::Down(int finger_id, Widget& widget, Vec2 position) {
  captures_[finger_id] = {Ref<Widget>(&widget), position};
  Guarded(widget, "press", [&] { widget.OnPointerDown({finger_id, position, {}}); });
  return true;
}

bool UiSystem::Up(int finger_id, Vec2 position, bool force_over) {
  const auto it = captures_.find(finger_id);
  if (it == captures_.end()) return false;
  Widget* widget = Holder(it->second, finger_id);
  // Read out before the erase, which makes the iterator unusable.
  const Vec2 last = it->second.last;
  // Forgotten before the hooks run: they may press or lift other fingers.
  captures_.erase(it);
  if (!widget) return false;
  // Over means the widget is the topmost one hit at the release point, so one covered by another
  // at that moment gets false. Scripted releases force it to true and skip the hit test.
  const bool over = force_over || HitTest(position.x, position.y) == widget;
  const PointerEvent event{finger_id, position, {position.x - last.x, position.y - last.y}};
  Guarded(*widget, "release", [&] { widget->OnPointerUp(event, over); });
  return true;
}

bool UiSystem::PointerDown(int finger_id, float x, float y) {
  if (!ValidPointer("press", finger_id, x, y)) return false;
  if (captures_.count(finger_id)) {
    log::Warning("UI: finger " + std::to_string(finger_id) +
                 " went down again without lifting; its earlier press is cancelled");
    // Without this the new capture would overwrite the old one, and the widget pressed first would
    // not be told that its finger is gone.
    PointerCancel(finger_id);
  }
  // Any press takes the focus away; a text input that is hit takes it back.
  focus_.reset();
  Widget* hit = HitTest(x, y);
  if (!hit) return false;
  // True tells the caller that the UI took the press. No capture is made, though, so later moves
  // and the lift of this finger return false.
  if (!hit->AcceptsPointer()) return true;  // blocks what lies below
  return Down(finger_id, *hit, {x, y});
}

bool UiSystem::PointerMove(int finger_id, float x, float y) {
  if (!ValidPointer("move", finger_id, x, y)) return false;
  const auto it = captures_.find(finger_id);
  if (it == captures_.end()) return false;
  Widget* widget = Holder(it->second, finger_id);
  // The widget was hidden or destroyed, or let go of the finger, so the stale capture is dropped
  // and later moves find nothing.
  if (!widget) {
    captures_.erase(it);
    return false;
  }
  const Vec2 position{x, y};
  const Vec2 delta{x - it->second.last.x, y - it->second.last.y};
  // No movement means no drag event, but the finger is still held, hence true.
  if (delta == Vec2{}) return true;
  // Updated before the hook, which may cancel or lift this finger and so erase the entry that it
  // points to.
  it->second.last = position;
  Guarded(*widget, "drag", [&] { widget->OnPointerDrag({finger_id, position, delta}); });
  return true;
}

bool UiSystem::PointerUp(int finger_id, float x, float y) {
  if (!ValidPointer("release", finger_id, x, y)) return false;
  return Up(finger_id, {x, y}, false);
}

// Ends a press without a release: the widget gets OnPointerCancel instead of OnPointerUp. An
// unknown finger is ignored, and the capture is gone before the hook runs, as in Up.
void UiSystem::PointerCancel(int finger_id) {
  const auto it = captures_.find(finger_id);
  if (it == captures_.end()) return;
  Widget* widget = Holder(it->second, finger_id);
  captures_.erase(it);
  if (widget) Guarded(*widget, "cancel", [&] { widget->OnPointerCancel(finger_id); });
}

bool UiSystem::TypeText(std::string_view utf8) {
  TextInput* input = focus_.get();
  // Type checks is_enabled itself; Backspace and Submit on the input do not, so the two methods
  // below check it first.
  return input && input->visible() && input->Type(utf8);
}

bool UiSystem::Backspace() {
  TextInput* input = focus_.get();
  if (!input || !input->visible() || !input->is_enabled) return false;
  input->Backspace();
  return true;
}

bool UiSystem::SubmitText() {
  TextInput* input = focus_.get();
  if (!input || !input->visible() || !input->is_enabled) return false;
  input->Submit();
  return true;
}

// Goes straight to the named button without a hit test, so one lying under another widget can be
// pressed too, and the text focus is left alone. Each press takes a fresh id, counting down, so
// several buttons can be held by script at once.
bool UiSystem::Press(std::string_view button_name) {
  Button* button = FindButton(button_name);
  if (!button) return false;
  if (!button->visible() || !button->is_enabled) {
    log::Warning("UI: button '" + std::string(button_name) + "' is disabled; press ignored");
    return false;
  }
  return Down(next_scripted_finger_--, *button, button->ScreenRect().Center());
}

bool UiSystem::Release(std::string_view button_name) {
  Button* button = FindButton(button_name);
  if (!button) return false;
  for (const auto& [finger, capture] : captures_) {
    // Only negative ids are considered, so a real finger on the same button keeps its hold. Up
    // erases the entry being visited, which is why the loop must be left at once.
    if (finger < 0 && Holder(capture, finger) == button)
      return Up(finger, button->ScreenRect().Center(), true);
  }
  log::Warning("UI: button '" + std::string(button_name) +
               "' is not held by a scripted press; nothing to release");
  return false;
}

// Release looks the button up again by name, so the click returns false if the press handler made
// it impossible to find or no longer held.
bool UiSystem::Click(std::string_view button_name) {
  return Press(button_name) && Release(button_name);
}

}  // namespace engine
