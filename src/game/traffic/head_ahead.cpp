#include "game/traffic/head_ahead.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/semafor.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/transform.h"

namespace {

using engine::Vec3;

// Headway kept on a closing yellow: the front must be through the slab this long before the
// head turns red.
constexpr double kClearMargin = 0.3;

}  // namespace

const std::vector<engine::Ref<SemaforPart>>& HeadList::Get(const engine::World& world) {
  const double now = world.clock().Time();
  if (now - refreshed_at_ >= kRefreshSeconds || now < refreshed_at_) {
    refreshed_at_ = now;
    heads_.clear();
    for (SemaforPart* head : world.FindObjectsOfType<SemaforPart>()) heads_.emplace_back(head);
  }
  return heads_;
}

namespace head_ahead {

std::optional<Vec3> ApproachDirection(const SemaforPart& head) {
  const engine::Transform& t = head.transform();
  const engine::Transform* parent = t.Parent();
  if (!parent || !parent->game_object().GetComponent<Semafor>()) return std::nullopt;
  const Vec3 axis = t.Rotation() * Vec3{0, 0, 1};
  const Vec3 flat{axis.x, 0, axis.z};
  if (flat.SqrLength() < 1e-8f) return std::nullopt;
  const float side = engine::Dot(parent->Position() - t.Position(), flat);
  if (side == 0) return std::nullopt;
  return flat.Normalized() * (side > 0 ? 1.0f : -1.0f);
}

bool DrivesThrough(const SemaforPart& head, const Vec3& heading) {
  const std::optional<Vec3> along = ApproachDirection(head);
  return !along || engine::Dot(*along, heading) > 0;
}

std::optional<HeadAhead> Find(const std::vector<engine::Ref<SemaforPart>>& heads,
                              const Vec3& front, const Vec3& heading, float look_ahead) {
  std::optional<HeadAhead> best;
  for (const auto& ref : heads) {
    SemaforPart* head = ref.get();
    if (!head || !head->game_object().ActiveInHierarchy()) continue;
    const auto* zone = head->game_object().GetComponent<engine::BoxCollider>();
    if (!zone || !zone->enabled()) continue;
    const engine::Transform& t = head->transform();
    const Vec3 scale = t.LossyScale();
    const Vec3 size{std::fabs(zone->size.x * scale.x), std::fabs(zone->size.y * scale.y),
                    std::fabs(zone->size.z * scale.z)};
    const Vec3 center = t.Position() + t.Rotation() * zone->center.Scaled(scale);
    // Cheap first: nothing farther than the look-ahead plus the slab's own size.
    if (engine::Distance(center, front) > look_ahead + size.Length()) continue;
    const engine::Quat inverse = t.Rotation().Inverse();
    const Vec3 p = inverse * (front - center);
    const Vec3 h = inverse * heading;
    // The slab is thin along its local z: that is the lane's direction.
    const float flat = std::sqrt(h.x * h.x + h.z * h.z);
    if (flat < 1e-4f || std::fabs(h.z) / flat < kMinAlignment) continue;
    if (std::fabs(p.x) > size.x * 0.5f + kLaneMargin) continue;
    if (std::fabs(p.y) > size.y * 0.5f + 1) continue;
    const float toward = h.z > 0 ? 1.0f : -1.0f;  // moving to +z or -z of the slab
    if (!DrivesThrough(*head, heading)) continue;
    const float half_depth = size.z * 0.5f;
    const float distance = -toward * p.z - half_depth;
    if (distance < -size.z || distance > look_ahead) continue;  // through it, or too far
    if (!best || distance < best->distance) best = HeadAhead{head, distance, size.z};
  }
  return best;
}

float LookAhead(float speed) { return speed * speed / (2 * kBrakeFrom) + 5; }

std::optional<float> SpeedCap(const HeadAhead& ahead, float speed, float dt, double now) {
  const SemaforPart* head = ahead.head;
  if (!head || (head->isOn && !head->closing)) return std::nullopt;
  const float room = ahead.distance + std::min(kRestInside, ahead.depth * 0.5f);
  if (room <= 0) return 0.0f;
  const float needed = speed * speed / (2 * room);  // to stop exactly at rest
  if (head->isOn) {
    // Closing yellow: stop when that is comfortable; otherwise go if the front is through
    // the slab before the red, and brake as hard as it takes if it would not be.
    if (needed > kComfortDecel) {
      const double left = head->red_at - now;
      const float through = ahead.distance + ahead.depth;
      if (speed > 0 && static_cast<double>(through / speed) + kClearMargin < left)
        return std::nullopt;
    }
  }
  if (needed < kBrakeFrom) return std::nullopt;  // not yet: it will brake further on
  return std::max(0.0f, speed - needed * dt);
}

}  // namespace head_ahead
