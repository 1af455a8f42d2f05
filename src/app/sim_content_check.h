// `quillrun-sim content check`: validates the map files of the data folder and prints each
// fault as "FILE: OBJECT: reason".
#pragma once

#include <optional>
#include <string>

namespace app {

// Exit code 0 when every file is clean, 1 when any fault was found.
int RunContentCheck(const std::string& data_dir, std::optional<int> only_map);

}  // namespace app
