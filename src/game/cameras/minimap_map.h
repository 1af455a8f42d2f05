// The flat map the minimap camera looks down on, made from a map scene's roads when the
// map brings no model of its own: each road's surface, squashed flat at the minimap's
// height on the minimap's layer, sharing the road's mesh.
#pragma once

#include <string>

#include "platform/transform.h"
#include "platform/world.h"

// Builds "minimap_map" + map_name from the roads under "Map" + map_name; null (and a
// warning) when the map scene has no roads.
engine::Transform* BuildFlatMap(engine::World& world, const std::string& map_name);
