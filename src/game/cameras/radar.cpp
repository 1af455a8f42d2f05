#include "game/cameras/radar.h"

#include <cmath>

#include "platform/world.h"

namespace {
void Show(engine::GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

int Radar::GetSpeedLimit() {
  StartSiren();
  return speed_limit;
}

void Radar::StartSiren() {
  last_update_siren = static_cast<float>(world().clock().Time());
  start_sirens = true;
}

void Radar::Flares(bool r0, bool r1, bool r2, bool b0, bool b1) {
  Show(red_flare0, r0);
  Show(red_flare1, r1);
  Show(red_flare2, r2);
  Show(blue_flare0, b0);
  Show(blue_flare1, b1);
}

void Radar::OnLateUpdate() {
  if (!start_sirens) return;
  const float t = static_cast<float>(world().clock().Time()) - last_update_siren;
  if (t > kFlashSeconds) {
    Flares(false, false, false, false, false);
    start_sirens = false;
    return;
  }
  // Two patterns in turn, one per half second; the first pattern lights its middle red
  // flare every second time it comes round.
  const int step = static_cast<int>(std::floor(t / kStepSeconds));
  if (step % 2 == 0)
    Flares(true, (step / 2) % 2 == 1, false, false, true);
  else
    Flares(false, true, true, true, false);
}
