// The scenes around the drive: the intro (first-run choices, then the menu), the main
// menu, and the loading scene every way between menu and drive passes through.
#pragma once

#include "platform/world.h"

namespace content {

// "MainMenu": every panel of the menu with its controls, the showroom and the options.
void RegisterMainMenuScene(engine::World& world);
// The intro scene ("Intro") and "LoadGameplay".
void RegisterFlowScenes(engine::World& world);

}  // namespace content
