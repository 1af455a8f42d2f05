// Everything a drive loads, registered from the data folder in one call: the vehicle and
// wheel templates, the language tables, the maps with their level scenes, and the
// "Gameplay" scene with its HUD. Programs call it once at start; tests that want the real
// game content call it too.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace content {

struct ContentReport {
  // Each fault names the file and what was wrong with it. A faulty file is left out (a
  // map whose file does not load is not registered); everything else is.
  std::vector<std::string> faults;
  std::vector<int> maps;  // ids of the maps registered, ascending
  bool ok() const { return faults.empty(); }
};

ContentReport RegisterGameContent(engine::World& world, const std::string& data_dir);

}  // namespace content
