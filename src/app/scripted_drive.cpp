#include "app/scripted_drive.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>

#include "game/autopilot/autopilot.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/object.h"

namespace app {

namespace {

using Frame = std::int64_t;

// The frame time as the decimal it stands for: step times and report times count frames
// of exactly this, not of the float the clock adds up.
constexpr double kFrameSeconds = 0.02;

// The drive frame at which something due at `t` seconds happens: the first frame whose
// time since the drive ran is not earlier than `t` (never the frame `go` was set in, whose
// input has already been read).
Frame FrameAt(double t) {
  const Frame f = static_cast<Frame>(std::ceil(t / kFrameSeconds - 1e-6));
  return f < 1 ? 1 : f;
}

// Feeds the script to the game at the start of each frame, where the game expects input:
// a key must go down after the frame's input reset and before the driver's update reads
// it, and a HUD press arrives where the toolkit's would.
class ScriptInput : public engine::InputSource {
 public:
  ScriptInput(engine::World& world, const DriveScript& script) : world_(world), script_(script) {}

  void Begin(MainGameplay& main) {
    main_ = &main;
    running_ = true;
  }
  Frame DriveFrame() const { return frame_; }

  void Poll(engine::World&) override {
    if (!running_) return;
    ++frame_;
    while (next_ < script_.steps.size() && FrameAt(script_.steps[next_].t) <= frame_)
      Apply(script_.steps[next_++]);
  }

 private:
  void Apply(const DriveStep& step) {
    MainGameplay* main = main_.get();
    if (!main) return;
    engine::InputState& in = world_.Input();
    switch (step.kind) {
      case StepKind::Press:
      case StepKind::Release:
        if (InputController* c = ControlFor(step.name, *main))
          c->OnPress(step.kind == StepKind::Press);
        break;
      case StepKind::KeyDown:
        in.PressKey(step.name);
        break;
      case StepKind::KeyUp:
        in.ReleaseKey(step.name);
        break;
      case StepKind::Set:
        if (VehicleController* vc = main->vController) {
          switch (step.input) {
            case ControlInput::Gas:
              vc->gas = step.value;
              break;
            case ControlInput::Brake:
              vc->brakeValue = step.value;
              break;
            case ControlInput::Steer:
              vc->steer = step.value;
              break;
            case ControlInput::Clutch:
              vc->clutch = step.value;
              break;
          }
        }
        break;
      case StepKind::Tilt:
        in.acceleration.x = step.value;
        break;
      case StepKind::End:
        break;  // the runner stops on it
    }
  }

  // The flag a control acts on: the first one set, as OnPress tests them.
  static std::string_view ActingFlag(InputController& c) {
    for (std::string_view name : InputController::FlagNames())
      if (*InputController::Flag(c, name)) return name;
    return {};
  }

  // The scene's own control for the flag (a shown one before a hidden one), else one
  // made for the script, as a HUD without that control would need.
  InputController* ControlFor(const std::string& flag, MainGameplay& main) {
    engine::Ref<InputController>& made = made_[flag];
    if (InputController* c = made.get()) return c;
    InputController* hidden = nullptr;
    for (InputController* c : world_.FindObjectsOfType<InputController>(true)) {
      if (ActingFlag(*c) != flag) continue;
      if (c->game_object().ActiveInHierarchy()) return c;
      if (!hidden) hidden = c;
    }
    if (hidden) return hidden;
    engine::GameObject& object = world_.CreateObject("ScriptedControl_" + flag);
    auto* c = object.AddComponent<InputController>();
    *InputController::Flag(*c, flag) = true;
    c->main = &main;
    made = c;
    return c;
  }

  engine::World& world_;
  const DriveScript& script_;
  engine::Ref<MainGameplay> main_;
  std::map<std::string, engine::Ref<InputController>> made_;
  std::size_t next_ = 0;
  Frame frame_ = 0;
  bool running_ = false;
};

// Clears the world's input source however the drive ends.
struct InputSourceGuard {
  engine::World& world;
  ~InputSourceGuard() { world.SetInputSource(nullptr); }
};

std::map<std::string, engine::PrefValue> Snapshot() {
  std::map<std::string, engine::PrefValue> out;
  if (engine::PreferenceStore* store = Level::Store())
    for (engine::PrefEntry& e : store->Entries()) out.emplace(std::move(e.key), std::move(e.value));
  return out;
}

std::vector<ProfileChange> Changes(const std::map<std::string, engine::PrefValue>& before,
                                   const std::map<std::string, engine::PrefValue>& after) {
  std::map<std::string, std::optional<engine::PrefValue>> changed;
  for (const auto& [key, value] : after) {
    auto it = before.find(key);
    if (it == before.end() || it->second != value) changed[key] = value;
  }
  for (const auto& [key, value] : before)
    if (!after.count(key)) changed[key] = std::nullopt;
  std::vector<ProfileChange> out;
  for (auto& [key, value] : changed) out.push_back({key, std::move(value)});
  return out;
}

// Puts the profile back as it was before the drive wrote its choice.
void RollBack(const std::map<std::string, engine::PrefValue>& original) {
  engine::PreferenceStore* store = Level::Store();
  if (!store) return;
  for (const ProfileChange& c : Changes(original, Snapshot())) {
    auto it = original.find(c.key);
    if (it == original.end()) {
      store->DeleteKey(c.key);
    } else {
      store->Set(c.key, it->second);
    }
  }
}

// What a missing scene or vehicle is called in the error; empty when all are there.
std::string MissingContent(const engine::World& world, const DriveOptions& o) {
  const std::string map_scene = "Maps/Map" + std::to_string(o.map);
  if (!world.HasSceneBuilder(map_scene))
    return "there is no map " + std::to_string(o.map) + " (no scene \"" + map_scene + "\")";
  if (!o.freeride) {
    const std::string level_scene =
        "Levels/Map" + std::to_string(o.map) + "/Level" + std::to_string(o.level);
    if (!world.HasSceneBuilder(level_scene))
      return "map " + std::to_string(o.map) + " has no level " + std::to_string(o.level) +
             " (no scene \"" + level_scene + "\")";
  }
  if (o.vehicle && !world.HasTemplate("Vehicles/car" + std::to_string(*o.vehicle)))
    return "there is no vehicle " + std::to_string(*o.vehicle);
  if (!world.HasSceneBuilder("Gameplay")) return "this build has no \"Gameplay\" scene";
  return {};
}

void SwitchOffTraffic(engine::World& world) {
  for (const char* name : {"AI_Traffic", "AI_TrafficBike", "AI_TrafficHumans"})
    if (engine::GameObject* o = world.Find(name)) o->SetActive(false);
}

const char* ColorName(int color) {
  switch (color) {
    case 0:
      return "red";
    case 1:
      return "green";
    case 2:
      return "blue";
    default:
      return "?";
  }
}

const char* MedalName(int medal) {
  switch (medal) {
    case 1:
      return "bronze";
    case 2:
      return "silver";
    case 3:
      return "gold";
    default:
      return "none";
  }
}

// The shortest text that reads back as the same float.
std::string FloatText(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string ValueText(const std::optional<engine::PrefValue>& v) {
  if (!v) return "(deleted)";
  if (const auto* i = std::get_if<std::int32_t>(&*v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&*v)) return FloatText(*f);
  return std::get<std::string>(*v);
}

nlohmann::json ValueJson(const std::optional<engine::PrefValue>& v) {
  if (!v) return nullptr;
  if (const auto* i = std::get_if<std::int32_t>(&*v)) return *i;
  // Through its shortest text, so 0.1f reads 0.1 and not 0.10000000149011612.
  if (const auto* f = std::get_if<float>(&*v)) return std::stod(FloatText(*f));
  return std::get<std::string>(*v);
}

double Rounded(double t) { return std::round(t * 1000) / 1000; }

}  // namespace

DriveReport RunScriptedDrive(engine::World& world, const DriveOptions& options,
                             const DriveScript& script) {
  DriveReport report;
  const auto wall_start = std::chrono::steady_clock::now();
  auto wall = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  };
  if (std::string missing = MissingContent(world, options); !missing.empty()) {
    report.error = missing;
    return report;
  }

  // The choice as the menu writes it.
  const auto original = Snapshot();
  Level::multiplayer = 0;
  Level::freeride = options.freeride ? 1 : 0;
  Level::route = options.level;
  Level::loadGame = 1;
  Level::SetMap(options.map);
  if (options.vehicle) Level::SetVehicle(*options.vehicle);

  ScriptInput input(world, script);
  world.SetInputSource(&input);
  InputSourceGuard guard{world};
  world.LoadScene("Gameplay");

  Frame frames = 0;
  MainGameplay* started = nullptr;
  while (!started) {
    world.Tick(kDriveFrame);
    ++frames;
    if (!options.traffic) SwitchOffTraffic(world);
    MainGameplay* m = world.FindObjectOfType<MainGameplay>();
    if (m && m->go) {
      started = m;
    } else if (frames >= FrameAt(kStartLimitSeconds)) {
      report.error = "the drive did not start within " + FloatText(kStartLimitSeconds) +
                     " s of game time (the log says why)";
      report.simulated_seconds = frames * kFrameSeconds;
      report.wall_seconds = wall();
      RollBack(original);
      return report;
    }
  }
  report.started = true;
  // What the start-up wrote (settings it stores back) is no fact of the drive's outcome.
  const auto baseline = Snapshot();
  input.Begin(*started);
  engine::Ref<MainGameplay> main = started;
  if (options.autopilot && started->vehicle)
    started->vehicle->game_object().AddComponent<Autopilot>();

  std::optional<Frame> stop_at;
  if (script.end_time) stop_at = FrameAt(*script.end_time);
  if (options.seconds && (!stop_at || FrameAt(*options.seconds) < *stop_at)) {
    stop_at = FrameAt(*options.seconds);
    report.stop_reason = "seconds";
  } else if (stop_at) {
    report.stop_reason = "end";
  }
  const Frame after_result = FrameAt(kAfterResultSeconds);
  const Frame limit = FrameAt(kDriveLimitSeconds);
  std::optional<Frame> result_frame;
  int shown = 0;

  for (;;) {
    world.Tick(kDriveFrame);
    ++frames;
    const Frame n = input.DriveFrame();
    const double t = Rounded(n * kFrameSeconds);
    MainGameplay* m = main.get();
    if (!m) {
      // A menu, restart or next-level button took the game out of this drive.
      report.stop_reason = "left the drive";
      break;
    }
    report.drive_seconds = t;
    if (Popup* popup = m->popup; popup && popup->ShownCount() != shown) {
      shown = popup->ShownCount();
      report.messages.push_back({t, popup->ShownColor(), popup->Shown()});
    }
    report.xp_points = m->xp_points;
    report.tot_mistakes = m->tot_mistakes;
    if (m->jobcomplete) {
      report.result = m->drive_won ? "won" : "failed";
      report.medal = m->drive_won ? m->drive_medal : 0;
      if (!result_frame) result_frame = n;
    }
    if (stop_at) {
      if (n >= *stop_at) break;
    } else if (result_frame && n >= *result_frame + after_result &&
               (!m->popup || m->popup->Queue().empty())) {
      // Messages still queued at the result are what a player would still see.
      report.stop_reason = "result";
      break;
    } else if (n >= limit) {
      report.stop_reason = "time limit";
      break;
    }
  }
  report.simulated_seconds = frames * kFrameSeconds;
  report.wall_seconds = wall();
  report.profile_changes = Changes(baseline, Snapshot());
  return report;
}

void PrintDriveText(const DriveReport& report, std::ostream& out) {
  for (const ShownMessage& m : report.messages) {
    std::string text = m.text;
    for (char& c : text)
      if (c == '\n') c = ' ';
    out << std::fixed << std::setprecision(2) << std::setw(8) << m.t << " s  " << std::left
        << std::setw(6) << ColorName(m.color) << std::right << ' ' << text << '\n';
  }
  out << "points: " << report.xp_points << '\n';
  out << "mistakes: " << report.tot_mistakes << '\n';
  out << "result: " << report.result << '\n';
  out << "medal: " << report.medal << " (" << MedalName(report.medal) << ")\n";
  if (report.profile_changes.empty()) {
    out << "profile changes: none\n";
  } else {
    out << "profile changes:\n";
    for (const ProfileChange& c : report.profile_changes)
      out << "  " << c.key << " = " << ValueText(c.value) << '\n';
  }
  out << std::fixed << std::setprecision(2) << "stopped (" << report.stop_reason << ") after "
      << report.drive_seconds << " s of driving; " << std::setprecision(1)
      << report.simulated_seconds << " s simulated in " << std::setprecision(3)
      << report.wall_seconds << " s (" << std::setprecision(0) << report.SimSpeed()
      << "x real time)\n";
  out.unsetf(std::ios::floatfield);
}

void PrintDriveJson(const DriveReport& report, std::ostream& out) {
  nlohmann::json messages = nlohmann::json::array();
  for (const ShownMessage& m : report.messages)
    messages.push_back({{"t", m.t}, {"color", m.color}, {"text", m.text}});
  nlohmann::json changes = nlohmann::json::object();
  for (const ProfileChange& c : report.profile_changes) changes[c.key] = ValueJson(c.value);
  const nlohmann::json j = {{"messages", messages},
                            {"xp_points", report.xp_points},
                            {"tot_mistakes", report.tot_mistakes},
                            {"result", report.result},
                            {"medal", report.medal},
                            {"profile_changes", changes},
                            {"sim_speed", Rounded(report.SimSpeed())}};
  out << j.dump() << '\n';
}

}  // namespace app
