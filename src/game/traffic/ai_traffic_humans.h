// The pedestrian spawner: keeps the pavements round the player peopled from the "Traffic"
// pool. Its list holds walking segments, entries 2k and 2k + 1 being the two ends of one.
// Once started (Go) it fills the player's immediate surroundings, then every 2 s walks
// every segment and puts a pedestrian at a random point of each segment whose first end
// lies inside the distance band, unless another pedestrian stands within 5 of that point,
// until its count reaches the maximum of the detail range. Pedestrians give themselves
// back when the player is far away and take one off the count.
#pragma once

#include <random>
#include <vector>

#include "game/traffic/spawn_point.h"
#include "game/traffic/traffic_host.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

class AI_Human;

namespace engine {
class SpawnPool;
}

class AI_TrafficHumans : public engine::Component {
 public:
  static constexpr char kPoolName[] = "Traffic";
  static constexpr char kModelPrefix[] = "TrafficHuman";
  static constexpr int kModelCount = 6;  // "TrafficHuman0" .. "TrafficHuman5"
  static constexpr float kPassInterval = 2;

  engine::Ref<engine::GameObject> player;  // the reference point: the main camera
  int totalHumans = 0;
  int maxHumans = 2;
  float minimumDistance = 150, maximumDistance = 250;
  float last_update = 0;
  std::vector<engine::Vec3> waypoints;  // segment ends, two per segment
  unsigned seed = 0x4a5eed;             // draws of this spawner and its pedestrians

  // Starts the spawner: the driver, the player, the periodic band, the maximum by the
  // detail range, then the first fill.
  void Go(TrafficHost* main, engine::GameObject* player_object, float minDist, float maxDist);
  void DecreaseCars() { --totalHumans; }
  // Every pedestrian under the pool gives itself back.
  void KillAllCars();
  // A new reference point for the spawner and every pedestrian under the pool.
  void ChangeTarget(engine::GameObject* player_object);

  // The periodic pass, after physics.
  void OnLateUpdate() override;

  bool IsNight() const;
  bool Paused() const;
  TrafficHost* Main() const;
  std::mt19937& Random() { return random_; }
  bool Started() const { return started_; }

  // The maximum for a detail range: 10 at range 2, 15 at range 3, else `fallback`.
  static int MaxHumansForRange(int range, int fallback);

 private:
  void Fill(SpawnBand band);
  bool Spawn(const engine::Vec3& first_end, const engine::Vec3& second_end, const engine::Vec3& at);
  std::vector<AI_Human*> HumansUnderPool() const;

  TrafficHost* main_ = nullptr;
  engine::Ref<engine::Component> main_component_;  // tells whether the driver is still there
  std::mt19937 random_{0x4a5eed};
  bool started_ = false;
};
