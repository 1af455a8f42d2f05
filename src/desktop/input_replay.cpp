/*
 * Parses a replay script into time-ordered steps and feeds them to SDL's event queue as they fall
 * due. ParseInputReplay cleans each line and hands it to ParseLine, which takes it apart word by
 * word and returns an error text, empty for success. PushDue keeps its position in next_ between
 * calls, turns a step into one SDL event and reports steps it could not carry out. Places are
 * turned into the units SDL uses for the device, which InputDevice later turns back into screen
 * pixels.
 */
#include "desktop/input_replay.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "desktop/window.h"
#include "platform/ui.h"

namespace desktop {
namespace {

// Stripping '\r' lets scripts with Windows line ends parse, since getline leaves it at the end of
// the line.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The next word of `rest`, which then holds what follows it.
std::string_view Word(std::string_view& rest) {
  rest = Trim(rest);
  const std::size_t end = rest.find_first_of(" \t");
  std::string_view w = rest.substr(0, end);
  // With no blank left, the word runs to the end and `rest` becomes empty; asking again then gives
  // an empty word, which the callers turn down.
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return w;
}

// The whole text must be the number, so "1.5s" fails on the end check. from_chars also reads "inf"
// and "nan", which isfinite keeps out.
bool Number(std::string_view text, double* out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*out);
}

std::optional<ReplayStep::Action> ActionOf(std::string_view w) {
  if (w == "down") return ReplayStep::Action::Down;
  if (w == "up") return ReplayStep::Action::Up;
  if (w == "move") return ReplayStep::Action::Move;
  return std::nullopt;
}

// A place: "@object" or "x y"; the error text when it is neither.
std::string ParsePlace(std::string_view rest, ReplayStep& step) {
  std::string_view first = Word(rest);
  // A lone "@" names nothing, so it falls through and fails as a number.
  if (first.size() > 1 && first.front() == '@') {
    step.object = std::string(first.substr(1));
    return Trim(rest).empty() ? "" : "unexpected text after the object";
  }
  double x = 0, y = 0;
  // Relies on || going left to right: x is checked before Word takes the next word for y.
  if (!Number(first, &x) || !Number(Word(rest), &y) || x < 0 || y < 0)
    return "a place is @object or two window pixels x y (0 or more)";
  if (!Trim(rest).empty()) return "unexpected text after the place";
  // A place that parses sets either `object` or `at`; PushDue reads `at` unchecked when `object`
  // is empty.
  step.at = engine::Vec2{static_cast<float>(x), static_cast<float>(y)};
  return {};
}

// On an error `step` may be half filled, so the caller must throw it away.
std::string ParseLine(std::string_view line, ReplayStep& step) {
  std::string_view rest = line;
  double t = 0;
  if (!Number(Word(rest), &t) || t < 0) return "a step starts with its time in seconds (0 or more)";
  step.t = t;
  const std::string_view device = Word(rest);
  if (device == "key") {
    step.device = ReplayStep::Device::Key;
    const auto action = ActionOf(Word(rest));
    if (!action || *action == ReplayStep::Action::Move) return "a key goes down or up";
    step.action = *action;
    // The rest of the line is the name, because SDL's key names can hold spaces, as "Left Shift"
    // does.
    step.key = std::string(Trim(rest));
    if (step.key.empty()) return "the key has no name";
    if (SDL_GetScancodeFromName(step.key.c_str()) == SDL_SCANCODE_UNKNOWN)
      return "'" + step.key + "' is not a key name SDL knows (e.g. W, Escape, Left Shift)";
    return {};
  }
  if (device == "mouse" || device == "finger") {
    step.device = device == "mouse" ? ReplayStep::Device::Mouse : ReplayStep::Device::Finger;
    if (step.device == ReplayStep::Device::Finger) {
      double n = 0;
      // Read as a double, so a whole number written "2.0" passes as 2, while 1.5 fails against its
      // floor.
      if (!Number(Word(rest), &n) || n < 1 || n > 9 || n != std::floor(n))
        return "a finger is numbered 1 to 9";
      step.finger = static_cast<int>(n);
    }
    const auto action = ActionOf(Word(rest));
    if (!action) return "the action is down, up or move";
    step.action = *action;
    return ParsePlace(rest, step);
  }
  return "the device is key, mouse or finger, not '" + std::string(device) + "'";
}

}  // namespace

// All or nothing: the first bad line empties the steps and sets the error, so a script never plays
// in part.
ParsedReplay ParseInputReplay(std::string_view text, const std::string& source) {
  ParsedReplay out;
  int number = 0;
  double last = 0;
  std::istringstream in{std::string(text)};
  for (std::string raw; std::getline(in, raw);) {
    // Blank and comment lines count too, so the number in a message matches the script.
    ++number;
    std::string_view line = raw;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    ReplayStep step;
    step.line = number;
    std::string error = ParseLine(line, step);
    // Equal times are allowed and keep their order in the script, so several fingers can go down
    // at the same moment.
    if (error.empty() && step.t < last) error = "the steps are not in time order";
    if (!error.empty()) {
      out.error = source + " line " + std::to_string(number) + ": " + error;
      out.steps.clear();
      return out;
    }
    last = step.t;
    out.steps.push_back(std::move(step));
  }
  return out;
}

// Catches up on whatever fell due since the last call: after a slow frame several steps are pushed
// at once, in order. `t` is expected to grow, as next_ does not go back.
std::vector<std::string> InputReplay::PushDue(engine::World& world, const Window& window,
                                              double t) {
  std::vector<std::string> problems;
  const float screen_w = static_cast<float>(world.Device().screen_width);
  const float screen_h = static_cast<float>(world.Device().screen_height);
  int points_w = 0, points_h = 0;
  window.PointSize(&points_w, &points_h);
  // Points per screen pixel, the reverse of the scale in InputDevice::MousePixels: with 800 points
  // for 1600 pixels, pixel 200 is sent as point 100 and read back as 200.
  const float sx = points_w > 0 ? static_cast<float>(points_w) / screen_w : 1;
  const float sy = points_h > 0 ? static_cast<float>(points_h) / screen_h : 1;
  for (; next_ < steps_.size() && steps_[next_].t <= t; ++next_) {
    const ReplayStep& s = steps_[next_];
    const std::string where = "replay line " + std::to_string(s.line) + ": ";
    // Zeroed fields count: `repeat` stays 0, so InputDevice does not drop the key as a held one,
    // and `which` does not mark the mouse as a touch.
    SDL_Event e{};
    if (s.device == ReplayStep::Device::Key) {
      e.type = s.action == ReplayStep::Action::Down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = window.Id();
      e.key.state = s.action == ReplayStep::Action::Down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = SDL_GetScancodeFromName(s.key.c_str());
      e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    } else {
      // Screen pixels from the top left, wherever the place came from.
      engine::Vec2 px;
      if (!s.object.empty()) {
        // Looked up when the step is due, so the event goes to where the object is now. A missing
        // one is reported and passed over, not tried again.
        const engine::GameObject* o = world.Find(s.object);
        if (!o) {
          problems.push_back(where + "no shown object '" + s.object + "'");
          continue;
        }
        const engine::Vec2 c = engine::ScreenRectOf(*o).Center();
        // The rectangle is measured from the bottom left, so y is flipped to match places written
        // in the script.
        px = {c.x, screen_h - c.y};
      } else {
        px = {s.at->x, s.at->y};
      }
      if (s.device == ReplayStep::Device::Mouse) {
        // SDL's mouse places are whole points, hence the rounding.
        const int x = static_cast<int>(std::lround(px.x * sx));
        const int y = static_cast<int>(std::lround(px.y * sy));
        if (s.action == ReplayStep::Action::Move) {
          e.type = SDL_MOUSEMOTION;
          e.motion.windowID = window.Id();
          e.motion.state = SDL_BUTTON_LMASK;
          e.motion.x = x;
          e.motion.y = y;
        } else {
          e.type = s.action == ReplayStep::Action::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          e.button.windowID = window.Id();
          e.button.button = SDL_BUTTON_LEFT;
          e.button.state = s.action == ReplayStep::Action::Down ? SDL_PRESSED : SDL_RELEASED;
          e.button.clicks = 1;
          e.button.x = x;
          e.button.y = y;
        }
      } else {
        e.type = s.action == ReplayStep::Action::Down ? SDL_FINGERDOWN
                 : s.action == ReplayStep::Action::Up ? SDL_FINGERUP
                                                      : SDL_FINGERMOTION;
        e.tfinger.touchId = 1;  // the replay's own touch screen
        e.tfinger.fingerId = s.finger;
        // Fingers are sent as a share of the screen, so the point scale plays no part: pixel 400
        // of 1600 is 0.25.
        e.tfinger.x = screen_w > 0 ? px.x / screen_w : 0;
        e.tfinger.y = screen_h > 0 ? px.y / screen_h : 0;
        e.tfinger.pressure = 1;
        e.tfinger.windowID = window.Id();
      }
    }
    // SDL returns a negative value on failure and 0 when an event filter dropped the event; the
    // latter is not reported.
    if (SDL_PushEvent(&e) < 0) problems.push_back(where + "not pushed: " + SDL_GetError());
  }
  return problems;
}

}  // namespace desktop
