// The traffic soak: a free ride of one map with the player's vehicle parked at its spawn
// and the traffic on, run headless for some simulated minutes while a TrafficMonitor
// watches every agent. Used by `quillrun-sim traffic` and the soak tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "app/traffic_monitor.h"
#include "platform/world.h"

namespace app {

struct TrafficRunOptions {
  int map = 0;
  int detail = 3;  // the detail range, -1..3: it sets how much traffic there is
  double minutes = 10;
  std::uint32_t seed = 1;  // every spawner's (and so every agent's) draws follow from it
};

struct TrafficRunReport {
  bool started = false;
  std::string error;  // why the drive did not start; empty when it ran
  TrafficRunOptions options;
  TrafficTally tally;
  std::uint64_t fingerprint = 0;  // TrafficMonitor::Fingerprint at the end
  double drive_seconds = 0;      // of traffic, from the moment the drive ran
  double simulated_seconds = 0;  // start-up included
  double wall_seconds = 0;
};

// The seed each spawner gets for a run's seed: cars, bikes and pedestrians draw apart.
struct SpawnerSeeds {
  std::uint32_t cars, bikes, people;
};
SpawnerSeeds SeedsFor(std::uint32_t seed);

// Runs the soak on `world`, whose content is registered and whose physics is installed.
// The profile is the one bound to Level: the run writes the detail range and the drive's
// choice into it, so callers give it a scratch one.
TrafficRunReport RunTraffic(engine::World& world, const TrafficRunOptions& options);

void PrintTrafficText(const TrafficRunReport& report, std::ostream& out);
// One JSON object with the keys spawned and returned (kind to count), live, in_pool,
// red_light_passes, ai_collisions, stuck and fingerprint (16 hex digits: equal for two
// runs of the same command exactly when they went the same way).
void PrintTrafficJson(const TrafficRunReport& report, std::ostream& out);

}  // namespace app
