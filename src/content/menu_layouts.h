// The main menu's screens that belong to the showroom and to the options, built under
// the bodies of the panels that the menu scene makes, and wired to its driver.
#pragma once

#include "platform/game_object.h"
#include "platform/world.h"

class MainMenu;

namespace content {

// The turntable, the vehicle chooser with its two control sets (career and challenges),
// the delivery and not-enough notices' contents, the customisation lists and the plate
// editor. Sets the menu's `vehChooser`.
void BuildShowroomScreens(engine::World& world, MainMenu& menu, engine::GameObject& garage_body,
                          engine::GameObject& challenges_garage_body,
                          engine::GameObject& customization_body);

// The options screen with its pages. Sets the menu's `options`.
void BuildOptionsScreen(engine::World& world, MainMenu& menu, engine::GameObject& settings_body);

}  // namespace content
