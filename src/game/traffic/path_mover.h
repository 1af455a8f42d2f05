// Moves its object along a path of points at a steady speed, there and back again, with an
// optional stand at each end: the walker of a pedestrian crossing crossing the road and
// returning. A paused mover keeps the object where it is.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

class PathMover : public engine::Component {
 public:
  std::vector<engine::Vec3> points;  // world positions, walked from the first
  float speed = 1.2f;                // metres per second of game time
  bool ping_pong = true;             // turn back at each end; otherwise stop at the last point
  float pause_at_ends = 0;           // seconds standing at an end before turning back
  bool face_direction = true;        // turn the object to face where it goes

  void Pause() { paused_ = true; }
  void Resume() { paused_ = false; }
  bool IsPaused() const { return paused_; }
  // Walking towards the last point (true) or back towards the first.
  bool Outbound() const { return direction_ > 0; }
  bool Finished() const { return finished_; }

  // Puts the object on the first point; reports a path it cannot walk.
  void OnStart() override;
  void OnUpdate() override;

 private:
  bool usable_ = false;
  bool paused_ = false;
  bool finished_ = false;
  int target_ = 1;     // index of the point walked towards
  int direction_ = 1;  // +1 outbound, -1 back
  float wait_ = 0;     // seconds still to stand at an end
  void Face(const engine::Vec3& towards);
};
