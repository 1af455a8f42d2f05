/*
 * Copies the driver's night state onto the lamp's halos; without a driver the checks do nothing
 * and the halos keep their state.
 */
#include "game/traffic/street_light.h"

#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

void StreetLight::OnStart() {
  main = TrafficHostLink::Find(world());
  if (!main)
    engine::log::Error("StreetLight '" + game_object().Name() +
                       "' found no gameplay driver on \"Main\"; it stays as it is");
  CheckNight();
}

void StreetLight::OnFixedUpdate() {
  const double now = world().clock().Time();
  // last_update starts at -1000, so the first physics step checks again.
  if (now - static_cast<double>(last_update) > 10.0) {
    CheckNight();
    last_update = static_cast<float>(now);
  }
}

void StreetLight::CheckNight() {
  if (TrafficHost* host = main.get()) ShowLamps(halos, host->IsNight());
}
