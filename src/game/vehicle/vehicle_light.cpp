/*
 * Lights or darkens one lamp: an interior lamp only has its colour changed and skips the rest,
 * while other lamps swap materials where doubleMat and halo allow it and then switch their flares.
 */
#include "game/vehicle/vehicle_light.h"

#include <string>

#include "platform/log.h"

void VehicleLight::ReportOnce(const char* what) {
  if (reported_) return;
  // One flag covers all messages, so after the first problem a different one on the same lamp
  // stays silent.
  reported_ = true;
  engine::log::Error("VehicleLight on '" + game_object().Name() + "': " + what);
}

void VehicleLight::TurnLight(bool on) {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (interior_light) {
    // A cockpit lamp is tinted on its own copy, so other lamps of that material stay.
    if (renderer)
      renderer->OwnMaterial().color = on ? interior_color_on : interior_color_normal;
    else
      ReportOnce("a cockpit lamp needs a MeshRenderer on its object");
    return;
  }
  if (doubleMat || !halo) {
    const engine::MaterialRef& look = on ? matOn : matOff;
    if (!renderer) {
      ReportOnce("no MeshRenderer on its object to light");
    } else if (!look) {
      ReportOnce(on ? "matOn is not set" : "matOff is not set");
    } else if (doubleMat) {
      renderer->materials = {look, look};
    } else if (renderer->materials.empty()) {
      renderer->materials.push_back(look);
    } else {
      renderer->materials[0] = look;  // further slots keep their materials
    }
  }
  // Reached even when the material could not be set, so flares still follow the switch.
  if (has_flares)
    for (engine::GameObject* flare : flares)
      if (flare) flare->SetActive(on);
}
