/*
 * Each late update reads the vehicle's dynamics, derives the two needle angles and the speed in
 * km/h, then writes them to whichever display parts are set. The lookup runs again every frame
 * until both the dynamics and the driver are known. The angles are kept between frames because the
 * tachometer's fall starts from its last value.
 */
#include "game/vehicle/dash_board.h"

#include <cmath>
#include <string>

#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_host.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
void SetLocalZ(engine::Transform* needle, float angle) {
  if (!needle) return;
  engine::Vec3 e = needle->LocalEulerAngles();
  e.z = angle;
  needle->SetLocalEulerAngles(e);
}
}  // namespace

void DashBoard::FindVehicle() {
  if (!car_controller) car_controller = game_object().GetComponentInParent<engine::CarController>();
  // The gameplay driver is handed to the vehicle after it is spawned, so look until found.
  if (!main)
    if (auto* vehicle = game_object().GetComponentInParent<Vehicle>()) main = vehicle->main;
}

void DashBoard::OnStart() {
  tacho_angle_ = tachoMeterNeedleAngle;
  speedo_angle_ = speedoMeterNeedleAngle;
  FindVehicle();
}

void DashBoard::OnLateUpdate() {
  FindVehicle();
  if (!car_controller) {
    if (!reported_)
      engine::log::Error("DashBoard on '" + game_object().Name() +
                         "' finds no vehicle dynamics on its object or its parents");
    // Latches after the first report, so a missing vehicle logs one error and not one per frame.
    reported_ = true;
    return;
  }
  const engine::Drivetrain& drivetrain = car_controller->drivetrain;
  const float speed = speedoMeterType == 1 ? std::fabs(drivetrain.DrivenSpeed())
                                           : std::fabs(car_controller->ForwardSpeed());
  displayed_speed_ = speed * 3.6f;
  // A negative factor would turn the needle backwards from its rest angle, so the field itself is
  // reset to 0.
  if (RPMFactor < 0) RPMFactor = 0;

  const bool engine_on = main ? main->EngineOn() : drivetrain.EngineRunning();
  // With the engine off the needle sinks instead of jumping: a frame of 0.02 s covers 4% of the
  // angle left to rest.
  if (!engine_on)
    tacho_angle_ =
        engine::LerpF(tacho_angle_, tachoMeterNeedleAngle, world().clock().DeltaTime() * 2);
  else
    tacho_angle_ = tachoMeterNeedleAngle + drivetrain.Rpm() * (RPMFactor / 10);
  speedo_angle_ = speedoMeterNeedleAngle + displayed_speed_ * speedoMeterFactor;

  // Leaving before any write keeps both needles and the readout as they were.
  if (std::isnan(tacho_angle_)) return;
  SetLocalZ(tachoMeterNeedleOnBoard, tacho_angle_);
  SetLocalZ(speedoMeterNeedleOnBoard, speedo_angle_);
  // A speed that is not a number leaves the readout as it was rather than show garbage.
  if (digitalSpeedo && std::isfinite(displayed_speed_) && displayed_speed_ < 1e9f)
    digitalSpeedo->text = std::to_string(static_cast<long long>(displayed_speed_));
}
