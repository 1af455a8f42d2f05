// Visible damage: dents a renderer's mesh round a point of impact and restores it on
// repair. The deformer works on its own copy of the mesh, so models that share a mesh
// are dented one at a time.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/render.h"

namespace engine {

class MeshDeformer : public Component {
 public:
  MeshRenderer* target = nullptr;  // the renderer whose mesh is dented
  float hardness = 0.5f;           // 0 soft .. 1 hard: scales how far vertices move
  float max_radius = 0.25f;        // m round the impact point
  float max_vertex_movement = 0.25f;  // m, total per vertex from its original place
  bool recalculate_normals = false;
  bool limit_to_bounds = false;  // keep vertices inside the original mesh bounds
  // How far a vertex at the impact point of a fully soft mesh moves per unit of force, m.
  float metres_per_force = 0.001f;

  // Binds to the target's mesh (taking a copy and remembering the original shape). The
  // renderer's current shape becomes the one Repair returns to. Deform binds `target` by
  // itself when it was set directly.
  void Bind(MeshRenderer& renderer);
  bool IsBound() const { return bound_renderer_.get() != nullptr; }
  // Dents round a world point, pushing vertices along the world force direction by an
  // amount that grows with the force's size and falls off with distance.
  void Deform(const Vec3& world_point, const Vec3& world_force);
  // Moves vertices back towards their original place; 1 restores fully.
  void Repair(float amount = 1.0f);
  // The largest distance of any vertex from its original place, m.
  float MaxDisplacement() const;

 private:
  // False (and an error logged) when there is nothing bound to work on.
  bool Ready();
  // A vertex offset in the renderer's local frame measured in world metres.
  Vec3 ToWorldScale(const Vec3& local_offset) const;

  std::vector<Vec3> original_;
  std::vector<Vec3> original_normals_;
  Vec3 original_min_, original_max_;
  Ref<MeshRenderer> bound_renderer_;
  const MeshRenderer* bound_raw_ = nullptr;  // tells a destroyed target from a new one
  std::weak_ptr<Mesh> bound_mesh_;  // the copy handed to the renderer
};

}  // namespace engine
