#include "game/version.h"

namespace game {
const char* GameVersion() { return "4.0"; }
}  // namespace game
