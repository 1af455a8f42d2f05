// A box against one triangle of a mesh (a car's shell on a road or ground tile): Bullet's own
// convex test, after a separating-axis test that passes over the triangles lying too far from
// the box for that test to give a contact point.
//
// Bullet tests a box against every triangle whose bounding box meets the box's, and a road's
// quads are two triangles with one bounding box, so a car on a quad is tested against both
// even where only one lies under it; with contact perturbation that is four GJK runs each.
// Bullet keeps a point only at most the manifold's breaking threshold apart, and a perturbed
// run moves the box (or the triangle) by at most gContactBreakingThreshold and its point back
// by as much, so a triangle farther than the threshold plus twice that (and the triangle's
// margin, and a centimetre for rounding) from the box cannot add or change a point: skipping
// it leaves the manifold, and so the step, exactly as it was.
//
// Engine-private; it names Bullet types.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

namespace engine {

class BoxTriangleCreateFunc final : public btCollisionAlgorithmCreateFunc {
 public:
  // `bullets` makes Bullet's own algorithm for the pair (the configuration's convex one).
  explicit BoxTriangleCreateFunc(btCollisionAlgorithmCreateFunc* bullets) : bullets_(bullets) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* box,
                                                 const btCollisionObjectWrapper* triangle) override;

 private:
  btCollisionAlgorithmCreateFunc* bullets_;
};

// A lower bound of the distance between a box (with its margin, as Bullet's box is) and a
// triangle: the largest gap between their projections on the separating axes of the pair
// (the box's faces, the triangle's face, and the cross products of their edges); zero or less
// when they overlap. Exposed for its test.
btScalar BoxTriangleGap(const btBoxShape& box, const btTransform& box_frame,
                        const btTriangleShape& triangle, const btTransform& triangle_frame);

}  // namespace engine
