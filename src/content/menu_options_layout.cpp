#include "content/menu_layouts.h"

namespace content {
// Interim body: the options screen's own work replaces it.
void BuildOptionsScreen(engine::World&, MainMenu&, engine::GameObject&) {}
}  // namespace content
