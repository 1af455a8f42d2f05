// The scenes a map file gives the drive: "Maps/Map" + id (ground, roads, road network and
// furniture, the map's zones, fuel points, coins, puddles and buildings, with the `Map`
// record on "Map" + id), "Levels/Map" + id + "/Level" + route for each level (the `Route`
// record on "Level" + route with its spawn, GPS points, finish and zones),
// "Levels/Map" + id + "/Level_Mp" when the map has a multiplayer level, and "Map" + id +
// "_B" (the scenery of the higher detail ranges).
#pragma once

#include <string>
#include <vector>

#include "content/map_file.h"
#include "platform/world.h"

namespace content {

// Layers of the map's objects (the detail ranges give each its own view distance).
inline constexpr int kBuildingLayer = 4;
inline constexpr int kGroundLayer = 12;  // off-road: grass and verges
inline constexpr int kVegetationLayer = 16;
inline constexpr int kRoadLayer = 17;

// Registers the scenes of `map` under the map id `as_id` (the file's own id when -1).
void RegisterMapScenes(engine::World& world, const MapSpec& map, int as_id = -1);

// Every data/maps/*.json of `folder`, in name order. Files with faults are left out and
// their faults returned; a second file with the same id is a fault too.
struct MapFolder {
  std::vector<MapSpec> maps;
  std::vector<std::string> faults;
};
MapFolder ReadMapFolder(const std::string& folder);

// The scene names of a map and its levels.
std::string MapSceneName(int map_id);
std::string LevelSceneName(int map_id, int route);
std::string MultiplayerLevelSceneName(int map_id);
std::string SceneryScene(int map_id);

}  // namespace content
