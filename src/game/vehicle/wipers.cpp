/*
 * Drives the arms from the game clock while wipering is 1 or 2, and after switch-off keeps
 * sweeping until the first arm is at 5 degrees or less.
 */
#include "game/vehicle/wipers.h"

#include <cmath>

#include "platform/world.h"

namespace {

constexpr float kSweepDegrees = 90;
constexpr float kParkedDegrees = 5;

// Bounces t back and forth between 0 and length.
float PingPong(float t, float length) {
  const float period = 2 * length;
  float r = std::fmod(t, period);
  // fmod keeps the sign of t, and Sweep passes negative times: for t = -100 and length 90, r goes
  // from -100 to 80 and the result is 80.
  if (r < 0) r += period;
  return length - std::fabs(r - length);
}

}  // namespace

void Wipers::OnFixedUpdate() {
  if (wipering == 1 || wipering == 2) {
    speed = wipering == 1 ? 75.0f : 150.0f;
    returned_wipers = false;
    Sweep();
    return;
  }
  if (returned_wipers || wipers.empty() || !wipers[0]) return;
  // Switched off: the arms finish their way down and park.
  if (wipers[0]->LocalEulerAngles().z <= kParkedDegrees)
    returned_wipers = true;
  else
    Sweep();
}

void Wipers::Sweep() {
  const float angle = PingPong(static_cast<float>(-world().clock().Time()) * speed, kSweepDegrees);
  for (engine::Transform* arm : wipers) {
    if (!arm) continue;
    engine::Vec3 e = arm->LocalEulerAngles();
    e.z = angle;
    arm->SetLocalEulerAngles(e);
  }
}
