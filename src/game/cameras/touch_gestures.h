// The finger gestures the touch cameras share: this frame's drag of a single finger, the
// pinch of two, and double taps. The platform's touches carry no deltas or tap counts,
// so this keeps each finger's last position and the last taps itself.
//
// A finger that went down on a HUD control (a pedal, the horn, a panel) belongs to that
// control for its whole life and is left out here, even after it slides off the control;
// only the camera drag area, which exists to be dragged on, lends its fingers to the
// cameras.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/ui_rect.h"

namespace engine {
class World;
}

class TouchGestures {
 public:
  // Taps closer in time and place than these make one multi-tap.
  static constexpr double k_tap_interval = 0.3;  // seconds from one lift to the next touch
  static constexpr float k_tap_radius = 50;      // pixels
  static constexpr double k_tap_hold = 0.5;      // longest press that still is a tap

  struct Finger {
    int finger_id = 0;
    engine::Vec2 position;
    engine::Vec2 delta;  // since the previous frame; zero on the first
    bool moved = false;  // the touch reports a move this frame
    int tap_count = 1;
  };

  // Reads the world's touches of this frame. Further calls in the same frame do nothing,
  // so several cameras may share one instance.
  void Update(engine::World& world);
  // Forgets every finger, for a camera that was switched off while fingers moved on.
  void Reset();

  // The fingers of this frame that do not belong to a HUD control.
  const std::vector<Finger>& Fingers() const { return fingers_; }
  // Exactly one free finger, and it moved: its delta.
  bool Drag(engine::Vec2& delta) const;
  // Exactly two free fingers, both moved: their distance now minus their distance one
  // frame earlier (positive when they spread).
  bool Pinch(float& change) const;
  // Any free finger is the second tap of a double tap.
  bool DoubleTap() const;

 private:
  struct Track {
    engine::Vec2 last;
    engine::Vec2 start;
    double began = 0;
    bool on_hud = false;
    int tap_count = 1;
  };
  static bool OnHudControl(engine::World& world, int finger_id, engine::Vec2 at);
  void EndTrack(const Track& track, double now);

  std::map<int, Track> tracks_;
  std::vector<Finger> fingers_;
  std::int64_t frame_ = -1;
  bool has_last_tap_ = false;
  double last_tap_end_ = 0;
  engine::Vec2 last_tap_position_;
  int last_tap_count_ = 0;
};
