/*
 * Turns a collider's settings into the Bullet shape held by its entry, and computes where that
 * shape sits. BuildColliderShape checks the values the kinds share and passes on to the builder
 * for the concrete type, which either assigns entry.shape and returns true or logs the reason and
 * returns false. Scale is baked into the dimensions, so a shape fits one scale only and the frames
 * carry just rotation and position. Box, sphere and capsule leave their centre to ColliderOffset,
 * while a mesh has it added to its vertices.
 */
#include "engine/physics/collider_shapes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Show(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

bool Refuse(const Collider& collider, const char* kind, const std::string& why) {
  log::Error(std::string(kind) + " on '" + collider.game_object().Name() + "' left out: " + why);
  return false;
}

Vec3 Abs(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool BuildBox(ColliderEntry& entry, const BoxCollider& box, const Vec3& scale) {
  // Absolute values let a mirroring scale give an ordinary box: size (1, 2, 1) at scale (-2, 1, 1)
  // becomes (2, 2, 1).
  const Vec3 size = Abs(box.size.Scaled(scale));
  if (!Finite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0)
    return Refuse(box, "BoxCollider", "size times scale must be positive, got " + Show(size));
  const btVector3 half = ToBt(size * 0.5f);
  // For a box 0.1 thick the smallest half extent is 0.05, so the margin set below is 0.01 instead
  // of 0.04.
  auto shape = std::make_unique<btBoxShape>(half);
  // Bullet keeps the margin inside the box; thin boxes need a thinner one.
  shape->setMargin(std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.2)));
  entry.shape = std::move(shape);
  return true;
}

bool BuildSphere(ColliderEntry& entry, const SphereCollider& sphere, const Vec3& scale) {
  const Vec3 s = Abs(scale);
  // A Bullet sphere has one radius, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
  // becomes 1.5.
  const float radius = sphere.radius * std::max({s.x, s.y, s.z});
  if (!std::isfinite(radius) || radius <= 0)
    return Refuse(sphere, "SphereCollider",
                  "radius times scale must be positive, got " + std::to_string(radius));
  entry.shape = std::make_unique<btSphereShape>(radius);
  return true;
}

bool BuildCapsule(ColliderEntry& entry, const CapsuleCollider& capsule, const Vec3& scale) {
  if (capsule.direction < 0 || capsule.direction > 2)
    return Refuse(
        capsule, "CapsuleCollider",
        "direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(capsule.direction));
  const Vec3 s = Abs(scale);
  const float axis[3] = {s.x, s.y, s.z};
  const int d = capsule.direction;
  // The modulo picks the two axes across the capsule, and the larger one scales the radius. With
  // direction 1, radius 0.5, height 2 and scale (1, 3, 2), the radius is 1, the height 6 and the
  // sphere centres end up 4 apart.
  const float across = std::max(axis[(d + 1) % 3], axis[(d + 2) % 3]);
  const float radius = capsule.radius * across;
  const float height = capsule.height * axis[d];
  if (!std::isfinite(radius) || radius <= 0)
    return Refuse(capsule, "CapsuleCollider",
                  "radius times scale must be positive, got " + std::to_string(radius));
  // A height below twice the radius is accepted, zero included; the distance between centres is
  // then clamped to 0 and the capsule amounts to a sphere.
  if (!std::isfinite(height) || height < 0)
    return Refuse(capsule, "CapsuleCollider",
                  "height must not be negative, got " + std::to_string(height));
  // Bullet's height is the distance between the two sphere centres.
  const float between = std::max(0.0f, height - 2 * radius);
  switch (d) {
    case 0:
      entry.shape = std::make_unique<btCapsuleShapeX>(radius, between);
      break;
    case 1:
      entry.shape = std::make_unique<btCapsuleShape>(radius, between);
      break;
    default:
      entry.shape = std::make_unique<btCapsuleShapeZ>(radius, between);
      break;
  }
  return true;
}

bool BuildMesh(ColliderEntry& entry, const MeshCollider& mesh, const Vec3& scale) {
  const int vertex_count = static_cast<int>(mesh.vertices.size());
  const int index_count = static_cast<int>(mesh.indices.size());
  if (index_count == 0 || index_count % 3 != 0)
    return Refuse(mesh, "MeshCollider",
                  "needs three indices per triangle and at least one triangle, got " +
                      std::to_string(index_count) + " indices");
  // Bullet reads vertices through these indices without checking them, so a bad one has to be
  // caught here.
  for (int i = 0; i < index_count; ++i) {
    const int index = mesh.indices[static_cast<std::size_t>(i)];
    if (index < 0 || index >= vertex_count)
      return Refuse(mesh, "MeshCollider",
                    "index " + std::to_string(i) + " is " + std::to_string(index) + ", but there " +
                        "are " + std::to_string(vertex_count) + " vertices");
  }
  if (!Finite(scale) || scale.x == 0 || scale.y == 0 || scale.z == 0)
    return Refuse(mesh, "MeshCollider", "scale must be finite and non-zero, got " + Show(scale));
  entry.mesh_vertices.clear();
  entry.mesh_vertices.reserve(mesh.vertices.size() * 3);
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    // The centre is added before scaling, in line with ColliderOffset, which scales it for the
    // other shapes: vertex 2 with centre 1 at scale 2 lands at 6.
    const Vec3 v = (mesh.vertices[i] + mesh.center).Scaled(scale);
    if (!Finite(v))
      return Refuse(mesh, "MeshCollider", "vertex " + std::to_string(i) + " is not finite");
    entry.mesh_vertices.insert(entry.mesh_vertices.end(), {v.x, v.y, v.z});
  }
  entry.mesh_indices = mesh.indices;
  // Bullet's array object keeps pointers into the entry's vectors, not copies, so they must not be
  // resized or freed while the shape is in use.
  entry.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
      index_count / 3, entry.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)), vertex_count,
      entry.mesh_vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
  entry.shape = std::make_unique<btBvhTriangleMeshShape>(entry.mesh_array.get(), true, true);
  return true;
}

class NoSolidShape final : public btEmptyShape {
 public:
  void getAabb(const btTransform&, btVector3& aabb_min, btVector3& aabb_max) const override {
    aabb_min = aabb_max = btVector3(0, -100000, 0);
  }
};

}  // namespace

std::unique_ptr<btCollisionShape> MakeNoSolidShape() { return std::make_unique<NoSolidShape>(); }

bool BuildColliderShape(ColliderEntry& entry, const Vec3& scale) {
  const Collider& collider = *entry.component;
  // Finite inputs can still overflow when multiplied, which is why the builders check their
  // products again.
  if (!Finite(scale))
    return Refuse(collider, "Collider", "the object's scale is not finite: " + Show(scale));
  if (!Finite(collider.center))
    return Refuse(collider, "Collider", "center is not finite: " + Show(collider.center));
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) return BuildBox(entry, *box, scale);
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
    return BuildSphere(entry, *sphere, scale);
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
    return BuildCapsule(entry, *capsule, scale);
  if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider))
    return BuildMesh(entry, *mesh, scale);
  return Refuse(collider, "Collider",
                "a plain Collider has no shape; use a Box, Sphere, Capsule "
                "or MeshCollider");
}

// Scale keeps its sign here, unlike in the extents, so mirroring moves the centre to the other
// side: (1, 0, 0) at scale (-2, 1, 1) gives (-2, 0, 0).
btTransform ColliderOffset(const Collider& collider, const Vec3& scale) {
  btTransform offset = btTransform::getIdentity();
  if (!dynamic_cast<const MeshCollider*>(&collider))
    offset.setOrigin(ToBt(collider.center.Scaled(scale)));
  return offset;
}

btTransform ColliderWorldFrame(const Collider& collider) {
  const Transform& t = collider.transform();
  const btTransform object(ToBt(t.Rotation()), ToBt(t.Position()));
  return object * ColliderOffset(collider, t.LossyScale());
}

// Measured on the bounding box in the shape's own frame: a box of 2 by 1 by 0.1 gives 0.05. The
// floor of 0.01 keeps the result above zero for very thin shapes.
btScalar SmallestHalfExtent(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * btScalar(0.5);
  return std::max(btScalar(0.01), half[half.minAxis()]);
}

}  // namespace engine
