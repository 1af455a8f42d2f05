// Vehicles and pedestrians ahead of an AI car. The front sensor reaches 5 m past the
// bumper, which is shorter than a car's braking distance at town speed and shorter still
// on the highway; and it points where the wheels point, so out of a bend it looks past a
// car standing round the corner. So a car also looks down a speed-scaled corridor along
// its heading and along the way to its route node, and brakes so as to stand a little
// short of the nearest body it finds there (or to follow it, when that body drives on in
// the same direction).
//
// A body that faces the looking car and is not driving away is left to the sensor, and so
// is an agent (or a tram) already braking for the looking car: the two would otherwise
// each wait for the other across a junction for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/physics.h"

class Waypoint;

struct VehicleAhead {
  engine::GameObject* object = nullptr;  // the tagged vehicle or pedestrian
  float distance = 0;                    // along the way from the front to its nearest part
  float speed_along = 0;                 // its speed along the corridor, m/s (negative: coming)
  std::size_t strip = 0;                 // the corridor it was found in
  bool turning_towards = false;          // a long vehicle turning that faces the looker
};

namespace vehicle_ahead {

// A strip of road in front of the car: from `front` along the unit `direction`, `length`
// long, `half_width` to either side. A strip further down the route starts `offset` along
// the way from the car's front, and its distances count from there.
struct Corridor {
  engine::Vec3 front;
  engine::Vec3 direction;
  float length = 0;
  float half_width = 0;
  float offset = 0;
};

// The strips a car looks down: along its heading, along the way to its route node (out
// of a bend the heading looks past the road), and on from the node towards the next one.
struct Corridors {
  Corridor strips[3];
  std::size_t count = 0;
  std::span<const Corridor> Strips() const { return {strips, count}; }
};
// `branch` is the branch the agent has drawn for a node with several successors.
Corridors AlongRoute(const engine::Vec3& front, const engine::Vec3& heading, float look_ahead,
                     float half_width, const Waypoint* node, int branch);

// The gap a car keeps to what stands in front of it.
inline constexpr float kStandOff = 1.0f;
// Braking begins at this firm rate. Not softer: on a straight road a town car should still
// come up to its front sensor's reach and stop there as it did before, and only from
// higher speeds, or where the sensor cannot see round a bend, does the look-ahead brake.
inline constexpr float kBrakeFrom = 6;
// A body whose rear reaches farther back than this past the front is beside the car.
inline constexpr float kBesideDepth = 1.0f;
// Bodies more than this above or below the front are on another level of the road.
inline constexpr float kLevelGap = 2.5f;

// How far ahead a car at `speed` looks: its braking distance from there, plus the gap and
// some margin.
float LookAhead(float speed);

// The nearest tagged vehicle or pedestrian ("Car", "Traffic", "TrafficHuman") with a solid
// collider in any of the corridors, not `self` nor `also_self` (its trailer), among the
// colliders on `layers`. With `every_body` nothing in the corridors is left out, not even
// what faces the looker or brakes for it: a tram cannot swerve, so it waits for all.
// `accept`, if given, passes over the bodies it turns down, and a farther one may be found.
// With `room_for_turners` a van or truck that faces the looker while it turns hard is not
// left to the sensor: it swings wide out of a tight corner into the lane of the traffic it
// faces, and needs the room to swing back, so it is found that much nearer than it is (the
// looker stops that much farther off).
std::optional<VehicleAhead> Find(const engine::PhysicsScene& physics,
                                 const engine::GameObject& self,
                                 const engine::GameObject* also_self,
                                 std::span<const Corridor> corridors, std::uint32_t layers,
                                 bool every_body = false,
                                 const std::function<bool(const VehicleAhead&)>& accept = {},
                                 float room_for_turners = 0);

// The speed the car may have after this step of `dt` so as not to come closer than the
// stand-off to `ahead`, or nothing when it need not brake yet.
std::optional<float> SpeedCap(const VehicleAhead& ahead, float speed, float dt);

}  // namespace vehicle_ahead
