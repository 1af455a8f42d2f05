// Materials, meshes and renderers as state: the lookups and the per-renderer material copy.
#include "platform/render.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

Color Material::GetColor(const std::string& property, Color fallback) const {
  const auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
  const auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

TextureRef Material::GetTexture(const std::string& property) const {
  const auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_min = bounds_max = Vec3::Zero();
    return;
  }
  bounds_min = bounds_max = vertices[0];
  for (const Vec3& v : vertices) {
    bounds_min = {std::min(bounds_min.x, v.x), std::min(bounds_min.y, v.y),
                  std::min(bounds_min.z, v.z)};
    bounds_max = {std::max(bounds_max.x, v.x), std::max(bounds_max.y, v.y),
                  std::max(bounds_max.z, v.z)};
  }
}

void Mesh::RecalculateNormals() {
  // Each vertex takes the sum of its triangles' normals; the cross product's length
  // weights larger triangles more, so thin slivers do not tilt the result.
  std::vector<Vec3> sums(vertices.size());
  const int count = static_cast<int>(vertices.size());
  int skipped = 0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      ++skipped;
      continue;
    }
    const Vec3 n = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    sums[a] += n;
    sums[b] += n;
    sums[c] += n;
  }
  if (skipped > 0)
    log::Error("Mesh '" + name + "': " + std::to_string(skipped) +
               " triangles name vertices the mesh does not have; they were skipped");
  normals.resize(vertices.size());
  for (std::size_t i = 0; i < sums.size(); ++i) {
    const Vec3 n = sums[i].Normalized();
    // A vertex of no triangle keeps what it had, or points up.
    if (n.SqrLength() > 0)
      normals[i] = n;
    else if (normals[i].SqrLength() == 0)
      normals[i] = Vec3::Up();
  }
}

Material& MeshRenderer::OwnMaterial() {
  if (materials.empty() || !materials[0]) {
    if (materials.empty()) materials.resize(1);
    log::Warning("MeshRenderer on '" + game_object().Name() +
                 "' has no material in its first slot; it gets a new default one");
    materials[0] = std::make_shared<Material>();
    owned_first_ = materials[0];
    return *materials[0];
  }
  // The slot may have been given another (shared) material since the last copy.
  if (owned_first_.lock() != materials[0]) {
    materials[0] = materials[0]->Copy();
    owned_first_ = materials[0];
  }
  return *materials[0];
}

}  // namespace engine
