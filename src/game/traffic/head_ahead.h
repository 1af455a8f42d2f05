// Traffic-light heads seen from an approaching AI car or bike. A head's zone is a thin slab
// across its lane at the stop line; an agent that learned of a red head only when its body
// met the slab could not stop inside it from cruising speed, and one that met it on the
// closing yellow drove on whatever the yellow had left. So agents look down their lane for
// the next head and brake to stop in its slab when it is red, or yellow before red and
// they can still stop comfortably; on a closing yellow they cannot stop for, they go on
// only if their front clears the slab before the red, and otherwise brake as hard as it
// takes.
#pragma once

#include <optional>
#include <vector>

#include "game/traffic/semafor_part.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/world.h"

struct HeadAhead {
  SemaforPart* head = nullptr;
  float distance = 0;  // from the agent's front to the slab's near face; < 0 inside it
  float depth = 0;     // of the slab, along the lane
};

// The heads of the map's lights, looked up again now and then (lights come with the map
// scenes, and tests lay them out as they go).
class HeadList {
 public:
  static constexpr double kRefreshSeconds = 1;
  const std::vector<engine::Ref<SemaforPart>>& Get(const engine::World& world);

 private:
  std::vector<engine::Ref<SemaforPart>> heads_;
  double refreshed_at_ = -1e9;
};

namespace head_ahead {

// The way traffic drives through the head's slab: along its thin axis, from the stop line
// towards the light it belongs to (the stop line lies before the junction). Heads of one
// junction often share a rotation, so the slab alone cannot tell. Nothing when the head
// has no light above it.
std::optional<engine::Vec3> ApproachDirection(const SemaforPart& head);
// Whether an agent heading `heading` drives through the head's slab the way its traffic
// does (true when the head cannot tell): a car cutting across the stop line of the
// opposite approach in a turn is not held by that head.
bool DrivesThrough(const SemaforPart& head, const engine::Vec3& heading);

// Comfortable braking, and the rate at which braking for a head begins (a little softer,
// so a car starts early and never needs more than the comfortable rate).
inline constexpr float kComfortDecel = 3.5f;
inline constexpr float kBrakeFrom = 2.5f;
// Where the front comes to rest: this far inside the slab (at most half its depth), so the
// agent's body meets the zone and its own stop rule holds it there.
inline constexpr float kRestInside = 0.4f;
// A front this far beside the slab's middle, across the lane, is in another lane.
inline constexpr float kLaneMargin = 0.5f;
// The agent's heading must lie within about 35 degrees of the lane's direction.
inline constexpr float kMinAlignment = 0.82f;

// The nearest head whose slab lies ahead of `front` in the agent's lane, within
// `look_ahead` of it along `heading`, or ahead-inside it.
std::optional<HeadAhead> Find(const std::vector<engine::Ref<SemaforPart>>& heads,
                              const engine::Vec3& front, const engine::Vec3& heading,
                              float look_ahead);

// How far ahead an agent at `speed` needs to look.
float LookAhead(float speed);

// The speed the agent may have after this step of `dt` so as to stop in the head's slab,
// or nothing when it may go on. `now` is the game clock.
std::optional<float> SpeedCap(const HeadAhead& ahead, float speed, float dt, double now);

}  // namespace head_ahead
