/*
 * Generates box and wheel meshes vertex by vertex, and plain materials to go with them. Both mesh
 * functions append vertices with their normals, add triangles that index into them, and compute
 * the bounds last, once all vertices exist. Each call returns a new shared object, so a caller who
 * wants to reuse one must keep it.
 */
#include "content/shapes.h"

#include <cmath>

namespace content {

engine::MeshRef BoxMesh(const engine::Vec3& size, const std::string& name) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  const engine::Vec3 h = size * 0.5f;
  // Four vertices per face so each face keeps its own normal.
  const engine::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const engine::Vec3& n : normals) {
    // Two axes spanning the face.
    const engine::Vec3 u = std::fabs(n.y) > 0.5f ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 1, 0};
    // Y cannot span the top and bottom faces, being parallel to their normal, so those use X.
    // Since u × v gives n again, the corner order below winds all six faces the same way round,
    // seen from outside.
    const engine::Vec3 v = engine::Cross(n, u);
    const int base = static_cast<int>(mesh->vertices.size());
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      // Corners are found on a cube from -1 to 1, then scaled by the half size. For size {4, 2, 6}
      // the first corner of the +X face goes from (1, -1, -1) to (2, -1, -3).
      const engine::Vec3 p = n + u * su[i] + v * sv[i];
      mesh->vertices.push_back(p.Scaled(h));
      mesh->normals.push_back(n);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) mesh->indices.push_back(base + i);
  }
  mesh->RecalculateBounds();
  return mesh;
}

engine::MeshRef WheelMesh(float radius, float width, int segments, const std::string& name) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  // Fewer than three sides enclose no area, and zero would divide by zero below.
  if (segments < 3) segments = 3;
  const float hw = width * 0.5f;
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -hw : hw;
    const int centre = static_cast<int>(mesh->vertices.size());
    mesh->vertices.push_back({x, 0, 0});
    mesh->normals.push_back({side == 0 ? -1.0f : 1.0f, 0, 0});
    for (int i = 0; i < segments; ++i) {
      const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
      mesh->vertices.push_back({x, std::cos(a) * radius, std::sin(a) * radius});
      mesh->normals.push_back({side == 0 ? -1.0f : 1.0f, 0, 0});
    }
    for (int i = 0; i < segments; ++i) {
      // The remainder closes the circle by joining the last rim vertex to the first.
      const int a = centre + 1 + i, b = centre + 1 + (i + 1) % segments;
      // The two discs face opposite ways, so one must list its triangles in reverse to be seen
      // from outside.
      if (side == 0) {
        mesh->indices.insert(mesh->indices.end(), {centre, b, a});
      } else {
        mesh->indices.insert(mesh->indices.end(), {centre, a, b});
      }
    }
  }
  // The tread joins the two rims.
  const int left = 1, right = segments + 2;
  for (int i = 0; i < segments; ++i) {
    const int a0 = left + i, a1 = left + (i + 1) % segments;
    const int b0 = right + i, b1 = right + (i + 1) % segments;
    mesh->indices.insert(mesh->indices.end(), {a0, a1, b1, a0, b1, b0});
  }
  mesh->RecalculateBounds();
  return mesh;
}

engine::MaterialRef MakeMaterial(const std::string& name, const engine::Color& color,
                                 float reflection, float emission) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = color;
  m->reflection = reflection;
  m->emission = emission;
  // The colour goes into both the plain field and the named property; a later change must update
  // both to keep them equal.
  m->SetColor("_DiffuseColor", color);
  return m;
}

}  // namespace content
