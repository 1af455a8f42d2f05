// The gameplay driver's per-frame update: the keyboard and steering buttons before the
// physics, and after it the dashboard, the lesson clock and the start of driving with
// the first lesson's introduction.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/cameras/camera_controller.h"
#include "game/cameras/minimap.h"
#include "game/controls/h_shifter.h"
#include "game/controls/parking_sensor.h"
#include "game/controls/ui_parking_sensor.h"
#include "game/gameplay/cinematic_rig.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/world.h"

namespace {

// The pop-up's fault red, so negative points read as a fault.
const engine::Color kPointsRed(1, 0.15f, 0.15f, 1);

float Ease(float from, float to, float factor) {
  return from + (to - from) * std::min(1.0f, factor);
}

}  // namespace

void MainGameplay::OnUpdate() {
  if (!go || !vController) return;
  if (steer_left) vController->steer = -1;
  if (steer_right) vController->steer = 1;
  const engine::InputState& in = world().Input();
  if (in.GetKeyDown("Escape")) Pause(!paused);
  if (in.GetKeyDown("W")) vController->gas = 1;
  if (in.GetKeyUp("W")) vController->gas = 0;
  if (in.GetKeyDown("S")) vController->brakeValue = 1;
  if (in.GetKeyUp("S")) vController->brakeValue = 0;
  if (in.GetKeyDown("A")) vController->steer = -1;
  if (in.GetKeyUp("A")) vController->steer = 0;
  if (in.GetKeyDown("D")) vController->steer = 1;
  if (in.GetKeyUp("D")) vController->steer = 0;
}

void MainGameplay::StartDriving() {
  driving_started_ = true;
  paused = false;
  audio_paused = false;
  listener_volume = Level::GetVolume();
  StartStopEngine(true);
  StartRoutine(FadeIn(1.0f));
  if (IsFirstLesson()) StartIntroduction();
  // Both ways the steering controls are laid out (the introduction keeps the main
  // panels hidden until its hints are closed).
  SetGUISteering();
  if (Level::multiplayer == 1 && Panel_Multiplayer) Panel_Multiplayer->Hide(true);
}

void MainGameplay::StartIntroduction() {
  if (!cinematic_rig) cinematic_rig = world().FindObjectOfType<CinematicRig>();
  if (!cinematic_rig) return;  // a scene without the rig starts like any other lesson
  if (camera_controller) camera_controller->ExteriorCamera();
  Level::SetTutorial(0);
  cinematic_rig->transform().SetPositionAndRotation(vehicle->transform().Position(),
                                                    vehicle->transform().Rotation());
  cinematic_rig->Begin(*this);
}

bool MainGameplay::ContinueIntroduction() {
  if (!cinematic_rig || !cinematic_rig->WaitingForSteeringChoice()) return false;
  return cinematic_rig->FadeTo(4);
}

void MainGameplay::UpdateDashboard() {
  const float dt = world().clock().DeltaTime();
  const float target = std::trunc(vController->vehicleSpeed);
  vehicle_speed += (target - vehicle_speed) * std::fmin(1.0f, 3 * dt);
  if (val_speed) val_speed->text = std::to_string(static_cast<int>(vehicle_speed));
  if (val_xp) {
    val_xp->text = std::to_string(xp_points);
    // Zero keeps the colour it had.
    if (xp_points < 0) val_xp->color = kPointsRed;
    if (xp_points > 0) val_xp->color = engine::Color::White();
  }
  if (val_mistakes) val_mistakes->text = std::to_string(tot_mistakes);
}

void MainGameplay::OnLateUpdate() {
  if (!go || !vehicle || !vController) return;
  const float now = Now();
  // The engine sounds start 2 s after an ignition.
  if (ignited_engine && now - engine_last_update > 2.0f) {
    ignited_engine = false;
    if (vehicle->soundController) vehicle->soundController->silent = false;
  }
  UpdateDashboard();
  UpdateEngineGauges(world().clock().DeltaTime());
  // The gearbox follows the transmission choice.
  if (transmission_mode == 2) {
    vController->drivetrain.automatic = false;
    vController->drivetrain.auto_clutch = false;
  } else if (transmission_mode == 1) {
    vController->drivetrain.automatic = false;
  }
  // A reverse gear asked for stays asked for until it is in.
  if (gear_reverse && vController->drivetrain.Gear() != 0) vController->GearReverse();
  // Driving starts half a second after the start-up.
  if (!driving_started_ && now - start_time >= 0.5f) StartDriving();
  // The lesson clock.
  if (IsLesson() && now - last_clock_tick_ >= 1.0f) {
    last_clock_tick_ = now;
    ++total_played_seconds;
    if (val_time) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d", total_played_seconds / 60,
                    total_played_seconds % 60);
      val_time->text = text;
    }
  }
  // Failure by points, and by mistakes on an exam.
  CheckFailure();
  // The speed check.
  CheckSpeedLimit(now, vController->vehicleSpeed_Km);
  // A speed camera's flash shows for a tenth of a second.
  if (speed_flash && speed_flash->game_object().ActiveSelf() &&
      now - vehicle->speedflash_update > 0.1f)
    speed_flash->game_object().SetActive(false);
  // The pending full-screen ad and the finish.
  UpdateCompletion(now);
  UpdateParkingSensors();
  // The driver's controls: first gear, gearbox bar, engine button, touch wheel, hint
  // freeze, fuel point, refuel, fuel needle, backup camera and race countdown.
  UpdateControls(now);
  if (minimap) minimap->PlaceMarker(vehicle->transform().Position(), vehicle->Heading());
  // The clouds, the reflection probe and the planar reflection have no parts in the game
  // yet.
  AimInteriorLight();
  // The 200 mph achievement (320 km/h).
  if (vController->vehicleSpeed_Km >= 320) Level::SetReached200MPH(1);
  // The challenge's display and failure, after the finish test of this frame.
  UpdateChallenges();
}

void MainGameplay::UpdateEngineGauges(float dt) {
  const engine::Drivetrain& d = vController->drivetrain;
  const float rpm = d.Rpm();
  // The needle turns clockwise (negative z) up to 230 degrees at 9350 rpm.
  if (!engine_on)
    rpm_needle_angle = Ease(rpm_needle_angle, 0, 5 * dt);
  else if (rpm > 0)
    rpm_needle_angle = Ease(rpm_needle_angle, rpm * 230 / -9350, 5 * dt);
  if (rpm_needle) {
    engine::Vec3 e = rpm_needle->LocalEulerAngles();
    e.z = rpm_needle_angle;
    rpm_needle->SetLocalEulerAngles(e);
  }
  if (transmission_mode == 1 && val_gear) {
    const int gear = d.Gear();
    val_gear->text = gear == 0 ? "R" : gear == 1 ? "N" : std::to_string(gear - 1);
  }
  // A stall: the engine died after its ignition. The H-shifter goes back to neutral so
  // the car does not leap at the restart.
  if (engine_on && !ignited_engine && rpm < 100) {
    if (transmission_mode == 2) {
      if (hshifter) {
        hshifter->ReturnToN();
      } else {
        vController->gear_to_change = 1;
        vController->changed_gear = false;
      }
    }
    StartStopEngine(false);
  }
}

void MainGameplay::UpdateParkingSensors() {
  if (!vehicle->parking_sensors_on) {
    StopAllParkingSounds();
    return;
  }
  // The front bar lights the top display, the back bar the bottom one; the beeps follow
  // each bar's nearest reading.
  for (ParkingSensor* sensor : vehicle->parking_sensors) {
    if (!sensor) continue;
    UIParkingSensor* display =
        sensor->back_sensor ? ui_parking_sensor_bottom : ui_parking_sensor_top;
    const float v = sensor->GetVal();
    if (!display) continue;
    display->SetLevel_L(sensor->GetLevelL());
    display->SetLevel_R(sensor->GetLevelR());
    display->SetVal(v);
  }
}

void MainGameplay::AimInteriorLight() {
  // The cockpit lamp looks ahead, tilted 30 degrees down.
  if (!interior_light) return;
  engine::Vec3 ahead = vehicle->transform().Forward();
  ahead.y = 0;
  if (ahead.SqrLength() < 1e-6f) return;  // the car stands on its nose or tail
  constexpr float kTilt = 30 * engine::kDegToRad;
  const engine::Vec3 dir =
      ahead.Normalized() * std::cos(kTilt) - engine::Vec3::Up() * std::sin(kTilt);
  interior_light->transform().SetRotation(engine::Quat::LookRotation(dir));
}
