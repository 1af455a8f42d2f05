// Grid layout: children placed cell by cell from the grid's top-left corner.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

void Grid::Reposition() {
  if (!(std::isfinite(cell_size.x) && std::isfinite(cell_size.y) && cell_size.x >= 0 &&
        cell_size.y >= 0)) {
    log::Error("Grid '" + game_object().Name() + "' has cell size " + std::to_string(cell_size.x) +
               " x " + std::to_string(cell_size.y) + "; not laid out");
    return;
  }
  const int line = max_per_line > 0 ? max_per_line : INT_MAX;
  int index = 0;
  // A copy: adding a RectTransform below must not disturb the walk.
  const std::vector<Transform*> children = transform().Children();
  for (Transform* child : children) {
    GameObject& object = child->game_object();
    // Skipped children do not advance index, so they leave no empty cell behind.
    if (!object.IsAlive() || object.IsDestroyRequested()) continue;
    if (hide_inactive && !object.ActiveSelf()) continue;
    RectTransform* r = object.GetComponent<RectTransform>();
    if (!r) r = object.AddComponent<RectTransform>();
    if (!r) continue;
    const bool horizontal = arrangement == Arrangement::Horizontal;
    // With 3 per line, index 5 lands in column 2, row 1 when horizontal, and in column 1, row 2
    // otherwise.
    const int column = horizontal ? index % line : index / line;
    const int row = horizontal ? index / line : index % line;
    // Equal anchors mean the offsets alone give the size, so such a child keeps its own; a
    // stretched child has none and takes the cell's.
    const bool fixed_size = r->anchor_min == r->anchor_max;
    const Vec2 size =
        fixed_size ? Vec2{r->offset_max.x - r->offset_min.x, r->offset_max.y - r->offset_min.y}
                   : cell_size;
    // Rows go down from the top edge; y grows upwards on screen.
    const Vec2 centre{(static_cast<float>(column) + 0.5f) * cell_size.x,
                      -(static_cast<float>(row) + 0.5f) * cell_size.y};
    // Both anchors sit on the parent's top-left corner, so the offsets are measured from there.
    r->anchor_min = r->anchor_max = {0, 1};
    r->offset_min = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f};
    r->offset_max = {centre.x + size.x * 0.5f, centre.y + size.y * 0.5f};
    ++index;
  }
  if (index == 0) {
    rows_ = columns_ = 0;
    return;
  }
  const int across = std::min(index, line);
  // Rounds up: 7 children at 3 per line give (7 + 2) / 3 = 3 lines. Using across rather than line
  // keeps the sum from overflowing when line is INT_MAX.
  const int lines = (index + across - 1) / across;
  if (arrangement == Arrangement::Horizontal) {
    columns_ = across;
    rows_ = lines;
  } else {
    rows_ = across;
    columns_ = lines;
  }
}

}  // namespace engine
