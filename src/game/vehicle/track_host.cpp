/*
 * Picks single fields out of the recorded notifications and counts engine stops.
 */
#include "game/vehicle/track_host.h"

std::vector<int> RecordingVehicleStats::Field(int index) const {
  std::vector<int> out;
  for (const Stats& s : sent) {
    const int values[5] = {std::get<0>(s), std::get<1>(s), std::get<2>(s), std::get<3>(s),
                           std::get<4>(s)};
    // -50 marks "unchanged"; an index outside 0 to 4 yields an empty list.
    if (index >= 0 && index < 5 && values[index] != -50) out.push_back(values[index]);
  }
  return out;
}

void TrackHost::StartStopEngine(bool start) {
  engine_on = start;
  if (!start) ++engine_stops;
}
