#include "game/menu/options.h"

// Interim bodies: the options screen's own work replaces them.
void Options::ChangeSteering(bool) {}
void Options::ChangeMetrics(bool) {}
void Options::ChangeGear(bool) {}
void Options::ChangeGraphics(bool) {}
void Options::ChangeResolution(bool) {}
void Options::ChangePedals() {}
void Options::ChangeMirrors() {}
void Options::ChangeShadows() {}
void Options::ChangeAntialiasing() {}
void Options::ChangeESP() {}
void Options::ChangeArcader() {}
void Options::ChangeVolume() {}
void Options::ChangeTab(bool) {}
