// One pedestrian of the traffic: a pooled agent that the pedestrian spawner
// (AI_TrafficHumans) places on a pavement segment. It walks back and forth between the
// segment's two ends, turns aside to the right while another pedestrian is in its way, is
// knocked down as a ragdoll when the player's vehicle hits it, and gives itself back to
// the "Traffic" pool once the player is far away.
//
// The object carries a rigid body that is kinematic while the pedestrian walks (it moves
// its own Transform) and the main collider the player's vehicle hits. `human` holds the
// body parts, whose colliders are off while walking; knocked down, they are switched on
// and the body is simulated, so the figure falls and tumbles as one piece.
//
// It keeps clear of vehicles, standing or moving: each frame it looks for their bodies round
// it, foresees where a moving one will be a moment later, and when its way runs into one it
// turns aside round it, or stands and waits when every way on is blocked. It never steps
// closer to a vehicle it is already too close to.
//
// Its sensor is a trigger on a child object with its own kinematic body, so the sensor's
// events are its own (HumanSensor relays them here): another pedestrian in its way, not one
// whose sensor touches this pedestrian's body.
#pragma once

#include <array>
#include <random>
#include <vector>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

class AI_TrafficHumans;

class AI_Human : public engine::Component {
 public:
  // Turning aside from another pedestrian: this much further right each frame's target.
  static constexpr float kAvoidTurnDegrees = 30;
  // Closer than this to an end, the pedestrian walks back towards the other one.
  static constexpr float kEndReached = 0.5f;
  static constexpr float kDespawnCheckInterval = 3;  // game seconds
  // Keeping clear of vehicles: the gap left between its body and a vehicle's box, how far
  // ahead its way is tried, how long ahead a moving vehicle is foreseen, and how far round
  // it vehicles are looked for.
  static constexpr float kVehicleGap = 0.35f;
  static constexpr float kWayAhead = 1.2f;
  static constexpr float kForesee = 0.8f;  // seconds
  static constexpr float kVehicleLookout = 8;
  // Its way on barred by vehicles this long (game seconds), it turns back.
  static constexpr float kGiveUpAfter = 3;
  // The body's radius when its main collider is not a capsule.
  static constexpr float kBodyRadius = 0.3f;

  // --- authored parts of the model ---
  engine::Ref<engine::GameObject> human;        // the body parts that form the ragdoll
  engine::Ref<engine::Animator> animator;       // walking animation
  engine::Ref<engine::Collider> main_collider;  // tagged "TrafficHuman"
  engine::Ref<engine::RigidBody> body;          // the pedestrian's own body

  // --- run-time state ---
  engine::Ref<AI_TrafficHumans> trafficScript;
  engine::Ref<engine::GameObject> player;
  std::array<engine::Vec3, 2> waypoints{};  // the two ends of the walking segment
  int curr_wp = 1;                          // the end walked towards
  float speed = 2;                          // metres per second
  float despawn_distance = 250;
  bool avoid_human = false;
  bool waiting_for_vehicle = false;  // every way on runs into a vehicle: it stands
  std::vector<engine::Ref<engine::GameObject>> obstacles_in_front;  // kept, not acted on
  bool hit = false;
  bool go = false;
  float lastTime = 0;  // last despawn check, game seconds

  // --- operations ---
  // Starts a life on the segment from `first_end` to `second_end`. A pedestrian knocked
  // down in an earlier life of its pooled object walks again: ragdoll off, main collider
  // on, body kinematic.
  void Initiate(AI_TrafficHumans* spawner, const engine::Vec3& first_end,
                const engine::Vec3& second_end, engine::GameObject* player_object);
  // Knocked down by the player's vehicle: it falls and stays down until it is despawned.
  void Hit();
  // Colliders under `human` on or off; physics bodies under it simulated or kinematic.
  void SetRagdoll(bool on);
  // Back to the pool, taking itself off its spawner's count.
  void KillMe();

  // Something met by the sensor.
  void SensorEntered(engine::GameObject& other);
  void SensorLeft(engine::GameObject& other);

  // --- callbacks ---
  void OnCreate() override;
  void OnLateUpdate() override;

  bool Counted() const { return counted_; }

 private:
  // Pedestrians in the sensor now: `avoid_human` holds while any is, not only until the
  // first of two leaves. One given back to the pool inside it leaves no event: it is gone
  // when inactive.
  void RefreshAvoid();
  std::vector<engine::Ref<engine::GameObject>> humans_in_way_;
  bool Paused() const;
  void Walk(float dt);
  // A vehicle's body on the ground, grown by this pedestrian's radius and gap.
  struct VehicleArea {
    engine::Vec3 center, right, forward;  // flat: y is 0
    float half_right = 0, half_forward = 0;
    float SignedDistance(const engine::Vec3& p) const;
  };
  std::vector<VehicleArea> VehiclesAround() const;
  // Whether walking `direction` from here keeps clear of every area.
  static bool WayClear(const std::vector<VehicleArea>& areas, const engine::Vec3& from,
                       const engine::Vec3& direction, float length);
  float BodyRadius() const;
  float blocked_for_ = 0;  // game seconds its way on has been barred by a vehicle
  // The end walked towards; an index other than 0 counts as 1.
  const engine::Vec3& End() const { return waypoints[curr_wp == 0 ? 0 : 1]; }

  std::mt19937 random_{0x4a11c};  // used only without a spawner
  bool counted_ = false;          // on the spawner's count: KillMe gives it back once
};

// The relay on the sensor's object: its trigger events are the pedestrian's.
class HumanSensor : public engine::Component {
 public:
  engine::Ref<AI_Human> owner;
  void OnTriggerEntered(engine::GameObject& other) override {
    if (AI_Human* h = owner.get()) h->SensorEntered(other);
  }
  void OnTriggerLeft(engine::GameObject& other) override {
    if (AI_Human* h = owner.get()) h->SensorLeft(other);
  }
};
