// The wheels' rays. Bullet's own vehicle raycaster hits everything, triggers included, so a
// trigger zone lying on the road would lift the wheels off it; this one hits only the
// layers the vehicle collides with, never triggers, never the vehicle itself, and keeps
// what each ray of the step hit so the vehicle can tell which ground each wheel is on.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

class VehicleRaycaster final : public btVehicleRaycaster {
 public:
  struct Hit {
    const btCollisionObject* object = nullptr;  // null: the ray hit nothing
    int part = -1;  // child of a compound or triangle of a mesh, as Bullet reports it
  };

  VehicleRaycaster(btCollisionWorld* world, const btCollisionObject* chassis)
      : world_(world), chassis_(chassis) {}

  void SetLayerMask(std::uint32_t mask) { layer_mask_ = mask; }
  std::uint32_t LayerMask() const { return layer_mask_; }

  // Forgets the hits of the last step; the vehicle casts its wheels in order after this.
  void BeginStep() { hits_.clear(); }
  // The hits of this step, one per cast, in the order of the casts.
  const std::vector<Hit>& Hits() const { return hits_; }

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;

 private:
  btCollisionWorld* world_;
  const btCollisionObject* chassis_;
  std::uint32_t layer_mask_ = 0xFFFFFFFFu;
  std::vector<Hit> hits_;
};

}  // namespace engine
