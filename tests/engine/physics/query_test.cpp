// Scene queries: nearest ray hit, every hit in order, sphere overlap by shape; layer masks,
// triggers only when asked, and bad input.
#include <gmock/gmock.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/log.h"

namespace engine::testing {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  // Along -Z from the origin: a wall at 5 m (layer 8), a trigger zone at 7 m, a crate body
  // at 10 m, a building mesh (a closed 2 m cube) at 15 m.
  QueryTest() {
    wall = &StaticBox("wall", {0, 0, -5}, {4, 4, 0.2f});
    wall->SetLayer(8);
    zone = &TriggerBox("zone", {0, 0, -7}, {4, 4, 1});
    crate = &DynamicBox("crate", {0, 0, -10});
    crate->GetComponent<RigidBody>()->use_gravity = false;
    building = &world.CreateObject("building");
    building->transform().SetPosition({0, 0, -15});
    auto* mesh = building->AddComponent<MeshCollider>();
    mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    mesh->indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                     3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.object ? h.object->Name() : "?");
    return out;
  }

  GameObject* wall;
  GameObject* zone;
  GameObject* crate;
  GameObject* building;
  const Vec3 ahead{0, 0, -1};
};

TEST_F(QueryTest, RaycastFindsTheNearestWithItsDetails) {
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, ahead, 100, hit));
  EXPECT_EQ(hit.object, wall);
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.body, nullptr);
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.point.z, -4.9f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f);

  ASSERT_TRUE(physics->Raycast({0, 0, 0}, ahead, 100, hit, ~LayerBit(8)));
  EXPECT_EQ(hit.object, crate);  // the trigger is skipped unless asked
  EXPECT_EQ(hit.body, crate->GetComponent<RigidBody>());
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  ASSERT_TRUE(physics->Raycast({0, 0, 0}, ahead, 100, hit, ~LayerBit(8), true));
  EXPECT_EQ(hit.object, zone);

  EXPECT_FALSE(physics->Raycast({0, 0, 0}, ahead, 4.5f, hit));  // short of the wall
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
}

// Rays meet boxes and spheres where they are, however large: a ground box 4 km wide (on
// which Bullet's own convex cast is off by tens of centimetres), a turned box, a sphere.
TEST_F(QueryTest, RaycastMeetsBoxesAndSpheresExactly) {
  StaticBox("ground", {0, -100.5f, 0}, {4000, 1, 4000});
  GameObject& turned = StaticBox("turned", {50, 0, 0}, {2, 2, 2});
  turned.transform().SetRotation(Quat::Euler(0, 45, 0));
  DynamicSphere("ball", {60, 0, 0}, 1).GetComponent<RigidBody>()->use_gravity = false;
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Vec3 from, direction;
    const char* object;
    float distance;
    Vec3 normal;
  };
  const Case cases[] = {
      {"ground, straight down", {0, -90, 0}, {0, -1, 0}, "ground", 10, {0, 1, 0}},
      {"ground, far out", {1234.5f, -90, -1890.25f}, {0, -1, 0}, "ground", 10, {0, 1, 0}},
      {"ground, slanting", {-700, -90, 300}, {1, -1, 0}, "ground", 10 / s, {0, 1, 0}},
      {"ground, from below", {0, -110, 0}, {0, 1, 0}, "ground", 9, {0, -1, 0}},
      {"turned box, its face", {50.3f, 0, 10}, {0, 0, -1}, "turned", 10 - (1 / s - 0.3f),
       {s, 0, s}},
      {"ball, off its middle", {60.5f, 0, 10}, {0, 0, -1}, "ball", 10 - std::sqrt(0.75f),
       {0.5f, 0, std::sqrt(0.75f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(c.from, c.direction, 100, hit));
    EXPECT_EQ(hit.object->Name(), c.object);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
  }
  RaycastHit hit;
  EXPECT_FALSE(physics->Raycast({61.01f, 0, 10}, {0, 0, -1}, 100, hit));  // just past the ball
  EXPECT_FALSE(physics->Raycast({0, -90, 0}, {0, -1, 0}, 9.9f, hit));     // short of the ground
}

TEST_F(QueryTest, RaycastAllIsSortedWithOneHitPerCollider) {
  const auto hits = physics->RaycastAll({0, 0, 0}, ahead, 100);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"wall", "crate", "building"}));
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  EXPECT_NEAR(hits.back().distance, 14.0f, 1e-3f);  // the mesh's near face, not its far one

  EXPECT_EQ(Names(physics->RaycastAll({0, 0, 0}, ahead, 100, kAllLayers, true)),
            (std::vector<std::string>{"wall", "zone", "crate", "building"}));
  EXPECT_EQ(Names(physics->RaycastAll({0, 0, 0}, ahead, 100, LayerBit(8))),
            (std::vector<std::string>{"wall"}));
  EXPECT_TRUE(physics->RaycastAll({0, 0, 0}, ahead, 100, 0).empty());
}

TEST_F(QueryTest, RayNamesTheChildColliderOfACompoundBody) {
  GameObject& car = world.CreateObject("car");
  car.transform().SetPosition({10, 0, 0});
  car.AddComponent<RigidBody>()->use_gravity = false;
  for (float z : {-2.0f, 2.0f}) {
    GameObject& part = world.CreateObject(z < 0 ? "front" : "back", &car.transform());
    part.transform().SetLocalPosition({0, 0, z});
    part.AddComponent<BoxCollider>();
  }
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({10, 0, 10}, ahead, 100, hit));
  EXPECT_EQ(hit.object->Name(), "back");
  EXPECT_EQ(hit.body, car.GetComponent<RigidBody>());
  ASSERT_TRUE(physics->Raycast({10, 0, -10}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.object->Name(), "front");
}

TEST_F(QueryTest, OverlapSphereIsExactAndFiltered) {
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->game_object().Name());
    return out;
  };
  // The crate spans 9.5..10.5 m; off its corner the bounding boxes overlap but not the shapes.
  EXPECT_TRUE(physics->OverlapSphere({0.9f, 0.9f, -10}, 0.5f).empty());
  EXPECT_EQ(names(physics->OverlapSphere({0.8f, 0.8f, -10}, 0.5f)),
            std::vector<std::string>{"crate"});
  // Round the zone and the wall.
  EXPECT_EQ(names(physics->OverlapSphere({0, 0, -6}, 1.2f)), std::vector<std::string>{"wall"});
  EXPECT_THAT(names(physics->OverlapSphere({0, 0, -6}, 1.2f, kAllLayers, true)),
              ::testing::UnorderedElementsAre("wall", "zone"));
  EXPECT_TRUE(physics->OverlapSphere({0, 0, -6}, 1.2f, ~LayerBit(8)).empty());
  // Touching the mesh's surface from outside, and inside it (a hollow shell of triangles).
  EXPECT_EQ(names(physics->OverlapSphere({0, 0, -13.8f}, 0.5f)),
            std::vector<std::string>{"building"});
  EXPECT_TRUE(physics->OverlapSphere({0, 0, -15}, 0.5f).empty());
}

// Each collider is named once however many of its faces or children the sphere meets, and
// a query after a large one knows nothing of it.
TEST_F(QueryTest, OverlapSphereNamesEachColliderOnce) {
  GameObject& pair = world.CreateObject("pair");
  pair.transform().SetPosition({0, 0, -25});
  pair.AddComponent<RigidBody>()->use_gravity = false;
  auto* left = pair.AddComponent<BoxCollider>();
  left->center = {-0.6f, 0, 0};
  auto* right = pair.AddComponent<BoxCollider>();
  right->center = {0.6f, 0, 0};
  auto* mesh = building->GetComponent<MeshCollider>();

  // Round the mesh cube's corner: six of its triangles.
  EXPECT_EQ(physics->OverlapSphere({1, 1, -14}, 0.5f), std::vector<Collider*>{mesh});
  EXPECT_THAT(physics->OverlapSphere({0, 0, -25}, 1.5f),
              ::testing::UnorderedElementsAre(left, right));
  EXPECT_THAT(physics->OverlapSphere({0, 0, -14}, 14, kAllLayers, true),
              ::testing::UnorderedElementsAre(wall->GetComponent<BoxCollider>(),
                                              zone->GetComponent<BoxCollider>(),
                                              crate->GetComponent<BoxCollider>(), mesh, left,
                                              right));
  EXPECT_EQ(physics->OverlapSphere({0.8f, 0.8f, -10}, 0.5f),
            std::vector<Collider*>{crate->GetComponent<BoxCollider>()});
}

// Sphere overlaps against each kind of solid, 2 cm inside and 2 cm outside its surface:
// turned, off the body's centre (a compound), on edges and corners, capsules on each axis.
TEST_F(QueryTest, OverlapSphereMeetsEachShapeAtItsSurface) {
  struct Case {
    const char* what;
    Vec3 probe;  // a sphere of 0.5 m
    bool meets;
  };
  // At x = 30: a box 2 x 1 x 4 turned 90 degrees about y (so 4 m along x), its corners
  // rounded by its 4 cm margin as Bullet sees them.
  GameObject& box = StaticBox("box", {30, 0, 0}, {2, 1, 4});
  box.transform().SetRotation(Quat::Euler(0, 90, 0));
  // At x = 40: a body whose only box sits 1 m above its centre, as a car's shell does.
  GameObject& car = world.CreateObject("car");
  car.transform().SetPosition({40, 0, 0});
  car.AddComponent<RigidBody>()->use_gravity = false;
  auto* shell = car.AddComponent<BoxCollider>();
  shell->size = {2, 1, 4};
  shell->center = {0, 1, 0};
  // At x = 50: a sphere of 1 m; at z = 20 capsules of radius 0.5 m, 3 m end to end.
  DynamicSphere("ball", {50, 0, 0}, 1).GetComponent<RigidBody>()->use_gravity = false;
  for (int axis = 0; axis < 3; ++axis) {
    GameObject& o = world.CreateObject("capsule" + std::to_string(axis));
    o.transform().SetPosition({10.0f * static_cast<float>(axis), 0, 20});
    auto* capsule = o.AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 3;
    capsule->direction = axis;
  }
  // Along the diagonal from the core box's corner (1.96, 0.46, 0.96 off its centre): the
  // margin and the probe reach 0.54 m, a sharp corner would reach 0.57 m.
  auto off_corner = [](float reach) {
    const float d = reach / std::sqrt(3.0f);
    return Vec3{31.96f + d, 0.46f + d, 0.96f + d};
  };
  const Case cases[] = {
      {"box, its long side", {32.5f - 0.02f, 0, 0}, true},
      {"box, beyond its long side", {32.5f + 0.02f, 0, 0}, false},
      {"box, its short side", {30, 0, 1.5f - 0.02f}, true},
      {"box, beyond its short side", {30, 0, 1.5f + 0.02f}, false},
      {"box, off its corner", off_corner(0.525f), true},
      {"box, off its rounded corner", off_corner(0.555f), false},
      {"raised shell, from below", {40, 0.02f, 1}, true},
      {"raised shell, below it", {40, -0.02f, 1}, false},
      {"raised shell, from above", {40, 1.98f, 1}, true},
      {"raised shell, above it", {40, 2.02f, 1}, false},
      {"ball", {51.48f, 0, 0}, true},
      {"beyond the ball", {51.52f, 0, 0}, false},
      {"capsule along x, its end", {1.98f, 0, 20}, true},
      {"capsule along x, past its end", {2.02f, 0, 20}, false},
      {"capsule along y, its end", {10, 1.98f, 20}, true},
      {"capsule along y, past its end", {10, 2.02f, 20}, false},
      {"capsule along y, its side", {10.98f, 0.9f, 20}, true},
      {"capsule along z, past its side", {20, 1.02f, 20.9f}, false},
      {"capsule along z, its end", {20, 0, 21.98f}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!physics->OverlapSphere(c.probe, 0.5f).empty(), c.meets) << c.what;
  // The raised shell is named as the car's collider.
  const auto found = physics->OverlapSphere({40, 2, 0}, 0.5f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], shell);
}

TEST_F(QueryTest, QueriesSeeCollidersAddedThisFrame) {
  StaticBox("new post", {0, 0, -2}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, ahead, 100, hit));
  EXPECT_EQ(hit.object->Name(), "new post");
}

TEST_F(QueryTest, MovedStaticCollidersAreFoundWhereTheyAreAfterAStep) {
  auto distance = [&] {
    RaycastHit hit;
    return physics->Raycast({0, 0, 0}, ahead, 100, hit) ? hit.distance : -1.0f;
  };
  wall->transform().SetPosition({0, 0, -3});
  Frames(1);
  EXPECT_NEAR(distance(), 2.9f, 1e-3f);
  // Moved by a parent.
  GameObject& gate = world.CreateObject("gate");
  wall->transform().SetParent(&gate.transform());
  gate.transform().SetPosition({0, 0, 1});
  Frames(1);
  EXPECT_NEAR(distance(), 1.9f, 1e-3f);
  // Scaled: a thicker wall.
  gate.transform().SetLocalScale({1, 1, 2});
  Frames(1);
  EXPECT_NEAR(distance(), 4.8f, 1e-3f);  // centre at 1 - 2 * 3, twice as deep
  // Scaled to nothing: refused, and gone.
  gate.transform().SetLocalScale({1, 1, 0});
  Frames(1);
  EXPECT_NEAR(distance(), 9.5f, 1e-3f);  // the crate
}

TEST_F(QueryTest, BadInputIsReportedNotCast) {
  ScopedLogCapture capture;
  RaycastHit hit;
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 0}, 10, hit));
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, NAN, -1}, 10, hit));
  EXPECT_TRUE(physics->RaycastAll({INFINITY, 0, 0}, ahead, 10).empty());
  EXPECT_TRUE(physics->OverlapSphere({0, 0, 0}, NAN).empty());
  EXPECT_EQ(capture.Count(LogLevel::Error, "Raycast: the direction is zero"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Raycast: origin, direction and distance"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "RaycastAll:"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "OverlapSphere:"), 1);
  // No distance is no hit, quietly.
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, ahead, 0, hit));
  EXPECT_EQ(capture.Lines().size(), 4u);
}

}  // namespace
}  // namespace engine::testing
