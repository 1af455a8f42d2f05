// Lifetimes: the physics and what registers with it go away in any order without crashes
// or events to the dead; a body's colliders outlive it as static ones; handlers that
// destroy what they hear about; scene loads. Meant to run under the sanitizers too.
#include <memory>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using LifetimeTest = PhysicsTest;

// A small busy scene: a floor, a pallet of child colliders resting, a ball inside a zone.
void BusyScene(World& world) {
  GameObject& floor = world.CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>()->size = {40, 1, 40};
  floor.AddComponent<EventLog>();
  GameObject& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 1, 0});
  cart.AddComponent<RigidBody>();
  cart.AddComponent<EventLog>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject& part = world.CreateObject("part", &cart.transform());
    part.transform().SetLocalPosition({x, 0, 0});
    part.AddComponent<BoxCollider>();
  }
  GameObject& zone = world.CreateObject("zone");
  zone.transform().SetPosition({5, 0.5f, 0});
  auto* box = zone.AddComponent<BoxCollider>();
  box->size = {3, 3, 3};
  box->is_trigger = true;
  zone.AddComponent<EventLog>();
  GameObject& ball = world.CreateObject("ball");
  ball.transform().SetPosition({5, 0.5f, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<EventLog>();
}

TEST(PhysicsLifetime, WorldEndsWithEverythingInIt) {
  World world;
  world.clock().SetFixedDeltaTime(kStep);
  InstallPhysics(world);
  BusyScene(world);
  world.MarkPersistent(*world.Find("ball"));
  world.RunFrames(30, kStep);
  EXPECT_EQ(world.Find("zone")->GetComponent<EventLog>()->entered.size(), 1u);
}

TEST(PhysicsLifetime, PhysicsGoingFirstLeavesPlainComponents) {
  World world;
  world.clock().SetFixedDeltaTime(kStep);
  auto physics = std::make_unique<BulletPhysics>(world);
  world.SetPhysics(physics.get(), physics.get());
  BusyScene(world);
  physics->RegisterExisting();
  world.RunFrames(10, kStep);
  auto* cart = world.Find("cart")->GetComponent<RigidBody>();
  const Vec3 velocity = cart->Velocity();
  EXPECT_LT(velocity.y, -0.1f);
  physics.reset();
  EXPECT_EQ(world.Physics(), nullptr);
  EXPECT_EQ(cart->handle, nullptr);
  EXPECT_EQ(cart->Velocity(), velocity);  // kept as plain state
  const Vec3 where = world.Find("cart")->transform().Position();
  world.RunFrames(10, kStep);
  EXPECT_EQ(world.Find("cart")->transform().Position(), where);
  GameObject* zone = world.Find("zone");
  zone->SetActive(false);
  zone->SetActive(true);
  cart->AddForce({1, 0, 0});
  world.Destroy(*world.Find("ball"));
  world.Tick(kStep);
}

TEST_F(LifetimeTest, ABodyDestroyedLeavesItsCollidersStatic) {
  Floor();
  GameObject& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 3, 0});
  auto* body = cart.AddComponent<RigidBody>();
  cart.AddComponent<BoxCollider>()->size = {2, 0.2f, 2};
  Frames(5);
  world.DestroyImmediate(*body);
  EXPECT_EQ(physics->BodyCount(), 0);
  EXPECT_EQ(cart.GetComponent<BoxCollider>()->AttachedBody(), nullptr);
  // It is a static shelf now: a crate dropped on it rests on it.
  GameObject& crate = DynamicBox("crate", {0, 5, 0});
  Frames(150);
  EXPECT_GT(crate.transform().Position().y, 2.5f);
  // And a body put back on it takes it again.
  auto* again = cart.AddComponent<RigidBody>();
  EXPECT_EQ(cart.GetComponent<BoxCollider>()->AttachedBody(), again);
  Frames(150);
  EXPECT_LT(cart.transform().Position().y, 0.5f);
}

TEST_F(LifetimeTest, ChildColliderOfABodyGoesAloneOrWithItsBody) {
  BusyScene(world);
  Frames(5);
  GameObject& cart = *world.Find("cart");
  world.DestroyImmediate(*cart.transform().GetChild(0)->game_object().GetComponent<BoxCollider>());
  Frames(5);
  world.DestroyImmediate(cart.transform().GetChild(1)->game_object());
  Frames(5);
  EXPECT_EQ(physics->ColliderCount(), 3);  // floor, zone, ball
  world.Destroy(cart);
  Frames(5);
  EXPECT_EQ(physics->BodyCount(), 1);
}

TEST_F(LifetimeTest, CopiesOfPhysicsObjectsAreTheirOwn) {
  Floor();
  GameObject& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 2, 0});
  cart.AddComponent<RigidBody>();
  cart.AddComponent<BoxCollider>();
  world.CreateObject("roof", &cart.transform()).AddComponent<SphereCollider>();
  Frames(1);
  GameObject* copy = world.Clone(cart);
  copy->transform().SetPosition({5, 4, 0});
  EXPECT_EQ(physics->BodyCount(), 2);
  EXPECT_EQ(physics->ColliderCount(), 5);  // floor, two each
  EXPECT_NE(copy->GetComponent<RigidBody>()->handle, cart.GetComponent<RigidBody>()->handle);
  Frames(100);
  EXPECT_NEAR(copy->transform().Position().x, 5.0f, 0.05f);
  EXPECT_LT(copy->transform().Position().y, 1.0f);
  world.DestroyImmediate(*copy);
  Frames(1);
  EXPECT_EQ(physics->BodyCount(), 1);
  EXPECT_EQ(physics->ColliderCount(), 3);
  const float resting = cart.transform().Position().y;
  cart.GetComponent<RigidBody>()->SetVelocity({0, 5, 0});
  Frames(1);
  EXPECT_GT(cart.transform().Position().y, resting + 0.05f);  // the original still simulates
}

// Destroys whatever comes in, at once, while the events of that step are going out.
struct Shredder : Component {
  void OnTriggerEntered(GameObject& other) override { world().DestroyImmediate(other); }
};

TEST_F(LifetimeTest, AHandlerDestroyingTheOtherSideAtOnce) {
  GameObject& zone = TriggerBox("zone", {0, 0, 0}, {2, 2, 2});
  zone.AddComponent<Shredder>();
  auto* zone_log = zone.AddComponent<EventLog>();
  for (int i = 0; i < 3; ++i) {
    GameObject& ball = DynamicSphere("ball", {0, 0, 0});
    ball.AddComponent<EventLog>();
  }
  Frames(3);
  EXPECT_EQ(zone_log->entered.size(), 3u);
  EXPECT_EQ(zone_log->left.size(), 3u);
  EXPECT_EQ(physics->BodyCount(), 0);
}

TEST_F(LifetimeTest, LoadingASceneOverABusyOneSendsNothingToTheDead) {
  world.RegisterScene("busy", [](World& w, Scene&) { BusyScene(w); });
  world.RegisterScene("empty", [](World&, Scene&) {});
  world.LoadScene("busy");
  Frames(30);
  world.LoadScene("empty");
  Frames(5);
  EXPECT_EQ(physics->BodyCount(), 0);
  EXPECT_EQ(physics->ColliderCount(), 0);
  world.LoadScene("busy");
  Frames(30);
  EXPECT_EQ(world.Find("zone")->GetComponent<EventLog>()->entered.size(), 1u);
}

}  // namespace
}  // namespace engine::testing
