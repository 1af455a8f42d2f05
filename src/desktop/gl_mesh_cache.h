// Meshes on the graphics card: one vertex array per mesh, uploaded on first use and
// again when the mesh's vertices or triangles change (a deformed body after a crash);
// dropped once the mesh itself is gone.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/render.h"

namespace desktop {

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  struct GpuMesh {
    std::weak_ptr<engine::Mesh> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    std::uint64_t checksum = 0;
    std::int64_t checked_frame = -1;
  };

  // The mesh ready to draw, or null when it has nothing drawable. Checks for changes
  // once per `frame`.
  const GpuMesh* Get(const engine::MeshRef& mesh, std::int64_t frame);
  // Frees the buffers of meshes that no longer exist.
  void Prune();

 private:
  void Upload(GpuMesh& gpu, const engine::Mesh& mesh);
  static void Free(GpuMesh& gpu);

  std::map<const engine::Mesh*, GpuMesh> meshes_;
};

}  // namespace desktop
