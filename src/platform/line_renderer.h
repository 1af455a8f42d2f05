// A textured line through points in the world, drawn a fixed number of screen pixels wide
// whatever its distance: the minimap's route. As with the other render components this is
// state only; the headless engine keeps it for tests, a renderer draws it.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/render.h"

namespace engine {

class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;  // world positions, drawn in order as one strip
  float width = 1;           // screen pixels
  float end_cap_length = 0;  // pixels added beyond both ends
  bool continuous = true;    // one strip with filled joins, not separate segments
  // The texture repeats every `texture_scale` pixels of length instead of being
  // stretched once over the whole line.
  bool repeat_texture = true;
  float texture_scale = 1;
  MaterialRef material;
  // The camera whose view the widths are measured in (null: any camera that sees it).
  Camera* camera = nullptr;

  // Length along the points, in world units.
  float Length() const {
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Distance(points[i - 1], points[i]);
    return total;
  }
};

}  // namespace engine
