#include "content/menu_scenes.h"

namespace content {
// Interim body: the menu's own work replaces it.
void RegisterMainMenuScene(engine::World&) {}
}  // namespace content
