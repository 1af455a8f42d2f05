/*
 * Finds the gameplay driver once at start, then each late update asks it for the player's vehicle,
 * so a change of vehicle is followed. Beyond the sign's range nothing is written, and the last
 * digits and colour remain.
 */
#include "game/vehicle/indicator_viteza.h"

#include <cmath>
#include <string>

#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/vehicle_host.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

void IndicatorViteza::OnStart() {
  if (main) return;
  if (engine::GameObject* driver = world().Find("Main")) main = driver->GetComponent<VehicleHost>();
  if (!main)
    engine::log::Warning("IndicatorViteza on '" + game_object().Name() +
                         "': no gameplay driver on an object named 'Main'; the sign stays dark");
}

void IndicatorViteza::OnLateUpdate() {
  if (!main || !text_mesh) return;
  Vehicle* vehicle = main->PlayerVehicle();
  if (!vehicle || !vehicle->vehicleController) return;
  const float distance = engine::Distance(vehicle->transform().Position(), transform().Position());
  // Written as a negated "less than" so that a distance that is not a number also counts as out of
  // range.
  if (!(distance < static_cast<float>(allowed_speed))) return;

  const VehicleController& controller = *vehicle->vehicleController;
  // Converting a non-finite or oversized float to an integer is undefined, so the old digits stay;
  // the cast drops the fraction, 49.9 showing as 49.
  if (std::isfinite(controller.vehicleSpeed) && std::fabs(controller.vehicleSpeed) < 1e9f)
    text_mesh->text = std::to_string(static_cast<long long>(controller.vehicleSpeed));
  // With a limit of 50, exactly 55 is still green and 55.1 is red.
  const engine::Color color = controller.vehicleSpeed_Km > static_cast<float>(allowed_speed + 5)
                                  ? engine::Color::Red()
                                  : engine::Color::Green();
  // The text mesh carries its own colour; the material is coloured too for renderers that
  // draw the digits with it.
  text_mesh->color = color;
  if (text_mat) text_mat->color = color;
}
