// A roadside speed trap: reading it flashes its light bar of red and blue flares for 4 s;
// a new trigger while it flashes starts the 4 s again.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"

class Radar : public engine::Component {
 public:
  static constexpr float kFlashSeconds = 4;
  static constexpr float kStepSeconds = 0.5f;

  int speed_limit = 90;
  float last_update_siren = 0;
  bool start_sirens = false;
  engine::GameObject* red_flare0 = nullptr;
  engine::GameObject* red_flare1 = nullptr;
  engine::GameObject* red_flare2 = nullptr;
  engine::GameObject* blue_flare0 = nullptr;
  engine::GameObject* blue_flare1 = nullptr;

  // Starts the flashing and gives the trap's limit.
  int GetSpeedLimit();
  void StartSiren();

  void OnLateUpdate() override;

 private:
  void Flares(bool r0, bool r1, bool r2, bool b0, bool b1);
};
