// Engine sound parameters from the drivetrain of the car on the same object (or a parent).
#include <algorithm>

#include "platform/game_object.h"
#include "platform/vehicle_dynamics.h"

namespace engine {

void EngineSound::OnLateUpdate() {
  const CarController* car = game_object().GetComponentInParent<CarController>();
  if (!car) {
    pitch_ = volume_ = 0;
    return;
  }
  const Drivetrain& d = car->drivetrain;
  const float span = std::max(d.max_rpm - d.idle_rpm, 1.0f);
  const float rev = Clamp01((d.Rpm() - d.idle_rpm) / span);
  pitch_ = idle_pitch + (max_pitch - idle_pitch) * rev;
  // Idle is heard; load adds the rest.
  const bool heard = !silent && d.EngineRunning() && d.Rpm() > 0;
  volume_ = heard ? std::max(intensity, 0.0f) * (0.35f + 0.65f * Clamp01(d.Load())) : 0.0f;
}

}  // namespace engine
