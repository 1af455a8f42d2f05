// Whether a point lies inside a box zone, taking the zone's position, rotation, scale and
// centre offset into account, so a zone laid at an angle across a road tests its own box.
#pragma once

#include "platform/math.h"
#include "platform/physics.h"

bool BoxZoneContains(const engine::BoxCollider& zone, const engine::Vec3& world_point);
