// The scene queries: ray casts and sphere overlaps through Bullet's broadphase, against the shapes' real surfaces, not their bounding boxes. Only our own collision
// objects are reported, filtered by layer mask and trigger flag.
#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/physics/bullet_physics.h"
#include "engine/physics/physics_core.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

namespace {

// Rays longer than this are cut: Bullet's bounds tests lose all precision far out.
constexpr float kLongestRay = 100000.0f;

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Accepts(const btBroadphaseProxy* proxy, std::uint32_t mask, bool triggers) {
  // The proxy is the object's own handle, whose layer QueryAccepts would read: a layer
  // outside the mask needs no look at the object itself.
  if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return OwnerOf(object) && QueryAccepts(object, mask, triggers);
}

// The ray from `origin` along `direction` for `max_distance`; false (and an error for bad
// input) when there is nothing to cast.
bool MakeRay(const char* what, const Vec3& origin, const Vec3& direction, float max_distance,
             btVector3& from, btVector3& to, float& length) {
  if (!Finite(origin) || !Finite(direction) || std::isnan(max_distance)) {
    log::Error(std::string(what) + ": origin, direction and distance must be finite numbers");
    return false;
  }
  const Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0) {
    log::Error(std::string(what) + ": the direction is zero");
    return false;
  }
  if (!(max_distance > 0)) return false;
  length = std::min(max_distance, kLongestRay);
  from = ToBt(origin);
  to = ToBt(origin + dir * length);
  return true;
}

RaycastHit MakeHit(const btCollisionObject* object, int child, const btVector3& point,
                   const btVector3& normal, float distance) {
  RaycastHit hit;
  hit.collider = ColliderOfCollisionObject(object, child);
  hit.object = hit.collider ? &hit.collider->game_object() : nullptr;
  hit.body = BodyOfCollisionObject(object);
  hit.point = FromBt(point);
  hit.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
  hit.distance = distance;
  return hit;
}

// Whether a sphere meets a box, sphere or capsule placed at `frame`, as Bullet's contact test
// sees them (a box with its corners and edges rounded by its margin); none for other shapes.
// Far cheaper than a contact test, which builds a collision algorithm and a manifold for
// every candidate.
std::optional<bool> SphereMeetsConvex(const btCollisionShape& shape, const btTransform& frame,
                                      const btVector3& center, btScalar radius) {
  const btVector3 local = frame.invXform(center);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      const btVector3& core = box.getHalfExtentsWithoutMargin();
      const btVector3 nearest(btClamped(local.x(), -core.x(), core.x()),
                              btClamped(local.y(), -core.y(), core.y()),
                              btClamped(local.z(), -core.z(), core.z()));
      const btScalar reach = radius + box.getMargin();
      return (local - nearest).length2() <= reach * reach;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
      return local.length2() <= reach * reach;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      const btScalar half = capsule.getHalfHeight();
      btVector3 nearest(0, 0, 0);
      nearest[axis] = btClamped(local[axis], -half, half);
      const btScalar reach = radius + capsule.getRadius();
      return (local - nearest).length2() <= reach * reach;
    }
    default:
      return std::nullopt;
  }
}

// Whether SphereMeetsConvex decides the shape.
bool SphereMeetsByGeometry(const btCollisionShape& shape) {
  const int type = shape.getShapeType();
  return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
         type == CAPSULE_SHAPE_PROXYTYPE;
}

// Whether a sphere meets a triangle mesh, triangle by triangle as Bullet's contact test
// decides it (the same triangles in reach, margins, breaking threshold and sphere-triangle
// test), but done at the first triangle met where the contact test goes on through every
// triangle in reach of the sphere: on a road or a ground tile that is most of the query.
bool SphereMeetsMesh(btCollisionDispatcher& dispatcher, const btCollisionObject& probe,
                     const btSphereShape& sphere, const btCollisionObject& object,
                     const btBvhTriangleMeshShape& mesh) {
  struct Touch final : btDiscreteCollisionDetectorInterface::Result {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      if (depth <= 0) touching = true;  // at or inside the surface, as the query counts it
    }
    bool touching = false;
  };
  struct Triangles final : btTriangleCallback {
    void processTriangle(btVector3* triangle, int, int) override {
      if (met || !TestTriangleAgainstAabb2(triangle, lo, hi)) return;
      btTriangleShape face(triangle[0], triangle[1], triangle[2]);
      face.setMargin(margin);
      SphereTriangleDetector detector(sphere, &face, threshold);
      btDiscreteCollisionDetectorInterface::ClosestPointInput input;
      input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
      input.m_transformA = *sphere_frame;
      input.m_transformB = *mesh_frame;
      Touch touch;
      detector.getClosestPoints(input, touch, nullptr, false);
      met = touch.touching;
    }
    btSphereShape* sphere = nullptr;
    const btTransform* sphere_frame = nullptr;
    const btTransform* mesh_frame = nullptr;
    btVector3 lo, hi;
    btScalar margin = 0, threshold = 0;
    bool met = false;
  } triangles;
  triangles.sphere = const_cast<btSphereShape*>(&sphere);
  triangles.sphere_frame = &probe.getWorldTransform();
  triangles.mesh_frame = &object.getWorldTransform();
  // The contact test's reach: the sphere's box in the mesh's frame, widened by the mesh's
  // margin; its threshold is the one a manifold of the two objects gets.
  const btTransform in_mesh = object.getWorldTransform().inverse() * probe.getWorldTransform();
  sphere.getAabb(in_mesh, triangles.lo, triangles.hi);
  triangles.margin = mesh.getMargin();
  const btScalar extra = triangles.margin + btScalar(0);
  triangles.lo -= btVector3(extra, extra, extra);
  triangles.hi += btVector3(extra, extra, extra);
  btPersistentManifold* manifold = dispatcher.getNewManifold(&probe, &object);
  triangles.threshold = manifold->getContactBreakingThreshold();
  dispatcher.releaseManifold(manifold);
  mesh.processAllTriangles(&triangles, triangles.lo, triangles.hi);
  return triangles.met;
}

// Where a ray from `from` to `to` enters a box or sphere placed at `frame`: the fraction along
// it and the outward normal, in world space. None for other shapes, and for a ray starting
// inside, which Bullet's own cast decides. Exact, where Bullet's convex cast drifts by tens of
// centimetres on a box a few kilometres wide (the flat ground of a test world).
struct RayEntry {
  btScalar fraction;
  btVector3 normal;
};
std::optional<std::optional<RayEntry>> RayMeetsConvex(const btCollisionShape& shape,
                                                      const btTransform& frame,
                                                      const btVector3& from,
                                                      const btVector3& to) {
  const btVector3 start = frame.invXform(from);
  const btVector3 along = frame.invXform(to) - start;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      const btVector3 half = box.getHalfExtentsWithoutMargin() + btVector3(1, 1, 1) * box.getMargin();
      if (std::fabs(start.x()) <= half.x() && std::fabs(start.y()) <= half.y() &&
          std::fabs(start.z()) <= half.z())
        return std::nullopt;  // from inside
      btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        if (along[i] == 0) {
          if (std::fabs(start[i]) > half[i]) return std::optional<RayEntry>();
          continue;
        }
        btScalar t0 = (-half[i] - start[i]) / along[i], t1 = (half[i] - start[i]) / along[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
          enter = t0;
          axis = i;
        }
        leave = std::min(leave, t1);
      }
      if (axis < 0 || enter > leave || enter < 0 || enter > 1) return std::optional<RayEntry>();
      btVector3 normal(0, 0, 0);
      normal[axis] = along[axis] > 0 ? -1 : 1;
      return std::optional<RayEntry>(RayEntry{enter, frame.getBasis() * normal});
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
      const btScalar c = start.length2() - r * r;
      if (c <= 0) return std::nullopt;  // from inside
      const btScalar a = along.length2(), b = start.dot(along);
      const btScalar disc = b * b - a * c;
      if (a == 0 || disc < 0) return std::optional<RayEntry>();
      const btScalar t = (-b - std::sqrt(disc)) / a;
      if (t < 0 || t > 1) return std::optional<RayEntry>();
      const btVector3 normal = (start + along * t) / r;
      return std::optional<RayEntry>(RayEntry{t, frame.getBasis() * normal});
    }
    default:
      return std::nullopt;
  }
}

// Casts a ray through the broadphase as Bullet's rayTest does, but meets boxes and spheres
// (and compounds of them) by RayMeetsConvex; other shapes go to Bullet's own test.
void CastRay(btCollisionWorld& dynamics, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
  struct Visit final : btBroadphaseRayCallback {
    Visit(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
        : from(f), to(t), result(r) {
      btVector3 direction = (to - from).normalized();
      m_rayDirectionInverse.setValue(
          direction[0] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[0],
          direction[1] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[1],
          direction[2] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[2]);
      m_signs[0] = m_rayDirectionInverse[0] < 0;
      m_signs[1] = m_rayDirectionInverse[1] < 0;
      m_signs[2] = m_rayDirectionInverse[2] < 0;
      m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
      if (result.m_closestHitFraction == 0) return false;
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!result.needsCollision(object->getBroadphaseHandle())) return true;
      const btCollisionShape& shape = *object->getCollisionShape();
      const btTransform& frame = object->getWorldTransform();
      if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        std::vector<std::optional<RayEntry>>& entries = child_entries;
        entries.clear();
        bool simple = true;
        for (int i = 0; i < compound.getNumChildShapes() && simple; ++i) {
          const auto entry = RayMeetsConvex(*compound.getChildShape(i),
                                            frame * compound.getChildTransform(i), from, to);
          simple = entry.has_value();
          if (simple) entries.push_back(*entry);
        }
        if (simple) {
          for (int i = 0; i < compound.getNumChildShapes(); ++i)
            Report(object, entries[static_cast<std::size_t>(i)], i);
          return true;
        }
      } else if (const auto entry = RayMeetsConvex(shape, frame, from, to)) {
        Report(object, *entry, -1);
        return true;
      }
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), object,
                                      &shape, frame, result);
      return true;
    }
    void Report(const btCollisionObject* object, const std::optional<RayEntry>& entry,
                int child) {
      if (!entry || entry->fraction >= result.m_closestHitFraction) return;
      btCollisionWorld::LocalShapeInfo info;
      info.m_shapePart = -1;
      info.m_triangleIndex = child;
      btCollisionWorld::LocalRayResult hit(object, child >= 0 ? &info : nullptr, entry->normal,
                                           entry->fraction);
      result.addSingleResult(hit, true);
    }
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& result;
    std::vector<std::optional<RayEntry>> child_entries;
  } visit(from, to, result);
  dynamics.getBroadphase()->rayTest(from, to, visit);
}

int ChildOf(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
  NearestRay(const btVector3& from, const btVector3& to, std::uint32_t m, bool t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(proxy, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
    child = ChildOf(r);
    return ClosestRayResultCallback::addSingleResult(r, world_normal);
  }
  std::uint32_t mask;
  bool triggers;
  int child = -1;
};

struct EveryRay final : btCollisionWorld::RayResultCallback {
  struct Hit {
    const btCollisionObject* object;
    int child;
    btScalar fraction;
    btVector3 normal;
  };
  EveryRay(std::uint32_t m, bool t) : mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(proxy, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
    const btVector3 normal =
        world_normal ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_collisionObject, ChildOf(r), r.m_hitFraction, normal});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
  std::uint32_t mask;
  bool triggers;
  std::vector<Hit> hits;
};

}  // namespace

bool BulletPhysics::Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                            RaycastHit& hit, std::uint32_t layer_mask, bool hit_triggers) const {
  btVector3 from, to;
  float length = 0;
  if (!MakeRay("Raycast", origin, direction, max_distance, from, to, length)) return false;
  core_->FlushPending();
  NearestRay ray(from, to, layer_mask, hit_triggers);
  CastRay(core_->Dynamics(), from, to, ray);
  if (!ray.hasHit()) return false;
  hit = MakeHit(ray.m_collisionObject, ray.child, ray.m_hitPointWorld, ray.m_hitNormalWorld,
                ray.m_closestHitFraction * length);
  return true;
}

std::vector<RaycastHit> BulletPhysics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                  float max_distance, std::uint32_t layer_mask,
                                                  bool hit_triggers) const {
  std::vector<RaycastHit> out;
  btVector3 from, to;
  float length = 0;
  if (!MakeRay("RaycastAll", origin, direction, max_distance, from, to, length)) return out;
  core_->FlushPending();
  EveryRay ray(layer_mask, hit_triggers);
  CastRay(core_->Dynamics(), from, to, ray);
  // One hit per collider, its nearest (a mesh is hit on every face the ray crosses).
  std::stable_sort(ray.hits.begin(), ray.hits.end(),
                   [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& h : ray.hits) {
    RaycastHit hit =
        MakeHit(h.object, h.child, from.lerp(to, h.fraction), h.normal, h.fraction * length);
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const RaycastHit& o) { return o.collider == hit.collider; });
    if (!seen) out.push_back(hit);
  }
  return out;
}

std::vector<Collider*> BulletPhysics::OverlapSphere(const Vec3& center, float radius,
                                                    std::uint32_t layer_mask,
                                                    bool hit_triggers) const {
  std::vector<Collider*> out;
  if (!Finite(center) || !std::isfinite(radius)) {
    log::Error("OverlapSphere: centre and radius must be finite numbers");
    return out;
  }
  if (!(radius > 0)) return out;
  core_->FlushPending();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  const btVector3 c = ToBt(center);
  // A collider belongs to one collision object, which the broadphase names once, so only
  // the colliders found on the object at hand can repeat (a mesh's triangles name theirs
  // many times).
  std::size_t object_start = 0;
  auto add = [&](Collider* collider) {
    if (collider && std::find(out.begin() + static_cast<std::ptrdiff_t>(object_start), out.end(),
                              collider) == out.end())
      out.push_back(collider);
  };

  // Anything that is not a box, sphere or capsule (or a compound of them) goes through
  // Bullet's contact test.
  struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* p, std::vector<Collider*>& o, const std::size_t& s)
        : probe(p), found(o), start(s) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      if (cp.getDistance() > 0) return 0;
      const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
      // A child of a compound, or a single shape, names its collider; a triangle of a mesh
      // is a temporary shape, so the object's own collider it is.
      Collider* collider = nullptr;
      if (auto* entry = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer()))
        collider = entry->component;
      if (!collider) collider = ColliderOfCollisionObject(other->getCollisionObject());
      if (collider && std::find(found.begin() + static_cast<std::ptrdiff_t>(start), found.end(),
                                collider) == found.end())
        found.push_back(collider);
      return 0;
    }
    const btCollisionObject* probe;
    std::vector<Collider*>& found;
    const std::size_t& start;
  } overlaps(&probe, out, object_start);

  // The broadphase names the candidates, in its own order, as Bullet's contact test would.
  std::vector<const void*>& candidates = candidate_scratch_;
  candidates.clear();
  btVector3 lo, hi;
  sphere.getAabb(probe.getWorldTransform(), lo, hi);
  btCollisionWorld& dynamics = core_->Dynamics();
  core_->QueryIndex().Each(core_->Broadphase(), lo, hi, layer_mask, hit_triggers,
                           [&](const btBroadphaseProxy* proxy) {
                             if (Accepts(proxy, layer_mask, hit_triggers))
                               candidates.push_back(proxy->m_clientObject);
                           });

  for (const void* candidate : candidates) {
    const auto* object = static_cast<const btCollisionObject*>(candidate);
    object_start = out.size();
    const btCollisionShape& shape = *object->getCollisionShape();
    const btTransform& frame = object->getWorldTransform();
    if (shape.isCompound()) {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      bool simple = true;
      for (int i = 0; i < compound.getNumChildShapes() && simple; ++i)
        simple = SphereMeetsByGeometry(*compound.getChildShape(i));
      if (simple) {
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
          const btTransform child = frame * compound.getChildTransform(i);
          if (*SphereMeetsConvex(*compound.getChildShape(i), child, c, radius))
            add(ColliderOfCollisionObject(object, i));
        }
        continue;
      }
    } else if (const std::optional<bool> meets = SphereMeetsConvex(shape, frame, c, radius)) {
      if (*meets) add(ColliderOfCollisionObject(object));
      continue;
    } else if (shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      if (SphereMeetsMesh(*core_->Dispatcher(), probe, sphere, *object,
                          static_cast<const btBvhTriangleMeshShape&>(shape)))
        add(ColliderOfCollisionObject(object));
      continue;
    }
    dynamics.contactPairTest(&probe, const_cast<btCollisionObject*>(object), overlaps);
  }
  return out;
}

}  // namespace engine
