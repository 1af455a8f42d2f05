/*
 * Keeps OpenGL buffers for each mesh and uploads them again when the mesh's content changes. Get
 * finds or makes the entry, hashes the mesh once per frame number, and calls Upload when the hash
 * differs. Entries refer to their mesh weakly, so the cache does not keep it alive; Prune releases
 * the buffers of meshes that are gone. Uploading and freeing make OpenGL calls, so the context
 * must be current, also when the cache is destroyed.
 */
#include "desktop/gl_mesh_cache.h"

#include <cstring>
#include <vector>

#include "platform/log.h"

namespace desktop {
namespace {

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Hashing the raw data catches edits made in place without the mesh having to announce them. An
// array that Upload starts to read must be added here too, or changes to it will go unnoticed.
std::uint64_t Checksum(const engine::Mesh& m) {
  std::uint64_t h = 14695981039346656037ull;
  h = Fnv(h, m.vertices.data(), m.vertices.size() * sizeof(engine::Vec3));
  h = Fnv(h, m.normals.data(), m.normals.size() * sizeof(engine::Vec3));
  return Fnv(h, m.indices.data(), m.indices.size() * sizeof(int));
}

}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [key, gpu] : meshes_) Free(gpu);
}

void GlMeshCache::Free(GpuMesh& gpu) {
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  // With the handles at zero a second call does nothing, and Get sees that an upload is needed.
  gpu.vao = gpu.vbo = gpu.ibo = 0;
  gpu.index_count = 0;
}

// Returns null for a null mesh and for one without a drawable triangle. The result points into the
// cache, so it must not be kept across Prune.
const GlMeshCache::GpuMesh* GlMeshCache::Get(const engine::MeshRef& mesh, std::int64_t frame) {
  if (!mesh) return nullptr;
  GpuMesh& gpu = meshes_[mesh.get()];
  if (gpu.mesh.lock() != mesh) {
    // A new mesh, or another one at the address of a freed one.
    Free(gpu);
    gpu.mesh = mesh;
    // Forces the check below even if the previous mesh at this address was already checked in this
    // frame.
    gpu.checked_frame = -1;
  }
  if (gpu.checked_frame != frame) {
    gpu.checked_frame = frame;
    const std::uint64_t sum = Checksum(*mesh);
    // The handle is tested too, because the checksum of an entry without buffers says nothing
    // about what was uploaded.
    if (gpu.vao == 0 || sum != gpu.checksum) {
      gpu.checksum = sum;
      Upload(gpu, *mesh);
    }
  }
  return gpu.index_count > 0 ? &gpu : nullptr;
}

void GlMeshCache::Upload(GpuMesh& gpu, const engine::Mesh& mesh) {
  const std::size_t n = mesh.vertices.size();
  // Triangles naming missing vertices are left out rather than read out of bounds.
  std::vector<GLuint> indices;
  indices.reserve(mesh.indices.size());
  std::size_t bad = 0;
  // The bound drops an incomplete last triangle: 7 indices give two triangles.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const int count = static_cast<int>(n);
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      ++bad;
      continue;
    }
    indices.insert(indices.end(),
                   {static_cast<GLuint>(a), static_cast<GLuint>(b), static_cast<GLuint>(c)});
  }
  // The index count is still that of the previous upload, so a mesh that is already being drawn
  // does not repeat the warning at every change.
  if (bad > 0 && gpu.index_count == 0)
    engine::log::Warning("Mesh '" + mesh.name + "': " + std::to_string(bad) +
                         " triangles name vertices it does not have; they are not drawn");

  // Normals the mesh lacks are made from its triangles, here only: the mesh is the
  // content's and stays as it is.
  std::vector<engine::Vec3> normals = mesh.normals;
  if (normals.size() != n) {
    normals.assign(n, engine::Vec3{});
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      const engine::Vec3& a = mesh.vertices[indices[i]];
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // faces weigh more in the shared normal.
      const engine::Vec3 face =
          engine::Cross(mesh.vertices[indices[i + 1]] - a, mesh.vertices[indices[i + 2]] - a);
      for (int k = 0; k < 3; ++k) normals[indices[i + k]] += face;
    }
    // A vertex in no triangle, or whose faces cancel out, has no direction to normalise and gets
    // up instead.
    for (engine::Vec3& v : normals) v = v.SqrLength() > 0 ? v.Normalized() : engine::Vec3::Up();
  }
  std::vector<float> interleaved;
  interleaved.reserve(n * 6);
  for (std::size_t i = 0; i < n; ++i) {
    const engine::Vec3& p = mesh.vertices[i];
    const engine::Vec3& q = normals[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, q.x, q.y, q.z});
  }

  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  // The vertex array records the index buffer binding and the attribute layout, so both must be
  // set while it is bound.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
               interleaved.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  // Each vertex takes 24 bytes, the position at offset 0 and the normal at offset 12; the shader's
  // attributes 0 and 1 have to match.
  constexpr GLsizei stride = 6 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  gpu.index_count = static_cast<GLsizei>(indices.size());
}

void GlMeshCache::Prune() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.mesh.expired()) {
      // Freeing comes first, because erasing the entry drops the handles with it.
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace desktop
