// The content check: what the game relies on in every map file beyond what reading it
// asks. The file reads without fault; its levels 0..4 are each there once and 4 is the
// exam; every spawn, GPS point and finish lies on a road, and the car can drive the
// straight line between consecutive GPS points (and on to the finish) without leaving the
// roads; every waypoint's successors exist and none is a dead end unless marked
// "despawn"; every waypoint lies on a road with room for a car, and away from the nodes of
// the lanes beside it; names and coin ids are unique; zone tags are ones the game knows; the
// multiplayer level has eight start points on roads; everything lies on the ground square.
//
// Each fault reads "FILE: OBJECT: reason". A file that cannot be read or parsed gives its
// reading faults only: the geometry of a broken file is not looked at.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace content {

inline constexpr int kMultiplayerStartPoints = 8;

// The faults of one map file's text; `source` names the file in the messages.
std::vector<std::string> CheckMapText(const std::string& json_text, const std::string& source);

struct ContentCheckResult {
  std::vector<std::string> faults;
  int files = 0;  // map files looked at
};

// Every *.json of `folder` (a data/maps folder): each file checked, and the ids 0..19 used
// once across them. With `only_map`, just the file (or files) of that id.
ContentCheckResult CheckMapFolder(const std::string& folder, std::optional<int> only_map = {});

}  // namespace content
