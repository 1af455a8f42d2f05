/*
 * Wraps a node's optional successor array so that a missing array or an unset entry reads as null
 * or zero. OnStart logs such faults once; PrepareSpawnOn relies on Next to leave a node without a
 * first successor unturned.
 */
#include "game/traffic/waypoint.h"

#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/transform.h"

void Waypoint::OnStart() {
  if (!waypoints_next) {
    engine::log::Error("Waypoint '" + game_object().Name() +
                       "' has no successor array: agents reaching it keep their last inputs");
    return;
  }
  for (std::size_t i = 0; i < waypoints_next->size(); ++i)
    if (!(*waypoints_next)[i])
      engine::log::Error("Waypoint '" + game_object().Name() + "': successor " + std::to_string(i) +
                         " is not set; agents never take it");
}

Waypoint* Waypoint::Next(int index) const {
  // The sign is tested before the cast, since -1 would become a huge size_t.
  if (!waypoints_next || index < 0 || index >= static_cast<int>(waypoints_next->size()))
    return nullptr;
  return (*waypoints_next)[static_cast<std::size_t>(index)].get();
}

int Waypoint::NextCount() const {
  // Unset entries count too: with {A, unset} this is 2 while Next(1) is null, so callers must
  // still test each result.
  return waypoints_next ? static_cast<int>(waypoints_next->size()) : 0;
}

SpawnPose PrepareSpawnOn(Waypoint& node) {
  engine::Transform& t = node.transform();
  if (Waypoint* first = node.Next(0)) {
    const engine::Vec3 to = first->transform().Position() - t.Position();
    // A successor standing on the node gives no direction: the node keeps its rotation.
    if (to.SqrLength() > 1e-8f) t.LookAt(first->transform().Position());
  }
  return {t.Position() + engine::Vec3{0, 0.2f, 0}, t.Rotation()};
}
