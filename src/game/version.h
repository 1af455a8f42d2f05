// The game's version text, sent to the room service on connect.
#pragma once

namespace game {
const char* GameVersion();
}
