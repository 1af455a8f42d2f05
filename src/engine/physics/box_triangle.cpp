/*
 * Stands between Bullet's dispatcher and its convex algorithm for a box and a triangle. The create
 * function places a wrapper in the dispatcher's memory, and on each run the wrapper weighs
 * BoxTriangleGap's lower bound against a reach. Past the reach the run ends with the manifold
 * untouched; otherwise Bullet's algorithm is made once, kept, and given the same arguments. The
 * wrapper owns that inner algorithm and hands it back to the dispatcher when it dies.
 */
#include "engine/physics/box_triangle.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace engine {

namespace {

// Rounding in Bullet's GJK and in the test here, far beyond either at the sizes of a city.
constexpr btScalar kRoundingSlack = btScalar(0.01);

// Holds Bullet's algorithm back until a triangle is near enough to need it: making it costs
// as much as the test that mostly finds it is not needed.
class BoxTriangleAlgorithm final : public btCollisionAlgorithm {
 public:
  BoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                       btCollisionAlgorithmCreateFunc* bullets)
      : btCollisionAlgorithm(info), info_(info), bullets_(bullets) {}
  ~BoxTriangleAlgorithm() override {
    if (!bullets_algorithm_) return;
    // The memory came from the dispatcher, so the destructor is called by hand and the block goes
    // back there; delete would be wrong.
    bullets_algorithm_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(bullets_algorithm_);
  }
  BoxTriangleAlgorithm(const BoxTriangleAlgorithm&) = delete;
  BoxTriangleAlgorithm& operator=(const BoxTriangleAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* box,
                        const btCollisionObjectWrapper* triangle, const btDispatcherInfo& dispatch,
                        btManifoldResult* result) override {
    // The manifold is checked first because TooFar reads its threshold; without one, every run
    // goes to Bullet.
    if (info_.m_manifold && TooFar(*box, *triangle, *result)) return;
    Bullets(box, triangle)->processCollision(box, triangle, dispatch, result);
  }
  btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b,
                                 const btDispatcherInfo& dispatch,
                                 btManifoldResult* result) override {
    // With no inner algorithm yet, 1 means the whole step passes without an impact.
    return bullets_algorithm_ ? bullets_algorithm_->calculateTimeOfImpact(a, b, dispatch, result)
                              : btScalar(1);
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (bullets_algorithm_) bullets_algorithm_->getAllContactManifolds(manifolds);
  }

 private:
  bool TooFar(const btCollisionObjectWrapper& box, const btCollisionObjectWrapper& triangle,
              const btManifoldResult& result) const {
    const btCollisionShape& tri = *triangle.getCollisionShape();
    // With both thresholds at 0.02, no extra distance and a triangle margin of 0.04, reach is 0.02
    // + 0 + 0.04 + 0.04 + 0.01 = 0.11.
    const btScalar reach = info_.m_manifold->getContactBreakingThreshold() +
                           result.m_closestPointDistanceThreshold + tri.getMargin() +
                           2 * gContactBreakingThreshold + kRoundingSlack;
    // The casts are unchecked: the pair must come as box first, triangle second.
    return BoxTriangleGap(static_cast<const btBoxShape&>(*box.getCollisionShape()),
                          box.getWorldTransform(), static_cast<const btTriangleShape&>(tri),
                          triangle.getWorldTransform()) > reach;
  }
  btCollisionAlgorithm* Bullets(const btCollisionObjectWrapper* box,
                                const btCollisionObjectWrapper* triangle) {
    // Bullet's convex algorithm reads nothing of the wrappers it is made with.
    if (!bullets_algorithm_)
      bullets_algorithm_ = bullets_->CreateCollisionAlgorithm(info_, box, triangle);
    return bullets_algorithm_;
  }

  // A copy, since the inner algorithm may be made long after the constructor's reference has gone.
  btCollisionAlgorithmConstructionInfo info_;
  btCollisionAlgorithmCreateFunc* bullets_;
  btCollisionAlgorithm* bullets_algorithm_ = nullptr;
};

}  // namespace

btCollisionAlgorithm* BoxTriangleCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper*,
    const btCollisionObjectWrapper*) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
  return new (memory) BoxTriangleAlgorithm(info, bullets_);
}

btScalar BoxTriangleGap(const btBoxShape& box, const btTransform& box_frame,
                        const btTriangleShape& triangle, const btTransform& triangle_frame) {
  // In the box's frame the box's faces are the axes.
  const btTransform to_box = box_frame.inverseTimes(triangle_frame);
  const btVector3 p[3] = {to_box(triangle.m_vertices1[0]), to_box(triangle.m_vertices1[1]),
                          to_box(triangle.m_vertices1[2])};
  // The box's margin is counted here; the triangle's is not, so TooFar adds it to the reach.
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btVector3 edges[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
  btScalar gap = -BT_LARGE_FLOAT;
  auto along = [&](const btVector3& axis) {
    const btScalar length2 = axis.length2();
    // Dividing by a length near zero would spoil the maximum; dropping an axis can only lower the
    // bound, which costs a run of Bullet's test but loses no contact.
    if (length2 < btScalar(1e-12)) return;  // parallel edges: no axis
    const btScalar r =
        half.x() * btFabs(axis.x()) + half.y() * btFabs(axis.y()) + half.z() * btFabs(axis.z());
    const btScalar d0 = p[0].dot(axis), d1 = p[1].dot(axis), d2 = p[2].dot(axis);
    const btScalar lo = btMin(d0, btMin(d1, d2)), hi = btMax(d0, btMax(d1, d2));
    // One term for each side of the box. With r = 1 on a unit axis and the triangle from 3 to 5,
    // they are 2 and -6, so the gap is 2. The division undoes the axis's length, which scales r,
    // lo and hi alike.
    gap = btMax(gap, btMax(lo - r, -r - hi) / btSqrt(length2));
  };
  const btVector3 faces[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
  for (const btVector3& face : faces) along(face);
  along(edges[0].cross(edges[1]));
  for (const btVector3& face : faces)
    for (const btVector3& edge : edges) along(face.cross(edge));
  return gap;
}

}  // namespace engine
