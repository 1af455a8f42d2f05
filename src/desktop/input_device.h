// The desktop's real input as the world's input source: SDL's keyboard, mouse, touch
// fingers, game controllers and accelerometer. Events are queued as the window pumps
// them and applied at the start of the next frame (the input stage), where the game
// expects this frame's input:
// - keys go into InputState by their SDL names; keys and pad buttons bound to a HUD
//   control hold that control's button through the widget toolkit. The bindings are the
//   player's (Bindings(), read from the store at start, rebound from the options screen
//   and in effect at once); while the options screen listens for a binding, the next key
//   or pad button goes to it and not to the game;
// - the mouse is finger 0, touch fingers get ids from 1: each is a touch of InputState
//   and a pointer of the toolkit, so several controls can be held at once;
// - a connected game controller sets gamepad_connected, its left stick the axis
//   "Horizontal", its triggers the axes "Gas" and "Brake" (and hold the pedal controls);
// - tilt (acceleration.x, in g) comes from the accelerometer when there is one, else from
//   the right stick or the arrow keys.
// Losing the window's focus lets go of everything held, so no key or control sticks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/input_bindings.h"
#include "platform/ui_rect.h"
#include "platform/world.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace desktop {

class Window;

class InputDevice : public engine::InputSource {
 public:
  // Opens SDL's game controller and sensor parts; without them there are no pads and no
  // accelerometer, the rest works.
  InputDevice();
  ~InputDevice() override;
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // The window whose mouse coordinates are read (its points may be fewer than its
  // pixels); without one a point is a pixel.
  void SetWindow(const Window* window) { window_ = window; }

  // The object name of the shown button that does `control` (a HUD action name), or
  // empty when no such control is shown now. Without a finder bound keys only act as keys.
  using ControlFinder = std::function<std::string(engine::World&, std::string_view control)>;
  void SetControlFinder(ControlFinder finder) { finder_ = std::move(finder); }

  // The player's bindings over the built-in layout; give them to the world's options.
  engine::BindingTable& Bindings() { return bindings_; }
  // Where the bindings are stored; they are read from it at once.
  void UseBindingStore(engine::BindingTable::StoreSource store);

  // Queues the event for the next Poll.
  void HandleEvent(const SDL_Event& event);
  void Poll(engine::World& world) override;

  int GamepadCount() const { return static_cast<int>(pads_.size()); }
  bool HasAccelerometer() const { return accelerometer_ != nullptr; }
  // The HUD buttons held by keys and pad buttons now (object names), for tests and tools.
  std::vector<std::string> HeldControls() const;

 private:
  struct Pad {
    _SDL_GameController* controller = nullptr;
    std::map<int, float> axes;  // SDL axis -> -1..1 (triggers 0..1)
    bool gas_held = false, brake_held = false;
  };

  void Apply(engine::World& world, const SDL_Event& e);
  void KeyDown(engine::World& world, const std::string& source, std::string_view key,
               std::string_view control);
  void KeyUp(engine::World& world, const std::string& source, std::string_view key);
  void HoldControl(engine::World& world, const std::string& source, std::string_view control);
  void LetGoControl(engine::World& world, const std::string& source);
  void PointerDown(engine::World& world, int finger, engine::Vec2 at);
  void PointerMove(engine::World& world, int finger, engine::Vec2 at);
  void PointerUp(engine::World& world, int finger, engine::Vec2 at);
  void LetGoOfEverything(engine::World& world);
  void OpenPad(int device_index);
  void ClosePad(engine::World& world, std::int32_t instance_id);
  void UpdatePads(engine::World& world);
  void UpdateTilt(engine::World& world);
  engine::Vec2 MousePixels(engine::World& world, int x, int y) const;
  int FingerId(std::int64_t touch, std::int64_t finger, bool make);

  const Window* window_ = nullptr;
  engine::BindingTable bindings_;
  std::map<std::string, bool> swallowed_;  // keys a listen took: their release is theirs too
  ControlFinder finder_;
  std::vector<SDL_Event> queue_;
  bool pads_open_ = false, sensors_open_ = false;
  std::map<std::int32_t, Pad> pads_;  // by SDL instance id
  _SDL_Sensor* accelerometer_ = nullptr;
  // Held controls by what holds them ("key:B", "pad:3:a", "trigger:3:gas") -> button name.
  std::map<std::string, std::string> held_;
  std::map<std::string, std::string> keys_down_;  // source -> key name given to InputState
  std::map<std::string, float> tilt_keys_;        // arrow keys held -> the tilt they lean to
  float key_tilt_ = 0;                            // eases towards what the arrows ask
  bool mouse_down_ = false;
  std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;  // SDL (touch, finger) -> id
  int next_finger_ = 1;
  std::map<int, engine::Touch> touches_;  // by finger id
};

}  // namespace desktop
