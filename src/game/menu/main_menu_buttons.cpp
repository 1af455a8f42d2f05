#include "game/menu/main_menu_buttons.h"

// Interim bodies: the menu's own work replaces them.
void MainMenu_Buttons::OnCreate() {}
void MainMenu_Buttons::Click() {}
