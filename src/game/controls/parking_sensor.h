// One parking sensor bar (front or back): four short rays measure the distance to what
// is in front of the bar; the levels light the HUD display and the nearest reading picks
// the beep.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/transform.h"

class Vehicle;

class ParkingSensor : public engine::Component {
 public:
  Vehicle* vehicle = nullptr;
  bool back_sensor = false;
  engine::Transform* sensor_L_0 = nullptr;
  engine::Transform* sensor_L_1 = nullptr;
  engine::Transform* sensor_R_0 = nullptr;
  engine::Transform* sensor_R_1 = nullptr;
  std::uint32_t layer_mask = engine::kAllLayers;

  int level_L_0 = 0, level_L_1 = 0, level_R_0 = 0, level_R_1 = 0;
  float val_l_0 = 2, val_l_1 = 2, val_r_0 = 2, val_r_1 = 2;
  float last_update_check = 0;
  bool active = false;

  void Activate() { active = true; }
  void Deactivate() { active = false; }
  int GetLevelL() const;
  int GetLevelR() const;
  // The nearest reading (5 when no ray reads anything); plays the beep for it.
  float GetVal();

  void OnLateUpdate() override;

  static int LevelFor(float distance);
  static int BeepFor(float nearest);

 private:
  void Measure(engine::Transform* origin, int& level, float& value) const;
};
