// What the autopilot knows of the road ahead: the zones and road furniture that lie on its
// path, found once in the loaded scenes and placed by their distance along the path. Each
// knows where a careful driver stops for it and, read afresh every frame from the world
// (tags, the walker, the train, the barrier's arm), whether it holds the car there.
#pragma once

#include <string>
#include <vector>

#include "game/autopilot/route_path.h"
#include "platform/game_object.h"
#include "platform/object.h"

class SemaforPart;
class TrecerePietoni;
class CaleFerata;
class Barrier;

namespace engine {
class World;
}

enum class FeatureKind {
  StopSign,
  TrafficLight,
  PedestrianCrossing,
  RailwayCrossing,
  Barrier,
  SpeedLimit,
  Tunnel,
  SignalZone,
  ReversePark,
  TimedStretchEnd,  // where a quarter- or half-mile run stops its timer
  NoPassing,        // a solid line or a no-entry zone: the other lane is not to be taken there
  Junction,         // a junction of the traffic's network: no place to pass
};

struct RoadFeature {
  FeatureKind kind = FeatureKind::StopSign;
  float s = 0;                           // the zone's centre along the path
  float half_depth = 0;                  // how far it reaches along the path either side of `s`
  float lateral = 0;                     // its centre's offset to the right of the path
  float half_width = 0;                  // how far it reaches across the path either side
  engine::Ref<engine::GameObject> zone;  // the zone whose tag tells its state
  engine::Ref<SemaforPart> head;
  engine::Ref<TrecerePietoni> crossing;
  engine::Ref<CaleFerata> railway;
  engine::Ref<::Barrier> barrier;
  int limit_kmh = 0;    // a speed-limit zone's new limit
  int signal = 0;       // a turn-signal zone's side: -1 left, 1 right
  bool served = false;  // a stop sign the car has stopped at
  // A pedestrian crossing's walker as last seen, to tell where it is heading.
  engine::Vec3 walker_last;
  bool walker_seen = false;
  float walker_still = 0;   // seconds it has stood still
  float walker_pause = -1;  // how long it stood at the kerb last time; negative: not seen
  float walker_pace = 0;    // the fastest it has been seen to walk, m/s

  float Near() const { return s - half_depth; }
  float Far() const { return s + half_depth; }
  // Whether it keeps the car before it now (a red head, a walker on the crossing, a closed
  // railway crossing or a train near it, a barrier not open). Stop signs are the caller's.
  bool Holds() const;
  std::string Name() const;
};

// Zones of the given kinds whose box reaches into the lane along `path`, ordered by `s`.
// A zone counts when it overlaps a strip `lane_half_width` either side of the path; the
// places where passing is not allowed (solid lines, no-entry zones, junctions) count as far
// out as the other lane.
std::vector<RoadFeature> FindRoadFeatures(const engine::World& world, const RoutePath& path,
                                          float lane_half_width);

// A stretch of the path along which a second lane runs beside the car's own and goes its
// way (a motorway's inner lane), `offset` metres to the right of the path (negative: left).
struct SecondLane {
  float from = 0, to = 0;
  float offset = 0;
};

// Where the traffic's network runs a lane beside the path on the side `toward_middle` (-1
// left, +1 right), 2.5 to 5 m across from it and heading the same way: the stretches from
// one of its nodes to the next, merged, in order along the path. Nodes inside a junction
// are no lane.
std::vector<SecondLane> FindSecondLanes(const engine::World& world, const RoutePath& path,
                                        int toward_middle);

// A box zone on an object: centre, half size and rotation in the world (no box: a point).
struct ZoneBox {
  engine::Vec3 centre;
  engine::Vec3 half;
  engine::Quat rotation;
};
ZoneBox ZoneBoxOf(const engine::GameObject& object);
// Whether `p` lies inside the box on the ground, grown by `margin` on every side.
bool InsideOnGround(const ZoneBox& box, const engine::Vec3& p, float margin);
