#include "game/menu/level_button.h"

// Interim bodies: the menu's own work replaces them.
void LevelButton::Refresh() {}
void LevelButton::Unselect() {}
void LevelButton::Click() {}
