/*
 * Turns SDL events into the world's InputState and into presses on the widget toolkit. HandleEvent
 * just queues; Poll ages the touches, applies the queue in arrival order, then works out pad axes
 * and tilt from what the events left behind, and publishes the touches last. A press is filed
 * under a source string such as "key:W" in keys_down_ and held_, and its release looks up that
 * source instead of the current binding, so a rebind in between leaves nothing stuck. Losing focus
 * and unplugging a pad release through the same KeyUp path.
 */
#include "desktop/input_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "desktop/input_bindings.h"
#include "desktop/window.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace desktop {
namespace {

// How fast the arrow keys lean the stand-in tilt (g per second) and let it back.
constexpr float kTiltLean = 2.5f;
constexpr float kTiltReturn = 4.0f;

// The result points into the layout itself, so DesktopKeyLayout has to give storage that outlives
// the call. Null means the key has no entry there.
const KeyBinding* FindKey(std::string_view key) {
  for (const KeyBinding& k : DesktopKeyLayout())
    if (k.key == key) return &k;
  return nullptr;
}

// A pad button whose key the game reads itself (start: pause and resume).
const PadButtonBinding* FindReservedPadButton(std::string_view button) {
  for (const PadButtonBinding& b : GamepadLayout())
    if (b.button == button && !b.key.empty()) return &b;
  return nullptr;
}

// Sint16 reaches -32768, which divides to slightly below -1, hence the clamp. With a dead zone of,
// say, 0.2, a lean of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and a full lean still gives 1.
float StickValue(Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::fabs(v) < kStickDeadZone) return 0;
  // Rescaled past the dead zone, so the smallest lean that counts is a small value.
  return std::copysign((std::fabs(v) - kStickDeadZone) / (1 - kStickDeadZone), v);
}

// Moves by at most `step` and stops at the target: 0.9 towards 1 with step 0.25 gives 1, not 1.15.
// When both are equal the second branch returns `to`.
float Approach(float from, float to, float step) {
  if (from < to) return std::min(to, from + step);
  return std::max(to, from - step);
}

}  // namespace

InputDevice::InputDevice() : bindings_(engine::BuiltInBindings(), DesktopBindingNames()) {
  // Pads and sensors are extras: their absence is told once, not an error.
  pads_open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_open_)
    engine::log::Warning(std::string("input: no game controller support: ") + SDL_GetError());
  sensors_open_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (sensors_open_) {
    // Stops at the first accelerometer that opens; one that fails to open leaves the pointer null,
    // so the search goes on to the next sensor.
    for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
  }
  // The mouse is finger 0 and fingers are fingers: SDL's stand-ins for each other would
  // press a control twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Handles are closed before the subsystem they belong to is quit. SDL counts the inits of a
// subsystem, so each quit is tied to the flag of an init that succeeded.
InputDevice::~InputDevice() {
  for (auto& [id, pad] : pads_)
    if (pad.controller) SDL_GameControllerClose(pad.controller);
  if (accelerometer_) SDL_SensorClose(accelerometer_);
  if (sensors_open_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (pads_open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Entries are per source, so names are not made unique here: a button held from two sources would
// be listed twice.
std::vector<std::string> InputDevice::HeldControls() const {
  std::vector<std::string> out;
  for (const auto& [source, name] : held_) out.push_back(name);
  return out;
}

void InputDevice::UseBindingStore(engine::BindingTable::StoreSource store) {
  bindings_.SetStore(std::move(store));
  bindings_.Load();
}

// The event is copied whole; SDL keeps the text of a text input event inside the event, so the
// caller's object may go away before Poll runs.
void InputDevice::HandleEvent(const SDL_Event& event) { queue_.push_back(event); }

// Ageing has to come before the events: a Began or Ended set below then lasts until the next Poll,
// which gives the game one frame to see it.
void InputDevice::Poll(engine::World& world) {
  // Last frame's ended touches are gone; the rest keep still until an event moves them.
  for (auto it = touches_.begin(); it != touches_.end();) {
    const auto phase = it->second.phase;
    if (phase == engine::Touch::Phase::Ended || phase == engine::Touch::Phase::Canceled) {
      it = touches_.erase(it);
    } else {
      it->second.phase = engine::Touch::Phase::Stationary;
      ++it;
    }
  }
  // Swapping empties queue_ before anything is applied, so an event queued while the world reacts
  // waits for the next Poll and cannot upset this loop.
  std::vector<SDL_Event> events;
  events.swap(queue_);
  for (const SDL_Event& e : events) Apply(world, e);
  // Runs after the events because Apply only stores the axis values; pads and tilt read the latest
  // ones here.
  UpdatePads(world);
  UpdateTilt(world);
  engine::InputState& in = world.Input();
  // The list is rebuilt from the map, so it is ordered by finger id, with the mouse (0) first.
  in.touches.clear();
  for (const auto& [id, touch] : touches_) in.touches.push_back(touch);
}

void InputDevice::Apply(engine::World& world, const SDL_Event& e) {
  engine::UiSystem& ui = world.Ui();
  switch (e.type) {
    case SDL_KEYDOWN: {
      if (e.key.repeat) break;  // a held key is one press
      // Scancodes name the key's physical position, whatever the keyboard layout. SDL gives an
      // empty name for a key it cannot name, and such a key is ignored.
      const std::string key = SDL_GetScancodeName(e.key.keysym.scancode);
      if (key.empty()) break;
      // A focused text field takes the typing; its keys are not driving keys.
      if (ui.FocusedInput()) {
        if (e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) ui.Backspace();
        if (e.key.keysym.scancode == SDL_SCANCODE_RETURN) ui.SubmitText();
        break;
      }
      // A listening options screen is asked before the game sees the key. The note in swallowed_
      // makes the matching release disappear too.
      if (bindings_.OfferKey(key)) {
        swallowed_[key] = true;
        break;
      }
      const KeyBinding* b = FindKey(key);
      // Leaning is separate from the bindings: a key with a tilt value also goes on to KeyDown and
      // can hold a control.
      if (b && b->tilt != 0) tilt_keys_[key] = b->tilt;
      const engine::ActionBinding* bound = bindings_.ForName(engine::BindingDevice::Key, key);
      KeyDown(world, "key:" + key, key, bound ? std::string_view(bound->action) : std::string_view{});
      break;
    }
    case SDL_KEYUP: {
      const std::string key = SDL_GetScancodeName(e.key.keysym.scancode);
      if (key.empty()) break;
      // erase returns 1 for a swallowed key, which drops this release and clears the note, so the
      // next press counts as usual.
      if (swallowed_.erase(key)) break;
      tilt_keys_.erase(key);
      KeyUp(world, "key:" + key, key);
      break;
    }
    case SDL_TEXTINPUT:
      if (ui.FocusedInput()) ui.TypeText(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Just the left button acts as finger 0. Events SDL made from a touch carry
      // SDL_TOUCH_MOUSEID and are dropped here as well, apart from the hints set in the
      // constructor.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // A second press without a release in between first ends the earlier one, so the toolkit
      // sees finger 0 go up before it goes down again.
      if (mouse_down_) PointerUp(world, 0, MousePixels(world, e.button.x, e.button.y));
      mouse_down_ = true;
      PointerDown(world, 0, MousePixels(world, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      // Motion without the button held is hovering, which is no touch.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
      PointerMove(world, 0, MousePixels(world, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // After a loss of focus the pointer was already cancelled and mouse_down_ cleared, so a late
      // release does nothing.
      if (!mouse_down_) break;
      mouse_down_ = false;
      PointerUp(world, 0, MousePixels(world, e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;  // a move or lift of a finger whose press we never saw
      const auto& screen = world.Device();
      // SDL gives finger places as 0..1 from the top left, and the game counts pixels from the
      // bottom: y = 0.25 on a screen 1080 high becomes 0.75 * 1080 = 810.
      const engine::Vec2 at{std::clamp(e.tfinger.x, 0.0f, 1.0f) * screen.screen_width,
                            (1 - std::clamp(e.tfinger.y, 0.0f, 1.0f)) * screen.screen_height};
      if (e.type == SDL_FINGERDOWN) {
        PointerDown(world, id, at);
      } else if (e.type == SDL_FINGERMOTION) {
        PointerMove(world, id, at);
      } else {
        PointerUp(world, id, at);
        // Forgotten once lifted, so the same SDL finger gets a fresh id at its next press.
        fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, while in the removal, axis and button events it is the
      // instance id that keys pads_.
      OpenPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(world, e.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) break;
      const bool trigger = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                           e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      // SDL reports an axis when it changes, so the value is kept for UpdatePads to read in later
      // frames. Triggers skip the dead zone; sticks go through StickValue.
      it->second.axes[e.caxis.axis] =
          trigger ? std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, 0.0f, 1.0f)
                  : StickValue(e.caxis.value);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Buttons of a pad that OpenPad did not take in are ignored.
      if (!pads_.count(e.cbutton.which)) break;
      const char* name =
          SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (!name) break;
      const std::string source = "pad:" + std::to_string(e.cbutton.which) + ":" + name;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        if (bindings_.OfferPadButton(name)) break;
        // A button can have a reserved key, a bound control, both or neither; KeyDown skips
        // whichever is empty.
        const PadButtonBinding* fixed = FindReservedPadButton(name);
        const engine::ActionBinding* bound = bindings_.ForName(engine::BindingDevice::Pad, name);
        KeyDown(world, source, fixed ? fixed->key : std::string_view{},
                bound ? std::string_view(bound->action) : std::string_view{});
      } else {
        const PadButtonBinding* fixed = FindReservedPadButton(name);
        KeyUp(world, source, fixed ? fixed->key : std::string_view{});
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LetGoOfEverything(world);
      break;
    default:
      break;
  }
}

// Files the key under its source, so that KeyUp can release it without being told its name. An
// unbound key arrives with an empty control, a pad button without a reserved key with an empty
// `key`.
void InputDevice::KeyDown(engine::World& world, const std::string& source, std::string_view key,
                          std::string_view control) {
  if (!key.empty()) {
    world.Input().PressKey(std::string(key));
    keys_down_[source] = std::string(key);
  }
  if (!control.empty()) HoldControl(world, source, control);
}

// The recorded name wins over the `key` argument, which lets LetGoOfEverything and ClosePad pass
// an empty one. The argument serves for a release whose press was not recorded, such as a key
// pressed while a text field had the focus.
void InputDevice::KeyUp(engine::World& world, const std::string& source, std::string_view key) {
  auto it = keys_down_.find(source);
  if (it != keys_down_.end()) {
    world.Input().ReleaseKey(it->second);
    keys_down_.erase(it);
  } else if (!key.empty()) {
    world.Input().ReleaseKey(std::string(key));
  }
  LetGoControl(world, source);
}

void InputDevice::HoldControl(engine::World& world, const std::string& source,
                              std::string_view control) {
  // A source holds one button at a time; a repeated press must not replace the entry its release
  // depends on.
  if (!finder_ || held_.count(source)) return;
  const std::string button = finder_(world, control);
  // A control that is not shown now cannot be pressed by a finger either.
  if (button.empty()) return;
  // Recorded only when the toolkit took the press, so LetGoControl has nothing to undo for a
  // refused one.
  if (world.Ui().Press(button)) held_[source] = button;
}

void InputDevice::LetGoControl(engine::World& world, const std::string& source) {
  auto it = held_.find(source);
  if (it == held_.end()) return;
  // Copied because erasing the entry destroys the string that `it` refers to.
  const std::string button = it->second;
  held_.erase(it);
  // A control hidden while held has had its release already.
  engine::GameObject* o = world.Find(button);
  const auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
  if (b && b->IsPressed()) world.Ui().Release(button);
}

void InputDevice::PointerDown(engine::World& world, int finger, engine::Vec2 at) {
  world.Ui().PointerDown(finger, at.x, at.y);
  touches_[finger] = {finger, at.x, at.y, engine::Touch::Phase::Began};
}

void InputDevice::PointerMove(engine::World& world, int finger, engine::Vec2 at) {
  world.Ui().PointerMove(finger, at.x, at.y);
  auto it = touches_.find(finger);
  if (it == touches_.end()) return;
  it->second.x = at.x;
  it->second.y = at.y;
  // A finger that went down this frame stays Began: the press is what counts first.
  if (it->second.phase != engine::Touch::Phase::Began) it->second.phase = engine::Touch::Phase::Moved;
}

// The entry stays in the map as Ended so that this frame's InputState still shows it; the next
// Poll erases it.
void InputDevice::PointerUp(engine::World& world, int finger, engine::Vec2 at) {
  world.Ui().PointerUp(finger, at.x, at.y);
  auto it = touches_.find(finger);
  if (it == touches_.end()) return;
  it->second.x = at.x;
  it->second.y = at.y;
  it->second.phase = engine::Touch::Phase::Ended;
}

void InputDevice::LetGoOfEverything(engine::World& world) {
  // The sources are gathered first because KeyUp erases from both maps, which would break a loop
  // over them. A source in both maps is listed twice; its second KeyUp finds nothing and, with an
  // empty key, does nothing.
  std::vector<std::string> sources;
  for (const auto& [source, key] : keys_down_) sources.push_back(source);
  for (const auto& [source, button] : held_) sources.push_back(source);
  for (const std::string& s : sources) KeyUp(world, s, {});
  // With no arrow held the target falls to 0, and key_tilt_ eases back instead of jumping.
  tilt_keys_.clear();
  swallowed_.clear();
  for (auto& [id, touch] : touches_) {
    if (touch.phase == engine::Touch::Phase::Ended) continue;
    world.Ui().PointerCancel(id);
    touch.phase = engine::Touch::Phase::Canceled;
  }
  mouse_down_ = false;
  // Later moves and lifts of the cancelled fingers now get -1 from FingerId and are ignored until
  // a new press.
  fingers_.clear();
  // KeyUp has already removed the triggers' entries from held_. The flags must follow, or
  // UpdatePads would take the pedals as still held and not press them again.
  for (auto& [id, pad] : pads_) pad.gas_held = pad.brake_held = false;
}

void InputDevice::OpenPad(int device_index) {
  if (!pads_open_) return;
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) {
    engine::log::Warning(std::string("input: a game controller could not be opened: ") +
                         SDL_GetError());
    return;
  }
  // Device indexes shift as pads come and go; the instance id stays the same for as long as the
  // pad is connected.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL counts opens of the same pad, so closing here gives back the extra one and the handle
  // already in pads_ stays good.
  if (pads_.count(id)) {
    SDL_GameControllerClose(c);  // told twice (at start-up and as it was found)
    return;
  }
  pads_[id].controller = c;
  const char* name = SDL_GameControllerName(c);
  engine::log::Info(std::string("input: game controller connected: ") + (name ? name : "?"));
}

void InputDevice::ClosePad(engine::World& world, std::int32_t instance_id) {
  auto it = pads_.find(instance_id);
  if (it == pads_.end()) return;
  // The closing colon matters: "pad:1:" does not match a source of pad 12, "pad:12:a", as "pad:1"
  // would.
  const std::string prefix = "pad:" + std::to_string(instance_id) + ":";
  const std::string trigger = "trigger:" + std::to_string(instance_id) + ":";
  std::vector<std::string> sources;
  for (const auto& [source, key] : keys_down_)
    if (source.rfind(prefix, 0) == 0) sources.push_back(source);
  // Trigger sources are looked for here alone, since a trigger holds a control but presses no key.
  for (const auto& [source, button] : held_)
    if (source.rfind(prefix, 0) == 0 || source.rfind(trigger, 0) == 0) sources.push_back(source);
  for (const std::string& s : sources) KeyUp(world, s, {});
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  engine::log::Info("input: game controller disconnected");
}

// Merges the connected pads into one set of axes. The axes are written even with no pad, so they
// return to 0 when the last one is unplugged.
void InputDevice::UpdatePads(engine::World& world) {
  engine::InputState& in = world.Input();
  in.gamepad_connected = !pads_.empty();
  float steer = 0, gas = 0, brake = 0;
  for (auto& [id, pad] : pads_) {
    const auto axis = [&pad](int a) {
      auto it = pad.axes.find(a);
      return it == pad.axes.end() ? 0.0f : it->second;
    };
    // The stick leaned furthest wins, whichever its side: -0.8 on one pad and 0.5 on another steer
    // -0.8.
    if (std::fabs(axis(SDL_CONTROLLER_AXIS_LEFTX)) > std::fabs(steer))
      steer = axis(SDL_CONTROLLER_AXIS_LEFTX);
    const float g = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    const float b = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    gas = std::max(gas, g);
    brake = std::max(brake, b);
    // The triggers hold the pedal controls, so pressing the accelerator does all the
    // accelerator does (the seatbelt check, starting the engine); the axes give how far.
    const std::string gas_source = "trigger:" + std::to_string(id) + ":gas";
    const std::string brake_source = "trigger:" + std::to_string(id) + ":brake";
    // Two thresholds keep a wavering trigger from fluttering: if they were 0.3 and 0.2, a trigger
    // at 0.25 would keep its state. The flag follows the trigger, not the button, so when
    // HoldControl finds no button it is not tried again until the trigger has been let back.
    if (!pad.gas_held && g > kTriggerPress) {
      pad.gas_held = true;
      HoldControl(world, gas_source, "accelerate");
    } else if (pad.gas_held && g < kTriggerRelease) {
      pad.gas_held = false;
      LetGoControl(world, gas_source);
    }
    if (!pad.brake_held && b > kTriggerPress) {
      pad.brake_held = true;
      HoldControl(world, brake_source, "brake");
    } else if (pad.brake_held && b < kTriggerRelease) {
      pad.brake_held = false;
      LetGoControl(world, brake_source);
    }
  }
  in.SetAxis("Horizontal", steer);
  in.SetAxis("Gas", gas);
  in.SetAxis("Brake", brake);
}

void InputDevice::UpdateTilt(engine::World& world) {
  engine::InputState& in = world.Input();
  // The sensor comes first, and while it reads well, stick and arrows are not looked at. A failed
  // read falls through to them for this frame.
  if (accelerometer_) {
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(accelerometer_, data, 3) == 0) {
      // SDL reports the reaction to gravity in m/s^2 (up is positive); the game's tilt is
      // gravity in g, so a device leaning right reads positive x.
      in.acceleration = {-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY,
                         -data[2] / SDL_STANDARD_GRAVITY};
      return;
    }
  }
  float stick = 0;
  for (const auto& [id, pad] : pads_) {
    auto it = pad.axes.find(SDL_CONTROLLER_AXIS_RIGHTX);
    if (it != pad.axes.end() && std::fabs(it->second) > std::fabs(stick)) stick = it->second;
  }
  float target = 0;
  // Held keys add up, so opposite leans cancel out; the clamp keeps keys of the same side within 1
  // g.
  for (const auto& [key, tilt] : tilt_keys_) target += tilt;
  target = std::clamp(target, -1.0f, 1.0f);
  // Real seconds: the keys lean as fast in a paused or slowed game.
  const float dt = world.clock().UnscaledDeltaTime();
  // From rest to a full 1 g takes 1 / 2.5 = 0.4 s, and the way back 1 / 4 = 0.25 s.
  key_tilt_ = Approach(key_tilt_, target, (target != 0 ? kTiltLean : kTiltReturn) * dt);
  // Resting sticks read exactly 0 thanks to the dead zone, so any other value means the stick is
  // in use and replaces the arrows' tilt.
  in.acceleration = {stick != 0 ? stick : key_tilt_, 0, 0};
}

// In a window of 800x600 points on a 1600x1200 screen, the point (100, 150) becomes x = 200 and y
// = 1200 - 300 = 900. With no window, or a size of 0, the scale stays 1.
engine::Vec2 InputDevice::MousePixels(engine::World& world, int x, int y) const {
  const auto& screen = world.Device();
  float sx = 1, sy = 1;
  if (window_) {
    int pw = 0, ph = 0;
    window_->PointSize(&pw, &ph);
    if (pw > 0 && ph > 0) {
      sx = static_cast<float>(screen.screen_width) / static_cast<float>(pw);
      sy = static_cast<float>(screen.screen_height) / static_cast<float>(ph);
    }
  }
  // Window points from the top left; screen pixels from the bottom left.
  return {static_cast<float>(x) * sx,
          static_cast<float>(screen.screen_height) - static_cast<float>(y) * sy};
}

// The key is a pair because a finger id is only distinct within its touch device. Just a press may
// make an id; otherwise an unknown finger gives -1.
int InputDevice::FingerId(std::int64_t touch, std::int64_t finger, bool make) {
  const auto key = std::make_pair(touch, finger);
  auto it = fingers_.find(key);
  if (it != fingers_.end()) return it->second;
  if (!make) return -1;
  // Ids are not reused while the game runs, so a late event of a lifted finger cannot
  // land on a newer one.
  const int id = next_finger_++;
  fingers_[key] = id;
  return id;
}

}  // namespace desktop
