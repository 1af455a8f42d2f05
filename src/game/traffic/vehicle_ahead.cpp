#include "game/traffic/vehicle_ahead.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/traffic/ai_bike.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/tram.h"
#include "game/traffic/waypoint.h"
#include "game/traffic/zone_bounds.h"
#include "platform/transform.h"

namespace {

using engine::Vec3;

// A body is taken to face the looking car when its heading lies within about 60 degrees
// of the direction back to it.
constexpr float kFacingCos = 0.5f;
// Slower than this, a body does not count as driving away.
constexpr float kDrivingAway = 0.5f;

bool IsBody(const engine::GameObject& o) {
  return o.CompareTag(road_tags::kCar) || o.CompareTag(road_tags::kTraffic) ||
         o.CompareTag(road_tags::kTrafficHuman);
}

// The tagged object a collider belongs to: itself or the nearest tagged ancestor.
engine::GameObject* OwnerOf(const engine::Collider& c) {
  for (const engine::Transform* t = &c.transform(); t; t = t->Parent())
    if (IsBody(t->game_object())) return &t->game_object();
  return nullptr;
}

// The eight corners of a collider's box (capsules and spheres by their bounding box);
// false for shapes without one.
bool Corners(const engine::Collider& c, std::array<Vec3, 8>& out) {
  Vec3 half;
  if (!ColliderHalfExtents(c, half)) return false;
  const engine::Transform& t = c.transform();
  const Vec3 scale = t.LossyScale();
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                      (i & 4) ? half.z : -half.z};
    out[i] = t.Position() + t.Rotation() * (c.center + corner).Scaled(scale);
  }
  return true;
}

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

// Whether the agent `o` is already braking for `self`: then `self` goes first, or the two
// would stand waiting for each other.
bool BrakesFor(const engine::GameObject& o, const engine::GameObject& self) {
  if (const auto* car = o.GetComponent<AI_Car>()) return car->braking_for.get() == &self;
  if (const auto* bike = o.GetComponent<AI_Bike>()) return bike->braking_for.get() == &self;
  if (const auto* tram = o.GetComponent<Tram>()) return tram->braking_for.get() == &self;
  return false;
}

// A traffic van or truck steering this hard (of 5) is in a turn it swings wide out of.
constexpr float kHardSteer = 1.5f;

bool LongAndTurning(const engine::GameObject& o) {
  const auto* car = o.GetComponent<AI_Car>();
  const auto* shell = o.GetComponent<engine::BoxCollider>();
  return car && shell && shell->size.z > kLongVehicle && std::fabs(car->inputSteer) > kHardSteer;
}

Vec3 VelocityOf(const engine::GameObject& o) {
  if (const auto* b = o.GetComponent<engine::RigidBody>()) return b->Velocity();
  return {};
}

// How far down the corridor the collider's nearest part lies, if it lies in it.
std::optional<float> DistanceIn(const vehicle_ahead::Corridor& c,
                                const std::array<Vec3, 8>& corners) {
  const Vec3 side{-c.direction.z, 0, c.direction.x};
  float near = std::numeric_limits<float>::max(), far = std::numeric_limits<float>::lowest();
  float left = near, right = far, low = near, high = far;
  for (const Vec3& p : corners) {
    const Vec3 d = p - c.front;
    const float along = engine::Dot(d, c.direction), across = engine::Dot(d, side);
    near = std::min(near, along);
    far = std::max(far, along);
    left = std::min(left, across);
    right = std::max(right, across);
    low = std::min(low, d.y);
    high = std::max(high, d.y);
  }
  // Beside the car only in the strip that starts at its front; what reaches back past the
  // start of a strip further on lies in the strip before it.
  if (far <= 0 || near > c.length || (c.offset == 0 && near < -vehicle_ahead::kBesideDepth))
    return std::nullopt;
  if (right < -c.half_width || left > c.half_width) return std::nullopt;
  if (high < -vehicle_ahead::kLevelGap || low > vehicle_ahead::kLevelGap) return std::nullopt;
  return c.offset + std::max(near, 0.0f);
}

}  // namespace

namespace vehicle_ahead {

Corridors AlongRoute(const Vec3& front, const Vec3& heading, float look_ahead, float half_width,
                     const Waypoint* node, int branch) {
  Corridors out;
  out.strips[out.count++] = {front, heading, look_ahead, half_width};
  if (!node) return out;
  const Vec3 at = node->transform().Position();
  const Vec3 to_node = Flat(at - front);
  const float to_length = to_node.Length();
  if (to_length <= 1 || engine::Dot(to_node, heading) <= 0) return out;
  out.strips[out.count++] = {front, to_node / to_length, std::min(look_ahead, to_length),
                             half_width};
  if (look_ahead <= to_length) return out;
  const Waypoint* next = node->NextCount() >= 2 ? node->Next(branch) : nullptr;
  if (!next) next = node->Next(0);
  if (!next) return out;
  const Vec3 on = Flat(next->transform().Position() - at);
  if (on.SqrLength() > 1e-4f)
    out.strips[out.count++] = {Vec3{at.x, front.y, at.z}, on.Normalized(),
                               look_ahead - to_length, half_width, to_length};
  return out;
}

float LookAhead(float speed) { return speed * speed / (2 * kBrakeFrom) + kStandOff + 4; }

std::optional<VehicleAhead> Find(const engine::PhysicsScene& physics,
                                 const engine::GameObject& self,
                                 const engine::GameObject* also_self,
                                 std::span<const Corridor> corridors, std::uint32_t layers,
                                 bool every_body,
                                 const std::function<bool(const VehicleAhead&)>& accept,
                                 float room_for_turners) {
  std::optional<VehicleAhead> best;
  for (std::size_t strip = 0; strip < corridors.size(); ++strip) {
    const Corridor& corridor = corridors[strip];
    if (corridor.length <= 0) continue;
    const float reach = corridor.length * 0.5f;
    const Vec3 middle = corridor.front + corridor.direction * reach;
    for (engine::Collider* c :
         physics.OverlapSphere(middle, std::hypot(reach, corridor.half_width) + 0.5f, layers)) {
      if (!c || c->is_trigger || !c->IsActiveAndEnabled()) continue;
      engine::GameObject* owner = OwnerOf(*c);
      if (!owner || owner == &self || owner == also_self) continue;
      std::array<Vec3, 8> corners;
      if (!Corners(*c, corners)) continue;
      const std::optional<float> distance = DistanceIn(corridor, corners);
      if (!distance || (best && *distance >= best->distance)) continue;
      const Vec3 velocity = VelocityOf(*owner);
      const float along = engine::Dot(velocity, corridor.direction);
      // Facing this car and not driving away: it waits for this car or comes at it, and
      // its own look-ahead or the sensors settle who goes.
      const Vec3 back = Flat(self.transform().Position() - owner->transform().Position());
      const Vec3 its_heading = Flat(owner->transform().Forward());
      float found_at = *distance;
      bool turning_towards = false;
      if (!every_body && back.SqrLength() > 1e-6f && its_heading.SqrLength() > 1e-6f &&
          engine::Dot(back.Normalized(), its_heading.Normalized()) > kFacingCos &&
          along < kDrivingAway) {
        if (room_for_turners <= 0 || !LongAndTurning(*owner)) continue;
        found_at = std::max(0.0f, found_at - room_for_turners);
        turning_towards = true;
        if (best && found_at >= best->distance) continue;
      }
      if (!every_body && BrakesFor(*owner, self)) continue;
      const VehicleAhead found{owner, found_at, along, strip, turning_towards};
      if (accept && !accept(found)) continue;
      best = found;
    }
  }
  return best;
}

std::optional<float> SpeedCap(const VehicleAhead& ahead, float speed, float dt) {
  const float follow = std::max(0.0f, ahead.speed_along);
  const float gap = ahead.distance - kStandOff;
  if (gap <= 0) return std::min(speed, follow);
  const float closing = speed - follow;
  if (closing <= 0) return std::nullopt;
  const float needed = closing * closing / (2 * gap);  // to match its speed at the gap
  if (needed < kBrakeFrom) return std::nullopt;        // not yet: it will brake further on
  return std::max(0.0f, speed - needed * dt);
}

}  // namespace vehicle_ahead
