// The "Gameplay" scene: the gameplay driver "Main", the sky, the message pop-up, the fade
// overlay and the whole driving HUD, laid out for a 1280x720 screen with anchors so that
// it keeps to the corners and edges of other sizes. Every HUD element the driver, the
// pop-up and the panels reach is handed to them by the builder, so nothing is looked up
// by name at run time; the objects still carry their names for tests and the desktop.
#pragma once

#include "platform/world.h"

namespace content {

// Registers the builder of the scene "Gameplay". The map, level and vehicle it loads come
// from their own builders.
void RegisterGameplayScene(engine::World& world);

}  // namespace content
