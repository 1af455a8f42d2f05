// Bullet shapes from collider settings: box, sphere, capsule and triangle mesh, at the
// object's scale. Bad settings are refused with an error naming the object.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/physics/physics_core.h"

namespace engine {

// Builds `entry.shape` (and a mesh's arrays) for its collider at `scale` (the object's
// lossy scale). False, with an error logged, when the settings make no shape.
bool BuildColliderShape(ColliderEntry& entry, const Vec3& scale);

// The collider's frame in its object's frame: its centre, scaled (meshes carry their
// centre in their vertices).
btTransform ColliderOffset(const Collider& collider, const Vec3& scale);

// The collider's frame in the world, from its Transform.
btTransform ColliderWorldFrame(const Collider& collider);

// The shape of a body with no solid collider. Such a body meets nothing (the pair filter
// sees to that), so its broadphase box stays at one point far below the world instead of
// following it: a sensor's body moved every step then costs the broadphase nothing.
std::unique_ptr<btCollisionShape> MakeNoSolidShape();

// The smallest half extent of a shape, for the continuous-collision sphere.
btScalar SmallestHalfExtent(const btCollisionShape& shape);

}  // namespace engine
