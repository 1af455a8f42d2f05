/*
 * Turns the text of a drive script into a list of timed steps, or into one error message that
 * names the source and line. ParseDriveScript cuts the text into lines, Words splits a line and
 * ParseStep checks the words and fills a step. The first bad line ends the parse and discards the
 * steps read so far. A good script comes out sorted by time, with the earliest end time noted
 * separately. The help text takes its keys and flags from the same lists the parser checks
 * against.
 */
#include "app/drive_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "game/controls/input_controller.h"

namespace app {

namespace {

// A name the set action accepts, with the input it stands for and its limits, both inclusive.
struct InputRange {
  std::string_view name;
  ControlInput input;
  float low, high;
};

constexpr InputRange kInputs[] = {
    {"gas", ControlInput::Gas, 0, 1},
    {"brake", ControlInput::Brake, 0, 1},
    {"steer", ControlInput::Steer, -1, 1},
    {"clutch", ControlInput::Clutch, 0, 1},
};

// A device tilted flat on its side reads 1 g; more is no tilt a hand can give.
constexpr float kMaxTilt = 1;

// Splits at runs of spaces and tabs, so no word is ever empty. The words are views into the line
// and last only as long as the script text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Accepts a word only if the whole of it is a finite number. "1.5s" fails because characters are
// left over, "+1" because from_chars takes no plus sign, and "inf" at the isfinite test.
std::optional<double> Number(std::string_view word) {
  double v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::string Join(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += ' ';
    out += n;
  }
  return out;
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter because tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Stream output gives "1" and "0.5" where std::to_string would give "1.000000".
std::string Format(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// One step from the words of a line that is not a comment; the reason when it is bad.
std::string ParseStep(const std::vector<std::string_view>& w, DriveStep& step) {
  // The caller skips blank lines, so w[0] exists. Each later word is read only after a size check.
  const std::optional<double> t = Number(w[0]);
  if (!t) return "'" + std::string(w[0]) + "' is not a time in seconds";
  if (*t < 0 || *t > kMaxScriptSeconds)
    return "time " + std::string(w[0]) + " is out of range (0 to " + Format(kMaxScriptSeconds) +
           " s)";
  step.t = *t;
  if (w.size() < 2) return "the time is not followed by an action";
  const std::string_view action = w[1];
  // Counts the words the action has taken. The check at the end refuses any beyond it, so "5 end
  // now" fails on 'now'.
  std::size_t used = 2;
  if (action == "press" || action == "release") {
    step.kind = action == "press" ? StepKind::Press : StepKind::Release;
    if (w.size() < 3) return std::string(action) + " needs a control flag, e.g. accelerate";
    const auto& flags = InputController::FlagNames();
    if (std::find(flags.begin(), flags.end(), w[2]) == flags.end())
      return "unknown control flag '" + std::string(w[2]) + "'";
    // Copied into a string, so the step can outlive the script text.
    step.name = std::string(w[2]);
    used = 3;
  } else if (action == "key") {
    if (w.size() < 4 || (w[2] != "down" && w[2] != "up"))
      return "key needs down or up and a key name, e.g. key down W";
    step.kind = w[2] == "down" ? StepKind::KeyDown : StepKind::KeyUp;
    const auto& keys = ScriptKeys();
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [&](std::string_view k) { return SameLetters(k, w[3]); });
    if (it == keys.end())
      return "unknown key '" + std::string(w[3]) + "' (the game reads " + Join(keys) + ")";
    // Stores the list's spelling and not the script's, so "key down w" gives "W".
    step.name = std::string(*it);
    used = 4;
  } else if (action == "set") {
    if (w.size() < 4) return "set needs gas, brake, steer or clutch and a value";
    const auto* in = std::find_if(std::begin(kInputs), std::end(kInputs),
                                  [&](const InputRange& r) { return r.name == w[2]; });
    if (in == std::end(kInputs))
      return "unknown input '" + std::string(w[2]) + "' (gas, brake, steer or clutch)";
    const std::optional<double> v = Number(w[3]);
    if (!v) return "'" + std::string(w[3]) + "' is not a number";
    // Checked as a double, before the value is narrowed to float.
    if (*v < in->low || *v > in->high)
      return "value " + std::string(w[3]) + " for " + std::string(in->name) + " is out of range (" +
             Format(in->low) + " to " + Format(in->high) + ")";
    step.kind = StepKind::Set;
    step.input = in->input;
    step.value = static_cast<float>(*v);
    used = 4;
  } else if (action == "tilt") {
    if (w.size() < 3) return "tilt needs the sideways tilt in g, e.g. tilt -0.3";
    const std::optional<double> v = Number(w[2]);
    if (!v) return "'" + std::string(w[2]) + "' is not a number";
    if (std::fabs(*v) > kMaxTilt)
      return "tilt " + std::string(w[2]) + " is out of range (-1 to 1 g)";
    step.kind = StepKind::Tilt;
    step.value = static_cast<float>(*v);
    used = 3;
  } else if (action == "end") {
    step.kind = StepKind::End;
  } else {
    return "unknown action '" + std::string(action) + "' (press, release, key, set, tilt or end)";
  }
  if (w.size() > used) return "unexpected '" + std::string(w[used]) + "' after the step";
  return {};
}

}  // namespace

const std::vector<std::string_view>& ScriptKeys() {
  static const std::vector<std::string_view> keys = {"W", "A", "S", "D", "Escape"};
  return keys;
}

ParsedDriveScript ParseDriveScript(std::string_view text, std::string_view source) {
  ParsedDriveScript parsed;
  int line_number = 0;
  std::size_t pos = 0;
  // The <= gives a last line without a newline its turn: eol becomes text.size() and pos then
  // passes it, which ends the loop. Empty text makes one pass over an empty line.
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++line_number;
    // Drops the carriage return of Windows line endings, which would otherwise stick to the last
    // word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    // A # starts a comment only at the beginning of a line; after a step it is refused as an
    // unexpected word.
    if (words.empty() || words[0].front() == '#') continue;
    DriveStep step;
    step.line = line_number;
    // An empty reason means the step was good.
    if (std::string reason = ParseStep(words, step); !reason.empty()) {
      parsed.error = std::string(source) + ":" + std::to_string(line_number) + ": " + reason;
      parsed.script = {};
      return parsed;
    }
    if (step.kind == StepKind::End) {
      // With ends at 9 and 4 the end time is 4, whatever their order in the file. The end steps
      // also stay in the list.
      if (!parsed.script.end_time || step.t < *parsed.script.end_time)
        parsed.script.end_time = step.t;
    }
    parsed.script.steps.push_back(std::move(step));
  }
  // The sort has to be stable, so that steps with the same time keep their line order.
  std::stable_sort(parsed.script.steps.begin(), parsed.script.steps.end(),
                   [](const DriveStep& a, const DriveStep& b) { return a.t < b.t; });
  return parsed;
}

std::string DriveScriptHelp() {
  std::string help =
      "The script (--script FILE) has one step a line; times are seconds from the moment the\n"
      "drive runs, counted in frames of 0.02 s (so they go on while the game is paused):\n"
      "  <t> press <flag>         finger down on the HUD control with that flag\n"
      "  <t> release <flag>       finger lifted\n"
      "  <t> key down|up <KEY>    a key the gameplay scene reads: " +
      Join(ScriptKeys()) +
      "\n"
      "  <t> set gas|brake|clutch <0..1>, <t> set steer <-1..1>\n"
      "                           writes the vehicle controller's input\n"
      "  <t> tilt <x>             the device's sideways tilt, -1..1 g\n"
      "  <t> end                  stops the drive\n"
      "Steps run in time order (the same time: in line order). Blank lines and lines\n"
      "starting with # are comments. The flags:\n";
  std::string line = " ";
  for (std::string_view name : InputController::FlagNames()) {
    // Wraps the flags at 88 columns, counting the space before each name: an 80-character line
    // takes a 7-letter name but not an 8-letter one.
    if (line.size() + name.size() + 1 > 88) {
      help += line + '\n';
      line = " ";
    }
    line += ' ';
    line += name;
  }
  // The last line has not been added by the loop, so it is added here.
  return help + line + '\n';
}

}  // namespace app
