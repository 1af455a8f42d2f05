// The driver's controls that go through the gameplay driver rather than straight to the
// vehicle: gearbox choice, indicators, headlights, on-screen mirrors, the steering
// layout, pedal sliders, backup camera, flipping, refuelling, the information panels,
// the parking beeps and the multiplayer race countdown, with the frame steps that keep
// them going. Every HUD element is optional: a missing one is skipped.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/controls/parking_sensor.h"
#include "game/controls/rear_camera_delayer.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace {

void Active(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void Active(engine::Widget* w, bool on) {
  if (w) w->game_object().SetActive(on);
}

void ShowPanel(FlyPanel* p, bool animated = true) {
  if (p) p->Show(animated);
}

void HidePanel(FlyPanel* p, bool animated = true) {
  if (p) p->Hide(animated);
}

bool IsOpen(const FlyPanel* p) { return p && p->active; }

// One throttle per refresher: whatever ran before is stopped first, so repeated mirror
// presses do not pile up render routines.
void Refresh(RearCameraDelayer* refresher, engine::Camera* camera, bool on, float interval) {
  if (!refresher) return;
  refresher->StopAllRoutines();
  refresher->render_camera = on;
  if (on)
    refresher->DelayRendering(interval);
  else if (camera)
    camera->SetEnabled(false);
}

void PlayBeep(const std::array<engine::AudioSource*, 4>& beeps, int s) {
  if (s < 0 || s > 4) return;
  // Level 0 silences the whole set: a beep of any urgency stops once nothing is near.
  for (int i = 1; i <= 4; ++i) {
    engine::AudioSource* beep = beeps[i - 1];
    if (!beep) continue;
    if (i == s) {
      if (!beep->IsPlaying()) beep->Play();
    } else {
      beep->Stop();
    }
  }
}

float Ease(float from, float to, float factor) {
  return from + (to - from) * std::min(1.0f, factor);
}

}  // namespace

// --- gearbox, indicators, headlights ---

void MainGameplay::AutoGearSwitch(int g) {
  if (!vController) return;
  if (g == -1) {
    gear_reverse = true;
    vController->GearReverse();
  } else if (g == 1) {
    gear_reverse = false;
    vController->GearForward();
  }
}

void MainGameplay::TurnSignals(int dir) {
  if (!vehicle) return;
  const bool left = vehicle->leftBlinkers, right = vehicle->rightBlinkers;
  if ((dir == -1 && left) || (dir == 1 && right)) {
    vehicle->TurnSignals(0);
    return;
  }
  if (dir != -1 && dir != 1 && (left || right)) return;
  vehicle->TurnSignals(dir);
}

void MainGameplay::ShowHeadlightIcons(int phase) {
  Active(headlights_off_icon, phase == 0);
  Active(headlights_low_icon, phase == 1);
  Active(headlights_high_icon, phase == 2);
}

void MainGameplay::HeadlightsPhase() {
  if (!engine_on || !vehicle) return;
  headlights_phase = (headlights_phase + 1) % 3;
  vehicle->Headlights(headlights_phase);
  ShowHeadlightIcons(headlights_phase);
}

// --- mirrors ---

void MainGameplay::SwitchUIMirrors(bool restore_from_settings) {
  int mode = 0;
  if (Level::GetRenderMirrors() == 1) {
    mode = restore_from_settings ? Level::GetMirrorsMode() : (ui_mirrors_mode + 1) % 4;
    if (mode < 0 || mode > 3) mode = 0;  // a stored value this build does not know
  } else {
    Active(btn_mirrors, false);
  }
  ui_mirrors_mode = mode;
  Level::SetMirrorsMode(mode);
  const bool right = mode == 1 || mode == 3;
  const bool left = mode == 2 || mode == 3;
  Active(mirror_right_image, right);
  Active(mirror_left_image, left);
  if (!vehicle) return;
  if (mode == 0) {
    // The refreshers stop before the vehicle may take its still images.
    Refresh(vehicle->rearcamdelayer_l, vehicle->RearCamL, false, 0);
    Refresh(vehicle->rearcamdelayer_r, vehicle->RearCamR, false, 0);
    if (!interior_camera_active) vehicle->SwitchMirrors(false);
    return;
  }
  vehicle->SwitchMirrors(true);
  // Only the mirror images on screen are refreshed.
  const float interval = Level::GetDeviceRange() >= 2 ? 0.1f : 0.25f;
  Refresh(vehicle->rearcamdelayer_l, vehicle->RearCamL, left, interval);
  Refresh(vehicle->rearcamdelayer_r, vehicle->RearCamR, right, interval);
}

// --- steering layout, main panels, pedal sliders ---

void MainGameplay::SetGUISteering() {
  const int mode = Level::GetDrivingMode();
  Active(steering_buttons, mode == 1);
  Active(btn_clutch, mode == 3);
  // In mode 2 the wheel waits for its start-up delay the first time (frame step).
  Active(steering_wheel, mode == 2 && swheel_set);
  if (Level::GetSliderPedals() == 1) {
    Active(push_pedals_1, false);
    Active(push_pedals_2, false);
    Active(slider_pedals_1, mode == 3);
    Active(slider_pedals_2, true);
  } else {
    Active(push_pedals_1, true);
    Active(push_pedals_2, true);
    Active(slider_pedals_1, false);
    Active(slider_pedals_2, false);
  }
  if (mode == 3) {
    Active(gearbox_hshifter, true);
    Active(gearbox_auto, false);
    Active(gearbox_manual, false);
    transmission_mode = 2;
    if (vController) vController->drivetrain.can_stall = true;
    return;
  }
  if (vController) vController->drivetrain.can_stall = false;
  const int gear = Level::GetGear();
  if (gear == 1) {
    Active(gearbox_manual, true);
    Active(gearbox_auto, false);
    Active(gearbox_hshifter, false);
    transmission_mode = 1;
  } else if (gear == 0) {
    Active(gearbox_auto, true);
    Active(gearbox_manual, false);
    Active(gearbox_hshifter, false);
    transmission_mode = 0;
  }
}

void MainGameplay::DrivingModeSet() {
  Level::SetSetDrivingPopup(1);
  HidePanel(Panel_DrivingMode);
  if (vController) vController->RefreshSteeringMode();
  if (Level::GetDrivingMode() == 2) Active(steering_wheel, false);
  if (Level::multiplayer == 0) ContinueIntroduction();
}

void MainGameplay::ShowParkingSensorDisplays(bool show) {
  Active(parking_display_top, show);
  Active(parking_display_bottom, show);
}

void MainGameplay::SliderGas(float value) {
  if (vController) vController->gas = 1 - value;
}

void MainGameplay::SliderBrake(float value) {
  if (vController) vController->brakeValue = 1 - value;
}

void MainGameplay::SliderClutch(float value) {
  if (vController) vController->clutch = 1 - value;
}

// --- backup camera, flip ---

void MainGameplay::BackupCamera(bool on) {
  const bool was_on = backup_camera_active;
  backup_camera_active = on;
  if (on) {
    if (!backup_camera) return;
    backup_camera->game_object().SetActive(true);
    if (vehicle)
      for (ParkingSensor* s : vehicle->parking_sensors)
        if (s && s->back_sensor) {
          engine::Transform& cam = backup_camera->transform();
          cam.SetParent(&s->transform(), false);
          cam.SetLocalPosition({0, 0, 0});
          cam.SetLocalRotation(engine::Quat::Identity());
          break;
        }
    if (minimap_material && !was_on) {
      minimap_texture = minimap_material->main_texture;
      minimap_material->main_texture = backup_camera_texture;
    }
    return;
  }
  if (backup_camera) {
    backup_camera->game_object().SetActive(false);
    backup_camera->transform().SetParent(nullptr, true);
  }
  // Only a camera that was on has the minimap's picture to give back.
  if (minimap_material && was_on) minimap_material->main_texture = minimap_texture;
}

void MainGameplay::FlipVehicle() {
  if (vehicle) {
    engine::Transform& t = vehicle->transform();
    const engine::Vec3 at = t.Position() + engine::Vec3{0, 1.5f, 0};
    const engine::Quat upright = engine::Quat::Euler(0, vehicle->Heading(), 0);
    if (vehicle->rigidbody) {
      vehicle->rigidbody->Teleport(at, upright);
      vehicle->rigidbody->SetVelocity({});
      vehicle->rigidbody->SetAngularVelocity({});
    } else {
      t.SetPosition(at);
      t.SetRotation(upright);
    }
  }
  Pause(false);
}

// --- fuel ---

void MainGameplay::PointFuel() {
  if (engine_on) {
    ShowPanel(Panel_Fuel_0);
    current_point_id = 1;
    return;
  }
  HideMainPanels(false);
  HidePanel(Panel_Fuel_0);
  ShowPanel(Panel_Fuel_1);
  anypanel_open = true;
}

void MainGameplay::Refill() {
  if (refilling) return;  // a second press must not restart the wait
  if (sound_refuel) sound_refuel->Play();
  last_update_timer = Now();
  refilling = true;
  HidePanel(Panel_Fuel_1);
  ShowPanel(Panel_Fuel_Wait);
  if (vehicle) {
    vehicle->current_fuel_left = vehicle->fuel_tank_capacity;
    vehicle->fuel_percent = 1;
  }
}

// --- information panels ---

void MainGameplay::HidePoints() {
  if (IsOpen(Panel_Tutorial_0)) {
    HidePanel(Panel_Tutorial_0);
    Level::SetTutorial(1);
  }
  HidePanel(Panel_Tutorial_1);
  if (IsOpen(Panel_Tutorial_2)) {
    HidePanel(Panel_Tutorial_2);
    if (paused) {
      // Resuming brings back the time and the panels; here only the freeze ends.
      stop_the_time = false;
      listener_volume = Level::GetVolume();
    } else {
      BusStopTutorial(false);
    }
  }
  HidePanel(Panel_Tutorial_3);
  if (Panel_JobDone && Panel_JobDone->ActiveSelf()) CloseResult();
  HidePanel(Panel_Fuel_0);
  HidePanel(Panel_Fuel_1);
  HidePanel(Panel_Exam);
  anypanel_open = false;
}

void MainGameplay::BusStopTutorial(bool on) {
  if (on) {
    listener_volume = 0;
    Level::SetTutorial(2);
    ShowPanel(Panel_Tutorial_2);
    HideMainPanels(false);
    stop_the_time = true;
    last_update_stoptime = world().clock().RealTimeSinceStartup();
    return;
  }
  // A freeze still waiting would stop the game after the hint has gone.
  stop_the_time = false;
  listener_volume = Level::GetVolume();
  HidePanel(Panel_Tutorial_2, false);
  HideMainPanels(true);  // also re-applies the steering layout
  world().clock().SetTimeScale(1);
}

// --- parking beeps ---

void MainGameplay::PlayParkingSoundFront(int s) {
  PlayBeep({sound_parking_sensor_1, sound_parking_sensor_2, sound_parking_sensor_3,
            sound_parking_sensor_4},
           s);
}

void MainGameplay::PlayParkingSoundBack(int s) {
  PlayBeep({sound_parking_sensor_B_1, sound_parking_sensor_B_2, sound_parking_sensor_B_3,
            sound_parking_sensor_B_4},
           s);
}

void MainGameplay::StopAllParkingSounds() {
  for (engine::AudioSource* beep :
       {sound_parking_sensor_1, sound_parking_sensor_2, sound_parking_sensor_3,
        sound_parking_sensor_4, sound_parking_sensor_B_1, sound_parking_sensor_B_2,
        sound_parking_sensor_B_3, sound_parking_sensor_B_4})
    if (beep) beep->Stop();
}

// --- multiplayer race ---

void MainGameplay::StartMPRace() {
  if (race_countdown_label) {
    race_countdown_label->game_object().SetActive(true);
    race_countdown_label->text = "3";
  }
  last_update_race = Now();
  race_countdown = true;
}

void MainGameplay::ReActivateVehicle() {
  last_update_reactivate = Now();
  reactivate_vehicle = true;
}

// --- the frame steps ---

void MainGameplay::UpdateControls(float now) {
  const float dt = world().clock().DeltaTime();
  // The first gear once the steering mode was confirmed: manual gearbox, not realistic.
  if (!fwgearset && now - start_time >= 0.1f && Level::GetSetDrivingPopup() == 1) {
    if (Level::GetGear() == 1 && Level::GetDrivingMode() != 3) AutoGearSwitch(1);
    fwgearset = true;
  }
  if (transmission_mode == 0 && gear_indicator)
    gear_indicator->SetValue(Ease(gear_indicator->Value(), gear_reverse ? 0.0f : 1.0f, 2 * dt));
  Active(btn_engine, vController->vehicleSpeed_Km <= 2);
  // The touch wheel appears 2 s into the drive, once; later layouts show it directly.
  if (!swheel_set && now - start_time >= 2.0f) {
    swheel_set = true;
    last_update_swheel = now;
    const bool panels_shown = !Panel_Dashboard || Panel_Dashboard->ActiveSelf();
    if (Level::GetDrivingMode() == 2 && panels_shown) Active(steering_wheel, true);
  }
  // The bus-stop freeze, on real time since the game time is what it stops.
  if (stop_the_time && world().clock().RealTimeSinceStartup() - last_update_stoptime >= 1.0) {
    stop_the_time = false;
    vController->gas = 0;
    world().clock().SetTimeScale(0);
  }
  if (current_point_id == 1 && !engine_on) {
    current_point_id = 0;
    PointFuel();
  }
  if (refilling && now - last_update_timer >= 5.0f) {
    refilling = false;
    if (sound_refuel) sound_refuel->Stop();
    HidePanel(Panel_Fuel_Wait);
    HideMainPanels(true);
    // No panel blocks the drive any more.
    anypanel_open = false;
    show_fullad = true;
    last_update_showfullad = now;
  }
  if (fuel_needle) {
    const float capacity = vehicle->fuel_tank_capacity;
    const float fraction = capacity > 0 ? vehicle->current_fuel_left / capacity : 0;
    fuel_needle_angle = Ease(fuel_needle_angle, engine_on ? fraction * 55 : 0, 2 * dt);
    engine::Vec3 e = fuel_needle->LocalEulerAngles();
    e.z = fuel_needle_angle;
    fuel_needle->SetLocalEulerAngles(e);
  }
  const int gear = vController->drivetrain.Gear();
  if (gear == 0 && !backup_camera_active) BackupCamera(true);
  if (gear > 0 && backup_camera_active) BackupCamera(false);
  if (race_countdown) {
    const float t = now - last_update_race;
    if (t >= 3 && !race_started) {
      race_started = true;
      if (vehicle->rigidbody) vehicle->rigidbody->SetKinematic(false);
    }
    if (race_countdown_label) {
      if (t >= 4)
        race_countdown_label->game_object().SetActive(false);
      else if (t >= 3)
        race_countdown_label->text = "GO!";
      else if (t >= 2)
        race_countdown_label->text = "1";
      else if (t >= 1)
        race_countdown_label->text = "2";
    }
    if (t >= 4) race_countdown = false;
  }
}
