// What a car or bike brakes for down the road, looked for from the front of its box: the
// next light head of its lane, the nearest vehicle or walker along its way, and the
// vehicles whose ways cross or merge with its own that it gives way to.
#pragma once

#include <cstdint>
#include <optional>

#include "game/traffic/head_ahead.h"
#include "game/traffic/path_conflict.h"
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
// the agent itself nor `also_self`, among the colliders on `layers`; `braking_for` names it,
// and `seen` (if given) tells whether any body was found, braked for or not.
std::optional<float> VehicleCap(const engine::PhysicsScene& physics,
                                const engine::BoxCollider& shell,
                                const engine::GameObject* also_self, const Waypoint* node,
                                int branch, std::uint32_t layers, float speed, float dt,
                                engine::Ref<engine::GameObject>& braking_for,
                                bool* seen = nullptr);

// The way of an AI car or bike (`agent` carries an AI_Car or an AI_Bike with a box
// shell), as its crossing look lays it out; nothing for any other object.
std::optional<path_conflict::Way> WayOfAgent(const engine::GameObject& agent);

// The speed cap for the crossing and merging traffic that `agent` gives way to, among the
// AI vehicles on `layers` near it, or nothing; `yielding_to` names the vehicle it stops
// short of. It also stops short of a conflict area it has the way through when the road
// past the area is taken by a standing body, not to stand in the other's way; then
// `yielding_to` names that body and `keeping_out` is true.
std::optional<float> CrossingCap(const engine::PhysicsScene& physics,
                                 const engine::GameObject& agent,
                                 const engine::GameObject* also_self, std::uint32_t layers,
                                 float dt, engine::Ref<engine::GameObject>& yielding_to,
                                 bool& keeping_out);

}  // namespace agent_look_ahead
