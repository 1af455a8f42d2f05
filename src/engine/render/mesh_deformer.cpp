// Dents on the deformer's own copy of a renderer's mesh. Distances and movements are in
// world metres: the renderer's scale is applied to every local offset before measuring.
#include "platform/mesh_deformer.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

namespace {
// A single NaN written to a vertex would spread to the bounds and normals, so the inputs are
// tested per component.
bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 ClampTo(const Vec3& v, const Vec3& lo, const Vec3& hi) {
  return {std::clamp(v.x, lo.x, hi.x), std::clamp(v.y, lo.y, hi.y), std::clamp(v.z, lo.z, hi.z)};
}
}  // namespace

// Gives the renderer its own copy of the mesh, so dents don't reach others that share it, and
// records that copy's vertices, normals and bounds as the shape to measure from and repair to.
// With no mesh the snapshots stay empty, and Ready comes back here on the next call.
void MeshDeformer::Bind(MeshRenderer& renderer) {
  target = &renderer;
  bound_renderer_ = &renderer;
  bound_raw_ = &renderer;
  bound_mesh_.reset();
  original_.clear();
  original_normals_.clear();
  if (!renderer.mesh) {
    log::Error("MeshDeformer on '" + game_object().Name() + "': renderer on '" +
               renderer.game_object().Name() + "' has no mesh to dent");
    return;
  }
  auto copy = std::make_shared<Mesh>(*renderer.mesh);
  // The box is recomputed from the vertices because it becomes the limit that Deform clamps to
  // when limit_to_bounds is set.
  copy->RecalculateBounds();
  renderer.mesh = copy;
  bound_mesh_ = copy;
  original_ = copy->vertices;
  original_normals_ = copy->normals;
  original_min_ = copy->bounds_min;
  original_max_ = copy->bounds_max;
}

// Settles which renderer and mesh are in use before Deform or Repair touches them, binding again
// where needed. False means there is nothing to work on.
bool MeshDeformer::Ready() {
  if (!target) {
    log::Error("MeshDeformer on '" + game_object().Name() + "' has no target renderer");
    return false;
  }
  // Must come before any use of target: once the renderer is gone only the address remains, and
  // comparing it with bound_raw_ tells a dead renderer from a newly assigned one.
  if (target == bound_raw_ && !bound_renderer_) {
    log::Error("MeshDeformer on '" + game_object().Name() + "': its renderer was destroyed");
    target = nullptr;
    bound_raw_ = nullptr;
    return false;
  }
  if (target != bound_renderer_.get()) {
    Bind(*target);  // set directly, or changed since the last bind
  } else if (!target->mesh || target->mesh != bound_mesh_.lock()) {
    log::Warning("MeshDeformer on '" + game_object().Name() +
                 "': the renderer's mesh was replaced; the new one is the original now");
    Bind(*target);
  } else if (target->mesh->vertices.size() != original_.size()) {
    log::Warning("MeshDeformer on '" + game_object().Name() +
                 "': the mesh's vertex count changed; its current shape is the original now");
    Bind(*target);
  }
  return target->mesh != nullptr;
}

// Only lengths are taken of the result, so rotation can be left out. A local offset of (0.1, 0, 0)
// at scale (2, 1, 1) measures 0.2.
Vec3 MeshDeformer::ToWorldScale(const Vec3& local_offset) const {
  const MeshRenderer* r = bound_renderer_.get();
  return r ? local_offset.Scaled(r->transform().LossyScale()) : local_offset;
}

void MeshDeformer::Deform(const Vec3& world_point, const Vec3& world_force) {
  if (!Finite(world_point) || !Finite(world_force)) {
    log::Error("MeshDeformer on '" + game_object().Name() +
               "': impact point or force is not a number; no dent");
    return;
  }
  const float force = world_force.Length();
  // Written as !(max_radius > 0) so that NaN is refused too. Ready comes last, so a call without
  // effect neither binds nor logs.
  if (force <= 0 || !(max_radius > 0) || !Ready()) return;

  const Transform& t = target->transform();
  const Vec3 scale = t.LossyScale();
  if (std::fabs(scale.x) < 1e-8f || std::fabs(scale.y) < 1e-8f || std::fabs(scale.z) < 1e-8f)
    return;  // a flattened model has nothing to dent
  const Vec3 local_point = t.InverseTransformPoint(world_point);
  const Vec3 dir_local = t.InverseTransformDirection(world_force / force);
  // Dividing by the scale cancels the multiplication in ToWorldScale, so push is a world distance.
  // At scale 2 along x, a push of 0.1 moves the vertex 0.05 locally, which is 0.1 in the world.
  const Vec3 local_dir{dir_local.x / scale.x, dir_local.y / scale.y, dir_local.z / scale.z};
  const float softness = 1.0f - std::clamp(hardness, 0.0f, 1.0f);
  const float push = force * metres_per_force * softness;
  const float cap = std::max(0.0f, max_vertex_movement);

  Mesh& mesh = *target->mesh;
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    Vec3& v = mesh.vertices[i];
    // Measured from the vertex as already dented, not from its original place.
    const float d = ToWorldScale(v - local_point).Length();
    if (d >= max_radius) continue;
    // Bell-shaped: full push at the impact point, none at the radius, no crease between.
    const float q = 1.0f - (d / max_radius) * (d / max_radius);
    // At half the radius q is 1 - 0.25 = 0.75, so the vertex gets 0.5625 of the push.
    v += local_dir * (push * q * q);
    Vec3 offset = v - original_[i];
    const float moved = ToWorldScale(offset).Length();
    // The cap holds for the total offset from the original, so repeated impacts can't add up
    // beyond it. With a cap of 0.2, an offset of 0.5 is scaled by 0.4.
    if (moved > cap) {
      offset *= cap / moved;
      v = original_[i] + offset;
    }
    // The original vertex lies inside this box, so clamping can only shorten the offset and the
    // cap still holds.
    if (limit_to_bounds) v = ClampTo(v, original_min_, original_max_);
  }
  mesh.RecalculateBounds();
  if (recalculate_normals) mesh.RecalculateNormals();
}

// Moves each vertex by the given fraction of what is left of its dent: two repairs of 0.5 leave a
// quarter, and 1 or more restores it fully.
void MeshDeformer::Repair(float amount) {
  if (!std::isfinite(amount)) {
    log::Error("MeshDeformer on '" + game_object().Name() + "': repair amount is not a number");
    return;
  }
  if (amount <= 0 || !Ready()) return;
  Mesh& mesh = *target->mesh;
  if (amount >= 1) {
    // Exactly the original shape, not the end of an interpolation.
    mesh.vertices = original_;
    // The saved normals come back even when recalculate_normals is off, since computed ones may
    // differ from those the mesh came with.
    mesh.normals = original_normals_;
  } else {
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
      mesh.vertices[i] += (original_[i] - mesh.vertices[i]) * amount;
    if (recalculate_normals) mesh.RecalculateNormals();
  }
  mesh.RecalculateBounds();
}

// Reads the binding without renewing it, so a lost or replaced mesh gives 0 until the next Deform
// or Repair binds again.
float MeshDeformer::MaxDisplacement() const {
  const auto mesh = bound_mesh_.lock();
  if (!mesh || !bound_renderer_ || mesh->vertices.size() != original_.size()) return 0;
  float most = 0;
  for (std::size_t i = 0; i < original_.size(); ++i)
    most = std::max(most, ToWorldScale(mesh->vertices[i] - original_[i]).Length());
  return most;
}

}  // namespace engine
