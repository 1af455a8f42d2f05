// The paint palette shared by the player's vehicle, the showroom and remote players'
// vehicles: paint ids to colours, and the hexadecimal colour text the palette is written in.
#pragma once

#include <string_view>

#include "platform/color.h"

class VehiclePaints {
 public:
  // The colour of paint `id` (1..29); any other id is white.
  static engine::Color GetColorByID(int id);
  // "RRGGBB": the first three pairs of hexadecimal digits are red, green and blue; alpha is
  // always 1 and digits after the sixth are ignored. Text that does not start with six
  // hexadecimal digits gives white, and an error naming it is logged.
  static engine::Color HexToColor(std::string_view hex);
};
