#include "content/menu_scenes.h"

namespace content {
// Interim body: the intro and loading scenes' own work replaces it.
void RegisterFlowScenes(engine::World&) {}
}  // namespace content
