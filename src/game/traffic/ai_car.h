// One traffic car: a pooled agent that the car spawner (AI_Traffic) places on a waypoint.
// It follows the route, holds the speed of the road's speed zone, stops behind vehicles
// and pedestrians, at red heads, closed railway crossings, pedestrian crossings in use and
// occupied lane gates, signals its turns, flashes its high beams at oncoming traffic by
// day, runs its lights at night, shows hazards once the player has hit it, and gives
// itself back to the "Traffic" pool when the player is far away or the road ends.
//
// The body is one dynamic rigid body that the driver steers directly: every physics step
// it sets the velocity along the car's heading and a yaw rate from the front wheels'
// steering angle (a bicycle model), instead of simulating four wheels on suspension, so
// two hundred of them cost Bullet two hundred boxes and their sensors. The wheel controls
// (`wheel_coll_*`) keep what the driver asked of each wheel.
//
// The front sensor is a trigger on a child object with its own kinematic body, so its
// events are its own: a vehicle in front, not one whose sensor touches this car's body.
// Its FrontSensor relays them here. Zones of the road are met by the car's body.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "game/traffic/lamps.h"
#include "game/traffic/lane_gate.h"
#include "game/traffic/route_agent.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

// Traffic agents live on this layer, tagged "Traffic".
inline constexpr int kTrafficLayer = 11;
// A traffic car longer than this (m) is a van or a truck: its body swings wide out of a
// tight turn, into the lane beside the one it turns into.
inline constexpr float kLongVehicle = 5;

class AI_Traffic;
class CaleFerata;
class SemaforPart;
class TrafficHost;
class Waypoint;

// What the driver asks of one wheel, in the units a wheel collider takes.
struct AiWheel {
  float steerAngle = 0;  // degrees, positive to the right
  float motorTorque = 0;
  float brakeTorque = 0;
};

// The coupling of a trailer: where it hooks on and how far it may swing and twist.
struct TrailerHitch {
  engine::Vec3 anchor;  // on the car, local
  engine::Vec3 axis{1, 0, 0};
  engine::Vec3 swing_axis{0, 1, 0};
  float swing_limit1 = 120, swing_limit2 = 0;
  float high_twist_limit = 20, low_twist_limit = -20;
};

class AI_Car : public engine::Component, public RouteAgent, public LaneGate {
 public:
  // --- authored parts of the model ---
  engine::Ref<engine::RigidBody> body;
  engine::Ref<engine::GameObject> front_trigger;       // carries a FrontSensor and a BoxCollider
  engine::Ref<engine::GameObject> wheel_fl, wheel_fr;  // steering pivots
  engine::Ref<engine::GameObject> wheel_fl_steerable, wheel_fr_steerable;  // their wheels
  engine::Ref<engine::GameObject> wheel_rl, wheel_rr, wheel_rl2, wheel_rr2;
  AiWheel wheel_coll_fl, wheel_coll_fr, wheel_coll_rl, wheel_coll_rr;
  engine::Ref<engine::AudioSource> engine_sound;
  engine::Ref<engine::GameObject> shadow;
  engine::Ref<engine::GameObject> farL, farR;              // headlights, also the high beams
  engine::Ref<engine::GameObject> poz_spate0, poz_spate1;  // rear position lamps
  engine::Ref<engine::GameObject> stop0, stop1;            // brake lamps
  LampList blinkers_left, blinkers_right;
  std::uint32_t layermaskFLash = engine::kAllLayers;  // what the high-beam ray sees
  engine::Ref<engine::GameObject> trailer;            // the trailer hooked on, if any
  engine::Ref<engine::GameObject> trailer_spawn;      // where a trailer hooks on
  float wheelbase = 2.6f;                             // front to rear axle, for turning

  // --- run-time state ---
  engine::Ref<AI_Traffic> trafficScript;
  engine::Ref<engine::GameObject> player;
  int despawn_distance = 250;
  float normal_max_speed = 5.5f;
  float slow_max_speed = 2;
  float hw_max_speed = 20;
  float max_speed_allowed = 5.5f;
  float maxSpeed_toSet = 10;
  float inputTorque = 0;  // 0, 0.2, 0.4 or 1
  float wheel_steer_factor = 0;
  bool obstacle = false;
  std::vector<engine::Ref<engine::GameObject>> obstacles_in_front;
  bool slowdown_on_turn = false;
  bool slowdown_on_intersection = false;
  engine::Ref<SemaforPart> semafor;
  // The next head down the lane that the car is braking for (red, or a closing yellow it
  // can stop for), found ahead of its zone; none when it may go on.
  engine::Ref<SemaforPart> semafor_ahead;
  // The vehicle or pedestrian down the road that the car is braking for, beyond (or
  // before) its front sensor; none when the road ahead is clear for its speed.
  engine::Ref<engine::GameObject> braking_for;
  // The vehicle whose way crosses or joins the car's that the car stops short of, giving
  // it the way (or a standing body past a junction it would not get out of); none when
  // it goes first.
  engine::Ref<engine::GameObject> yielding_to;
  bool keeping_out = false;  // `yielding_to` is a body past a junction it keeps out of
  engine::Ref<CaleFerata> caleferata;
  engine::Ref<engine::GameObject> trecere_pietoni;
  bool blinking_left = false, blinking_right = false, stop_blinking = false;
  bool avarii = false;    // hazard lights
  bool flashuri = false;  // high-beam flash running
  bool lights = false;
  bool go = false;
  bool isTruck = false;
  float current_speed = 0;
  std::optional<TrailerHitch> trailer_joint;
  // Timers, game seconds.
  float lastTime = 0, last_update_front_triggers = 0, last_update_blinkers = 0,
        last_update_startblinkers = 0, last_update_flashuri = 0, last_update_flashuri2 = 0;

  // --- operations ---
  void Initiate(AI_Traffic* traffic, Waypoint* wp, engine::GameObject* player_object, bool truck);
  void Lights(bool on);
  // 1 right, -1 left (each clears the other side and the stop timer), 0 starts the 3 s
  // stop timer; other values do nothing.
  void TurnSignals(int dir);
  // Hooks a trailer on. The physics has no joints: the hitch is kept (and the trailer
  // given back with the car) but nothing pulls the trailer along.
  void AttachTraier(engine::GameObject& trailer_object);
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
  void OnCollision(const engine::Collision& collision) override;

  // --- route following hooks ---
  engine::Transform& RouteFrame() override { return transform(); }
  void ApplyStopRules() override;
  void BlinkCheck(const Waypoint& target) override;
  void SlowDownOnTurn(const Waypoint& target) override;
  void OnBranchTaken() override;
  // A van or truck keeps to the branches it can drive round: a sharp turn out of a narrow
  // street swings its body into the oncoming lane, where the traffic it meets stands nose
  // to nose with it. Where every branch turns sharply it takes the widest turn, to the far
  // side of the junction. Any other car takes any branch alike.
  int DrawBranch(const Waypoint& from, const Waypoint& fork, std::mt19937& random) override;

  // Whether the headlights show now (by night, or in a flash).
  bool HeadlightsShown() const;

 private:
  TrafficHost* Host() const;
  bool Paused() const;
  void DriveStep(float dt);
  // The speed the car may have after this step to stop for the head ahead, if it must.
  std::optional<float> HeadAheadCap(float speed, float dt);
  // The speed the car may have after this step not to run into what is ahead, if it must
  // brake for it.
  std::optional<float> VehicleAheadCap(float speed, float dt);
  // The speed the agent may have after this step to give the way at a crossing or merge.
  std::optional<float> CrossingCap(float dt);
  void WheelVisuals(float speed, float dt);
  void CheckInFront(float now);
  void SweepObstacles();
  void SignalLamps(float now);
  void StopLights(bool on);
  void ShowBlinkers(const LampList& lamps, bool shown);

  std::mt19937 random_{0x7a11c};
  bool counted_ = false;  // counted by the spawner: KillMe gives the count back once
  bool body_ahead_ = false;  // the look down the road saw a body, braking for it or not
  std::optional<engine::Vec3> held_velocity_;  // the speed it had when the game paused
};

// The relay on the front sensor's object: its trigger events are the car's.
class FrontSensor : public engine::Component {
 public:
  engine::Ref<AI_Car> car;
  void OnTriggerEntered(engine::GameObject& other) override {
    if (AI_Car* c = car.get()) c->ZoneEntered(other, true);
  }
  void OnTriggerLeft(engine::GameObject& other) override {
    if (AI_Car* c = car.get()) c->ZoneLeft(other, true);
  }
};
