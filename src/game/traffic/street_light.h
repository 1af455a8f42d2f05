// A street lamp: lit while the gameplay driver says it is night. It asks at start and then
// every 10 s of game time, in the physics step.
#pragma once

#include "game/traffic/lamps.h"
#include "game/traffic/traffic_host.h"
#include "platform/component.h"

class StreetLight : public engine::Component {
 public:
  LampList halos;
  TrafficHostLink main;       // the gameplay driver, found on "Main" at start
  float last_update = -1000;  // last night check, game seconds

  void OnStart() override;
  void OnFixedUpdate() override;

 private:
  void CheckNight();
};
