/*
 * Shows or hides the halos by the time since last_update, which restarts after each flash.
 */
#include "game/traffic/blink_light.h"

#include "platform/world.h"

void BlinkLight::OnUpdate() {
  const double now = world().clock().Time();
  const double since = now - static_cast<double>(last_update);
  ShowLamps(halos, since > 0.65);
  if (since > 1.15) last_update = static_cast<float>(now);
}
