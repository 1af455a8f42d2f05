// The bike spawner: keeps the roads round the player topped up with AI bikes from the
// "Traffic" pool. Once started (Go) it does nothing at first; every 2 s it walks its node
// list with random skips and places a bike on each node that passes the spawn point test
// (heading towards or away from the player by a coin toss, inside the distance band, no
// "Traffic" vehicle close by), until its count reaches its maximum. Bikes give themselves
// back (distance, dead end) and take one off the count.
#pragma once

#include <random>
#include <vector>

#include "game/traffic/head_ahead.h"
#include "game/traffic/traffic_host.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

class AI_Bike;
class Waypoint;

class AI_TrafficBikes : public engine::Component {
 public:
  static constexpr char kPoolName[] = "Traffic";
  static constexpr char kModelPrefix[] = "bike";
  static constexpr int kModelCount = 3;  // "bike0" .. "bike2"
  static constexpr float kPassInterval = 2;

  engine::Ref<engine::GameObject> player;  // the reference point: the main camera
  int totalBikes = 0;
  int maxBikes = 2;
  float minimumDistance = 200, maximumDistance = 350;
  float last_update = 0;
  std::vector<engine::Ref<Waypoint>> waypoints;  // candidate spawn nodes, in order
  unsigned seed = 0xb15eed;                      // draws of this spawner and its bikes
  HeadList heads;                                // the lights' heads its bikes look out for

  // Starts the spawner: the driver, the player, the periodic band and the maximum. There
  // is no first fill: the first bikes come with the first pass.
  void Go(TrafficHost* main, engine::GameObject* player_object, float minDist, float maxDist,
          int maxBikes_);
  void DecreaseCars() { --totalBikes; }
  // Every AI bike under the pool gives itself back.
  void KillAllCars();
  // A new reference point for the spawner and every bike under the pool.
  void ChangeTarget(engine::GameObject* player_object);

  // The periodic pass, after physics.
  void OnLateUpdate() override;

  bool IsNight() const;
  bool Paused() const;
  TrafficHost* Main() const;
  std::mt19937& Random() { return random_; }
  bool Started() const { return started_; }

 private:
  void Pass();
  bool Spawn(Waypoint& node);
  std::vector<AI_Bike*> BikesUnderPool() const;

  TrafficHost* main_ = nullptr;
  engine::Ref<engine::Component> main_component_;  // tells whether the driver is still there
  std::mt19937 random_{0xb15eed};
  bool started_ = false;
};
