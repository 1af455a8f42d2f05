// Collision events: one OnCollision per side for a new contact pair, with every contact
// point of the pair that step, normals towards the receiver; nothing while the pair stays
// in contact; a new touch after separating sends again.
#include <algorithm>
#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using CollisionTest = PhysicsTest;

// A pallet: one body carried on six small spheres in a 2 x 3 grid, so landing flat it
// touches the floor at six points at once, through six child colliders.
GameObject& Pallet(World& world, float height) {
  GameObject& pallet = world.CreateObject("pallet");
  pallet.transform().SetPosition({0, height, 0});
  pallet.AddComponent<RigidBody>()->mass = 5;
  for (int i = 0; i < 6; ++i) {
    GameObject& foot = world.CreateObject("foot", &pallet.transform());
    foot.transform().SetLocalPosition({(i % 2) * 1.0f - 0.5f, 0, (i / 2) * 1.0f - 1.0f});
    foot.AddComponent<SphereCollider>()->radius = 0.1f;
  }
  return pallet;
}

TEST_F(CollisionTest, FlatLandingGivesOneEventPerSideWithEveryContact) {
  GameObject& floor = Floor();
  auto* floor_log = floor.AddComponent<EventLog>();
  GameObject& pallet = Pallet(world, 0.13f);  // 3 cm of air under the feet
  auto* pallet_log = pallet.AddComponent<EventLog>();
  pallet.GetComponent<RigidBody>()->SetVelocity({0, -1, 0});
  Frames(10);
  ASSERT_EQ(pallet_log->collisions.size(), 1u);
  ASSERT_EQ(floor_log->collisions.size(), 1u);
  const Collision& mine = pallet_log->collisions[0];
  const Collision& theirs = floor_log->collisions[0];
  EXPECT_EQ(mine.other, &floor);
  EXPECT_EQ(theirs.other, &pallet);
  ASSERT_EQ(mine.contacts.size(), 6u);
  ASSERT_EQ(theirs.contacts.size(), 6u);
  for (const ContactPoint& c : mine.contacts) {
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // from the floor towards the pallet
    EXPECT_NEAR(c.point.y, 0.0f, 0.02f);
    EXPECT_LT(c.separation, 0.01f);
  }
  for (const ContactPoint& c : theirs.contacts) EXPECT_NEAR(c.normal.y, -1.0f, 1e-3f);
  // Every foot is among the points.
  for (int i = 0; i < 6; ++i) {
    const float x = (i % 2) * 1.0f - 0.5f, z = (i / 2) * 1.0f - 1.0f;
    const bool found = std::any_of(mine.contacts.begin(), mine.contacts.end(), [&](const auto& c) {
      return std::fabs(c.point.x - x) < 0.01f && std::fabs(c.point.z - z) < 0.01f;
    });
    EXPECT_TRUE(found) << "foot " << i;
  }
  // The floor was coming at the pallet (seen from the pallet) and the other way round.
  EXPECT_GT(Dot(mine.relative_velocity, mine.contacts[0].normal), 0.9f);
  EXPECT_GT(Dot(theirs.relative_velocity, theirs.contacts[0].normal), 0.9f);
  EXPECT_GT(mine.impulse, 0.0f);
  EXPECT_FLOAT_EQ(mine.impulse, theirs.impulse);

  Frames(200);  // resting, asleep at last: no more
  EXPECT_EQ(pallet_log->collisions.size(), 1u);
  EXPECT_EQ(floor_log->collisions.size(), 1u);
}

TEST_F(CollisionTest, SeparatingAndTouchingAgainSendsAgain) {
  Floor();
  GameObject& ball = DynamicSphere("ball", {0, 1, 0});
  auto* log = ball.AddComponent<EventLog>();
  Frames(100);
  EXPECT_EQ(log->collisions.size(), 1u);
  ball.GetComponent<RigidBody>()->SetVelocity({0, 4, 0});  // up 0.8 m and back
  Frames(100);
  EXPECT_EQ(log->collisions.size(), 2u);
}

TEST_F(CollisionTest, BouncingBallSendsOnEachBounce) {
  GameObject& floor = Floor();
  floor.GetComponent<BoxCollider>()->restitution = 1;
  floor.GetComponent<BoxCollider>()->Rebuild();
  GameObject& ball = DynamicSphere("ball", {0, 2, 0});
  ball.GetComponent<SphereCollider>()->restitution = 0.9f;
  auto* log = ball.AddComponent<EventLog>();
  Frames(200);
  EXPECT_GE(log->collisions.size(), 3u);
  for (const Collision& c : log->collisions) EXPECT_EQ(c.other, &floor);
}

TEST_F(CollisionTest, BodiesBothHearAndStaticOrKinematicPairsDoNot) {
  GameObject& a = DynamicBox("a", {0, 0, 0});
  GameObject& b = DynamicBox("b", {3, 0, 0});
  for (GameObject* o : {&a, &b}) o->GetComponent<RigidBody>()->use_gravity = false;
  auto* a_log = a.AddComponent<EventLog>();
  auto* b_log = b.AddComponent<EventLog>();
  a.GetComponent<RigidBody>()->SetVelocity({2, 0, 0});
  // A kinematic box pushed through a static one: neither is dynamic.
  GameObject& lift = world.CreateObject("lift");
  lift.transform().SetPosition({0, 10, 0});
  lift.AddComponent<RigidBody>()->SetKinematic(true);
  lift.AddComponent<BoxCollider>();
  auto* lift_log = lift.AddComponent<EventLog>();
  auto* shaft_log = StaticBox("shaft", {0, 12, 0}, {1, 1, 1}).AddComponent<EventLog>();
  for (int i = 0; i < 60; ++i) {
    lift.transform().Translate({0, 0.05f, 0});
    Frames(1);
  }
  ASSERT_EQ(a_log->collisions.size(), 1u);
  ASSERT_EQ(b_log->collisions.size(), 1u);
  EXPECT_EQ(a_log->collisions[0].other, &b);
  EXPECT_NEAR(a_log->collisions[0].contacts[0].normal.x, -1.0f, 1e-3f);
  EXPECT_NEAR(b_log->collisions[0].contacts[0].normal.x, 1.0f, 1e-3f);
  EXPECT_TRUE(lift_log->collisions.empty());
  EXPECT_TRUE(shaft_log->collisions.empty());
}

TEST_F(CollisionTest, LayerMatrixLetsBodiesPassThroughWithoutEvents) {
  GameObject& floor = Floor();
  floor.SetLayer(2);
  auto* log = floor.AddComponent<EventLog>();
  GameObject& ghost = DynamicBox("ghost", {0, 1, 0});
  ghost.SetLayer(9);
  physics->SetLayerCollision(9, 2, false);
  Frames(50);
  EXPECT_LT(ghost.transform().Position().y, -1.0f);
  EXPECT_TRUE(log->collisions.empty());
}

}  // namespace
}  // namespace engine::testing
