/*
 * Turns the platform's raw touches into per-frame finger records that the gesture queries read.
 * Update must run first in a frame; it rebuilds fingers_ with the help of tracks_, the memory that
 * carries each finger's last position, start and tap count from frame to frame. When a finger
 * lifts, EndTrack remembers its tap, and the next touch compares itself with that memory to
 * continue the count. The queries only look at fingers_, so they change nothing.
 */
#include "game/cameras/touch_gestures.h"

#include <cmath>
#include <set>

#include "game/controls/input_controller.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

float Length(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Any widget without a restrict_cam controller claims the finger, even one with no InputController
// at all.
bool TouchGestures::OnHudControl(engine::World& world, int finger_id, engine::Vec2 at) {
  engine::UiSystem& ui = world.Ui();
  // A button keeps the finger it took; a panel that only blocks the touch keeps nothing,
  // so what lies under the finger decides then.
  const engine::Widget* widget = ui.Captured(finger_id);
  if (!widget) widget = ui.HitTest(at.x, at.y);
  if (!widget) return false;
  const auto* control = widget->game_object().GetComponent<InputController>();
  return !(control && control->restrict_cam);
}

// A press too long or too far from its start clears the remembered tap, so the count begins again
// at 1. HUD fingers return early and leave that memory alone.
void TouchGestures::EndTrack(const Track& track, double now) {
  if (track.on_hud) return;
  const bool tap =
      now - track.began <= k_tap_hold && Length(track.last, track.start) <= k_tap_radius;
  has_last_tap_ = tap;
  if (!tap) return;
  last_tap_end_ = now;
  last_tap_position_ = track.last;
  last_tap_count_ = track.tap_count;
}

void TouchGestures::Update(engine::World& world) {
  const std::int64_t frame = world.clock().FrameCount();
  if (frame == frame_) return;
  frame_ = frame;
  const double now = world.clock().RealTimeSinceStartup();
  fingers_.clear();

  std::set<int> seen;
  for (const engine::Touch& touch : world.Input().touches) {
    if (!seen.insert(touch.finger_id).second) continue;  // a finger listed twice counts once
    const engine::Vec2 at{touch.x, touch.y};
    auto it = tracks_.find(touch.finger_id);
    if (it == tracks_.end() || touch.phase == engine::Touch::Phase::Began) {
      // A finger that begins again while still tracked has its old track closed first, so that its
      // tap can still count.
      if (it != tracks_.end()) EndTrack(it->second, now);
      Track track;
      track.last = track.start = at;
      track.began = now;
      track.on_hud = OnHudControl(world, touch.finger_id, at);
      if (!track.on_hud && has_last_tap_ && now - last_tap_end_ <= k_tap_interval &&
          Length(at, last_tap_position_) <= k_tap_radius)
        track.tap_count = last_tap_count_ + 1;
      it = tracks_.insert_or_assign(touch.finger_id, track).first;
    }
    Track& track = it->second;
    if (!track.on_hud) {
      Finger f;
      f.finger_id = touch.finger_id;
      f.position = at;
      f.delta = {at.x - track.last.x, at.y - track.last.y};
      f.moved = touch.phase == engine::Touch::Phase::Moved;
      f.tap_count = track.tap_count;
      fingers_.push_back(f);
    }
    track.last = at;
    if (touch.phase == engine::Touch::Phase::Ended ||
        touch.phase == engine::Touch::Phase::Canceled) {
      if (touch.phase == engine::Touch::Phase::Ended) {
        EndTrack(track, now);
      } else {
        has_last_tap_ = false;
      }
      tracks_.erase(it);
    }
  }
  // Fingers the source dropped without an end.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (seen.count(it->first)) {
      ++it;
    } else {
      it = tracks_.erase(it);
    }
  }
}

void TouchGestures::Reset() {
  tracks_.clear();
  fingers_.clear();
  frame_ = -1;
  has_last_tap_ = false;
}

bool TouchGestures::Drag(engine::Vec2& delta) const {
  if (fingers_.size() != 1 || !fingers_[0].moved) return false;
  delta = fingers_[0].delta;
  return true;
}

bool TouchGestures::Pinch(float& change) const {
  if (fingers_.size() != 2 || !fingers_[0].moved || !fingers_[1].moved) return false;
  const Finger& a = fingers_[0];
  const Finger& b = fingers_[1];
  const engine::Vec2 a0{a.position.x - a.delta.x, a.position.y - a.delta.y};
  const engine::Vec2 b0{b.position.x - b.delta.x, b.position.y - b.delta.y};
  // Fingers at x 100 and 300 that were at 110 and 290 give 200 - 180 = 20.
  change = Length(a.position, b.position) - Length(a0, b0);
  return true;
}

bool TouchGestures::DoubleTap() const {
  // Stays true in every frame the second touch is down; a third quick tap counts 3 and no longer
  // matches.
  for (const Finger& f : fingers_)
    if (f.tap_count == 2) return true;
  return false;
}
