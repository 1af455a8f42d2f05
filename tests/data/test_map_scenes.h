// The test map registered in a test's world as map 0, over whatever map 0 the game's
// content brought (the scenes are replaced by name). Call it after RegisterGameContent.
#pragma once

#include <gtest/gtest.h>

#include "content/map_file.h"
#include "content/map_scenes.h"
#include "data/test_map_folder.h"
#include "platform/world.h"

namespace test_data {

// False (with the file's faults added to the test's failures) when the test map did not
// read.
inline bool RegisterTestMap(engine::World& world) {
  const content::MapReadResult r = content::ReadMapFile(TestMapFile());
  for (const std::string& fault : r.faults) ADD_FAILURE() << fault;
  if (!r.map) return false;
  content::RegisterMapScenes(world, *r.map, 0);
  return true;
}

}  // namespace test_data
