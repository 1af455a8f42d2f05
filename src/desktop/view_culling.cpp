/*
 * Decides by layer mask and distance alone whether a camera draws an object; direction is not
 * tested, so things behind the camera pass too. WithinView compares the nearest distance with the
 * limit from ViewDistance.
 */
#include "desktop/view_culling.h"

#include <algorithm>
#include <cmath>

namespace desktop {

float ViewDistance(const engine::Camera& camera, int layer) {
  if (layer < 0 || layer > 31) return 0;
  const float far_clip = std::max(0.0f, camera.far_clip);
  const float d = camera.layer_cull_distances[static_cast<std::size_t>(layer)];
  // Negative or broken distances are treated as unset, so a bad value hides nothing.
  if (!(d > 0) || !std::isfinite(d)) return far_clip;
  return std::min(d, far_clip);
}

bool WithinView(const engine::Camera& camera, const engine::Vec3& eye, int layer,
                const engine::Vec3& centre, float radius) {
  if (layer < 0 || layer > 31) return false;
  if ((camera.culling_mask & (1u << layer)) == 0) return false;
  // With the eye inside the sphere the difference is negative, as in 30 - 50 = -20, and counts as
  // 0.
  const float nearest = std::max(0.0f, engine::Distance(eye, centre) - std::max(0.0f, radius));
  return nearest <= ViewDistance(camera, layer);
}

}  // namespace desktop
