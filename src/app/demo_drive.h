// The headless demo drive of `quillrun` while the game has no window: the player's chosen
// vehicle on the flat test track, accelerating and braking, reported second by second.
#pragma once

#include <ostream>

namespace app {

// Drives for `seconds` of game time; returns false (with a message) when the vehicle
// cannot be built.
bool RunDemoDrive(int vehicle_id, float seconds, std::ostream& out);

}  // namespace app
