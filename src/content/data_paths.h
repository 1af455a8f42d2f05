// Where the game's data files (maps, vehicles, language tables) are read from.
#pragma once

#include <string>

namespace content {
// $QUILLRUN_DATA_DIR when set, else the data/ folder of the source tree the build came from.
std::string DataDir();
}  // namespace content
