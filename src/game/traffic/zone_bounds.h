// Collider geometry the traffic measures by.
#pragma once

#include "platform/math.h"
#include "platform/physics.h"

// Whether a point lies inside a box zone, taking the zone's position, rotation, scale and
// centre offset into account, so a zone laid at an angle across a road tests its own box.
bool BoxZoneContains(const engine::BoxCollider& zone, const engine::Vec3& world_point);

// The half size of a collider's local box, before its transform's scale (capsules and
// spheres by their bounding box); false for shapes without one (meshes).
bool ColliderHalfExtents(const engine::Collider& c, engine::Vec3& half);
