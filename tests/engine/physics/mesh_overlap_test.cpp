// Sphere overlaps decide what they meet themselves and must answer exactly as Bullet would,
// which the traffic's queries were built and tuned on: against triangle meshes (stopping at
// the first triangle met) as Bullet's contact test does, and in the order Bullet's
// broadphase names the candidates.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/bullet_access.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

class MeshOverlapTest : public PhysicsTest {
 protected:
  // A bumpy patch of 5 x 5 quads, turned, tilted, scaled and off the origin, as a hilly
  // ground tile or a road over a crest is.
  MeshCollider& Patch() {
    GameObject& o = world.CreateObject("patch");
    o.transform().SetPosition({3, 0.5f, -2});
    o.transform().SetRotation(Quat::Euler(8, 30, -5));
    o.transform().SetLocalScale({1.5f, 1, 0.8f});
    auto* mesh = o.AddComponent<MeshCollider>();
    for (int i = 0; i <= 5; ++i)
      for (int j = 0; j <= 5; ++j)
        mesh->vertices.push_back({static_cast<float>(j) * 2 - 5,
                                  0.6f * std::sin(static_cast<float>(i * 3 + j)),
                                  static_cast<float>(i) * 2 - 5});
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        const int a = i * 6 + j, b = a + 1, c = a + 6, d = c + 1;
        mesh->indices.insert(mesh->indices.end(), {a, b, c, b, d, c});
      }
    return *mesh;
  }

  // What Bullet's contact test says of a sphere and the mesh: a point at or inside.
  bool BulletSays(const MeshCollider& mesh, const Vec3& centre, float radius) {
    btDiscreteDynamicsWorld* bullet = BulletWorldOf(world);
    btCollisionObject* object = nullptr;
    for (int i = 0; i < bullet->getCollisionObjectArray().size(); ++i)
      if (ColliderOfCollisionObject(bullet->getCollisionObjectArray()[i]) == &mesh)
        object = bullet->getCollisionObjectArray()[i];
    EXPECT_NE(object, nullptr);
    if (!object) return false;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
    struct Touch final : btCollisionWorld::ContactResultCallback {
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
      }
      bool touching = false;
    } touch;
    bullet->contactPairTest(&probe, object, touch);
    return touch.touching;
  }
};

TEST_F(MeshOverlapTest, AnswersAsBulletsContactTestRoundTheSurface) {
  MeshCollider& mesh = Patch();
  Frames(1);
  int met = 0, missed = 0;
  for (float radius : {0.05f, 0.4f, 1.3f, 3.5f})
    for (float x = -6; x <= 12; x += 0.73f)
      for (float z = -10; z <= 6; z += 0.81f)
        for (float y = -1.5f; y <= 2.5f; y += 0.29f) {
          const Vec3 centre{x, y, z};
          const std::vector<Collider*> found = physics->OverlapSphere(centre, radius);
          const bool ours = std::find(found.begin(), found.end(), &mesh) != found.end();
          const bool bullets = BulletSays(mesh, centre, radius);
          ASSERT_EQ(ours, bullets) << "sphere of " << radius << " at " << x << ", " << y << ", "
                                   << z;
          (ours ? met : missed) += 1;
        }
  // The probes lie on both sides of the surface, many of them within a few centimetres.
  EXPECT_GT(met, 1000);
  EXPECT_GT(missed, 1000);
}

TEST_F(MeshOverlapTest, NamesTheMeshOnceAndHonoursItsLayer) {
  MeshCollider& mesh = Patch();
  mesh.game_object().SetLayer(17);
  Frames(1);
  const Vec3 on_patch = mesh.transform().Position();
  EXPECT_EQ(physics->OverlapSphere(on_patch, 3), std::vector<Collider*>{&mesh});
  EXPECT_TRUE(physics->OverlapSphere(on_patch, 3, ~LayerBit(17)).empty());
  EXPECT_TRUE(physics->OverlapSphere(on_patch + Vec3{0, 6, 0}, 3).empty());
}

TEST_F(MeshOverlapTest, NamesCollidersInTheBroadphasesOwnOrder) {
  // Resting boxes and moving bodies, so both of the broadphase's trees hold some.
  for (int i = 0; i < 30; ++i) {
    const float a = static_cast<float>(i) * 2.4f;
    StaticBox("still" + std::to_string(i), {20 * std::cos(a), 0, 20 * std::sin(a)}, {1, 1, 1});
    GameObject& body = DynamicBox("moving" + std::to_string(i),
                                  {9 * std::sin(a * 1.7f), 3, 9 * std::cos(a * 0.6f)});
    body.GetComponent<RigidBody>()->use_gravity = false;
    body.GetComponent<RigidBody>()->SetVelocity({std::cos(a), 0, std::sin(a)});
  }
  Frames(20);
  btDiscreteDynamicsWorld* bullet = BulletWorldOf(world);
  struct Names final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      if (Collider* c = ColliderOfCollisionObject(
              static_cast<const btCollisionObject*>(proxy->m_clientObject)))
        found.push_back(c);
      return true;
    }
    std::vector<Collider*> found;
  };
  for (const Vec3& centre : {Vec3{0, 0, 0}, Vec3{15, 2, -5}, Vec3{-8, 0, 12}}) {
    // A sphere that holds every box whole: all the candidates are met.
    const float radius = 60;
    Names names;
    const btVector3 c(centre.x, centre.y, centre.z);
    bullet->getBroadphase()->aabbTest(c - btVector3(radius, radius, radius),
                                      c + btVector3(radius, radius, radius), names);
    ASSERT_EQ(names.found.size(), 60u);
    EXPECT_EQ(physics->OverlapSphere(centre, radius), names.found);
  }
}

}  // namespace
}  // namespace engine::testing
