/*
 * Start-up checks the path and puts the object on its first point; each update then spends the
 * frame's time, first on standing out a wait at an end, then on distance along the points. A path
 * that fails the checks leaves usable_ false, and updates do nothing.
 */
#include "game/traffic/path_mover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

void PathMover::OnStart() {
  const std::string who = "PathMover on '" + game_object().Name() + "'";
  usable_ = false;
  if (points.size() < 2) {
    engine::log::Error(who + " needs at least two points; it stands still");
    return;
  }
  if (!std::isfinite(speed) || speed <= 0) {
    engine::log::Error(who + ": speed " + std::to_string(speed) +
                       " is not above 0; it stands still");
    return;
  }
  // A NaN wait would fail both wait_ tests in OnUpdate and hold the object at the end for good.
  if (!std::isfinite(pause_at_ends) || pause_at_ends < 0) pause_at_ends = 0;
  usable_ = true;
  target_ = 1;
  direction_ = 1;
  transform().SetPosition(points[0]);
  Face(points[1]);
}

void PathMover::Face(const engine::Vec3& towards) {
  if (!face_direction) return;
  const engine::Vec3 here = transform().Position();
  // Taking the object's own height keeps it from tilting on a slope.
  const engine::Vec3 level{towards.x, here.y, towards.z};
  if ((level - here).SqrLength() > 1e-8f) transform().LookAt(level);
}

void PathMover::OnUpdate() {
  if (!usable_ || paused_ || finished_) return;
  float budget = world().clock().DeltaTime();
  if (wait_ > 0) {
    const float stood = std::min(wait_, budget);
    wait_ -= stood;
    // What the wait leaves over is walked: 0.1 s still to stand in a 0.25 s frame leaves 0.15 s.
    budget -= stood;
  }
  float distance = speed * budget;
  const int last = static_cast<int>(points.size()) - 1;
  // Several points may be passed in one frame; the loop ends when the distance is used up
  // or the walker stops to stand at an end.
  while (distance > 0 && wait_ <= 0) {
    const engine::Vec3 here = transform().Position();
    const engine::Vec3 goal = points[static_cast<std::size_t>(target_)];
    const float gap = engine::Distance(here, goal);
    if (gap > distance) {
      transform().SetPosition(here + (goal - here) * (distance / gap));
      return;
    }
    transform().SetPosition(goal);
    distance -= gap;
    const bool at_end = (direction_ > 0 && target_ == last) || (direction_ < 0 && target_ == 0);
    if (at_end) {
      if (!ping_pong) {
        finished_ = true;
        return;
      }
      // Flipped before target_ moves on: with four points, the end at 3 leads to 2, not past the
      // array to 4.
      direction_ = -direction_;
      wait_ = pause_at_ends;
    }
    target_ += direction_;
    Face(points[static_cast<std::size_t>(target_)]);
  }
}
