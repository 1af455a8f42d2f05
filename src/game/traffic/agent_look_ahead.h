// What a car or bike brakes for down the road, looked for from the front of its box: the
// next light head of its lane, and the nearest vehicle or walker along its way.
#pragma once

#include <cstdint>
#include <optional>

#include "game/traffic/head_ahead.h"
#include "platform/collision.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/world.h"

class Waypoint;

namespace agent_look_ahead {

// The speed cap for the next head ahead of `shell`'s front, or nothing; `semafor_ahead`
// names the head that caps it.
std::optional<float> HeadCap(const engine::World& world, HeadList& heads,
                             const engine::BoxCollider& shell, float speed, float dt,
                             engine::Ref<SemaforPart>& semafor_ahead);

// The speed cap for the nearest body along the way to `node` (and on along `branch`), not
// the agent itself nor `also_self`, among the colliders on `layers`; `braking_for` names it.
std::optional<float> VehicleCap(const engine::PhysicsScene& physics,
                                const engine::BoxCollider& shell,
                                const engine::GameObject* also_self, const Waypoint* node,
                                int branch, std::uint32_t layers, float speed, float dt,
                                engine::Ref<engine::GameObject>& braking_for);

}  // namespace agent_look_ahead
