// Sphere overlaps walk a copy of the broadphase's trees, made again only when the trees have
// changed. Whatever the game did since the last step or the last query (bodies teleported or
// switched off, colliders made trigger, objects added, layers changed, steps taken), an
// overlap must name what Bullet's own broadphase names at that moment, in its order, less
// what the layer mask, the trigger flag and the exact shape turn away.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/bullet_access.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

class OverlapIndexTest : public PhysicsTest {
 protected:
  // Balls of half a metre over a 40 m square: moving bodies on layers 0 to 3, resting
  // static ones on layers 4 and 5 (every fifth a trigger zone), so both of the
  // broadphase's trees hold many of several layers.
  OverlapIndexTest() {
    for (int i = 0; i < 48; ++i) {
      const float a = static_cast<float>(i) * 2.4f;
      const Vec3 at{18 * std::sin(a * 1.3f), 0.5f * static_cast<float>(i % 3),
                    18 * std::cos(a * 0.7f)};
      if (i % 2 == 0) {
        GameObject& o = DynamicSphere("moving" + std::to_string(i), at);
        o.SetLayer(i % 4);
        auto* body = o.GetComponent<RigidBody>();
        body->use_gravity = false;
        body->SetVelocity({2 * std::cos(a), 0, 2 * std::sin(a)});
        moving.push_back(&o);
      } else {
        GameObject& o = world.CreateObject("still" + std::to_string(i));
        o.transform().SetPosition(at);
        o.SetLayer(4 + i % 4 / 2);
        o.AddComponent<SphereCollider>()->is_trigger = i % 5 == 0;
        still.push_back(&o);
      }
    }
    Frames(10);
  }

  // What the overlap should name, worked out from Bullet's own broadphase walk.
  std::vector<Collider*> Expected(const Vec3& centre, float radius, std::uint32_t mask,
                                  bool triggers) {
    struct Walk final : btBroadphaseAabbCallback {
      bool process(const btBroadphaseProxy* proxy) override {
        proxies.push_back(proxy);
        return true;
      }
      std::vector<const btBroadphaseProxy*> proxies;
    } walk;
    const btVector3 c(centre.x, centre.y, centre.z);
    const btVector3 reach(radius, radius, radius);
    BulletWorldOf(world)->getBroadphase()->aabbTest(c - reach, c + reach, walk);
    std::vector<Collider*> out;
    for (const btBroadphaseProxy* proxy : walk.proxies) {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* ball = dynamic_cast<SphereCollider*>(ColliderOfCollisionObject(object));
      if (!ball || !QueryAccepts(object, mask, triggers)) continue;
      const btVector3 local = object->getWorldTransform().invXform(c);
      const float meet = radius + ball->radius;
      if (local.length2() <= meet * meet) out.push_back(ball);
    }
    return out;
  }

  // Sphere overlaps round the square and at `also`, for several masks, with and without
  // triggers, each compared with the broadphase's answer.
  void ExpectAllAgree(const std::string& after, const Vec3& also) {
    const Vec3 centres[] = {{0, 0, 0}, {12, 0, -9}, {-15, 1, 6}, {5, 0, 16}, also};
    const std::uint32_t masks[] = {
        kAllLayers, LayerBit(1), LayerBit(0) | LayerBit(3), LayerBit(4), LayerBit(5) | LayerBit(2),
        LayerBit(9)};
    for (const Vec3& centre : centres)
      for (float radius : {2.5f, 9.0f})
        for (std::uint32_t mask : masks)
          for (bool triggers : {false, true}) {
            const std::vector<Collider*> found =
                physics->OverlapSphere(centre, radius, mask, triggers);
            ASSERT_EQ(found, Expected(centre, radius, mask, triggers))
                << "after " << after << ": sphere of " << radius << " at " << centre.x << ", "
                << centre.y << ", " << centre.z << ", mask " << std::hex << mask
                << (triggers ? " with triggers" : "");
          }
  }

  std::vector<GameObject*> moving;
  std::vector<GameObject*> still;
};

TEST_F(OverlapIndexTest, NamesWhatTheBroadphaseNamesWhateverChangedSinceTheLastQuery) {
  // Each change is made between two queries with no step in between, then again after one.
  struct Change {
    const char* what;
    std::function<Vec3()> make;  // returns a place worth a look afterwards
  };
  const Change changes[] = {
      {"a body teleported far",
       [&] {
         moving[3]->GetComponent<RigidBody>()->Teleport({30, 0, 30}, Quat());
         return Vec3{30, 0, 30};
       }},
      {"a body teleported a few centimetres",
       [&] {
         RigidBody& body = *moving[5]->GetComponent<RigidBody>();
         const Vec3 to = body.transform().Position() + Vec3{0.03f, 0, 0};
         body.Teleport(to, Quat());
         return to;
       }},
      {"a body switched off",
       [&] {
         moving[7]->SetActive(false);
         return moving[7]->transform().Position();
       }},
      {"a body switched on again",
       [&] {
         moving[7]->SetActive(true);
         return moving[7]->transform().Position();
       }},
      {"a zone made solid and a ball made a zone",
       [&] {
         for (GameObject* o : {still[0], still[1]}) {
           auto* ball = o->GetComponent<SphereCollider>();
           ball->is_trigger = !ball->is_trigger;
           ball->Rebuild();
         }
         return still[1]->transform().Position();
       }},
      {"a resting ball switched off",
       [&] {
         still[4]->GetComponent<SphereCollider>()->SetEnabled(false);
         return still[4]->transform().Position();
       }},
      {"a new resting ball",
       [&] {
         GameObject& o = world.CreateObject("new");
         o.transform().SetPosition({-30, 0, -30});
         o.SetLayer(1);
         o.AddComponent<SphereCollider>()->radius = 2;
         return Vec3{-30, 0, -30};
       }},
      {"a resting ball moved to another layer",
       [&] {
         still[6]->SetLayer(1);
         return still[6]->transform().Position();
       }},
      {"a resting ball moved away",
       [&] {
         still[8]->transform().SetPosition({0, 0, -30});
         return Vec3{0, 0, -30};
       }},
  };
  ExpectAllAgree("the start", {0, 0, 0});
  for (const Change& change : changes) {
    const Vec3 look = change.make();
    ExpectAllAgree(change.what, look);
    Frames(1);
    ExpectAllAgree(std::string(change.what) + " and a step", look);
  }
  // The moving bodies left both trees busy; long after, things have come to rest in new
  // places (a resting ball moved into the fixed tree, moving ones far away).
  Frames(120);
  ExpectAllAgree("many steps", {0, 0, -30});
}

}  // namespace
}  // namespace engine::testing
