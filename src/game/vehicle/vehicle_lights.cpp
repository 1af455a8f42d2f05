// The vehicle's lamps: headlights and the flash, turn signals with hazards, brake and
// reversing lights, with their HUD feedback and the notifications to other players.
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/vehicle_host.h"
#include "game/vehicle/vehicle_light.h"
#include "platform/game_object.h"

namespace {

// Fills the Notify arguments a caller has no news for. Horn passes the same -50 as a plain number,
// so the two must change together.
constexpr int kUnchanged = -50;

// Null entries are skipped, so a lamp list may have gaps.
void Switch(const std::vector<VehicleLight*>& lamps, bool on) {
  for (VehicleLight* l : lamps)
    if (l) l->TurnLight(on);
}

// The beam's pitch is its local rotation round X; yaw and roll stay.
void AimBeam(engine::GameObject* beam, float pitch, float range) {
  // A vehicle without a beam object is allowed; callers pass projection_light unchecked.
  if (!beam) return;
  engine::Vec3 e = beam->transform().LocalEulerAngles();
  e.x = pitch;
  beam->transform().SetLocalEulerAngles(e);
  if (auto* p = beam->GetComponent<engine::Projector>()) p->range = range;
}

}  // namespace

// Does nothing without a main or a multiplayer sink, so the lamp methods call it without checking
// for either.
void Vehicle::Notify(int m_horn, int m_blinkers, int m_headlights, int m_stoplights,
                     int m_rearlights) {
  if (!main) return;
  if (VehicleStatsSink* mp = main->Multiplayer())
    mp->SendVehicleStats(m_horn, m_blinkers, m_headlights, m_stoplights, m_rearlights, 0);
}

// Puts lamps, beam and lights_state into the given phase, then stores and reports it. Phase 2
// leaves low_beam as it is: stepping from 1 to 2 keeps the low lamps lit beside the high ones,
// with the beam at pitch 5 and range 50 instead of 10 and 15.
void Vehicle::Headlights(int phase) {
  switch (phase) {
    case 2:
      lights_state = true;
      if (projection_light) projection_light->SetActive(true);
      AimBeam(projection_light, 5, 50);
      Switch(high_beam, true);
      break;
    case 1:
      lights_state = true;
      if (projection_light) projection_light->SetActive(true);
      AimBeam(projection_light, 10, 15);
      Switch(low_beam, true);
      Switch(high_beam, false);
      break;
    case 0:
      lights_state = false;
      if (projection_light) projection_light->SetActive(false);
      Switch(low_beam, false);
      Switch(high_beam, false);
      break;
    default:
      break;
  }
  headlight_phase = phase;
  Notify(kUnchanged, kUnchanged, phase, kUnchanged, kUnchanged);
}

int Vehicle::HeadlightSwitch() {
  // Cycles 0, 1, 2 and back to 0: from phase 2, (2 + 1) % 3 gives 0, which is off.
  const int next = (headlight_phase + 1) % 3;
  Headlights(next);
  return next;
}

// Flashes the beam the current phase is not using. headlight_phase is left alone here, because the
// release replays it through Headlights: a flash from phase 0 lights the high beam, and letting go
// darkens it and clears lights_state.
void Vehicle::Blitz(bool on) {
  if (!on) {
    Headlights(headlight_phase);
    return;
  }
  if (projection_light) projection_light->SetActive(true);
  lights_state = true;
  if (headlight_phase == 2) {
    AimBeam(projection_light, 10, 15);
    Switch(low_beam, true);
  } else {
    AimBeam(projection_light, 5, 50);
    Switch(high_beam, true);
  }
  Notify(kUnchanged, kUnchanged, 5, kUnchanged, kUnchanged);
}

// Switches lamps and HUD arrows: -1 is left, 1 is right. Only 0 also clears leftBlinkers and
// rightBlinkers, so darkening one side with b false does not end its signal.
void Vehicle::Blinkers(int dir, bool b) {
  const engine::Color green = main ? main->ColorGreen() : engine::Color::Green();
  const engine::Color white = main ? main->ColorWhite() : engine::Color::White();
  switch (dir) {
    case -1:
      Switch(blinkers_left, b);
      if (main) main->SetHudColor(VehicleHud::BlinkLeft, b ? green : white);
      break;
    case 1:
      Switch(blinkers_right, b);
      if (main) main->SetHudColor(VehicleHud::BlinkRight, b ? green : white);
      break;
    case 0:
      Switch(blinkers_left, false);
      Switch(blinkers_right, false);
      if (main) {
        main->SetHudColor(VehicleHud::BlinkLeft, white);
        main->SetHudColor(VehicleHud::BlinkRight, white);
      }
      leftBlinkers = false;
      rightBlinkers = false;
      break;
    default:
      break;
  }
}

// Starts a signal to the left (-1) or right (1), or ends it (0). Running hazards are switched off
// first, because the signal and the hazards share the lamps and the sound.
void Vehicle::TurnSignals(int dir) {
  if (hazards) {
    Hazards();
    if (main) main->SetHudColor(VehicleHud::Hazards, main->ColorWhite());
  }
  if (dir == -1 || dir == 1) {
    // Darkens the opposite side: for dir -1 this is Blinkers(1, false), the right lamps.
    Blinkers(-dir, false);
    leftBlinkers = dir == -1;
    rightBlinkers = dir == 1;
    // Keeps the heading at which the signal was started.
    y_blink_angles = Heading();
    // A cancel pending from an earlier turn must not switch off the new signal.
    reset_blinker = false;
  } else if (dir == 0) {
    Blinkers(0, false);
  }
  if (sound_blink) {
    // A change from left to right keeps the running sound instead of restarting it.
    if (leftBlinkers || rightBlinkers) {
      if (!sound_blink->IsPlaying()) sound_blink->Play();
    } else {
      sound_blink->Stop();
    }
  }
  Notify(kUnchanged, dir, kUnchanged, kUnchanged, kUnchanged);
}

// Toggles the hazards; lamps and HUD colour are left to HazardLights. The hazards flag and the
// turn signal flags must not be set together, or this method and TurnSignals would call each other
// without end. That is why the signal is cancelled before the flag flips.
void Vehicle::Hazards() {
  if (leftBlinkers || rightBlinkers) TurnSignals(0);
  hazards = !hazards;
  if (hazards) {
    if (sound_blink && !sound_blink->IsPlaying()) sound_blink->Play();
    // Hazards travel in the blinkers argument, 20 for on and 10 for off, apart from the -1, 0 and
    // 1 of TurnSignals.
    Notify(kUnchanged, 20, kUnchanged, kUnchanged, kUnchanged);
  } else {
    if (sound_blink) sound_blink->Stop();
    Notify(kUnchanged, 10, kUnchanged, kUnchanged, kUnchanged);
  }
}

void Vehicle::HazardLights(bool on) {
  Switch(blinkers_left, on);
  Switch(blinkers_right, on);
  if (main) main->SetHudColor(VehicleHud::Hazards, on ? main->ColorRed() : main->ColorWhite());
}

void Vehicle::RearLights(bool on) {
  Switch(rear_lights, on);
  if (sound_reverse) {
    if (on)
      sound_reverse->Play();
    else
      sound_reverse->Stop();
  }
  Notify(kUnchanged, kUnchanged, kUnchanged, kUnchanged, on ? 1 : 0);
}

void Vehicle::StopLights(bool on) {
  brakelights = on;
  Switch(stops, on);
  Notify(kUnchanged, kUnchanged, kUnchanged, on ? 1 : 0, kUnchanged);
}
