// The wheels' ray test: the closest accepted hit along the ray.
#include "engine/vehicle/vehicle_raycaster.h"

#include "engine/physics/bullet_access.h"

namespace engine {
namespace {

class WheelRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* chassis,
                   std::uint32_t mask)
      : ClosestRayResultCallback(from, to), chassis_(chassis), mask_(mask) {}

  // The broadphase asks this before any exact shape test. The chassis is left out by pointer,
  // since a wheel's ray can start inside the car's own shape.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != chassis_ && QueryAccepts(object, mask_, false);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                           bool normal_in_world_space) override {
    // Must run before the base call, which lowers m_closestHitFraction to this hit. With hits at
    // 0.6 and then 0.4, part ends up from the 0.4 one, matching m_collisionObject; without shape
    // info it is -1.
    if (result.m_hitFraction <= m_closestHitFraction)
      part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normal_in_world_space);
  }

  int part = -1;

 private:
  const btCollisionObject* chassis_;
  std::uint32_t mask_;
};

}  // namespace

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
  WheelRayCallback callback(from, to, chassis_, layer_mask_);
  world_->rayTest(from, to, callback);
  Hit hit;
  if (callback.hasHit()) {
    hit.object = callback.m_collisionObject;
    hit.part = callback.part;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    // Bullet turns this share of the ray into suspension length: 0.9 of a 0.52 m ray less a 0.32 m
    // radius leaves about 0.15 m.
    result.m_distFraction = callback.m_closestHitFraction;
  }
  // A miss is stored too, so entry i stays wheel i when updateAction pairs them.
  hits_.push_back(hit);
  // Bullet only asks whether something was hit; the ground body it then uses is its own
  // fixed one.
  return hit.object ? const_cast<btCollisionObject*>(hit.object) : nullptr;
}

}  // namespace engine
