/*
 * Routes a HUD button's press and release to the one action its flag selects. HookButton ties the
 * Button's two events to OnPress, which finds the gameplay driver and tries DrivingAction; only
 * when no driving flag is set does ScreenAction get the event. Held controls such as pedals,
 * steering and horn use both events, while one-shot actions pick either the press or the release,
 * so one tap acts once. The kFlags table gives the same flags names for lookup, and its order has
 * to follow the two if-chains. restrictPressed is static and so shared by all controls.
 */
#include "game/controls/input_controller.h"

#include <string>
#include <string_view>

#include "game/cameras/camera_controller.h"
#include "game/cameras/minimap.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/services/ads_wrapper.h"
#include "game/services/social_wrapper.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

void NotAvailable(std::string_view what) {
  engine::log::Info(std::string(what) + ": not available yet");
}

// Null both when no object has that name and when the object has no FlyPanel, so callers test one
// pointer.
FlyPanel* PanelNamed(engine::World& world, std::string_view name) {
  engine::GameObject* o = world.Find(name);
  return o ? o->GetComponent<FlyPanel>() : nullptr;
}


// Pairs a name with a pointer to member, so one constant table serves every InputController
// instance; a new flag needs a row there to be found by name.
struct NamedFlag {
  std::string_view name;
  bool InputController::*flag;
};

// The one table of flag names: the dispatch order of OnPress, then the flags with no action.
constexpr NamedFlag kFlags[] = {
    {"accelerate", &InputController::accelerate},
    {"brake", &InputController::brake},
    {"clutch", &InputController::clutch},
    {"handbrake", &InputController::handbrake},
    {"steer_left", &InputController::steer_left},
    {"steer_right", &InputController::steer_right},
    {"camera", &InputController::camera},
    {"sport", &InputController::sport},
    {"gear_auto", &InputController::gear_auto},
    {"gear_up", &InputController::gear_up},
    {"gear_down", &InputController::gear_down},
    {"pause", &InputController::pause},
    {"seatbelt", &InputController::seatbelt},
    {"parking_sensors", &InputController::parking_sensors},
    {"blink_left", &InputController::blink_left},
    {"blink_right", &InputController::blink_right},
    {"lights_switch", &InputController::lights_switch},
    {"blitz", &InputController::blitz},
    {"wipers", &InputController::wipers},
    {"horn", &InputController::horn},
    {"hazards", &InputController::hazards},
    {"cruisecontrol", &InputController::cruisecontrol},
    {"mirror_switch", &InputController::mirror_switch},
    {"start_engine", &InputController::start_engine},
    {"close_tut_0", &InputController::close_tut_0},
    {"close_tuts", &InputController::close_tuts},
    {"close_controllermapping", &InputController::close_controllermapping},
    {"restrict_cam", &InputController::restrict_cam},
    {"options_tilt", &InputController::options_tilt},
    {"options_buttons", &InputController::options_buttons},
    {"options_wheels", &InputController::options_wheels},
    {"options_real", &InputController::options_real},
    {"resume", &InputController::resume},
    {"minimap_zoom", &InputController::minimap_zoom},
    {"main_menu", &InputController::main_menu},
    {"restart", &InputController::restart},
    {"next_level", &InputController::next_level},
    {"start_race", &InputController::start_race},
    {"end_race", &InputController::end_race},
    {"ready_race", &InputController::ready_race},
    {"watch_rewarded", &InputController::watch_rewarded},
    {"multiplayer_cb", &InputController::multiplayer_cb},
    {"multiplayer_stats", &InputController::multiplayer_stats},
    {"share_fb", &InputController::share_fb},
    {"refill", &InputController::refill},
    {"flip_vehicle", &InputController::flip_vehicle},
    {"autopark", &InputController::autopark},
    {"rescue_pause", &InputController::rescue_pause},
    {"watch_rewarded_3000", &InputController::watch_rewarded_3000},
    {"multiplayer_chat", &InputController::multiplayer_chat},
    {"engine_brake", &InputController::engine_brake},
};

}  // namespace

// The result points into control itself, so writing through it sets that control's flag, and it is
// valid only as long as control lives. Flag(c, "horn") gives the address of c.horn. The comparison
// is exact, case included.
bool* InputController::Flag(InputController& control, std::string_view name) {
  for (const NamedFlag& f : kFlags)
    if (f.name == name) return &(control.*f.flag);
  return nullptr;
}

const std::vector<std::string_view>& InputController::FlagNames() {
  // Built once at the first call; the views refer to string literals, so they stay valid for the
  // whole run.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const NamedFlag& f : kFlags) v.push_back(f.name);
    return v;
  }();
  return names;
}

// The flag is static, so a value left true when a drive ends would carry over into the next one
// without this.
void InputController::RestartPressed() { restrictPressed = false; }

void InputController::OnCreate() { HookButton(); }

void InputController::OnStart() { HookButton(); }

void InputController::HookButton() {
  // Both OnCreate and OnStart call this. Hooked twice, one tap on cruisecontrol would toggle it on
  // and off again.
  if (hooked_) return;
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  hooked_ = true;
  // The release comes when the finger lifts, wherever it is: a held pedal or horn must
  // let go even when the finger slid off the control.
  button->on_press.push_back([this](const engine::PointerEvent&) { OnPress(true); });
  button->on_release.push_back([this](const engine::PointerEvent&) { OnPress(false); });
}

MainGameplay* InputController::Main() {
  // While no driver exists the pointer stays null and each later call tries again; once found, it
  // is kept.
  if (!main && MainGameplay::HasInstance()) main = MainGameplay::Instance();
  return main;
}

// Read from the driver at each press and not kept here, so a changed vehicle is picked up at the
// next press.
Vehicle* InputController::Car() {
  MainGameplay* m = Main();
  return m ? m->vehicle : nullptr;
}

VehicleController* InputController::Controller() {
  MainGameplay* m = Main();
  return m ? m->vController : nullptr;
}

void InputController::OnPress(bool isDown) {
  // The camera drag area needs nothing from the drive.
  MainGameplay* m = Main();
  if (!m && !restrict_cam) {
    engine::log::Warning("InputController: no gameplay driver");
    return;
  }
  // One chain in two halves: the first flag set, in this order, decides.
  if (m && DrivingAction(m, isDown)) return;
  // Reached with a null m only for restrict_cam, which must then be the control's sole flag: the
  // branches tested before it use m unchecked.
  ScreenAction(m, isDown);
}

// True means a flag was found, even if this event did nothing, for example the release of camera;
// that keeps ScreenAction from acting on the same control. m must be set, while car and vc may be
// null and are tested before use.
bool InputController::DrivingAction(MainGameplay* m, bool isDown) {
  Vehicle* car = Car();
  VehicleController* vc = Controller();
  // Brake and clutch presses end cruise control; their releases leave it as it is.
  auto cruise_off = [car] {
    if (car) car->CruiseControl(false);
  };

  if (accelerate) {
    if (isDown) {
      m->AcceleratorPressed();
    } else {
      m->AcceleratorReleased();
    }
  } else if (brake) {
    if (vc) vc->brakeValue = isDown ? 1.0f : 0.0f;
    if (isDown) cruise_off();
  } else if (clutch) {
    if (vc) vc->clutch = isDown ? 1.0f : 0.0f;
    if (isDown) cruise_off();
  } else if (handbrake) {
    if (isDown && car) car->Handbrake();
  } else if (steer_left) {
    m->steer_left = isDown;
    // Clearing steer_left does not itself change steer, so the release centres it here.
    if (!isDown && vc) vc->steer = 0;
  } else if (steer_right) {
    m->steer_right = isDown;
    if (!isDown && vc) vc->steer = 0;
  } else if (camera) {
    if (isDown) {
      if (m->camera_controller)
        m->camera_controller->NextCamera();
      else
        NotAvailable("Next camera");  // a scene without the camera controller
    }
  } else if (sport) {
    if (!isDown) m->SportMode();
  } else if (gear_auto) {
    // A toggle: in reverse it passes 1, otherwise -1.
    if (isDown) m->AutoGearSwitch(m->gear_reverse ? 1 : -1);
  } else if (gear_up) {
    if (isDown && vc) vc->ManualUp();
  } else if (gear_down) {
    if (isDown && vc) vc->ManualDown();
  } else if (pause) {
    if (isDown) m->Pause(true);
  } else if (seatbelt) {
    if (!isDown) m->Seatbelt();
  } else if (parking_sensors) {
    if (!isDown && car) car->SwitchParkingSensors();
  } else if (blink_left) {
    if (isDown) m->TurnSignals(-1);
  } else if (blink_right) {
    if (isDown) m->TurnSignals(1);
  } else if (lights_switch) {
    if (isDown && m->engine_on) m->HeadlightsPhase();
  } else if (blitz) {
    if (m->engine_on && car) car->Blitz(isDown);
  } else if (wipers) {
    if (isDown && car) car->WiperSwitch();
  } else if (horn) {
    if (car) car->Horn(isDown);
  } else if (hazards) {
    if (!isDown && car) car->Hazards();
  } else if (cruisecontrol) {
    // Negates the vehicle's present state, so it also turns off cruise control that something else
    // switched on.
    if (!isDown && car) car->CruiseControl(!car->cruiseControl);
  } else if (mirror_switch) {
    if (!isDown) m->SwitchUIMirrors(false);
  } else if (start_engine) {
    if (!isDown) m->StartStopEngine(!m->engine_on);
  } else {
    return false;
  }
  return true;
}

// Only the camera drag area may come without a gameplay driver (OnPress checks).
void InputController::ScreenAction(MainGameplay* m, bool isDown) {
  if (close_tut_0) {
    if (!isDown) {
      m->HidePoints();
      if (MainGameplay::controller_connected) {
        m->ContinueIntroduction();  // a gamepad skips the on-screen steering choice
      } else if (m->Panel_DrivingMode) {
        m->Panel_DrivingMode->Show(true);
      }
    }
  } else if (close_tuts) {
    if (!isDown) {
      m->HidePoints();
      m->HideMainPanels(true);
      m->SetGUISteering();
    }
  } else if (close_controllermapping) {
    if (!isDown) {
      if (FlyPanel* p = PanelNamed(world(), "Panel_ControllerMapping")) p->Hide(true);
      m->HideMainPanels(true);
    }
  } else if (restrict_cam) {
    restrictPressed = isDown;
  } else if (options_tilt || options_buttons || options_wheels || options_real) {
    if (!isDown) {
      // Modes are 0 tilt, 1 buttons, 2 wheels, 3 real; with options_wheels alone the first two
      // tests fail and 2 is stored. DrivingModeSet comes after, so the new mode is already set in
      // Level when the driver is called.
      Level::SetDrivingMode(options_tilt ? 0 : options_buttons ? 1 : options_wheels ? 2 : 3);
      m->DrivingModeSet();
    }
  } else if (resume) {
    if (!isDown) m->Pause(false);
  } else if (minimap_zoom) {
    if (!isDown) {
      if (m->minimap)
        m->minimap->ChangeZoom();
      else
        NotAvailable("Minimap zoom");  // a scene without a minimap
    }
  } else if (main_menu) {
    if (!isDown) {
      // This only logs; ResultMainMenu runs in multiplayer too.
      if (Level::multiplayer == 1) NotAvailable("Leaving the multiplayer room");
      m->ResultMainMenu();  // also ends a challenge
    }
  } else if (restart) {
    if (!isDown) Restart();
  } else if (next_level) {
    if (!isDown) NextLevel();
  } else if (start_race) {
    if (!isDown) NotAvailable("Multiplayer race start");
  } else if (end_race) {
    // Nothing.
  } else if (ready_race) {
    if (!isDown) NotAvailable("Multiplayer race ready");
  } else if (watch_rewarded) {
    if (!isDown) WatchRewarded();
  } else if (multiplayer_cb) {
    if (!isDown) {
      if (FlyPanel* p = PanelNamed(world(), "Panel_Multiplayer")) {
        // One button opens and closes the panel, going by the panel's own active flag and keeping
        // no state here that could disagree with it.
        if (p->active) {
          p->Hide(true);
        } else {
          p->Show(true);
        }
      }
    }
  } else if (multiplayer_stats) {
    // Nothing.
  } else if (share_fb) {
    if (!isDown) ShareFb();
  } else if (refill) {
    if (!isDown) m->Refill();
  } else if (flip_vehicle) {
    if (!isDown) m->FlipVehicle();
  }
  // autopark, rescue_pause, watch_rewarded_3000, multiplayer_chat and engine_brake have
  // no action.
}

// The result screen's choices belong to the gameplay driver; the buttons only ask.
void InputController::Restart() {
  if (Level::multiplayer == 1) NotAvailable("Leaving the multiplayer room");
  if (MainGameplay* m = Main()) m->RestartRoute();
}

void InputController::NextLevel() {
  if (MainGameplay* m = Main()) m->NextRoute();
}

// The reward may come long after the press, or with a later video: it looks the drive up
// again then, and a drive that is gone gets nothing.
void InputController::WatchRewarded() {
  // The lambda captures neither this nor main, so a button or drive destroyed during the video
  // leaves no dangling pointer in it.
  Tandrel::GlobalAdsWrapper::Instance().ShowRewardedVideo([] {
    engine::log::Info("Video completed - Offer a reward to the player");
    if (MainGameplay* m = MainGameplay::Instance()) m->DoubleXP();
  });
}

void InputController::ShareFb() {
  // Sharing is recorded by the callback, not by the press. It captures nothing, so it does not
  // need this control to still exist when it runs.
  Tandrel::SocialWrapper::Instance().ShareFB([] {
    // The main menu's statistics show the share; there is no menu during a drive.
    Level::SetFbShared(1);
  });
}
