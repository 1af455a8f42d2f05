// The line the autopilot drives along: the route's GPS points (and the finish beyond
// them) as a polyline on the ground, measured by distance along it. Everything the
// autopilot plans is placed on this line: where the car is, what lies ahead, where the
// corners are, and a sideways offset where it must leave its lane for a while.
#pragma once

#include <vector>

#include "platform/math.h"

struct PathCorner {
  float s = 0;      // distance along the path
  float angle = 0;  // degrees, positive to the right
};

// Where a point lies relative to the path: distance along it and sideways (positive to
// the right of the direction of travel).
struct PathProjection {
  float s = 0;
  float lateral = 0;
};

class RoutePath {
 public:
  RoutePath() = default;
  // Heights are ignored; consecutive points closer than 0.5 are merged.
  explicit RoutePath(const std::vector<engine::Vec3>& points);

  bool Empty() const { return points_.size() < 2; }
  float Length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
  const std::vector<engine::Vec3>& Points() const { return points_; }

  // The point at distance `s` (beyond the ends the first and last segments go on).
  engine::Vec3 PointAt(float s) const;
  // Unit direction of travel at `s`.
  engine::Vec3 DirectionAt(float s) const;
  // The direction's right-hand side at `s`.
  engine::Vec3 RightAt(float s) const;
  // The nearest point of the path; `hint_s` prefers the stretch near an earlier answer so a
  // route that passes the same place twice is followed in order (negative: no hint).
  PathProjection Project(const engine::Vec3& p, float hint_s = -1) const;
  // The bends of more than `min_angle` degrees, in order.
  std::vector<PathCorner> Corners(float min_angle) const;
  // The same line with every bend of more than `min_angle` degrees replaced by an arc of
  // `radius` (smaller where the legs are too short for it), sampled about every metre: a
  // car can follow it, while it cannot follow a sharp corner without swinging wide.
  RoutePath Rounded(float radius, float min_angle = 10) const;

 private:
  int SegmentAt(float s) const;
  std::vector<engine::Vec3> points_;
  std::vector<float> cumulative_;  // distance at each point
};

// A box zone's half depth along a ground direction: how far it reaches before and after
// its centre for a car travelling that way.
float HalfExtentAlong(const engine::Vec3& half_size, const engine::Quat& rotation,
                      const engine::Vec3& direction);
