// A drive of the real gameplay scene with no window and no player: the choice of map,
// level and vehicle is written as the menu would write it, the scene runs at a fixed frame
// time, a script presses the HUD controls and keys at set times, and the report says what
// the player would have seen (every message as it was shown) and what the drive changed
// in the profile. Used by `quillrun-sim drive`, tests and the benchmark.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/drive_script.h"
#include "platform/preference_store.h"
#include "platform/world.h"

namespace app {

struct DriveOptions {
  int map = 0;
  int level = 0;               // ignored in free ride
  std::optional<int> vehicle;  // the profile's vehicle when not given
  bool freeride = false;
  std::optional<double> seconds;  // stop after this many seconds of the drive
  // False: the traffic spawners are switched off before the drive starts them.
  bool traffic = true;
  // The autopilot drives the player's vehicle from the moment the drive runs; a script
  // may still press controls beside it.
  bool autopilot = false;
};

struct ShownMessage {
  double t = 0;   // seconds since the drive runs
  int color = 2;  // 0 red, 1 green, 2 blue
  std::string text;
};

struct ProfileChange {
  std::string key;
  std::optional<engine::PrefValue> value;  // none: the drive deleted the key
};

struct DriveReport {
  bool started = false;
  std::string error;  // why the drive did not start; empty when it ran
  std::vector<ShownMessage> messages;
  int xp_points = 0;
  int tot_mistakes = 0;
  std::string result = "none";                 // "won", "failed" or "none"
  int medal = 0;                               // 0 none, 1 bronze, 2 silver, 3 gold
  std::vector<ProfileChange> profile_changes;  // ordered by key
  double drive_seconds = 0;                    // from the moment the drive ran to the stop
  double simulated_seconds = 0;                // frames run in all, start-up included
  double wall_seconds = 0;
  std::string stop_reason;  // "end", "seconds", "result", "time limit", "left the drive"
  double SimSpeed() const { return wall_seconds > 0 ? simulated_seconds / wall_seconds : 0; }
};

// The frame time every scripted drive runs at.
constexpr float kDriveFrame = 0.02f;
// A start-up that has not made the drive run by then never will.
constexpr double kStartLimitSeconds = 10;
// Without an end or --seconds: the result and this much longer, so late messages show.
constexpr double kAfterResultSeconds = 5;
// Without an end, --seconds or a result.
constexpr double kDriveLimitSeconds = 30 * 60;

// Runs one drive on `world`, whose scenes ("Gameplay", the maps and levels) and vehicle
// templates are registered and whose physics is installed. The profile is the one bound
// to Level. Nothing is written to the profile when the drive cannot start. The script is
// the world's input source while the drive runs; afterwards the world has none.
DriveReport RunScriptedDrive(engine::World& world, const DriveOptions& options,
                             const DriveScript& script);

void PrintDriveText(const DriveReport& report, std::ostream& out);
// One JSON object with the keys messages, xp_points, tot_mistakes, result, medal,
// profile_changes and sim_speed.
void PrintDriveJson(const DriveReport& report, std::ostream& out);

}  // namespace app
