/*
 * Measures colliders in their own local space, leaving the transform's scale to the inverse
 * transform here or to the caller.
 */
#include "game/traffic/zone_bounds.h"

#include <algorithm>
#include <cmath>

#include "platform/transform.h"

bool BoxZoneContains(const engine::BoxCollider& zone, const engine::Vec3& world_point) {
  // The inverse transform also undoes scale, so the unscaled size is the right measure.
  const engine::Vec3 local = zone.transform().InverseTransformPoint(world_point) - zone.center;
  return std::fabs(local.x) <= zone.size.x * 0.5f && std::fabs(local.y) <= zone.size.y * 0.5f &&
         std::fabs(local.z) <= zone.size.z * 0.5f;
}

bool ColliderHalfExtents(const engine::Collider& c, engine::Vec3& half) {
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    half = box->size * 0.5f;
  } else if (const auto* s = dynamic_cast<const engine::SphereCollider*>(&c)) {
    half = {s->radius, s->radius, s->radius};
  } else if (const auto* cap = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
    half = {cap->radius, cap->radius, cap->radius};
    // The larger value keeps a short capsule no smaller than its sphere: radius 0.5 and height 0.6
    // give 0.5, not 0.3.
    const float along = std::max(cap->radius, cap->height * 0.5f);
    (cap->direction == 0 ? half.x : cap->direction == 1 ? half.y : half.z) = along;
  } else {
    return false;
  }
  return true;
}
