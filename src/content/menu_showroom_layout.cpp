#include "content/menu_layouts.h"

namespace content {
// Interim body: the showroom's own work replaces it.
void BuildShowroomScreens(engine::World&, MainMenu&, engine::GameObject&, engine::GameObject&,
                          engine::GameObject&) {}
}  // namespace content
