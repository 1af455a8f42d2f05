// `quillrun-sim services achievements|leaderboards|saves|save|load N`: the game services
// of the local provider on a profile, headless. Each command signs the local player in
// (which, as in the game, submits the three scores), does its one thing through the
// game's services wrapper and prints what the in-game screen or dialog shows.
#pragma once

#include <optional>
#include <string>

namespace app {

enum class ServicesCommand { Achievements, Leaderboards, Saves, Save, Load };

// Exit code 0 on success, 1 when the services or the save failed, 2 for a bad N.
int RunServices(ServicesCommand command, int load_index,
                const std::optional<std::string>& profile_path);

}  // namespace app
