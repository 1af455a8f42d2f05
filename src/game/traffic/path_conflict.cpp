#include "game/traffic/path_conflict.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/traffic/waypoint.h"
#include "platform/transform.h"

namespace path_conflict {
namespace {

using engine::Vec3;

// Ways this close where they meet cross there.
constexpr float kCrossing = 0.25f;
// Braking a vehicle plans with, as the look down the lane does.
constexpr float kPlanDecel = 6;
// The least way laid out past the front: a junction's width and a little more.
constexpr float kMinReach = 15;
// A standing vehicle is taken to get going at this speed.
constexpr float kStartSpeed = 1;

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

// The closest points of two segments on the ground, as parameters 0..1 along each.
void Closest(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s, float& t) {
  engine::ClosestOnSegments(Flat(p0), Flat(p1), Flat(q0), Flat(q1), s, t);
}

// The box round some points of a way: on the ground, and in height.
struct Box {
  Vec3 lo, hi;
};

inline void Grow(Box& b, const Vec3& p) {
  b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
  b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
}

inline Box BoxOf(const Vec3* points, std::size_t count) {
  Box b{points[0], points[0]};
  for (std::size_t i = 1; i < count; ++i) Grow(b, points[i]);
  return b;
}

inline Box BoxOf(const Vec3& a, const Vec3& b) {
  Box box{a, a};
  Grow(box, b);
  return box;
}

// More than the rounding of a point found on a segment and of the distance measured to it,
// even on a map a hundred kilometres across: the boxes only rule out what cannot meet.
constexpr float kBoxSlack = 0.25f;

// Whether no point of one box comes within `touch` of the other on the ground, nor within
// the height of two levels of the road. (A stretch with an end that is not a number meets
// nothing, so a box may leave such a point out.)
inline bool Apart(const Box& p, const Box& q, float touch) {
  const float near = touch + kBoxSlack, level = kLevelGap + kBoxSlack;
  // All six sides are compared at once: cheaper than a branch on each.
  return (q.lo.x - p.hi.x > near) | (p.lo.x - q.hi.x > near) | (q.lo.z - p.hi.z > near) |
         (p.lo.z - q.hi.z > near) | (q.lo.y - p.hi.y > level) | (p.lo.y - q.hi.y > level);
}

// A vehicle's rank at a conflict: lower goes first.
std::tuple<int, int, float> Rank(const Way& w, float along, float other_half_width) {
  const float gap = GapTo(w, along, other_half_width);
  if (gap <= 0 || w.speed * w.speed > 2 * kCommitDecel * gap) return {0, 0, gap};
  return {1, static_cast<int>(w.held), gap / std::max(w.speed, kStartSpeed)};
}

// A way of the body alone, rear to front; the route is laid on after it.
Way BodyWay(const Vec3& rear, const Vec3& heading, float body_length, float half_width) {
  Way w;
  w.body_length = body_length;
  w.half_width = half_width;
  w.points[w.count++] = rear;
  w.points[w.count++] = rear + heading * body_length;
  return w;
}

}  // namespace

float Reach(float speed) { return std::max(kMinReach, speed * speed / (2 * kPlanDecel) + 8); }

Way WayOf(const Vec3& rear, const Vec3& heading, float body_length, float half_width, float reach,
          const Waypoint* node, int branch) {
  Way w = BodyWay(rear, heading, body_length, half_width);
  const Vec3 front = w.points[1];
  float left = reach;
  bool branch_known = true;
  while (node && left > 0 && w.count < Way::kMaxPoints) {
    const Vec3 at = node->transform().Position();
    const Vec3 last = w.points[w.count - 1];
    const Vec3 step = Flat(at - last);
    const float length = step.Length();
    // A node beside or behind the front is as good as passed: the way goes on from there.
    const bool ahead = w.count > 2 || engine::Dot(Flat(at - front), heading) > 0.5f;
    if (ahead && length > 0.05f) {
      if (length >= left) {
        w.points[w.count++] = last + (at - last) * (left / length);
        break;
      }
      w.points[w.count++] = at;
      left -= length;
    }
    const int count = node->NextCount();
    if (count >= 2) {
      // Only the branch of the node driven to is drawn; and a drawn branch is drawn again
      // when the node after it branches too.
      if (!branch_known) break;
      const Waypoint* first = node->Next(0);
      if (first && first->NextCount() >= 2) break;
      node = node->Next(branch);
    } else {
      node = node->Next(0);
    }
    branch_known = false;
  }
  return w;
}

Way WayAlong(const Vec3& rear, const Vec3& heading, float body_length, float half_width,
             float reach, std::span<const Vec3> line) {
  Way w = BodyWay(rear, heading, body_length, half_width);
  const Vec3 front = w.points[1];
  float left = reach;
  for (const Vec3& at : line) {
    if (left <= 0 || w.count >= Way::kMaxPoints) break;
    const Vec3 last = w.points[w.count - 1];
    const float length = Flat(at - last).Length();
    // A point beside or behind the front is as good as passed.
    if (length <= 0.05f || (w.count == 2 && engine::Dot(Flat(at - front), heading) <= 0.5f))
      continue;
    if (length >= left) {
      w.points[w.count++] = last + (at - last) * (left / length);
      break;
    }
    w.points[w.count++] = at;
    left -= length;
  }
  return w;
}

std::optional<Conflict> Meet(const Way& self, const Way& other) {
  const float touch = self.half_width + other.half_width + kWidthMargin;
  // Ways whose boxes lie farther apart than touching cannot come near each other anywhere.
  if (self.count < 2 || other.count < 2 ||
      Apart(BoxOf(self.points, self.count), BoxOf(other.points, other.count), touch))
    return std::nullopt;
  // The places where the ways cross, or failing any, come near each other: the first of
  // them along each way is where each vehicle meets the other. Two ways may cross twice
  // (two cars turning across each other's way): each must stop short of the first
  // crossing on its own way, not of the one where the other meets it first, or the one
  // that gives way would stand on the other's way at the crossing it reaches first.
  struct Places {
    bool any = false;
    float first_self = 0, first_other = 0, last_self = 0;
    Vec3 at;
    void Add(float s, float o, const Vec3& p) {
      if (!any || s < first_self) {
        first_self = s;
        at = p;
      }
      if (!any || o < first_other) first_other = o;
      if (!any || s > last_self) last_self = s;
      any = true;
    }
  } crossings, near;
  float len_q[Way::kMaxPoints];
  Box box_q[Way::kMaxPoints];
  for (std::size_t j = 0; j + 1 < other.count; ++j) {
    len_q[j] = Flat(other.points[j + 1] - other.points[j]).Length();
    box_q[j] = BoxOf(other.points[j], other.points[j + 1]);
  }
  float along_self = 0;
  for (std::size_t i = 0; i + 1 < self.count; ++i) {
    const Vec3 &p0 = self.points[i], &p1 = self.points[i + 1];
    const float len_p = Flat(p1 - p0).Length();
    const Box box_p = BoxOf(p0, p1);
    float along_other = 0;
    for (std::size_t j = 0; j + 1 < other.count; ++j) {
      const Vec3 &q0 = other.points[j], &q1 = other.points[j + 1];
      if (len_p > 1e-3f && len_q[j] > 1e-3f && !Apart(box_p, box_q[j], touch)) {
        // Stretches that run along each other never make the conflict, wherever they lie.
        const float cos = engine::Dot(Flat(p1 - p0), Flat(q1 - q0)) / (len_p * len_q[j]);
        if (!(std::fabs(cos) < kAlongCos)) {
          along_other += len_q[j];
          continue;
        }
        float s, t;
        Closest(p0, p1, q0, q1, s, t);
        const Vec3 a = p0 + (p1 - p0) * s, b = q0 + (q1 - q0) * t;
        const float apart = Flat(a - b).Length();
        // Where the ways only come near each other (a way ending beside the other, a
        // shallow merge) counts only when they cross nowhere: a way's end near the other
        // is not taken for a place before the crossing.
        if (apart < touch && std::fabs(a.y - b.y) < kLevelGap)
          (apart < kCrossing ? crossings : near)
              .Add(along_self + s * len_p, along_other + t * len_q[j], (a + b) * 0.5f);
      }
      along_other += len_q[j];
    }
    along_self += len_p;
  }
  const Places& found = crossings.any ? crossings : near;
  if (!found.any) return std::nullopt;
  return Conflict{found.first_self, found.first_other, found.at, found.last_self};
}

float GapTo(const Way& self, float along, float other_half_width) {
  return along - self.body_length - other_half_width - kWidthMargin;
}

bool GivesWay(const Way& self, const Way& other, const Conflict& c, const Vec3& self_at,
              const Vec3& other_at) {
  const auto mine = Rank(self, c.along_self, other.half_width);
  if (std::get<0>(mine) == 0) return false;  // in it, or past stopping: it goes on
  const auto theirs = Rank(other, c.along_other, self.half_width);
  if (self.rails != other.rails && std::get<0>(theirs) != 0) {
    const Way& tram = self.rails ? self : other;
    if (tram.held == Hold::None) return other.rails;
  }
  if (theirs != mine) return theirs < mine;
  return std::tie(other_at.x, other_at.z) < std::tie(self_at.x, self_at.z);
}

}  // namespace path_conflict
