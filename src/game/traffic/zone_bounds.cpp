#include "game/traffic/zone_bounds.h"

#include <cmath>

#include "platform/transform.h"

bool BoxZoneContains(const engine::BoxCollider& zone, const engine::Vec3& world_point) {
  const engine::Vec3 local = zone.transform().InverseTransformPoint(world_point) - zone.center;
  return std::fabs(local.x) <= zone.size.x * 0.5f && std::fabs(local.y) <= zone.size.y * 0.5f &&
         std::fabs(local.z) <= zone.size.z * 0.5f;
}
