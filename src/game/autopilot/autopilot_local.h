// What the autopilot's source files share: small helpers about the scene objects round
// the car (whose root an object has, which traffic car it belongs to, who holds whom) and
// the constants its looks ahead use. Private to src/game/autopilot.
#pragma once

#include <cstdint>
#include <limits>

#include "game/gameplay/main_gameplay.h"
#include "game/traffic/ai_car.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/transform.h"

namespace autopilot_local {

inline constexpr float kInfinity = std::numeric_limits<float>::max();
// What stands in the lane: traffic, and solid things of the default layer (a train).
inline constexpr std::uint32_t kObstacleMask = engine::LayerBit(11) | engine::LayerBit(0);

inline engine::Vec3 Flat(const engine::Vec3& v) { return {v.x, 0, v.z}; }

inline bool IsUnder(const engine::GameObject& object, const engine::GameObject& root) {
  return object.transform().IsChildOf(root.transform());
}

inline const engine::GameObject& RootOf(const engine::GameObject& object) {
  return object.transform().Root().game_object();
}

// The object one below the root: a traffic agent rather than the pool that holds it.
inline const engine::GameObject& ObjectUnderItsRoot(const engine::GameObject& object) {
  const engine::Transform* t = &object.transform();
  while (t->Parent() && t->Parent()->Parent()) t = t->Parent();
  return t->game_object();
}

// The traffic car an object belongs to, if any.
inline const AI_Car* AiCarOf(const engine::GameObject* object) {
  for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent())
    if (const AI_Car* car = t->game_object().GetComponent<AI_Car>()) return car;
  return nullptr;
}

// Whether a traffic car is held by `me`, itself or through a queue of cars held in turn.
inline bool HeldBy(const AI_Car& car, const engine::GameObject& me, int depth = 6) {
  if (!car.obstacle) return false;
  for (const engine::Ref<engine::GameObject>& ref : car.obstacles_in_front) {
    const engine::GameObject* o = ref.get();
    if (!o) continue;
    if (&RootOf(*o) == &me) return true;
    const AI_Car* next = AiCarOf(o);
    if (depth > 0 && next && next != &car && HeldBy(*next, me, depth - 1)) return true;
  }
  return false;
}

// Maps 9 to 12 drive on the left: the free side of the road is then on the right.
inline bool DrivesOnTheLeft() { return MainGameplay::map_id >= 9 && MainGameplay::map_id <= 12; }

}  // namespace autopilot_local
