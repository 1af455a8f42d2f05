// Rigid bodies: falling and resting on boxes and meshes, kinematic bodies following their
// Transform, drag, gravity, forces, teleports, the centre of mass, and plain state with no
// physics installed.
#include <cmath>

#include "physics_fixture.h"
#include "platform/log.h"

namespace engine::testing {
namespace {

using RigidBodyTest = PhysicsTest;

// A static 20 x 20 m ground quad (two triangles) at y = 0.
GameObject& GroundMesh(World& world) {
  GameObject& o = world.CreateObject("ground");
  auto* mesh = o.AddComponent<MeshCollider>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Both triangles list their corners so that (b - a) x (c - a) points up: for 0, 2, 1 it is (20,
  // 0, 20) x (20, 0, 0) = (0, 400, 0). They share the diagonal x = z.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  return o;
}

struct GroundCase {
  // Used as the suffix of the test name, so GoogleTest needs it unique within the suite and made
  // of letters, digits and underscores.
  const char* name;
  bool mesh;
  float x, z;  // where the crate falls (inside a triangle, or across their shared edge)
};

class FallingBody : public PhysicsTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(FallingBody, LandsFlatAndRestsOnTheGround) {
  if (GetParam().mesh) {
    GroundMesh(world);
  } else {
    Floor();
  }
  // The fall from 3 to 0.5 takes about 0.7 s, some 36 of the 150 steps; the rest is time to
  // settle.
  GameObject& box = DynamicBox("crate", {GetParam().x, 3, GetParam().z});
  Frames(150);  // 3 s: fallen, settled
  const Vec3 p = box.transform().Position();
  // Half the height of a 1 m crate above ground at y = 0. Both kinds of ground share these bounds,
  // so a mesh must carry a body as well as a box does.
  EXPECT_NEAR(p.y, 0.5f, 0.03f);
  EXPECT_NEAR(p.x, GetParam().x, 0.01f);
  EXPECT_NEAR(p.z, GetParam().z, 0.01f);
  EXPECT_LT(box.GetComponent<RigidBody>()->Velocity().Length(), 0.05f);
  EXPECT_LT(Angle(box.transform().Rotation(), Quat::Identity()), 1.0f);
}

// The mesh splits along x = z: (3, -3) lies well inside one triangle and (-4.7, 6.1) inside the
// other. (0.2, 0.1) is 0.07 m from the diagonal, so the crate rests on both triangles at once and
// must not catch or tilt on the inner edge.
INSTANTIATE_TEST_SUITE_P(Grounds, FallingBody,
                         ::testing::Values(GroundCase{"box", false, 0, 0},
                                           GroundCase{"mesh_triangle", true, 3, -3},
                                           GroundCase{"mesh_other_triangle", true, -4.7f, 6.1f},
                                           GroundCase{"mesh_shared_edge", true, 0.2f, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, FreeFallFollowsGravityStepByStep) {
  GameObject& ball = DynamicSphere("ball", {0, 100, 0});
  auto* body = ball.GetComponent<RigidBody>();
  Frames(50);  // 1 s
  // Gravity adds 9.81 * 0.02 in each of 50 steps. The position check below tells the integrator
  // apart: 1275 * g * dt^2 is a drop of 5.00 m, while the continuous g t^2 / 2 gives 4.905 m, far
  // outside the 0.01 tolerance.
  EXPECT_NEAR(body->Velocity().y, -9.81f, 0.01f);
  // Semi-implicit Euler: y = y0 - g dt^2 n(n+1)/2.
  EXPECT_NEAR(ball.transform().Position().y, 100 - 9.81f * kStep * kStep * 50 * 51 / 2, 0.01f);
}

TEST_F(RigidBodyTest, EachFixedStepIsOneBulletStepOfTheFixedDelta) {
  world.clock().SetFixedDeltaTime(0.03f);
  GameObject& ball = DynamicSphere("ball", {0, 100, 0});
  world.Tick(0.03f);
  EXPECT_NEAR(ball.GetComponent<RigidBody>()->Velocity().y, -9.81f * 0.03f, 1e-4f);
  // Position shows the number of steps where velocity can't. One step of 0.03 drops 0.0088 m; two
  // of 0.015 would reach the same speed but drop 0.0066 m.
  EXPECT_NEAR(ball.transform().Position().y, 100 - 9.81f * 0.03f * 0.03f, 1e-4f);
}

TEST_F(RigidBodyTest, WithoutGravityABodyKeepsItsVelocity) {
  GameObject& ball = DynamicSphere("ball", {0, 0, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->use_gravity = false;
  body->SetVelocity({2, 0, 0});
  Frames(50);
  EXPECT_NEAR(ball.transform().Position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(ball.transform().Position().y, 0.0f, 1e-6f);
  // A plain field is flipped in the middle of the run, so its value has to be picked up again by
  // the next step, not just when the body is made.
  body->use_gravity = true;
  Frames(1);
  EXPECT_LT(body->Velocity().y, 0.0f);
}

TEST_F(RigidBodyTest, DragSlowsExponentially) {
  GameObject& ball = DynamicSphere("ball", {0, 0, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->use_gravity = false;
  body->drag = 0.5f;
  body->SetVelocity({10, 0, 0});
  Frames(100);  // 2 s
  // About 3.68. Bullet's own damping multiplies by (1 - d)^t, which would give 10 * 0.5^2 = 2.5
  // and fail here. The tolerance does admit a factor of 1 - drag * dt per step: 0.99^100 gives
  // 3.66.
  EXPECT_NEAR(body->Velocity().x, 10 * std::exp(-0.5f * 2), 0.05f);

  body->SetDrag(-1);  // refused
  EXPECT_EQ(body->drag, 0.5f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushes) {
  Floor();
  GameObject& pusher = world.CreateObject("pusher");
  pusher.transform().SetPosition({-3, 0.5f, 0});
  auto* body = pusher.AddComponent<RigidBody>();
  body->SetKinematic(true);
  pusher.AddComponent<BoxCollider>();
  GameObject& crate = DynamicBox("crate", {0, 0.5f, 0});
  Frames(25);  // settle
  // 100 moves of 0.05 m take the pusher from x = -3 to 2. Its front face starts 2 m short of the
  // crate, closes that gap after 40 moves and ends at 2.5, so the crate's centre must be near 3 or
  // beyond.
  for (int i = 0; i < 100; ++i) {
    pusher.transform().Translate({0.05f, 0, 0});  // 2.5 m/s
    Frames(1);
  }
  // It stays where the Transform puts it, with the velocity of that motion...
  EXPECT_NEAR(pusher.transform().Position().x, 2.0f, 1e-4f);
  // Gravity was left on, yet a kinematic body takes its height from the Transform alone.
  EXPECT_NEAR(pusher.transform().Position().y, 0.5f, 1e-6f);
  // Nobody sets this velocity; it has to come from the Transform's motion per step, 0.05 / 0.02.
  EXPECT_NEAR(body->Velocity().x, 2.5f, 0.01f);
  // ...and moved the crate ahead of it.
  EXPECT_GT(crate.transform().Position().x, 2.9f);
}

TEST_F(RigidBodyTest, SwitchingToKinematicStopsTheBodyAndBackLetsItFall) {
  GameObject& ball = DynamicSphere("ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  Frames(10);
  body->SetKinematic(true);
  const float y = ball.transform().Position().y;
  Frames(20);
  // Compared exactly: a kinematic body is not integrated, so not even rounding may move it.
  EXPECT_EQ(ball.transform().Position().y, y);
  body->SetKinematic(false);
  Frames(20);
  // Even from rest, 20 steps drop it about 0.82 m, so 0.1 leaves a wide margin.
  EXPECT_LT(ball.transform().Position().y, y - 0.1f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float applied;
  float expected_velocity;  // after one step on a 2 kg body
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByMode) {
  // A mass other than 1 is what separates the modes: at 1 kg, Force and Acceleration would give
  // the same result, as would Impulse and VelocityChange.
  GameObject& o = DynamicBox("crate", {0, 0, 0}, {1, 1, 1}, 2.0f);
  auto* body = o.GetComponent<RigidBody>();
  body->use_gravity = false;
  body->AddForce({GetParam().applied, 0, 0}, GetParam().mode);
  Frames(1);
  EXPECT_NEAR(body->Velocity().x, GetParam().expected_velocity, 1e-4f);
  // Forces last one step only.
  Frames(1);
  // If the force were not cleared after its step, the Force case would read 0.2 here instead of
  // 0.1.
  EXPECT_NEAR(body->Velocity().x, GetParam().expected_velocity, 1e-4f);
}

// Force and Impulse divide by the mass, Force and Acceleration multiply by the step. With 10
// applied to 2 kg over 0.02 s that makes 0.1, 0.2, 5 and 10 m/s.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 10, 10 / 2.0f * kStep},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 10, 10 * kStep},
                      ForceCase{"Impulse", ForceMode::Impulse, 10, 5},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, ForceOffTheCentreSpinsAndTorqueTurns) {
  GameObject& o = DynamicBox("crate", {0, 0, 0});
  auto* body = o.GetComponent<RigidBody>();
  body->use_gravity = false;
  // The point is in world space. The torque is r x F = (0.5, 0, 0) x (0, 0, -1) = (0, 0.5, 0), a
  // turn about +Y, while the full impulse still goes into the linear velocity.
  body->AddForceAtPosition({0, 0, -1}, {0.5f, 0, 0}, ForceMode::Impulse);
  Frames(1);
  EXPECT_NEAR(body->Velocity().z, -1.0f, 1e-4f);
  EXPECT_GT(body->AngularVelocity().y, 0.1f);  // pushed forward on the right: turns left
  // The velocity of a point is v + w x r, and the z part of (0, w, 0) x (0.5, 0, 0) is -0.5 w. The
  // crate's own small move along z during the step changes just the x part.
  EXPECT_NEAR(body->PointVelocity({0.5f, 0, 0}).z, -1.0f - body->AngularVelocity().y * 0.5f, 1e-4f);

  GameObject& wheel = DynamicBox("wheel", {5, 0, 0});
  auto* w = wheel.GetComponent<RigidBody>();
  w->use_gravity = false;
  // Angular drag would take a little off the spin within the step and could break the 1e-3
  // tolerance below.
  w->angular_drag = 0;
  // VelocityChange skips the inertia, so 3 is the resulting spin in rad/s. As an Impulse it would
  // be divided by the 1/6 of a 1 kg, 1 m cube and give 18.
  w->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  Frames(1);
  EXPECT_NEAR(w->AngularVelocity().y, 3.0f, 1e-3f);
}

TEST_F(RigidBodyTest, TeleportMovesBodyAndTransformAtOnceKeepingVelocity) {
  GameObject& o = DynamicSphere("ball", {0, 0, 0});
  auto* body = o.GetComponent<RigidBody>();
  body->use_gravity = false;
  body->SetVelocity({1, 0, 0});
  body->Teleport({50, 2, 0}, Quat::Euler(0, 90, 0));
  // Checked before any frame runs: Teleport itself must write the Transform, without waiting for a
  // step to copy the pose back.
  EXPECT_EQ(o.transform().Position(), Vec3(50, 2, 0));
  Frames(1);
  // The velocity stays in world space. The 90 degree turn does not swing it round, so one step
  // still adds 0.02 m along x.
  EXPECT_NEAR(o.transform().Position().x, 50 + kStep, 1e-4f);
  EXPECT_LT(Angle(o.transform().Rotation(), Quat::Euler(0, 90, 0)), 0.01f);
}

TEST_F(RigidBodyTest, MovingTheTransformOfADynamicBodyPutsItThere) {
  Floor();
  GameObject& box = DynamicBox("crate", {0, 0.5f, 0});
  Frames(10);
  // Written through the Transform, not Teleport, so the step has to notice the change and take it
  // into the body first; otherwise the old pose would be copied back over it.
  box.transform().SetPosition({7, 3, 0});
  Frames(1);
  EXPECT_NEAR(box.transform().Position().x, 7.0f, 1e-4f);
  // One step of falling from 3 costs about 0.004 m.
  EXPECT_GT(box.transform().Position().y, 2.9f);
}

TEST_F(RigidBodyTest, CentreOfMassOffsetMakesTheBodyTopple) {
  Floor();
  // A tall box standing on end, its centre of mass moved out past its foot.
  GameObject& post = DynamicBox("post", {0, 1.0f, 0}, {0.4f, 2, 0.4f});
  auto* body = post.GetComponent<RigidBody>();
  // The foot reaches out to x = 0.2, so a centre of mass at 0.5 hangs 0.3 m beyond it and gravity
  // tips the post over that edge.
  body->SetCenterOfMass({0.5f, 0, 0});
  EXPECT_EQ(body->CenterOfMass(), Vec3(0.5f, 0, 0));
  Frames(150);
  EXPECT_GT(Angle(post.transform().Rotation(), Quat::Identity()), 60.0f);
}

TEST_F(RigidBodyTest, CollidersOfChildObjectsMakeOneBody) {
  Floor();
  GameObject& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 2, 0});
  cart.AddComponent<RigidBody>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject& side = world.CreateObject("side", &cart.transform());
    side.transform().SetLocalPosition({x, 0, 0});
    side.AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    // Holds as soon as the collider is added, before any frame: the body is found on the parent
    // object.
    EXPECT_EQ(side.GetComponent<BoxCollider>()->AttachedBody(), cart.GetComponent<RigidBody>());
  }
  // Two colliders, yet one body: a collider under a body joins it and does not get one of its own.
  EXPECT_EQ(physics->BodyCount(), 1);
  Frames(150);
  // It rests on both feet, level, the children carried along.
  EXPECT_NEAR(cart.transform().Position().y, 0.25f, 0.03f);
  EXPECT_LT(Angle(cart.transform().Rotation(), Quat::Identity()), 1.0f);
  EXPECT_NEAR(cart.transform().GetChild(0)->Position().x, -1.0f, 0.02f);
}

// A body moved about while it has no solid collider is met where it is once it gets one.
TEST_F(RigidBodyTest, ABodyGettingItsFirstColliderIsMetWhereItIs) {
  Floor();
  GameObject& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 2, 0});
  cart.AddComponent<RigidBody>()->SetKinematic(true);  // as a sensor's body is
  // With no collider there is no shape to carry these moves into the collision world. If the place
  // were fixed when the body was made, the cart would still be met at x = 0 and the ray at x = 5
  // would miss.
  for (int i = 1; i <= 5; ++i) {
    cart.transform().SetPosition({static_cast<float>(i), 2, 0});
    Frames(1);
  }
  auto* shell = cart.AddComponent<BoxCollider>();
  Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({5, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, shell);
  // The default box is 1 m, so its top is at 2.5, and 10 - 2.5 = 7.5.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // The ray tests queries; the ball tests contacts at the same place. It falls 1 m in about 0.45 s
  // and rests at 2.5 plus its radius of 0.5.
  GameObject& ball = DynamicSphere("ball", {5, 4, 0});
  Frames(50);
  EXPECT_NEAR(ball.transform().Position().y, 3, 0.05f);  // resting on the cart
}

TEST_F(RigidBodyTest, ABodyUnderAnotherKeepsItsOwnMotion) {
  GameObject& truck = world.CreateObject("truck");
  truck.transform().SetPosition({0, 10, 0});
  GameObject& trailer = world.CreateObject("trailer", &truck.transform());
  // World position (0, 10, 5), clear of the truck, so the two boxes don't touch.
  trailer.transform().SetLocalPosition({0, 0, 5});
  // The trailer's body registers first, so it is not written after the truck's by luck.
  auto* trailer_body = trailer.AddComponent<RigidBody>();
  trailer_body->use_gravity = false;
  trailer.AddComponent<BoxCollider>();
  truck.AddComponent<RigidBody>();
  truck.AddComponent<BoxCollider>();
  truck.GetComponent<RigidBody>()->SetVelocity({3, 0, 0});
  Frames(50);
  // 3 m/s for 1 s, during which the truck also drops about 5 m. Writing its Transform drags the
  // child along, so the trailer's own world pose has to be put back afterwards.
  EXPECT_NEAR(truck.transform().Position().x, 3.0f, 0.01f);
  EXPECT_LT(truck.transform().Position().y, 6.0f);
  // The trailer floats where it was, whatever its parent did.
  EXPECT_NEAR(trailer.transform().Position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(trailer.transform().Position().y, 10.0f, 1e-3f);
  EXPECT_NEAR(trailer.transform().Position().z, 5.0f, 1e-3f);
}

TEST_F(RigidBodyTest, ScaleAppliesToShapes) {
  Floor();
  GameObject& big = DynamicSphere("ball", {0, 5, 0}, 0.5f);
  big.transform().SetLocalScale({4, 4, 4});
  // The scale changed after the collider was made, so its shape is built again: radius 0.5 * 4 =
  // 2, which is also the height at which the centre comes to rest.
  big.GetComponent<SphereCollider>()->Rebuild();
  Frames(150);
  EXPECT_NEAR(big.transform().Position().y, 2.0f, 0.05f);
}

struct CcdCase {
  const char* name;
  bool continuous;
  bool stopped;
};

class FastBody : public PhysicsTest, public ::testing::WithParamInterface<CcdCase> {};

TEST_P(FastBody, ContinuousCollisionStopsItAtAThinWall) {
  StaticBox("wall", {0, 0, -10}, {4, 4, 0.1f});
  GameObject& bullet = DynamicSphere("bullet", {0, 0, 0}, 0.1f);
  auto* body = bullet.GetComponent<RigidBody>();
  body->use_gravity = false;
  body->continuous_collision = GetParam().continuous;
  // Without continuous collision the centre goes from -8 to -12 in one step, while wall and ball
  // together span about -9.85 to -10.15, so no step finds them touching.
  body->SetVelocity({0, 0, -200});  // 4 m a step: it would jump the wall
  Frames(10);
  // The "off" case requires the ball to pass through, which proves that the setup really depends
  // on the setting.
  EXPECT_EQ(bullet.transform().Position().z > -10, GetParam().stopped)
      << bullet.transform().Position().z;
}

INSTANTIATE_TEST_SUITE_P(Ccd, FastBody,
                         ::testing::Values(CcdCase{"off", false, false}, CcdCase{"on", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsDeterminism, SameSceneSameResultBitForBit) {
  // Each run builds its own World, so nothing can carry over from the first to the second.
  auto run = [] {
    World world;
    world.clock().SetFixedDeltaTime(kStep);
    InstallPhysics(world);
    GameObject& floor = world.CreateObject("floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>()->size = {40, 1, 40};
    std::vector<GameObject*> boxes;
    // The offsets and tilts make the boxes strike each other and tumble, so the result depends on
    // the order in which contacts are solved, where a difference between runs would show.
    for (int i = 0; i < 10; ++i) {
      GameObject& o = world.CreateObject("box");
      o.transform().SetPosition({0.3f * i, 1.0f + 1.1f * i, 0.1f * i});
      o.transform().SetRotation(Quat::Euler(10.0f * i, 20.0f * i, 0));
      o.AddComponent<RigidBody>();
      o.AddComponent<BoxCollider>();
      boxes.push_back(&o);
    }
    world.RunFrames(200, kStep);
    std::vector<float> out;
    for (GameObject* o : boxes) {
      const Vec3 p = o->transform().Position();
      const Quat q = o->transform().Rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  // Exact comparison of 70 floats, seven per box. It covers two runs within one process, and a NaN
  // in either would fail it too.
  EXPECT_EQ(run(), run());
}

TEST_F(RigidBodyTest, MeshColliderOnADynamicBodyIsRefusedByName) {
  ScopedLogCapture capture;
  GameObject& o = world.CreateObject("heavy mesh");
  o.AddComponent<RigidBody>();
  auto* mesh = o.AddComponent<MeshCollider>();
  // A valid triangle, so the refusal can come only from the body being dynamic.
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh->indices = {0, 1, 2};
  // The vertices are filled in after AddComponent, so the shape can't be judged until it is built
  // at the frame.
  Frames(1);  // built before the step
  EXPECT_EQ(capture.Count(LogLevel::Error, "MeshCollider on 'heavy mesh' refused"), 1);
  EXPECT_EQ(mesh->handle, nullptr);
  EXPECT_EQ(physics->ColliderCount(), 0);
}

TEST_F(RigidBodyTest, BadShapesAndMassAreRefusedWithTheObjectNamed) {
  ScopedLogCapture capture;
  // No height, hence no volume. Neither this object nor the next has a body, so the shape itself
  // is what gets refused.
  world.CreateObject("flat").AddComponent<BoxCollider>()->size = {1, 0, 1};
  auto* mesh = world.CreateObject("torn").AddComponent<MeshCollider>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 2 points past the two vertices.
  mesh->indices = {0, 1, 2};
  auto* body = DynamicBox("crate", {0, 0, 0}).GetComponent<RigidBody>();
  body->SetMass(-3);
  Frames(1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "BoxCollider on 'flat'"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "MeshCollider on 'torn'"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "RigidBody::SetMass on 'crate'"), 1);
  // A refused mass leaves the earlier value in place.
  EXPECT_EQ(body->mass, 1.0f);
  EXPECT_EQ(physics->ColliderCount(), 1);  // only the crate's
}

TEST(RigidBodyWithoutPhysics, KeepsVelocityAsPlainState) {
  World world;
  GameObject& o = world.CreateObject("ghost car");
  auto* body = o.AddComponent<RigidBody>();
  o.AddComponent<BoxCollider>();
  body->SetVelocity({3, 0, 0});
  body->SetAngularVelocity({0, 1, 0});
  // With no simulation to take it up, the impulse is dropped: the velocity below is still 3.
  body->AddForce({100, 0, 0}, ForceMode::Impulse);
  body->SetKinematic(true);
  world.RunFrames(10, kStep);
  EXPECT_EQ(body->Velocity(), Vec3(3, 0, 0));
  EXPECT_EQ(body->AngularVelocity(), Vec3(0, 1, 0));
  EXPECT_TRUE(body->IsKinematic());
  // The stored velocity moves nothing by itself, while Teleport below still writes the Transform
  // directly.
  EXPECT_EQ(o.transform().Position(), Vec3(0, 0, 0));
  body->Teleport({1, 2, 3}, Quat::Identity());
  EXPECT_EQ(o.transform().Position(), Vec3(1, 2, 3));
  EXPECT_EQ(o.GetComponent<BoxCollider>()->AttachedBody(), body);
}

TEST(RigidBodyWithoutPhysics, InstallingLaterTakesInWhatIsThere) {
  World world;
  world.clock().SetFixedDeltaTime(kStep);
  GameObject& o = world.CreateObject("ball");
  o.transform().SetPosition({0, 10, 0});
  auto* body = o.AddComponent<RigidBody>();
  o.AddComponent<SphereCollider>();
  body->SetVelocity({1, 0, 0});
  BulletPhysics& physics = InstallPhysics(world);
  // Installing twice returns the instance already there, so callers need not check first.
  EXPECT_EQ(&InstallPhysics(world), &physics);
  EXPECT_EQ(physics.BodyCount(), 1);
  EXPECT_EQ(physics.ColliderCount(), 1);
  // The velocity set before the install has to be handed to the new body, not reset to zero.
  EXPECT_EQ(body->Velocity(), Vec3(1, 0, 0));
  // 0.1 s: about 0.1 m along x and 0.06 m down, enough to show that both the old velocity and
  // gravity act.
  world.RunFrames(5, kStep);
  EXPECT_LT(o.transform().Position().y, 10.0f);
  EXPECT_GT(o.transform().Position().x, 0.0f);
}

}  // namespace
}  // namespace engine::testing
