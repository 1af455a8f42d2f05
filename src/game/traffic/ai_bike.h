// One traffic bike (a scooter with its rider): a pooled agent that the bike spawner
// (AI_TrafficBikes) places on a waypoint. It follows the route like an AI car and stops
// like one (red heads, closed railway crossings, pedestrian crossings in use, vehicles in
// front), but has no turn signals, flashes, lane gates or hazard lights. It opens the
// barriers it rides through, runs its lamps at night, and gives itself back to the
// "Traffic" pool when the player is far away or the road ends.
//
// The body is one dynamic rigid body that the rider drives directly: every physics step it
// sets the speed along the bike's heading and turns the body towards its target node,
// held upright (a two-wheeler does not lie down to corner here). The wheel controls
// (`wheel_coll_f`, `wheel_coll_r`) keep what the rider asked of each wheel.
//
// The front sensor is a trigger on a child object with its own kinematic body, so its
// events are its own (BikeSensor relays them): a vehicle in front, not one whose sensor
// touches this bike's body. Zones of the road are met by the bike's body.
#pragma once

#include <optional>

#include <random>
#include <vector>

#include "game/traffic/route_agent.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/physics.h"

class AI_TrafficBikes;
class CaleFerata;
class SemaforPart;
class Waypoint;

// What the rider asks of one wheel, in the units a wheel collider takes.
struct BikeWheel {
  float steerAngle = 0;  // degrees, positive to the right
  float motorTorque = 0;
  float brakeTorque = 0;
};

class AI_Bike : public engine::Component, public RouteAgent {
 public:
  // Rider animation states.
  static constexpr char kRide[] = "scooter";
  static constexpr char kHalt[] = "scooter_stop";
  static constexpr float kRideSpeed = 1;            // m/s: at or above it the rider rides
  static constexpr float kWheelVisualsRange = 120;  // wheels turn only this near the player
  static constexpr float kDespawnCheckInterval = 3;

  // --- authored parts of the model ---
  engine::Ref<engine::RigidBody> body;
  engine::Ref<engine::GameObject> front_trigger;      // carries a BikeSensor and a trigger
  engine::Ref<engine::GameObject> wheel_f;            // front steering pivot
  engine::Ref<engine::GameObject> wheel_f_steerable;  // front rolling wheel
  engine::Ref<engine::GameObject> wheel_r;            // rear wheel
  BikeWheel wheel_coll_f, wheel_coll_r;
  engine::Ref<engine::AudioSource> engine_sound;
  engine::Ref<engine::Animator> driver_animator;  // the rider
  engine::Ref<engine::GameObject> shadow;
  engine::Ref<engine::GameObject> far, poz_spate, stop;  // headlamp, rear lamp, brake lamp

  // --- run-time state ---
  engine::Ref<AI_TrafficBikes> trafficScript;
  engine::Ref<engine::GameObject> player;
  int despawn_distance = 250;
  float normal_max_speed = 5.5f;
  float slow_max_speed = 2;
  float hw_max_speed = 20;
  float max_speed_allowed = 5.5f;
  float maxSpeed_toSet = 10;
  float inputTorque = 0;  // 0, 0.4 or 1
  float wheel_steer_factor = 0;
  bool obstacle = false;
  std::vector<engine::Ref<engine::GameObject>> obstacles_in_front;
  bool slowdown_on_turn = false;
  engine::Ref<SemaforPart> semafor;
  // The next head down the lane the bike is braking for, as for cars (AI_Car).
  engine::Ref<SemaforPart> semafor_ahead;
  // The vehicle or pedestrian down the road that the bike is braking for, if any.
  engine::Ref<engine::GameObject> braking_for;
  // The vehicle the bike gives the way to at a crossing or merge, as for cars (AI_Car).
  engine::Ref<engine::GameObject> yielding_to;
  bool keeping_out = false;  // `yielding_to` is a body past a junction it keeps out of
  engine::Ref<CaleFerata> caleferata;
  engine::Ref<engine::GameObject> trecere_pietoni;
  bool lights = false;
  bool go = false;
  float current_speed = 0;
  float lastTime = 0;  // last despawn and lights check, game seconds

  // --- operations ---
  void Initiate(AI_TrafficBikes* spawner, Waypoint* wp, engine::GameObject* player_object);
  void Lights(bool on);
  void KillMe() override;

  // A zone or vehicle met by the body (`from_sensor` false) or the front sensor.
  void ZoneEntered(engine::GameObject& other, bool from_sensor);
  void ZoneLeft(engine::GameObject& other, bool from_sensor);

  // --- callbacks ---
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnLateUpdate() override;
  void OnTriggerEntered(engine::GameObject& other) override { ZoneEntered(other, false); }
  void OnTriggerLeft(engine::GameObject& other) override { ZoneLeft(other, false); }

  // --- route following hooks ---
  engine::Transform& RouteFrame() override { return transform(); }
  void ApplyStopRules() override;
  void SlowDownOnTurn(const Waypoint& target) override;

  bool Counted() const { return counted_; }

 private:
  bool Paused() const;
  bool IsNight() const;
  std::mt19937& Random();
  void DriveStep(float dt);
  std::optional<float> HeadAheadCap(float speed, float dt);
  std::optional<float> VehicleAheadCap(float speed, float dt);
  // The speed the agent may have after this step to give the way at a crossing or merge.
  std::optional<float> CrossingCap(float dt);
  void TurnTowardsTarget(float dt);
  void Rider(float speed);
  void WheelVisuals(float speed, float dt);

  std::mt19937 random_{0xb1ce};  // used only without a spawner
  bool counted_ = false;         // on the spawner's count: KillMe gives it back once
};

// The relay on the front sensor's object: its trigger events are the bike's.
class BikeSensor : public engine::Component {
 public:
  engine::Ref<AI_Bike> bike;
  void OnTriggerEntered(engine::GameObject& other) override {
    if (AI_Bike* b = bike.get()) b->ZoneEntered(other, true);
  }
  void OnTriggerLeft(engine::GameObject& other) override {
    if (AI_Bike* b = bike.get()) b->ZoneLeft(other, true);
  }
};
