// Widget clips: slides on the local position, pops on the local scale, fades on the
// widget's alpha. Each pose is a function of the clip's time alone, so a clip sampled
// at its end always lands exactly on its end pose.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

namespace {
// Fast at first, slow at the end: 0.5 gives 1 - 0.125 = 0.875.
float EaseOutCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}
// The reverse, slow at first: 0.5 gives 0.125.
float EaseInCubic(float t) { return t * t * t; }
// Overshoots a little before settling, the usual pop-up feel.
float EaseOutBack(float t) {
  // c3 = c1 + 1 makes the curve start at exactly 0, as 1 - c3 + c1 = 0. At t = 0.5 it is already
  // about 1.09, and it comes back to 1 at the end.
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  const float u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}
}  // namespace

// Every animation starts with these clips. AddClip with the same name replaces one, and ClearClips
// removes them too.
WidgetAnimation::WidgetAnimation() {
  using Kind = WidgetClip::Kind;
  clips_["panel_open"] = {Kind::SlideIn, Side::Right};
  clips_["panel_close"] = {Kind::SlideOut, Side::Right};
  clips_["bottom_slide"] = {Kind::SlideIn, Side::Bottom};
  clips_["bottom_slide_out"] = {Kind::SlideOut, Side::Bottom};
  clips_["panel_slide_from_right"] = {Kind::SlideIn, Side::Right};
  clips_["panel_slide_to_left"] = {Kind::SlideOut, Side::Left};
  clips_["popup"] = {Kind::PopIn};
  clips_["popup_close"] = {Kind::PopOut};
  clips_["fade_in"] = {Kind::FadeIn};
  clips_["fade_out"] = {Kind::FadeOut};
}

bool WidgetAnimation::AddClip(const std::string& name, const WidgetClip& clip) {
  // NormalizedTime divides by the duration, so zero must not get into the map.
  if (name.empty() || !std::isfinite(clip.duration) || clip.duration <= 0) {
    log::Error("Widget animation: clip '" + name + "' of " + std::to_string(clip.duration) +
               " s refused (needs a name and a duration above 0)");
    return false;
  }
  clips_[name] = clip;
  return true;
}

bool WidgetAnimation::HasClip(std::string_view name) const {
  return clips_.find(name) != clips_.end();
}

const WidgetClip* WidgetAnimation::Clip(std::string_view name) const {
  const auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

void WidgetAnimation::ClearClips() {
  // The widget stays in the pose it had. current_ keeps its name, so code that looks it up must
  // cope with a null clip.
  clips_.clear();
  playing_ = false;
}

// Restarts from time 0 even if the same clip is running, and replaces any other; an unknown name
// leaves the running clip alone. A fade without a widget only logs a warning: the clip still plays
// for its full time.
bool WidgetAnimation::Play(std::string_view name) {
  const WidgetClip* clip = Clip(name);
  if (!clip) {
    log::Warning("Widget animation on '" + game_object().Name() + "' has no clip '" +
                 std::string(name) + "'");
    return false;
  }
  const bool fades =
      clip->kind == WidgetClip::Kind::FadeIn || clip->kind == WidgetClip::Kind::FadeOut;
  if (fades && !GetComponent<Widget>())
    log::Warning("Widget animation on '" + game_object().Name() + "': clip '" + std::string(name) +
                 "' fades, but the object has no widget to fade");
  // Kept as a name, not a pointer, so replacing or clearing clips during play cannot leave it
  // dangling.
  current_ = std::string(name);
  elapsed_ = 0;
  playing_ = true;
  // The first pose now, so the frame drawn before the next update already shows it.
  Apply(0);
  return true;
}

// Stays at 1 after a clip has finished, until the next Play; 0 when there is no such clip.
float WidgetAnimation::NormalizedTime() const {
  const WidgetClip* clip = Clip(current_);
  if (!clip) return 0;
  return std::clamp(elapsed_ / clip->duration, 0.0f, 1.0f);
}

void WidgetAnimation::OnUpdate() {
  if (!playing_) return;
  const WidgetClip* clip = Clip(current_);
  if (!clip) {
    playing_ = false;
    return;
  }
  const Clock& clock = world().clock();
  elapsed_ += clip->unscaled_time ? clock.UnscaledDeltaTime() : clock.DeltaTime();
  // Clamped to 1, so a long frame that runs past the end still applies the exact end pose before
  // playing stops.
  const float t = NormalizedTime();
  Apply(t);
  if (t >= 1) playing_ = false;
}

// Writes absolute values, not changes to what was there: a finished slide-in rests at local x and
// y 0, a pop-in at scale 1 and a fade-in at alpha 1, whatever was set before. Only z is carried
// over.
void WidgetAnimation::Apply(float t) {
  const WidgetClip* clip = Clip(current_);
  if (!clip) return;
  using Kind = WidgetClip::Kind;
  Transform& tr = transform();
  switch (clip->kind) {
    case Kind::SlideIn:
    case Kind::SlideOut: {
      // One parent's width (or height) takes the widget fully off its parent.
      const ui_internal::Placement parent = ui_internal::ParentPlacementOf(game_object());
      // PlacementOf multiplies local positions by the parent's scale, so it is divided out here: a
      // parent 800 pixels wide at scale 2 gives 400, which moves the widget 800 pixels. A scale of
      // 0 gives no offset instead of a division by zero.
      const float w = parent.scale.x != 0 ? parent.rect.width / parent.scale.x : 0;
      const float h = parent.scale.y != 0 ? parent.rect.height / parent.scale.y : 0;
      Vec2 off{};
      switch (clip->side) {
        case Side::Left:
          off = {-w, 0};
          break;
        case Side::Right:
          off = {w, 0};
          break;
        case Side::Top:
          off = {0, h};
          break;
        case Side::Bottom:
          off = {0, -h};
          break;
      }
      // away is 1 when fully off the parent and 0 in place. Halfway through a slide-in from the
      // right with w = 800 it is 0.125, so x is 100.
      const float away = clip->kind == Kind::SlideIn ? 1 - EaseOutCubic(t) : EaseInCubic(t);
      const Vec3 p = tr.LocalPosition();
      tr.SetLocalPosition({off.x * away, off.y * away, p.z});
      break;
    }
    case Kind::PopIn:
    case Kind::PopOut: {
      // A pop-in passes 1 before settling on it, so the widget is briefly larger than its final
      // size; a pop-out shrinks from 1 to 0 without overshoot.
      const float s = clip->kind == Kind::PopIn ? EaseOutBack(t) : 1 - EaseInCubic(t);
      tr.SetLocalScale({s, s, tr.LocalScale().z});
      break;
    }
    case Kind::FadeIn:
    case Kind::FadeOut:
      if (auto* widget = GetComponent<Widget>())
        widget->alpha = clip->kind == Kind::FadeIn ? t : 1 - t;
      break;
  }
}

}  // namespace engine
