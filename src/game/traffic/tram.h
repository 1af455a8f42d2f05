// A tram placed in the map: it runs its line of points in a loop for the whole drive,
// waits at red heads (and lifts itself clear of the zone when the head turns on), and
// gets no driving force while something stands within 6 m ahead of its obstacle ray.
// It runs on rails: it moves along its heading, which it keeps on the line between its
// points, whatever bumps into it; and it brakes to stand short of any vehicle or walker
// on its line ahead rather than push it. Not pooled, not spawned.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/traffic/traffic_host.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

class SemaforPart;

class Tram : public engine::Component {
 public:
  static constexpr float kObstacleRay = 6;

  engine::Ref<engine::RigidBody> body;
  std::vector<engine::Vec3> waypoints;  // the line, in driving order
  int currentWaypoint = 0;
  float inputSteer = 0;  // degrees per physics step
  float inputTorque = 0;
  float maxSpeed_toSet = 5;
  bool obstacle = false;
  std::uint32_t myLayerMask = engine::kAllLayers;
  engine::Ref<engine::GameObject> ray_F;  // origin and direction of the obstacle ray
  bool avoidObs = false;                  // set: the tram does not turn
  bool go = false;
  engine::Ref<SemaforPart> semafor;
  float last_update_init = 0;
  engine::Ref<engine::GameObject> braking_for;  // the body on its line it brakes for

  // Whether it stands (or is about to) for something of its own: a red head, something
  // in front.
  bool Held() const;
  // Its line from the point it drives to on, in driving order.
  std::span<const engine::Vec3> LineAhead() const;

  void OnStart() override;
  void OnTriggerEntered(engine::GameObject& other) override;
  void OnTriggerLeft(engine::GameObject& other) override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;

 private:
  bool Paused() const;
  void Navigate();
  void PutAt(const engine::Vec3& position);
  std::optional<float> LineCap(float speed, float dt);
  TrafficHostLink main_;
};
