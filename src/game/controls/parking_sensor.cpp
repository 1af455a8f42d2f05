/*
 * Measures the distance ahead of four probe points, at most about ten times a second, and grades
 * it into levels and beeps. OnLateUpdate casts the rays and stores levels and distances; the
 * getters read those stored values, so between checks they repeat the last result. GetVal also
 * plays the beep.
 */
#include "game/controls/parking_sensor.h"

#include <algorithm>

#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_host.h"
#include "platform/world.h"

namespace {
constexpr float kRayLength = 2.0f;  // also the "no reading" value
constexpr float kCheckInterval = 0.1f;
}  // namespace

// Bounds are exclusive: exactly 0.5 gives 3, and 1.7 or more gives 0.
int ParkingSensor::LevelFor(float d) {
  if (d < 0.2f) return 5;
  if (d < 0.5f) return 4;
  if (d < 1.0f) return 3;
  if (d < 1.25f) return 2;
  if (d < 1.7f) return 1;
  return 0;
}

int ParkingSensor::BeepFor(float v) {
  if (v < 0.2f) return 4;
  if (v < 0.5f) return 3;
  if (v < 1.0f) return 2;
  if (v < 1.7f) return 1;
  return 0;
}

int ParkingSensor::GetLevelL() const { return std::max(level_L_0, level_L_1); }
int ParkingSensor::GetLevelR() const { return std::max(level_R_0, level_R_1); }

float ParkingSensor::GetVal() {
  float v = std::min({val_l_0, val_l_1, val_r_0, val_r_1});
  // Measure stores this very constant on a miss, so the exact comparison holds; 5 then lies beyond
  // every beep range.
  if (v == kRayLength) v = 5;
  const int s = BeepFor(v);
  if (vehicle && vehicle->main) {
    if (back_sensor)
      vehicle->main->PlayParkingSoundBack(s);
    else
      vehicle->main->PlayParkingSoundFront(s);
  }
  return v;
}

void ParkingSensor::Measure(engine::Transform* origin, int& level, float& value) const {
  engine::PhysicsScene* physics = world().Physics();
  engine::RaycastHit hit;
  if (origin && physics &&
      physics->Raycast(origin->Position(), origin->Forward(), kRayLength, hit, layer_mask)) {
    level = LevelFor(hit.distance);
    value = hit.distance;
  } else {
    // A missing origin or physics scene reads as nothing in range.
    level = 0;
    value = kRayLength;
  }
}

void ParkingSensor::OnLateUpdate() {
  if (!active) return;
  const float now = static_cast<float>(world().clock().Time());
  if (now - last_update_check < kCheckInterval) return;
  Measure(sensor_L_0, level_L_0, val_l_0);
  Measure(sensor_L_1, level_L_1, val_l_1);
  Measure(sensor_R_0, level_R_0, val_r_0);
  Measure(sensor_R_1, level_R_1, val_r_1);
  last_update_check = now;
}
