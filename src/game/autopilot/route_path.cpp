#include "game/autopilot/route_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

engine::Vec3 Flat(const engine::Vec3& v) { return {v.x, 0, v.z}; }

// Right of a ground direction: forward is -z and right is +x when unrotated.
engine::Vec3 RightOf(const engine::Vec3& d) { return {-d.z, 0, d.x}; }

}  // namespace

RoutePath::RoutePath(const std::vector<engine::Vec3>& points) {
  for (const engine::Vec3& raw : points) {
    const engine::Vec3 p = Flat(raw);
    if (!points_.empty() && engine::Distance(points_.back(), p) < 0.5f) continue;
    points_.push_back(p);
  }
  float total = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) total += engine::Distance(points_[i - 1], points_[i]);
    cumulative_.push_back(total);
  }
}

int RoutePath::SegmentAt(float s) const {
  const int last = static_cast<int>(points_.size()) - 2;
  for (int i = 0; i < last; ++i)
    if (s < cumulative_[i + 1]) return i;
  return std::max(last, 0);
}

engine::Vec3 RoutePath::PointAt(float s) const {
  if (points_.empty()) return {};
  if (points_.size() == 1) return points_[0];
  const int i = SegmentAt(s);
  return points_[i] + DirectionAt(s) * (s - cumulative_[i]);
}

engine::Vec3 RoutePath::DirectionAt(float s) const {
  if (points_.size() < 2) return engine::Vec3::Forward();
  const int i = SegmentAt(s);
  return (points_[i + 1] - points_[i]).Normalized();
}

engine::Vec3 RoutePath::RightAt(float s) const { return RightOf(DirectionAt(s)); }

PathProjection RoutePath::Project(const engine::Vec3& raw, float hint_s) const {
  PathProjection best;
  if (points_.size() < 2) return best;
  const engine::Vec3 p = Flat(raw);
  float best_cost = std::numeric_limits<float>::max();
  const int last = static_cast<int>(points_.size()) - 2;
  for (int i = 0; i <= last; ++i) {
    const engine::Vec3 a = points_[i];
    const engine::Vec3 d = (points_[i + 1] - a).Normalized();
    const float len = cumulative_[i + 1] - cumulative_[i];
    float t = engine::Dot(p - a, d);
    // The open ends go on, so a car before the start or past the end still projects.
    if (i > 0) t = std::max(t, 0.0f);
    if (i < last) t = std::min(t, len);
    const engine::Vec3 foot = a + d * t;
    const float s = cumulative_[i] + t;
    float cost = engine::Distance(p, foot);
    // Far from the hint counts as farther away: a later pass of the same spot waits.
    if (hint_s >= 0) cost += 0.25f * std::max(0.0f, std::fabs(s - hint_s) - 15.0f);
    if (cost < best_cost) {
      best_cost = cost;
      best.s = s;
      best.lateral = engine::Dot(p - foot, RightOf(d));
    }
  }
  return best;
}

std::vector<PathCorner> RoutePath::Corners(float min_angle) const {
  std::vector<PathCorner> out;
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    const engine::Vec3 in = (points_[i] - points_[i - 1]).Normalized();
    const engine::Vec3 out_dir = (points_[i + 1] - points_[i]).Normalized();
    const float turn =
        std::atan2(engine::Dot(out_dir, RightOf(in)), engine::Dot(out_dir, in)) * engine::kRadToDeg;
    if (std::fabs(turn) >= min_angle) out.push_back({cumulative_[i], turn});
  }
  return out;
}

RoutePath RoutePath::Rounded(float radius, float min_angle) const {
  if (points_.size() < 3 || !(radius > 0)) return *this;
  std::vector<engine::Vec3> out{points_.front()};
  // How far each leg's start has already been used by the arc before it.
  float used = 0;
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    const engine::Vec3 corner = points_[i];
    const engine::Vec3 in = (corner - points_[i - 1]).Normalized();
    const engine::Vec3 next = (points_[i + 1] - corner).Normalized();
    const float len_in = engine::Distance(points_[i - 1], corner) - used;
    const float len_out = engine::Distance(corner, points_[i + 1]);
    const float turn = std::atan2(engine::Dot(next, RightOf(in)), engine::Dot(next, in));
    used = 0;
    if (std::fabs(turn) * engine::kRadToDeg < min_angle) {
      out.push_back(corner);
      continue;
    }
    // The arc touches both legs `tangent` from the corner; half of each leg at most, so
    // the next bend has room for its own arc.
    const float half_turn = std::fabs(turn) * 0.5f;
    float tangent = radius * std::tan(half_turn);
    tangent = std::min({tangent, len_in * 0.5f, len_out * 0.5f});
    const float r = tangent / std::tan(half_turn);
    const engine::Vec3 from = corner - in * tangent;
    const float side = turn > 0 ? 1.0f : -1.0f;
    const engine::Vec3 centre = from + RightOf(in) * (r * side);
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(turn) * r)));
    for (int k = 0; k <= steps; ++k) {
      const float a = turn * static_cast<float>(k) / static_cast<float>(steps);
      // The direction of travel turned by `a` (positive to the right) and the centre on
      // its right (or left) side.
      const engine::Vec3 dir = in * std::cos(a) + RightOf(in) * std::sin(a);
      out.push_back(centre - RightOf(dir) * (r * side));
    }
    used = tangent;
  }
  out.push_back(points_.back());
  // Arc samples closer than the merge distance would be dropped; keep them apart.
  RoutePath rounded;
  for (const engine::Vec3& p : out) {
    if (!rounded.points_.empty() && engine::Distance(rounded.points_.back(), p) < 1e-3f) continue;
    rounded.points_.push_back(p);
  }
  float total = 0;
  for (std::size_t i = 0; i < rounded.points_.size(); ++i) {
    if (i > 0) total += engine::Distance(rounded.points_[i - 1], rounded.points_[i]);
    rounded.cumulative_.push_back(total);
  }
  return rounded;
}

float HalfExtentAlong(const engine::Vec3& half_size, const engine::Quat& rotation,
                      const engine::Vec3& direction) {
  const engine::Vec3 axes[3] = {rotation * engine::Vec3{1, 0, 0}, rotation * engine::Vec3{0, 1, 0},
                                rotation * engine::Vec3{0, 0, 1}};
  const float h[3] = {half_size.x, half_size.y, half_size.z};
  float e = 0;
  for (int i = 0; i < 3; ++i) e += std::fabs(engine::Dot(axes[i], direction)) * h[i];
  return e;
}
