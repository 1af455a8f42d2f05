// The car spawner: keeps the roads round the player topped up with AI cars from the
// "Traffic" pool. Once started (Go) it fills the player's immediate surroundings, then
// every 2 s walks its node list with random skips and places a car on each node that
// passes the spawn point test, until its count reaches the maximum of the detail range.
// Cars give themselves back (distance, dead end) and take one off the count.
#pragma once

#include <random>
#include <vector>

#include "game/traffic/head_ahead.h"
#include "game/traffic/traffic_host.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

class AI_Car;
class Waypoint;

namespace engine {
class SpawnPool;
}

class AI_Traffic : public engine::Component {
 public:
  static constexpr char kPoolName[] = "Traffic";
  static constexpr char kModelPrefix[] = "traffic";

  engine::Ref<engine::GameObject> player;  // the reference point: the main camera
  int totalCars = 0;
  int maxCars = 2;
  float minimumDistance = 200, maximumDistance = 350;
  float last_update = 0;
  std::vector<engine::Ref<Waypoint>> waypoints;  // candidate spawn nodes, in order
  unsigned seed = 0x5eed;                        // draws of this spawner and its cars
  HeadList heads;                                // the lights' heads its cars look out for

  // Starts the spawner: the driver, the player, the periodic band, the maximum by the
  // detail range, then the first fill. Trucks are never drawn; the flag is kept for the
  // driver's call.
  void Go(TrafficHost* main, engine::GameObject* player_object, float minDist, float maxDist,
          bool allowTrucks);
  void DecreaseCars() { --totalCars; }
  // Every AI car under the pool gives itself back.
  void KillAllCars();
  // A new reference point for the spawner and every car under the pool.
  void ChangeTarget(engine::GameObject* player_object);

  // The periodic pass, after physics.
  void OnLateUpdate() override;

  // The driver's night test and pause flag (day and running without a driver).
  bool IsNight() const;
  bool Paused() const;
  TrafficHost* Main() const;
  std::mt19937& Random() { return random_; }
  bool Running() const { return running_; }

  // The maximum count for a detail range (-1..3); another range keeps `fallback`.
  static int MaxCarsForRange(int range, int fallback);
  // A car model number for a map: 0..8, with 0 and 2 taken by 12 on maps 9 to 12.
  static int DrawModel(int map, std::mt19937& random);

 private:
  void Fill(float minimum, float maximum, bool skip);
  bool Spawn(Waypoint& node);
  engine::SpawnPool& Pool();
  std::vector<AI_Car*> CarsUnderPool() const;

  TrafficHost* main_ = nullptr;
  engine::Ref<engine::Component> main_component_;  // tells whether the driver is still there
  std::mt19937 random_{0x5eed};
  bool running_ = false;
};
