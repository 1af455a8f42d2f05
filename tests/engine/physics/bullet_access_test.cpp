// The engine-private Bullet access: the world and body behind the components, the way back
// from a collision object, the layer filter, and actions that end with their owner.
#include "engine/physics/bullet_access.h"

#include <btBulletDynamicsCommon.h>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Bullet calls updateAction once per simulation step, so steps tells how many steps ran while the
// action was in the world.
struct CountingAction : btActionInterface {
  int steps = 0;
  void updateAction(btCollisionWorld*, btScalar) override { ++steps; }
  void debugDraw(btIDebugDraw*) override {}
};

using BulletAccessTest = PhysicsTest;

// InstallPhysics is not called here, so the RigidBody component has no Bullet body behind it. The
// accessors answer with null, a mask that shuts out no layer, and an inactive registration.
TEST(BulletAccess, NothingWithoutPhysics) {
  World world;
  GameObject& o = world.CreateObject("car");
  auto* body = o.AddComponent<RigidBody>();
  EXPECT_EQ(BulletWorldOf(world), nullptr);
  EXPECT_EQ(BulletBodyOf(*body), nullptr);
  EXPECT_EQ(CollisionFilterMask(world, 3), static_cast<int>(kAllLayers));
  CountingAction action;
  EXPECT_FALSE(AddBulletAction(world, *body, &action).Active());
}

TEST_F(BulletAccessTest, BodyPointerLastsAcrossDisableAndLeadsBack) {
  GameObject& car = DynamicBox("car", {0, 5, 0});
  auto* body = car.GetComponent<RigidBody>();
  btRigidBody* bt = BulletBodyOf(*body);
  ASSERT_NE(bt, nullptr);
  EXPECT_EQ(BodyOfCollisionObject(bt), body);
  EXPECT_EQ(ColliderOfCollisionObject(bt), car.GetComponent<BoxCollider>());
  EXPECT_EQ(bt->getMass(), 1.0f);
  // findLinearSearch returns the array's size when the object is absent, so an index below the
  // count means the body is in the world.
  EXPECT_TRUE(BulletWorldOf(world)->getCollisionObjectArray().findLinearSearch(bt) <
              BulletWorldOf(world)->getNumCollisionObjects());
  car.SetActive(false);
  EXPECT_EQ(BulletBodyOf(*body), nullptr);
  car.SetActive(true);
  // The same address comes back after a disable, so a kept pointer matches again, though
  // BulletBodyOf gives null in between.
  EXPECT_EQ(BulletBodyOf(*body), bt);
  EXPECT_EQ(BodyOfCollisionObject(nullptr), nullptr);
}

TEST_F(BulletAccessTest, RestingBodiesSleepUnlessToldNever) {
  Floor();
  GameObject& crate = DynamicBox("crate", {0, 0.5f, 0});
  GameObject& car = DynamicBox("car", {5, 0.5f, 0});
  car.GetComponent<RigidBody>()->never_sleep = true;
  // Bullet lets a body sleep only after it has stayed slow for a time, so the wait has to be well
  // longer than that.
  Frames(250);  // 5 s at rest
  EXPECT_FALSE(BulletBodyOf(*crate.GetComponent<RigidBody>())->isActive());
  EXPECT_TRUE(BulletBodyOf(*car.GetComponent<RigidBody>())->isActive());
  // A push wakes the sleeper.
  crate.GetComponent<RigidBody>()->AddForce({0, 0, 1}, ForceMode::VelocityChange);
  // The push shows its effect in the next step, so a frame must run before the body is checked.
  Frames(1);
  EXPECT_TRUE(BulletBodyOf(*crate.GetComponent<RigidBody>())->isActive());
  EXPECT_GT(crate.transform().Position().z, 0.0f);
}

TEST_F(BulletAccessTest, FilterFollowsLayersAndTheMatrix) {
  EXPECT_EQ(CollisionFilterGroup(4), 1 << 4);
  // Layer 4 gives bit 4, which is 16. Layer 40 has no bit in a 32-bit mask and gives 0, a group
  // that matches nothing.
  EXPECT_EQ(CollisionFilterGroup(40), 0);
  physics->SetLayerCollision(4, 6, false);
  EXPECT_EQ(CollisionFilterMask(world, 4) & (1 << 6), 0);
  EXPECT_NE(CollisionFilterMask(world, 4) & (1 << 5), 0);
  GameObject& zone = TriggerBox("zone", {0, 0, 0}, {1, 1, 1});
  zone.SetLayer(4);
  StaticBox("road", {0, -2, 0}, {1, 1, 1});
  // Asking for the count builds the waiting colliders; the search through Bullet's objects below
  // relies on both being there.
  ASSERT_EQ(physics->ColliderCount(), 2);  // built now
  const btCollisionObject* zone_object = nullptr;
  const btCollisionObject* road_object = nullptr;
  const auto& objects = BulletWorldOf(world)->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    Collider* c = ColliderOfCollisionObject(objects[i]);
    if (c && c->game_object().Name() == "zone") zone_object = objects[i];
    if (c && c->game_object().Name() == "road") road_object = objects[i];
  }
  ASSERT_NE(zone_object, nullptr);
  ASSERT_NE(road_object, nullptr);
  EXPECT_TRUE(IsTriggerObject(zone_object));
  EXPECT_EQ(zone_object->getBroadphaseHandle()->m_collisionFilterGroup, 1 << 4);
  // The last argument says whether triggers count. The zone is refused without it even when every
  // layer is allowed, and refused with it when its own layer 4 is left out of the mask.
  EXPECT_FALSE(QueryAccepts(zone_object, kAllLayers, false));
  EXPECT_TRUE(QueryAccepts(zone_object, LayerBit(4), true));
  EXPECT_FALSE(QueryAccepts(zone_object, ~LayerBit(4), true));
  EXPECT_TRUE(QueryAccepts(road_object, LayerBit(0), false));
  // A static box has a collider but no RigidBody, so callers must expect null for such objects.
  EXPECT_EQ(BodyOfCollisionObject(road_object), nullptr);
}

TEST_F(BulletAccessTest, ActionRunsWhileItsOwnerIsActiveAndEndsWithIt) {
  GameObject& car = DynamicBox("car", {0, 0, 0});
  CountingAction action;
  BulletActionRegistration registration =
      AddBulletAction(world, *car.GetComponent<RigidBody>(), &action);
  EXPECT_TRUE(registration.Active());
  Frames(3);
  EXPECT_EQ(action.steps, 3);
  // Disabling the owner pauses the action without ending its registration: the count stays at 3,
  // then reaches 5 after two more frames, with no second AddBulletAction call.
  car.SetActive(false);
  Frames(3);
  EXPECT_EQ(action.steps, 3);
  car.SetActive(true);
  Frames(2);
  EXPECT_EQ(action.steps, 5);
  world.Destroy(car);
  Frames(3);
  EXPECT_EQ(action.steps, 6);  // the frame the destruction is asked in still runs
  // The registration learns of its owner's end by itself; nobody called Reset.
  EXPECT_FALSE(registration.Active());
}

TEST_F(BulletAccessTest, ResetRegistrationTakesTheActionOut) {
  GameObject& car = DynamicBox("car", {0, 0, 0});
  // The action is declared before its registration so that it is destroyed after it, and Bullet is
  // never left with a pointer to a dead action.
  CountingAction action;
  {
    BulletActionRegistration registration =
        AddBulletAction(world, *car.GetComponent<RigidBody>(), &action);
    Frames(1);
    // Moving hands over the duty to remove the action. Both objects end at the closing brace, but
    // just the moved-to one still holds it.
    BulletActionRegistration moved = std::move(registration);
    EXPECT_FALSE(registration.Active());
    EXPECT_TRUE(moved.Active());
  }
  Frames(2);
  // The one step counted is from inside the block; the two frames after it add nothing.
  EXPECT_EQ(action.steps, 1);
}

TEST(BulletAccess, RegistrationOutlivingThePhysicsIsHarmless) {
  CountingAction action;
  // Declared outside the block so that it lives on after the World and its physics are destroyed.
  BulletActionRegistration registration;
  {
    World world;
    GameObject& car = world.CreateObject("car");
    InstallPhysics(world);
    registration = AddBulletAction(world, *car.AddComponent<RigidBody>(), &action);
    EXPECT_TRUE(registration.Active());
  }
  EXPECT_FALSE(registration.Active());
  // Reset, and the destructor after it, must do nothing here, as the Bullet world they would
  // remove the action from is gone.
  registration.Reset();
}

}  // namespace
}  // namespace engine::testing
