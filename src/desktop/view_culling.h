// Which objects a camera draws: its culling mask, its far clip and its per-layer view
// distances (a layer's distance of 0 means the far clip applies; a distance beyond the
// far clip is cut by the far clip, as the far plane would).
#pragma once

#include "platform/math.h"
#include "platform/render.h"

namespace desktop {

// The distance up to which objects of `layer` are drawn by `camera`. A layer outside
// 0..31 is never drawn (0).
float ViewDistance(const engine::Camera& camera, int layer);

// An object whose bounds are the sphere (`centre`, `radius`) on `layer` is drawn when
// its layer is in the camera's mask and the sphere's nearest point lies within the
// layer's view distance of the camera at `eye`. The nearest point, not the centre: a
// long road running under the camera stays drawn.
bool WithinView(const engine::Camera& camera, const engine::Vec3& eye, int layer,
                const engine::Vec3& centre, float radius);

}  // namespace desktop
