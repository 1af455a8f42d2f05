// The box-against-triangle test passes over triangles too far from a box to touch it. Its gap
// must never exceed the real distance (else a touching triangle would be missed), and a box
// sliding and tumbling over a mesh of long quads must move exactly as under Bullet's own test.
#include "engine/physics/box_triangle.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/physics_core.h"

namespace engine {
namespace {

const btTransform kIdentity = btTransform::getIdentity();

btTransform Frame(const btVector3& at, btScalar yaw = 0, btScalar pitch = 0, btScalar roll = 0) {
  btQuaternion q;
  q.setEulerZYX(roll, yaw, pitch);
  return btTransform(q, at);
}

TEST(BoxTriangleGap, MeasuresTheGapAlongTheBestAxis) {
  const float kDiagonal = 3 + 3 * std::sqrt(2.0f);  // x + z on the diagonal
  // A box 4 x 1 x 2 (half 2, 0.5, 1) at the origin, margin included.
  btBoxShape box(btVector3(2, 0.5f, 1));
  struct Case {
    const char* what;
    btVector3 a, b, c;
    btTransform box_frame;
    btScalar lo, hi;  // the gap lies in [lo, hi]
  };
  const Case cases[] = {
      {"a flat triangle 0.3 below",
       {-5, -0.8f, -5},
       {5, -0.8f, -5},
       {0, -0.8f, 5},
       kIdentity,
       0.299f,
       0.301f},
      {"a flat triangle the box rests on",
       {-5, -0.5f, -5},
       {5, -0.5f, -5},
       {0, -0.5f, 5},
       kIdentity,
       -0.001f,
       0.001f},
      {"a flat triangle the box sinks into",
       {-5, 0, -5},
       {5, 0, -5},
       {0, 0, 5},
       kIdentity,
       -1e9f,
       -0.4f},
      // The far half of a quad whose bounding box the box's meets: its diagonal runs 3 m off
      // the box's corner at (2, 1).
      {"the other half of a quad beside the box",
       {kDiagonal, -0.5f, 0},
       {0, -0.5f, kDiagonal},
       {kDiagonal, -0.5f, kDiagonal},
       kIdentity,
       2.999f,
       3.001f},
      {"an upright triangle 0.1 beyond the end",
       {2.1f, -3, -3},
       {2.1f, 3, -3},
       {2.1f, 0, 3},
       kIdentity,
       0.099f,
       0.101f},
      {"a triangle the turned box reaches",
       {-5, -1.1f, -5},
       {5, -1.1f, -5},
       {0, -1.1f, 5},
       Frame({0, 0, 0}, 0.3f, 0.4f, 0.2f),
       -1e9f,
       0},
  };
  for (const Case& c : cases) {
    const btTriangleShape triangle(c.a, c.b, c.c);
    const btScalar gap = BoxTriangleGap(box, c.box_frame, triangle, kIdentity);
    EXPECT_GE(gap, c.lo) << c.what;
    EXPECT_LE(gap, c.hi) << c.what;
  }
}

// GJK's distance between the box (with its margin) and the triangle, or a negative number.
btScalar BulletsDistance(const btBoxShape& box, const btTransform& box_frame,
                         const btTriangleShape& triangle, const btTransform& triangle_frame) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector gjk(&box, &triangle, &simplex, &depth);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = box_frame;
  input.m_transformB = triangle_frame;
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  return result.m_hasResult ? result.m_distance : btScalar(-1);
}

TEST(BoxTriangleGap, NeverExceedsTheRealDistance) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  auto vec = [&](float scale) {
    return btVector3(unit(random), unit(random), unit(random)) * scale;
  };
  int near = 0;
  for (int i = 0; i < 20000; ++i) {
    const btVector3 half(0.3f + 2 * std::abs(unit(random)), 0.3f + std::abs(unit(random)),
                         0.3f + 2 * std::abs(unit(random)));
    btBoxShape box(half);
    box.setMargin(0.04f);
    const btTransform box_frame =
        Frame(vec(3), 3 * unit(random), 3 * unit(random), 3 * unit(random));
    // Small triangles near the box, and long thin ones as a road's are.
    const btVector3 base = vec(6);
    const float size = i % 2 ? 1.5f : 25.0f;
    btTriangleShape triangle(base, base + vec(size), base + vec(size));
    triangle.setMargin(0);
    const btTransform triangle_frame = Frame(vec(2), unit(random), unit(random), unit(random));
    const btScalar gap = BoxTriangleGap(box, box_frame, triangle, triangle_frame);
    const btScalar real = BulletsDistance(box, box_frame, triangle, triangle_frame);
    if (real < 0) continue;  // overlapping: any gap up to zero is right, none above is given
    ASSERT_LE(gap, real + 1e-4f) << "case " << i;
    near += real < 0.5f;
  }
  EXPECT_GT(near, 500);  // many of them within reach of a contact
}

// A bare Bullet world as the physics sets it up (perturbation, the order-keeping solver
// settings aside), with a box tumbling onto and sliding over a mesh of long thin quads.
class SlidingBox {
 public:
  explicit SlidingBox(bool skip_far_triangles) {
    config_.setConvexConvexMultipointIterations(kPerturbationIterations, kPerturbationThreshold);
    if (skip_far_triangles) {
      skip_ = std::make_unique<BoxTriangleCreateFunc>(
          config_.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
      dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE,
                                              skip_.get());
    }
    world_.setGravity(btVector3(0, -9.81f, 0));
    // A road 8 m wide of quads 25 m long, each two triangles with one bounding box.
    for (int k = 0; k <= 8; ++k) {
      const float z = -25.0f * static_cast<float>(k);
      vertices_.insert(vertices_.end(), {-4, 0, z, 4, 0, z});
    }
    for (int k = 0; k < 8; ++k) {
      const int b = 2 * k;
      indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    mesh_array_ = std::make_unique<btTriangleIndexVertexArray>(
        8 * 2, indices_.data(), 3 * static_cast<int>(sizeof(int)), 18, vertices_.data(),
        3 * static_cast<int>(sizeof(btScalar)));
    road_shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_array_.get(), true, true);
    road_.setCollisionShape(road_shape_.get());
    road_.setFriction(0.3f);
    world_.addCollisionObject(&road_);
    // A car-sized box dropped turned a little, thrown along the road.
    box_shape_.setMargin(0.04f);
    btVector3 inertia;
    box_shape_.calculateLocalInertia(1200, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1200, nullptr, &box_shape_, inertia);
    info.m_startWorldTransform = Frame({-1.5f, 1.2f, -2}, 0.25f, 0.05f, 0.08f);
    info.m_friction = 0.3f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setLinearVelocity(btVector3(0.8f, 0, -11));
    body_->setAngularVelocity(btVector3(0, 0.3f, 0));
    body_->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(body_.get());
  }
  ~SlidingBox() {
    world_.removeRigidBody(body_.get());
    world_.removeCollisionObject(&road_);
  }

  btTransform Step() {
    world_.stepSimulation(0.02f, 0, 0.02f);
    return body_->getWorldTransform();
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::unique_ptr<BoxTriangleCreateFunc> skip_;
  std::vector<btScalar> vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array_;
  std::unique_ptr<btBvhTriangleMeshShape> road_shape_;
  btCollisionObject road_;
  btBoxShape box_shape_{btVector3(0.9f, 0.6f, 2.2f)};
  std::unique_ptr<btRigidBody> body_;
};

TEST(BoxTriangleSkip, ABoxSlidingOverLongQuadsMovesBitForBitAsWithoutIt) {
  SlidingBox ours(true), bullets(false);
  btTransform end;
  for (int step = 0; step < 600; ++step) {
    const btTransform a = ours.Step(), b = bullets.Step();
    ASSERT_EQ(a.getOrigin(), b.getOrigin()) << "step " << step;
    ASSERT_EQ(a.getBasis(), b.getBasis()) << "step " << step;
    end = a;
  }
  // It landed, slid across several quads, slowed by friction, and lies on the road.
  EXPECT_LT(end.getOrigin().z(), -40);
  EXPECT_NEAR(end.getOrigin().y(), 0.6f, 0.05f);
}

}  // namespace
}  // namespace engine
