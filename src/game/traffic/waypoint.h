// One node of a map's road network for the traffic agents: a scene object whose position
// is the node's, with its successors along the lanes and the flags that change how agents
// pass it. The graph is the successor arrays; agents walk it with RouteAgent.
#pragma once

#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

class Waypoint : public engine::Component {
 public:
  // Successor nodes. Empty is a dead end: an agent taking it as its target is despawned.
  // No array at all (nullopt) is a fault of the map: agents run on their last inputs.
  std::optional<std::vector<engine::Ref<Waypoint>>> waypoints_next =
      std::vector<engine::Ref<Waypoint>>{};
  bool is_intersection = false;     // wider passing radius; ends the sharp-turn look-ahead
  bool low_speed_start = false;     // switches an agent to the slow zone
  bool normal_speed_start = false;  // switches an agent to the normal zone
  bool highway_start = false;       // switches an agent to the highway zone

  // Reports map faults once the scene is in place: no successor array, or a successor
  // that does not exist.
  void OnStart() override;

  // The successor at `index`, or null when there is none (no array, out of range, or a
  // successor that was never set).
  Waypoint* Next(int index) const;
  // How many successors the node has; 0 also when it has no array.
  int NextCount() const;
};

// A spawner's placing of an agent on a node: the node is first turned to face its first
// successor (this changes the node's stored orientation), then the agent stands 0.2 above
// the node with the node's rotation.
struct SpawnPose {
  engine::Vec3 position;
  engine::Quat rotation;
};
SpawnPose PrepareSpawnOn(Waypoint& node);
