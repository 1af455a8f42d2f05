// Dents: only within the radius, along the force, capped per vertex, on the deformer's own
// mesh copy; repair back to the exact original.
#include "platform/mesh_deformer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

// A flat 1 m x 1 m panel in the XZ plane, 11 x 11 vertices 0.1 m apart, centred on 0.
MeshRef Panel() {
  // Vertices are stored row by row: i steps along x, j along z, so vertex (i, j) has index i * 11
  // + j.
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "door";
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) mesh->vertices.push_back({-0.5f + 0.1f * i, 0, -0.5f + 0.1f * j});
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      // The corners of one cell: b is the next vertex along z, c the next along x, d the one
      // opposite a. Both triangles wind the same way, so the flat panel's normals all point up +Y;
      // 10 x 10 cells make 200 triangles.
      const int a = i * 11 + j, b = a + 1, c = a + 11, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, b, c, b, d, c});
    }
  mesh->RecalculateNormals();
  return mesh;
}

class DeformerTest : public ::testing::Test {
 protected:
  World world;
  MeshRef shared = Panel();
  // A copy by value taken before any dent, the yardstick for every displacement below. It must
  // stay declared after shared, which it reads while the fixture is being built.
  std::vector<Vec3> original = shared->vertices;
  MeshRenderer* renderer = nullptr;
  MeshDeformer* deformer = nullptr;

  void SetUp() override {
    GameObject& body = world.CreateObject("body");
    renderer = body.AddComponent<MeshRenderer>();
    renderer->mesh = shared;
    deformer = body.AddComponent<MeshDeformer>();
    deformer->hardness = 0.6f;
    deformer->max_radius = 0.25f;
    deformer->max_vertex_movement = 0.25f;
    // Comes after the mesh is assigned, because binding a renderer that has no mesh is an error.
    deformer->Bind(*renderer);
  }
  // Looks the mesh up through the renderer each time, since the deformer swaps in its own copy;
  // the shared mesh would show no dents.
  const std::vector<Vec3>& Now() const { return renderer->mesh->vertices; }
};

TEST_F(DeformerTest, DentsWithinTheRadiusOnlyAlongTheForceOnItsOwnCopy) {
  deformer->Deform({0, 0, 0}, {0, -100, 0});  // 100 x 0.001 x 0.4 = 4 cm at the centre
  EXPECT_NE(renderer->mesh, shared);
  EXPECT_EQ(shared->vertices, original) << "the shared mesh stays whole";

  int moved = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    // The impact is at the origin, so a vertex's length is its distance from the hit. No grid
    // vertex lies at exactly 0.25 m (the nearest are about 0.224 m and 0.283 m), so rounding can't
    // change its side.
    const float d = original[i].Length();
    const Vec3 delta = Now()[i] - original[i];
    if (d >= 0.25f) {
      EXPECT_EQ(delta, Vec3::Zero()) << "vertex " << i << " at " << d << " m";
    } else {
      ++moved;
      EXPECT_LT(delta.y, 0) << "pushed along the force";
      EXPECT_FLOAT_EQ(delta.x, 0);
      EXPECT_FLOAT_EQ(delta.z, 0);
    }
  }
  EXPECT_GT(moved, 1);
  // The centre moves most and by the full push; the dent falls off outwards.
  const std::size_t centre = 5 * 11 + 5, near = 5 * 11 + 6, farther = 5 * 11 + 7;
  // Index 60 is the vertex at the origin, with the other two 0.1 m and 0.2 m along z. The push is
  // downwards, so a smaller y is a deeper dent.
  EXPECT_NEAR(Now()[centre].y, -0.04f, 1e-6);
  EXPECT_LT(Now()[centre].y, Now()[near].y);
  EXPECT_LT(Now()[near].y, Now()[farther].y);
  EXPECT_NEAR(deformer->MaxDisplacement(), 0.04f, 1e-6);
}

TEST_F(DeformerTest, HarderPanelsDentLessAndAFullyHardOneNotAtAll) {
  // Larger than any possible dent, so the first hardness passes the comparison and sets the mark
  // for the next.
  float previous = 1e9f;
  for (const float h : {0.0f, 0.5f, 0.9f, 1.0f}) {
    // Dents add up, so the panel is made flat again before each hit. The pushes at the centre are
    // then 10, 5, 1 and 0 cm, all below the 25 cm cap, which would otherwise hide the difference.
    deformer->Repair(1);
    deformer->hardness = h;
    deformer->Deform({0, 0, 0}, {0, -100, 0});
    const float dent = deformer->MaxDisplacement();
    EXPECT_LT(dent, previous) << "hardness " << h;
    previous = dent;
  }
  EXPECT_FLOAT_EQ(previous, 0);
}

TEST_F(DeformerTest, EachVertexIsCappedAtTheMaximumMovementOverRepeatedHits) {
  // One such hit alone asks for 10000 x 0.001 x 0.4 = 4 m, so the cap has to hold on the first hit
  // as well as on the sum of five.
  for (int i = 0; i < 5; ++i) deformer->Deform({0, 0, 0}, {0, -10000, 0});
  EXPECT_NEAR(deformer->MaxDisplacement(), 0.25f, 1e-5);
  for (std::size_t i = 0; i < original.size(); ++i)
    EXPECT_LE(Distance(Now()[i], original[i]), 0.25f + 1e-5f);
}

TEST_F(DeformerTest, RepairRestoresExactlyAndPartRepairMovesPartWay) {
  deformer->recalculate_normals = true;
  const std::vector<Vec3> normals = shared->normals;
  // A slanted force tilts the surface, and the push of about 8 cm stays below the cap.
  deformer->Deform({0.1f, 0, 0}, {0, -200, 50});
  const float dent = deformer->MaxDisplacement();
  ASSERT_GT(dent, 0);
  EXPECT_NE(renderer->mesh->normals, normals);

  // Half a repair takes back half of the displacement, so the largest one halves too.
  deformer->Repair(0.5f);
  EXPECT_NEAR(deformer->MaxDisplacement(), dent * 0.5f, 1e-6);
  deformer->Repair(1);
  // Compared exactly, not nearly: a leftover rounding error from the dent or the half repair would
  // fail here.
  EXPECT_EQ(Now(), original);
  EXPECT_EQ(renderer->mesh->normals, normals);
  EXPECT_FLOAT_EQ(deformer->MaxDisplacement(), 0);
}

TEST_F(DeformerTest, LimitedToBoundsAFlatPanelCannotBePushedOutOfItsPlane) {
  deformer->limit_to_bounds = true;
  // The flat panel's bounds have no height, so a push straight down is clamped away entirely.
  deformer->Deform({0, 0, 0}, {0, -100, 0});
  for (const Vec3& v : Now()) EXPECT_FLOAT_EQ(v.y, 0);
}

TEST_F(DeformerTest, RadiusAndMovementAreWorldMetresOnAScaledModel) {
  renderer->transform().SetLocalScale({2, 2, 2});  // vertices now 0.2 m apart
  deformer->Deform({0, 0, 0}, {0, -100, 0});
  const std::size_t centre = 5 * 11 + 5, next = 5 * 11 + 6, beyond = 5 * 11 + 7;
  EXPECT_NEAR(Now()[centre].y, -0.02f, 1e-6) << "4 cm in the world is 2 cm of local units";
  EXPECT_LT(Now()[next].y, 0) << "0.2 m from the impact";
  EXPECT_FLOAT_EQ(Now()[beyond].y, 0) << "0.4 m from the impact";
  // Reported in world metres: the 2 cm moved in local units times the scale of 2.
  EXPECT_NEAR(deformer->MaxDisplacement(), 0.04f, 1e-6);
}

TEST(MeshDeformer, ATargetSetDirectlyIsBoundAtTheFirstDent) {
  World world;
  GameObject& body = world.CreateObject("hood");
  auto* renderer = body.AddComponent<MeshRenderer>();
  MeshRef shared = Panel();
  renderer->mesh = shared;
  auto* deformer = body.AddComponent<MeshDeformer>();
  // Assigning the field does no binding by itself; the first Deform has to do it and make the mesh
  // copy.
  deformer->target = renderer;
  EXPECT_FALSE(deformer->IsBound());
  deformer->Deform({0, 0, 0}, {0, -100, 0});
  EXPECT_TRUE(deformer->IsBound());
  EXPECT_NE(renderer->mesh, shared);
  EXPECT_GT(deformer->MaxDisplacement(), 0);
}

TEST(MeshDeformer, NothingToWorkOnIsReportedNotCrashedOn) {
  World world;
  GameObject& body = world.CreateObject("roof");
  auto* deformer = body.AddComponent<MeshDeformer>();
  ScopedLogCapture capture;
  deformer->Deform({0, 0, 0}, {0, -100, 0});
  deformer->Repair();
  // One error from Deform and one from Repair, both naming the object so that it can be found.
  EXPECT_EQ(capture.Count(LogLevel::Error, "MeshDeformer on 'roof' has no target"), 2);

  auto* bare = body.AddComponent<MeshRenderer>();
  capture.Clear();
  // This renderer has no mesh, so there is nothing to copy; the later Deform must still leave the
  // displacement at 0.
  deformer->Bind(*bare);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  deformer->Deform({0, 0, 0}, {0, -100, 0});
  EXPECT_FLOAT_EQ(deformer->MaxDisplacement(), 0);

  bare->mesh = Panel();
  capture.Clear();
  // With a mesh in place the force itself is at fault. A NaN let through would spread into the
  // vertex positions, and repair could no longer be measured.
  deformer->Deform({0, 0, 0}, {0, std::nanf(""), 0});
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_FLOAT_EQ(deformer->MaxDisplacement(), 0);
}

}  // namespace
}  // namespace engine
