// The input file of a scripted drive: one timed step a line, read and checked in full
// before the drive starts, so that a typo on line 40 does not surface ten minutes into
// the drive. Knows the game only by its control names (the HUD flags and the keys).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class StepKind { Press, Release, KeyDown, KeyUp, Set, Tilt, End };

// The controller inputs a `set` step writes.
enum class ControlInput { Gas, Brake, Steer, Clutch };

struct DriveStep {
  double t = 0;  // seconds since the drive runs
  StepKind kind = StepKind::End;
  std::string name;  // the flag of press/release, the key of key down/up
  ControlInput input = ControlInput::Gas;
  float value = 0;  // of set and tilt
  int line = 0;     // in the script, for messages
};

struct DriveScript {
  // In time order; steps of the same time keep the order of their lines.
  std::vector<DriveStep> steps;
  // The earliest `end`, when the script has one.
  std::optional<double> end_time;
};

struct ParsedDriveScript {
  DriveScript script;
  std::string error;  // "SOURCE:LINE: reason"; empty when the whole script is good
  bool ok() const { return error.empty(); }
};

// The longest time a step may name: a day of driving.
constexpr double kMaxScriptSeconds = 86400;

ParsedDriveScript ParseDriveScript(std::string_view text, std::string_view source);

// The keys the gameplay scene reads, as `key down|up` names them.
const std::vector<std::string_view>& ScriptKeys();

// What --help says about the script format.
std::string DriveScriptHelp();

}  // namespace app
