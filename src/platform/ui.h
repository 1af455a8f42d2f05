// The widget toolkit: a retained tree of widgets that are components on scene objects,
// so they live in scenes, are found by name, switched with SetActive and get the frame
// callbacks. Each widget object has a RectTransform; its screen rectangle follows from
// the anchors inside the parent's rectangle, the root being the screen of
// World::Device(). Coordinates are screen pixels with the origin at the bottom left, as
// for touches. The state here is all there is: tests read and press it by name, the
// desktop layer draws it and feeds real fingers into World::Ui().
//
// Draw and hit order: a higher `depth` is on top; at equal depth the widget added later
// is on top. Only widgets with `raycast_target` take or block pointers.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui_rect.h"
#include "platform/world.h"

namespace engine {

class UiSystem;

namespace ui_detail {
// Runtime state that a copied widget must not inherit (fingers held on the original).
template <class T>
struct Fresh {
  T value{};
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { return *this; }
};
}  // namespace ui_detail

// The screen rectangle of an object: its RectTransform inside its parent's rectangle
// (an object without one fills its parent), moved by its local position and scaled
// round its pivot by its local scale; the root is the whole screen of World::Device(),
// or `root` when given (a window of another size, a preview).
Rect ScreenRectOf(const GameObject& object);
Rect ScreenRectOf(const GameObject& object, const Rect& root);

struct PointerEvent {
  int finger_id = 0;
  Vec2 position;  // screen pixels
  Vec2 delta;     // movement since this finger's previous event
};
using PointerHandler = std::function<void(const PointerEvent&)>;

enum class TextAlignment { Left, Center, Right };

class Widget : public Component {
 public:
  Color color;
  float alpha = 1;  // opacity 0..1, multiplied by the ancestors' on screen
  int depth = 0;
  bool raycast_target = false;  // takes or blocks pointers

  // Drawn at all: the component is enabled and its object active in the hierarchy.
  bool visible() const { return IsActiveAndEnabled(); }
  // The object's RectTransform, added when it has none.
  RectTransform& rect();
  Rect ScreenRect() const { return ScreenRectOf(game_object()); }
  Rect ScreenRect(const Rect& root) const { return ScreenRectOf(game_object(), root); }
  // The opacity on screen: own alpha times every ancestor widget's, clamped to 0..1.
  float EffectiveAlpha() const;

  void OnCreate() override { rect(); }

 protected:
  friend class UiSystem;
  // Pointer hooks the UiSystem calls. A widget only gets the moves and the release of a
  // finger it accepted; it tracks which fingers those are.
  virtual bool AcceptsPointer() const { return false; }
  // Whether the widget still counts the finger as its own (a widget hidden and shown
  // again while the finger stayed down has let it go).
  virtual bool HoldsFinger(int /*finger_id*/) const { return false; }
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerDrag(const PointerEvent& /*event*/) {}
  // `over` says whether the finger lifted over this widget.
  virtual void OnPointerUp(const PointerEvent& /*event*/, bool /*over*/) {}
  virtual void OnPointerCancel(int /*finger_id*/) {}
};

class Label : public Widget {
 public:
  std::string text;
  int font_size = 20;
  TextAlignment alignment = TextAlignment::Center;
  // When set, `text` is this key's text in the current language, kept up to date.
  std::string key;

  // Re-reads `text` from `key` now (the late pass does it every frame).
  void Refresh();
  void OnCreate() override;
  void OnEnable() override { Refresh(); }
  void OnLateUpdate() override { Refresh(); }
};

class Sprite : public Widget {
 public:
  std::string picture;

  float FillAmount() const { return fill_amount_; }
  // Clamped to 0..1; a value that is not a number is refused (false, error logged).
  bool SetFillAmount(float amount);

 private:
  float fill_amount_ = 1;
};

class Button : public Widget {
 public:
  Button() { raycast_target = true; }

  bool is_enabled = true;
  // Per finger: press when a finger goes down on it, release when that finger lifts
  // (wherever it is), click when it lifts over the button, drag for each move between.
  std::vector<PointerHandler> on_press, on_release, on_click, on_drag;

  bool IsPressed() const { return !fingers_.value.empty(); }
  bool IsHeldBy(int finger_id) const;
  int FingerCount() const { return static_cast<int>(fingers_.value.size()); }

  // Deactivated while held: each finger gets its release (no click), so nothing driven
  // by a held button stays on. Being destroyed drops the fingers silently.
  void OnDisable() override;

 protected:
  bool AcceptsPointer() const override { return is_enabled; }
  bool HoldsFinger(int finger_id) const override { return IsHeldBy(finger_id); }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event, bool over) override;
  void OnPointerCancel(int finger_id) override;

 private:
  bool Drop(int finger_id);
  ui_detail::Fresh<std::vector<int>> fingers_;
};

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Widget {
 public:
  Slider() { raycast_target = true; }

  bool is_enabled = true;
  FillDirection direction = FillDirection::LeftToRight;
  std::vector<std::function<void(float)>> on_change;

  float Value() const { return value_; }
  // Clamped to 0..1; not a number is refused (false, error logged). The on-change
  // callbacks run when the value changes.
  bool SetValue(float value);
  bool IsDragged() const { return drag_finger_.value.has; }

  void OnDisable() override { drag_finger_.value.has = false; }

 protected:
  bool AcceptsPointer() const override { return is_enabled; }
  bool HoldsFinger(int finger_id) const override {
    return drag_finger_.value.has && drag_finger_.value.id == finger_id;
  }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event, bool over) override;
  void OnPointerCancel(int finger_id) override;

 private:
  struct Finger {
    bool has = false;
    int id = 0;
  };
  void SetFromPosition(Vec2 position);
  float value_ = 0;
  ui_detail::Fresh<Finger> drag_finger_;
};

class ProgressBar : public Widget {
 public:
  FillDirection direction = FillDirection::LeftToRight;

  float Value() const { return value_; }
  // Clamped to 0..1; not a number is refused (false, error logged).
  bool SetValue(float value);

 private:
  float value_ = 0;
};

class TextInput : public Widget {
 public:
  TextInput() { raycast_target = true; }

  bool is_enabled = true;
  int max_length = 0;  // characters (not bytes); 0 or less: no limit
  std::string placeholder;
  std::vector<std::function<void(const std::string&)>> on_submit;

  const std::string& Text() const { return text_; }
  // Cut to `max_length` characters; text that is not UTF-8 is refused (false, error).
  bool SetText(std::string_view text);
  // Appends what still fits; false when nothing was added.
  bool Type(std::string_view utf8);
  void Backspace();
  // Runs the on-submit callbacks with the text.
  void Submit();
  bool IsFocused() const;

 protected:
  bool AcceptsPointer() const override { return is_enabled; }
  void OnPointerDown(const PointerEvent& event) override;

 private:
  std::string text_;
};

// Lays out its children in cells of `cell_size` from its top-left corner: rows of
// `max_per_line` (Horizontal) or columns of it (Vertical). A child of fixed size is
// centred in its cell, a stretched one fills it.
class Grid : public Widget {
 public:
  enum class Arrangement { Horizontal, Vertical };
  Arrangement arrangement = Arrangement::Horizontal;
  int max_per_line = 0;  // 0 or less: all in one line
  Vec2 cell_size{100, 100};
  bool hide_inactive = true;  // inactive children take no cell

  void Reposition();
  void OnStart() override { Reposition(); }
  // The lines and cells across of the last Reposition.
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

 private:
  int rows_ = 0, columns_ = 0;
};

class TextList : public Widget {
 public:
  int max_lines = 50;  // below 1 is refused and read as 1
  int font_size = 20;
  TextAlignment alignment = TextAlignment::Left;

  // Adds a line at the end; the oldest go once there are more than `max_lines`.
  void Add(std::string line);
  void Clear() { lines_.clear(); }
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
  ui_detail::Fresh<bool> warned_;
};

// A HUD text that rises by `rise` pixels and fades over `duration` seconds, then puts
// itself back where it started and deactivates its object. It starts whenever its object
// becomes active, or by Show.
class FloatingText : public Label {
 public:
  float duration = 1.0f;  // not above 0: gone on its first frame
  float rise = 80;
  bool unscaled_time = false;

  void Show(std::string shown_text);
  // 0 at the start, 1 at the end.
  float Progress() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Restore();
  struct Run {
    bool running = false;
    float elapsed = 0;
    Vec3 start_position;
    float start_alpha = 1;
  };
  ui_detail::Fresh<Run> run_;
};

enum class Side { Left, Right, Top, Bottom };

// One clip of a WidgetAnimation. Slides move the object's local position between 0 (its
// place) and one parent's width or height off to `side`; pops scale it from 0 to 1 and
// back; fades set its widget's alpha.
struct WidgetClip {
  enum class Kind { SlideIn, SlideOut, PopIn, PopOut, FadeIn, FadeOut };
  Kind kind = Kind::SlideIn;
  Side side = Side::Right;
  float duration = 0.3f;
  // Game time stops at time scale 0 and so does the clip; unscaled clips go on.
  bool unscaled_time = false;
};

// Named clips on a widget object. A new one holds the panel clips: "panel_open" and
// "panel_close" (in from and out to the right), "bottom_slide" and "bottom_slide_out",
// "panel_slide_from_right" and "panel_slide_to_left", "popup" and "popup_close" (scale),
// "fade_in" and "fade_out", each 0.3 s of game time.
class WidgetAnimation : public Component {
 public:
  WidgetAnimation();

  // Adds or replaces a clip; an empty name or a duration not above 0 is refused.
  bool AddClip(const std::string& name, const WidgetClip& clip);
  bool HasClip(std::string_view name) const;
  const WidgetClip* Clip(std::string_view name) const;
  void ClearClips();

  // Starts the clip from its beginning and shows its first pose at once; false (and a
  // warning) when there is no such clip.
  bool Play(std::string_view name);
  // Stops where it is.
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
  // The clip playing or played last; empty before the first Play.
  const std::string& CurrentClip() const { return current_; }
  float NormalizedTime() const;

  void OnUpdate() override;

 private:
  void Apply(float t);
  std::map<std::string, WidgetClip, std::less<>> clips_;
  std::string current_;
  float elapsed_ = 0;
  bool playing_ = false;
};

// What the platform feeds into the widgets: real pointers (the mouse is one finger),
// typed text for the focused text input, and scripted presses by button name.
class UiInput {
 public:
  virtual ~UiInput() = default;

  // Finger ids of real pointers are 0 or above. Down hit-tests the visible widgets
  // (topmost first); the widget hit keeps that finger until it lifts. Each returns true
  // when a widget took or blocked the pointer; bad input is refused with an error.
  virtual bool PointerDown(int finger_id, float x, float y) = 0;
  virtual bool PointerMove(int finger_id, float x, float y) = 0;
  virtual bool PointerUp(int finger_id, float x, float y) = 0;
  // The finger is gone without lifting (a system gesture): release, no click.
  virtual void PointerCancel(int finger_id) = 0;

  virtual bool TypeText(std::string_view utf8) = 0;
  virtual bool Backspace() = 0;
  virtual bool SubmitText() = 0;

  // By the name of an active object with a Button, at the button's centre, bypassing
  // the hit test: Press holds it with a finger of its own, Release lifts that finger
  // over it (release and click), Click does both. False (and a message) when there is
  // no such button, it is disabled, or (Release) not held by a scripted press.
  virtual bool Press(std::string_view button_name) = 0;
  virtual bool Release(std::string_view button_name) = 0;
  virtual bool Click(std::string_view button_name) = 0;
};

// The world's widget input and queries; reached by World::Ui(), made on first use.
class UiSystem final : public WorldSystem, public UiInput {
 public:
  explicit UiSystem(World& world) : world_(world) {}

  // The root rectangle: the screen of World::Device().
  Rect Screen() const;
  // The topmost visible raycast target at the point, or null.
  Widget* HitTest(float x, float y) const;
  // Visible widgets, bottom first.
  std::vector<Widget*> DrawOrder() const;
  // The widget a finger is held on, or null.
  Widget* Captured(int finger_id) const;
  // Fingers held on visible widgets.
  int HeldFingerCount() const;
  TextInput* FocusedInput() const { return focus_.get(); }
  void Focus(TextInput* input) { focus_ = input; }
  // The Button of the active object of that name; null (and an error) when none.
  Button* FindButton(std::string_view name) const;

  bool PointerDown(int finger_id, float x, float y) override;
  bool PointerMove(int finger_id, float x, float y) override;
  bool PointerUp(int finger_id, float x, float y) override;
  void PointerCancel(int finger_id) override;
  bool TypeText(std::string_view utf8) override;
  bool Backspace() override;
  bool SubmitText() override;
  bool Press(std::string_view button_name) override;
  bool Release(std::string_view button_name) override;
  bool Click(std::string_view button_name) override;

 private:
  struct Capture {
    Ref<Widget> widget;
    Vec2 last;
  };
  std::vector<Widget*> Ordered() const;
  static Widget* Holder(const Capture& capture, int finger_id);
  bool Down(int finger_id, Widget& widget, Vec2 position);
  bool Up(int finger_id, Vec2 position, bool force_over);

  World& world_;
  std::map<int, Capture> captures_;
  int next_scripted_finger_ = -1;  // scripted presses count down from -1
  Ref<TextInput> focus_;
};

}  // namespace engine
