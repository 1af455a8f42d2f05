// Render state: material lookups, a renderer's own material copy, mesh normals and bounds.
#include "platform/render.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

TEST(Material, PropertiesByNameFallBackWhenAbsent) {
  Material m;
  m.SetColor("_ReflectionColor", Color::Red());
  m.SetFloat("_Glossiness", 0.8f);
  auto map = std::make_shared<Texture>(Texture{"sky", 64, 64, true});
  m.SetTexture("_ReflectionMap", map);

  EXPECT_EQ(m.GetColor("_ReflectionColor"), Color::Red());
  EXPECT_TRUE(m.HasColor("_ReflectionColor"));
  EXPECT_FALSE(m.HasColor("_DiffuseColor"));
  EXPECT_EQ(m.GetColor("_DiffuseColor", Color::Black()), Color::Black());
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.8f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 2.5f), 2.5f);
  // Compares pointers: the material hands back the very texture it was given, not a copy.
  EXPECT_EQ(m.GetTexture("_ReflectionMap"), map);
  EXPECT_EQ(m.GetTexture("_DiffuseMap"), nullptr);
}

// Two renderers start out on one shared material, so a change that leaks out of a renderer's own
// copy shows up in paint and on the door.
class OwnMaterialTest : public ::testing::Test {
 protected:
  World world;
  MaterialRef paint = std::make_shared<Material>();
  MeshRenderer* body = nullptr;
  MeshRenderer* door = nullptr;

  void SetUp() override {
    paint->name = "paint";
    paint->color = Color::White();
    body = world.CreateObject("body").AddComponent<MeshRenderer>();
    door = world.CreateObject("door").AddComponent<MeshRenderer>();
    body->materials = {paint};
    door->materials = {paint};
  }
};

TEST_F(OwnMaterialTest, CopiesOnceAndLeavesTheSharedOneAlone) {
  // The first call puts a copy in the renderer's slot and returns a reference to it; the address
  // check below proves that it isn't the shared object.
  Material& own = body->OwnMaterial();
  own.color = Color::Red();
  EXPECT_NE(&own, paint.get());
  EXPECT_EQ(paint->color, Color::White());
  EXPECT_EQ(door->SharedMaterial(), paint.get());
  EXPECT_EQ(own.name, "paint") << "the copy keeps the shared material's settings";

  Material& again = body->OwnMaterial();
  EXPECT_EQ(&again, &own) << "asked twice, still one copy";
  EXPECT_EQ(again.color, Color::Red());
}

TEST_F(OwnMaterialTest, ASlotGivenASharedMaterialAgainIsCopiedAgain) {
  body->OwnMaterial().color = Color::Red();
  // The slot now holds the shared material again. A renderer that merely remembered having copied
  // once would hand out paint itself, and the green would show on each user of it.
  body->materials[0] = paint;  // e.g. a lamp switched back to its shared look
  body->OwnMaterial().color = Color::Green();
  EXPECT_EQ(paint->color, Color::White());
  // Returns whatever the slot holds now, which after OwnMaterial is the renderer's own copy.
  EXPECT_EQ(body->SharedMaterial()->color, Color::Green());
}

TEST_F(OwnMaterialTest, ACopiedRendererDoesNotShareTheOriginalsOwnMaterial) {
  body->OwnMaterial().color = Color::Red();
  GameObject* clone = world.Clone(body->game_object());
  ASSERT_NE(clone, nullptr);
  auto* cloned = clone->GetComponent<MeshRenderer>();
  ASSERT_NE(cloned, nullptr);
  // The clone's slot starts from the body's own material. It must not take that one for its own,
  // or painting the clone green would turn the body green as well.
  cloned->OwnMaterial().color = Color::Green();
  EXPECT_EQ(body->SharedMaterial()->color, Color::Red());
}

TEST_F(OwnMaterialTest, ARendererWithoutMaterialsGetsADefaultOne) {
  auto* bare = world.CreateObject("bare").AddComponent<MeshRenderer>();
  ScopedLogCapture capture;
  // With no slot to copy from, the call adds one holding a default material and logs a warning, so
  // the returned reference can still be written to.
  bare->OwnMaterial().color = Color::Red();
  ASSERT_EQ(bare->materials.size(), 1u);
  EXPECT_EQ(bare->SharedMaterial()->color, Color::Red());
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST(Mesh, NormalsFollowTheWindingAndBoundsEncloseTheVertices) {
  Mesh m;
  m.name = "tri";
  // The fourth vertex belongs to no triangle, which tests both the fallback normal and the bounds.
  m.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 3, -1}, {5, 5, 5}};
  m.indices = {0, 1, 2};
  m.RecalculateNormals();
  ASSERT_EQ(m.normals.size(), 4u);
  // The edges (2, 0, 0) and (0, 3, -1) have the cross product (0, 2, 6), so the normal leans
  // towards +Z; swapping two indices would flip it.
  const Vec3 expected =
      Cross(m.vertices[1] - m.vertices[0], m.vertices[2] - m.vertices[0]).Normalized();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.normals[i].x, expected.x, 1e-6);
    EXPECT_NEAR(m.normals[i].y, expected.y, 1e-6);
    EXPECT_NEAR(m.normals[i].z, expected.z, 1e-6);
  }
  EXPECT_EQ(m.normals[3], Vec3::Up()) << "a vertex of no triangle";

  // Bounds are taken from the vertices and not the triangles: the unused fourth one sets the
  // maximum, while z = -1 comes from the third.
  m.RecalculateBounds();
  EXPECT_EQ(m.bounds_min, Vec3(0, 0, -1));
  EXPECT_EQ(m.bounds_max, Vec3(5, 5, 5));
}

TEST(Mesh, TrianglesNamingMissingVerticesAreSkippedWithAnError) {
  Mesh m;
  m.name = "broken";
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
  // The second triangle names vertex 7 where there are three, and must be dropped before it is
  // used to read a position.
  m.indices = {0, 1, 2, 0, 1, 7};
  ScopedLogCapture capture;
  m.RecalculateNormals();
  EXPECT_EQ(capture.Count(LogLevel::Error, "Mesh 'broken'"), 1);
  // The good triangle still counts: its edges (1, 0, 0) and (0, 0, -1) give a normal straight up.
  EXPECT_NEAR(m.normals[0].y, 1, 1e-6);
}

}  // namespace
}  // namespace engine
