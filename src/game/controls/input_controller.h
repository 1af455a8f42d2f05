// The on-screen buttons of the gameplay HUD. Each HUD control carries one InputController
// with exactly one action flag set; the control's Button reports the finger going down
// and lifting as OnPress(true) and OnPress(false), and the controller turns that into a
// call on the vehicle, its controller or the gameplay driver.
#pragma once

#include <string_view>
#include <vector>

#include "platform/component.h"

class MainGameplay;
class Vehicle;
class VehicleController;

class InputController : public engine::Component {
 public:
  // The gameplay driver; its singleton when not set.
  MainGameplay* main = nullptr;

  // The action of this control: exactly one is set in the HUD layout. When several are
  // set, the first in the order of OnPress wins.
  bool accelerate = false, brake = false, clutch = false, steer_left = false,
       steer_right = false, start_engine = false, camera = false, pause = false,
       gear_auto = false, blink_left = false, blink_right = false, lights_switch = false,
       gear_up = false, gear_down = false, wipers = false, horn = false, hazards = false,
       cruisecontrol = false, autopark = false, minimap_zoom = false, rescue_pause = false,
       watch_rewarded = false, watch_rewarded_3000 = false, multiplayer_cb = false,
       multiplayer_chat = false, multiplayer_stats = false, restrict_cam = false,
       close_tut_0 = false, close_tuts = false, mirror_switch = false, engine_brake = false,
       handbrake = false, blitz = false, sport = false, close_controllermapping = false,
       seatbelt = false, parking_sensors = false, refill = false, flip_vehicle = false,
       options_tilt = false, options_buttons = false, options_wheels = false,
       options_real = false, resume = false, main_menu = false, restart = false,
       next_level = false, start_race = false, end_race = false, ready_race = false,
       share_fb = false;

  // True while the camera drag area is held: the touch cameras follow drags only then.
  static inline bool restrictPressed = false;
  // Clears restrictPressed; every drive start calls it.
  static void RestartPressed();

  // The finger went down on the control (true) or was lifted (false).
  void OnPress(bool isDown);

  // The action flag of `control` by its field name ("accelerate", "blink_left", ...);
  // null for a name that is no flag. Scripted drives and tools name flags this way.
  static bool* Flag(InputController& control, std::string_view name);
  // Every flag name, in the order OnPress tests them.
  static const std::vector<std::string_view>& FlagNames();

  // Hooks OnPress to the Button on this object (when it has one, at creation or, added
  // later, by the first frame).
  void OnCreate() override;
  void OnStart() override;

 private:
  void HookButton();
  // The vehicle and driver controls; false when none of their flags is set.
  bool DrivingAction(MainGameplay* m, bool isDown);
  // The panels, menus and the rest.
  void ScreenAction(MainGameplay* m, bool isDown);
  MainGameplay* Main();
  Vehicle* Car();
  VehicleController* Controller();
  void NextLevel();
  void Restart();
  // The result screen's double points and share.
  void WatchRewarded();
  void ShareFb();
  bool hooked_ = false;
};
