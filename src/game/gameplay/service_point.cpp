/*
 * Hides a point's marker at once and shows it again from the late update after a delay.
 */
#include "game/gameplay/service_point.h"

#include "platform/world.h"

void Point::Hide() {
  unhide = false;
  if (to_hide) to_hide->SetActive(false);
}

void Point::Unhide() {
  if (police) return;
  unhide = true;
  // A repeated call restarts the 3 s wait.
  last_update = static_cast<float>(world().clock().Time());
}

void Point::OnLateUpdate() {
  if (!unhide || world().clock().Time() - last_update < 3) return;
  unhide = false;
  if (to_hide) to_hide->SetActive(true);
}
