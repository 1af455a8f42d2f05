// Where the ways of two AI vehicles cross or merge, and which of them goes first. The look
// down the road (vehicle_ahead) sees what lies in a car's own lane; a car coming from the
// side into the same junction, or merging into the lane at a node, lies in neither
// vehicle's corridor until the two are all but touching. So each car and bike also lays
// out its way for the next stretch (from its rear, through its body, on along its route
// nodes) and finds where that way meets the way of every vehicle near it.
//
// At each such conflict the two are ranked the same way from either side: a vehicle whose
// front is already in the conflict area, or too close to stop before it, goes first; then
// the one that gets there sooner; a vehicle standing to give way comes after those that
// drive, and one standing for something of its own (a red head, a queue) comes last, so a
// car waiting at a red light holds up nobody crossing in front of it. The other gives way: it stops short of the
// area. A vehicle that has the way but would have to stop inside the area (the road past
// it is full) stops short of it as well, and so leaves the junction to the crossing
// traffic.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "platform/game_object.h"
#include "platform/math.h"

class Waypoint;

namespace path_conflict {

// Why a vehicle stands, if it does.
enum class Hold {
  None,
  GivingWay,  // for another vehicle at a conflict: it goes once that one is through
  Own,        // for something of its own: a red head, a queue, a junction it keeps out of
};

// The way a vehicle takes over the next stretch: a polyline on the ground from its rear
// through its front and on through its route nodes.
struct Way {
  static constexpr std::size_t kMaxPoints = 7;
  engine::Vec3 points[kMaxPoints];
  std::size_t count = 0;
  float body_length = 0;  // rear to front: the first stretch of the way
  float half_width = 0;
  float speed = 0;        // m/s, along its heading
  Hold held = Hold::None;
  // A tram: it cannot swerve and takes long to stop, so the road traffic gives way to it
  // wherever their ways cross, unless the tram stands for something of its own.
  bool rails = false;
};

// A vehicle's way, `reach` past its front: along the route from `node`, taking `branch` at
// a node with several successors when that branch is known (the node is the one it
// drives to), and ending at a later node whose branch is not yet drawn.
Way WayOf(const engine::Vec3& rear, const engine::Vec3& heading, float body_length,
          float half_width, float reach, const Waypoint* node, int branch);

// The same along a fixed line of points (a tram's), from the first of them.
Way WayAlong(const engine::Vec3& rear, const engine::Vec3& heading, float body_length,
             float half_width, float reach, std::span<const engine::Vec3> line);

// How far ahead of its front a vehicle at `speed` lays out its way.
float Reach(float speed);

// Where two ways meet: how far along each (from its rear) the conflict lies. Ways that run
// side by side in one direction (one vehicle behind the other in a lane) or past each
// other in opposite lanes do not meet; of several meeting places, each way's first is
// taken, so both vehicles find the same two distances from either side; `through_self`
// is self's last one, where it is through the conflict.
struct Conflict {
  float along_self = 0, along_other = 0;
  engine::Vec3 at;  // the meeting place first along self
  float through_self = 0;
};
std::optional<Conflict> Meet(const Way& self, const Way& other);

// How far the vehicle's front still has to go to the edge of the conflict area, which
// reaches `other_half_width` (and a margin) either side of the other's way; <= 0 in it.
float GapTo(const Way& self, float along, float other_half_width);

// Whether `self` gives way to `other` at the conflict: exactly one of two vehicles does,
// unless both are already in the area. `self_at` and `other_at` break a tie the same way
// from either side. A tram that drives goes before anything not already committed.
bool GivesWay(const Way& self, const Way& other, const Conflict& c, const engine::Vec3& self_at,
              const engine::Vec3& other_at);

// Beyond this deceleration a vehicle cannot stop short of a conflict any more: it goes.
inline constexpr float kCommitDecel = 8;
// A vehicle gives way this far short of the conflict area.
inline constexpr float kYieldMargin = 0.5f;
// Ways closer than their half widths and this margin touch.
inline constexpr float kWidthMargin = 0.3f;
// Ways whose directions where they meet differ by less than this angle (about 25 degrees)
// run along each other: one is behind the other, for the look down the lane to settle.
inline constexpr float kAlongCos = 0.906f;
// Ways more than this apart in height are on two levels of the road.
inline constexpr float kLevelGap = 2.5f;

}  // namespace path_conflict
