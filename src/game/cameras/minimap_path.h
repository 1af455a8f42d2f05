// The route the minimap draws between two points: along the road network's lanes from
// the node nearest the start to the node nearest the end. The network stands in for a
// navigation mesh; it is what the roads are made of.
#pragma once

#include <vector>

#include "platform/math.h"

class Waypoint;

// The corners from `from` to `to`: both ends and the nodes between. The lanes' directions
// are followed when they allow a way through; when they do not, any way along the roads
// is taken; with no way at all (or no network) the corners are just the two ends.
std::vector<engine::Vec3> NetworkPath(const std::vector<Waypoint*>& network, engine::Vec3 from,
                                      engine::Vec3 to);
