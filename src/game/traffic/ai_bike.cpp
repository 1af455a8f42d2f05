/*
 * Runs one traffic bike in two alternating passes. In the physics pass, route following sets
 * steering and throttle through the hooks overridden here, then DriveStep turns them into a
 * velocity and heading written straight to the body. The late pass picks the speed limit and
 * despawn distance from the zone, refreshes `obstacle` for the next physics step and retires a
 * bike too far from the player. Trigger events feed both by recording the light head, railway
 * crossing, pedestrian crossing or obstacles currently met. Initiate has to run before anything
 * moves, and KillMe ends the ride by clearing those records, so the pooled object starts its next
 * ride without them.
 */
#include "game/traffic/ai_bike.h"

#include <algorithm>
#include <cmath>

#include "game/profile/level.h"
#include "game/traffic/ai_traffic_bikes.h"
#include "game/traffic/barrier.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/lamps.h"
#include "game/traffic/agent_look_ahead.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/head_ahead.h"
#include "game/traffic/vehicle_ahead.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/waypoint.h"
#include "platform/object_pool.h"
#include "platform/world.h"

namespace {

bool IsVehicle(const engine::GameObject& o) {
  return o.CompareTag(road_tags::kCar) || o.CompareTag(road_tags::kTraffic);
}

// A pedestrian in front stops a bike like a vehicle does: it must not be ridden down.
bool IsObstacle(const engine::GameObject& o) {
  return IsVehicle(o) || o.CompareTag(road_tags::kTrafficHuman);
}

// The shorter way from one angle to another, in degrees.
float LerpAngle(float from, float to, float t) {
  // From 350 to 10 the raw difference is -340, which becomes +20, so at t = 0.5 the result is 360
  // and not 180. The result is not wrapped back into a range.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return from + delta * engine::Clamp01(t);
}

// Takes angles in 0 to 360: 350 becomes -10, while 180 stays 180.
float SignedDegrees(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

engine::Vec3 Flat(const engine::Vec3& v) { return {v.x, 0, v.z}; }

}  // namespace

void AI_Bike::OnStart() {
  // The limits stack: a range of 1 or 2 loses only the shadow, 0 or less loses the engine sound as
  // well.
  const int range = Level::GetDeviceRange();
  if (range <= 2)
    if (engine::GameObject* s = shadow.get()) world().Destroy(*s);
  if (range <= 0)
    if (engine::AudioSource* sound = engine_sound.get()) sound->Stop();
}

// With a spawner, draws advance the spawner's own sequence, so the bikes it placed share one
// stream of numbers. The member generator has a fixed seed and serves only a bike without a
// spawner.
std::mt19937& AI_Bike::Random() {
  AI_TrafficBikes* spawner = trafficScript.get();
  return spawner ? spawner->Random() : random_;
}

// A bike without a spawner is never paused, and by the same rule in IsNight it rides with its
// lamps off.
bool AI_Bike::Paused() const {
  const AI_TrafficBikes* spawner = trafficScript.get();
  return spawner && spawner->Paused();
}

bool AI_Bike::IsNight() const {
  const AI_TrafficBikes* spawner = trafficScript.get();
  return spawner && spawner->IsNight();
}

void AI_Bike::Initiate(AI_TrafficBikes* spawner, Waypoint* wp, engine::GameObject* player_object) {
  // A pooled body may still carry motion from its last ride, so both velocities are zeroed before
  // the new one.
  if (engine::RigidBody* b = body.get()) {
    b->SetCenterOfMass({0, 0.1f, 0});
    b->SetVelocity({});
    b->SetAngularVelocity({});
  }
  slowdown_on_turn = false;
  // Set before the speed roll below, because Random() picks its generator through this reference.
  trafficScript = spawner;
  curr_waypoint = wp;
  passed_waypoint.reset();
  player = player_object;
  // A whole number from 15 to 24, both included, rolled anew for each ride; OnLateUpdate applies
  // it only in the highway zone.
  hw_max_speed = static_cast<float>(std::uniform_int_distribution<int>(15, 24)(Random()));
  Lights(lights);
  go = true;
  counted_ = spawner != nullptr;
}

void AI_Bike::Lights(bool on) {
  lights = on;
  ShowLamp(far, on);
  ShowLamp(poz_spate, on);
}

void AI_Bike::KillMe() {
  if (engine::RigidBody* b = body.get()) {
    b->SetVelocity({});
    b->SetAngularVelocity({});
  }
  // These references belong to the ride that ends. Initiate does not clear them, so one left here
  // would make the reused bike stop for something it is nowhere near.
  semafor.reset();
  semafor_ahead.reset();
  braking_for.reset();
  yielding_to.reset();
  keeping_out = false;
  trecere_pietoni.reset();
  caleferata.reset();
  obstacles_in_front.clear();
  // The flag drops before the spawner is told, so a second KillMe cannot lower the count twice. A
  // bike started without a spawner was never counted.
  if (counted_) {
    counted_ = false;
    if (AI_TrafficBikes* spawner = trafficScript.get()) spawner->DecreaseCars();
  }
  go = false;
  engine::SpawnPool* pool = world().Pool(AI_TrafficBikes::kPoolName);
  // An object the pool does not take back, or one with no pool at all, is switched off instead.
  if (!pool || !pool->Despawn(game_object())) game_object().SetActive(false);
}

void AI_Bike::ZoneEntered(engine::GameObject& other, bool from_sensor) {
  if (&other == &game_object()) return;  // the sensor touching its own bike
  // Both tags are accepted because what counts is `isOn`, read later in ApplyStopRules. A head the
  // bike does not drive through, judged by its current heading, is ignored.
  if (other.CompareTag(road_tags::kSemaforOn) || other.CompareTag(road_tags::kSemaforOff)) {
    SemaforPart* head = other.GetComponent<SemaforPart>();
    if (head && head_ahead::DrivesThrough(*head, transform().Forward())) semafor = head;
  } else if (other.CompareTag(road_tags::kCaleferataStop)) {
    if (engine::Transform* parent = other.transform().Parent())
      caleferata = parent->game_object().GetComponent<CaleFerata>();
  } else if (other.CompareTag(road_tags::kTrafficStopTrecere)) {
    // Keeps the zone object itself: ApplyStopRules rereads its tag on each pass to learn whether
    // the bike must still wait.
    trecere_pietoni = &other;
  } else if (other.CompareTag(road_tags::kBarrier)) {
    if (Barrier* barrier = other.GetComponentInParent<Barrier>()) barrier->Open();
  } else if (from_sensor && IsObstacle(other)) {
    // Only the sensor sees what is in front; the body also meets the sensors of others.
    if (std::find(obstacles_in_front.begin(), obstacles_in_front.end(), &other) ==
        obstacles_in_front.end())
      obstacles_in_front.emplace_back(&other);
  }
}

void AI_Bike::ZoneLeft(engine::GameObject& other, bool from_sensor) {
  if (&other == &game_object()) return;
  if (other.CompareTag(road_tags::kSemaforOn) || other.CompareTag(road_tags::kSemaforOff))
    semafor.reset();
  if (other.CompareTag(road_tags::kCaleferataStop) || other.CompareTag(road_tags::kCaleferataGo))
    caleferata.reset();
  // If the zone's tag has changed before the bike leaves, this branch is missed and ApplyStopRules
  // drops the reference when it gets to it.
  if (other.CompareTag(road_tags::kTrafficStopTrecere)) {
    trecere_pietoni.reset();
  } else if (other.CompareTag(road_tags::kBarrier)) {
    if (Barrier* barrier = other.GetComponentInParent<Barrier>()) barrier->Close();
  } else if (from_sensor) {
    // Whatever its tag reads now: a vehicle stays an obstacle until it has left.
    std::erase_if(obstacles_in_front,
                  [&](const engine::Ref<engine::GameObject>& o) { return !o || o == &other; });
  }
}

void AI_Bike::ApplyStopRules() {
  // The first matching reason decides: light head, railway crossing, pedestrian crossing,
  // obstacle, then turn. A reason that has just cleared gives full throttle for this pass without
  // looking at those below it; the next pass reaches them. Stopping for one of the first three
  // also centres the steering.
  if (semafor) {
    if (semafor->isOn) {
      semafor.reset();
      inputTorque = 1;
    } else {
      inputSteer = 0;
      inputTorque = 0;
    }
  } else if (caleferata) {
    if (caleferata->traffic_go) {
      caleferata.reset();
      inputTorque = 1;
    } else {
      inputSteer = 0;
      inputTorque = 0;
    }
  } else if (trecere_pietoni) {
    if (trecere_pietoni->CompareTag(road_tags::kTrafficStopTrecere)) {
      inputSteer = 0;
      inputTorque = 0;
    } else {
      trecere_pietoni.reset();
      inputTorque = 1;
    }
  } else if (obstacle) {
    inputTorque = 0;  // the steering keeps what route following just set
  } else if (slowdown_on_turn) {
    inputTorque = 0.4f;
  } else {
    inputTorque = 1;
  }
}

void AI_Bike::SlowDownOnTurn(const Waypoint& target) {
  // The flag lowers the throttle to 0.4 in ApplyStopRules, which DriveStep turns into easing
  // towards 4.5 m/s.
  const float s = SteerRatioTowards(transform(), target.transform().Position());
  slowdown_on_turn = s < -1.5f || s > 1.5f;
}

void AI_Bike::OnFixedUpdate() {
  if (!go || Paused()) return;
  // Route following comes first so that DriveStep works with this step's steering and throttle. It
  // can also end the ride, and a bike already handed back must not be given a new velocity.
  if (FollowRoute(kBikePassingRadii, Random()) == RouteStep::Despawned || !go) return;
  DriveStep(world().clock().FixedDeltaTime());
}

std::optional<float> AI_Bike::HeadAheadCap(float speed, float dt) {
  // Cleared before the early return, so `semafor_ahead` never names a head from an earlier step.
  // The list of heads belongs to the spawner, so without one there is no cap.
  semafor_ahead.reset();
  AI_TrafficBikes* traffic = trafficScript.get();
  const auto* shell = GetComponent<engine::BoxCollider>();
  if (!traffic || !shell) return std::nullopt;
  return agent_look_ahead::HeadCap(world(), traffic->heads, *shell, speed, dt, semafor_ahead);
}

std::optional<float> AI_Bike::VehicleAheadCap(float speed, float dt) {
  braking_for.reset();
  const engine::PhysicsScene* physics = world().Physics();
  const auto* shell = GetComponent<engine::BoxCollider>();
  if (!physics || !shell) return std::nullopt;
  // Searches all layers, unlike CrossingCap, which looks only at the traffic layer.
  return agent_look_ahead::VehicleCap(*physics, *shell, nullptr, curr_waypoint.get(),
                                      intersection_next_wp, engine::kAllLayers, speed, dt, braking_for);
}

std::optional<float> AI_Bike::CrossingCap(float dt) {
  yielding_to.reset();
  keeping_out = false;
  const engine::PhysicsScene* physics = world().Physics();
  if (!physics) return std::nullopt;
  return agent_look_ahead::CrossingCap(*physics, game_object(), nullptr,
                                       engine::LayerBit(kTrafficLayer), dt, yielding_to,
                                       keeping_out);
}

void AI_Bike::DriveStep(float dt) {
  engine::RigidBody* b = body.get();
  if (!b) return;
  const engine::Vec3 v = b->Velocity();
  // Height is left out, so falling or climbing does not count as riding speed.
  const float speed = Flat(v).Length();
  const bool highway = zone == kZoneHighway;

  // No lower limit: a sharp highway curve asks for a stop.
  maxSpeed_toSet = max_speed_allowed - (highway ? 25 * std::abs(inputSteer) : 0.0f);
  // Each step closes a share of the gap to the target speed. With dt = 0.02, full throttle from 3
  // towards 5.5 m/s covers 1.4% of 2.5 and gives 3.035.
  float new_speed;
  if (inputTorque > 0.5f)
    new_speed = engine::LerpF(speed, maxSpeed_toSet, 0.7f * dt);
  else if (inputTorque > 0.3f)
    new_speed = engine::LerpF(speed, 4.5f, dt);
  else if (inputTorque > 0)
    new_speed = engine::LerpF(speed, 4, 2 * dt);
  else {
    // At dt = 0.02 this sheds about 13% of the speed per step, 5 m/s becoming 4.35; on a highway a
    // further 2% goes, leaving about 4.26.
    new_speed = engine::LerpF(speed, 0.0001f, 6.5f * dt);
    if (highway) new_speed = engine::LerpF(new_speed, 0, dt);
  }
  // The wheels grip: the bike goes where it points, never backwards, and gravity keeps
  // the vertical part.
  bool capped = false;
  // All three looks run before the loop starts, so each refreshes its own reference even when
  // another cap is lower. The lowest cap wins. A cap above the present speed changes nothing here
  // but still counts as `capped`, which withholds the pull-away below.
  for (const std::optional<float> cap :
       {HeadAheadCap(speed, dt), VehicleAheadCap(speed, dt), CrossingCap(dt)})
    if (cap) {
      new_speed = std::min(new_speed, *cap);
      capped = true;
    }
  // With nothing down the road it pulls away at once at walking pace. Eased up from rest,
  // its first steps are a few centimetres a second, and a seam of the road's surface under
  // a turning bike swallows them: it stood there with the throttle open for good.
  if (inputTorque > 0 && !obstacle && !capped)
    new_speed = std::max(new_speed, std::min(kPullAway, maxSpeed_toSet));
  const engine::Vec3 heading = Flat(transform().Forward()).Normalized();
  // The floor at zero matters on highways: with a limit of 20 and a steer of 0.9 the target is 20
  // - 22.5 = -2.5, which would otherwise push the bike backwards.
  b->SetVelocity(heading * std::max(new_speed, 0.0f) + engine::Vec3{0, v.y, 0});
  // Removes any spin left by a collision, since the heading is meant to come from
  // TurnTowardsTarget alone.
  b->SetAngularVelocity({});

  // Behind an obstacle the bike neither turns nor changes its wheel angles; they keep their last
  // values.
  if (!obstacle) {
    // Steering is damped at speed on highways: a steer of 0.5 gives 0.1 above 8 m/s, so the wheels
    // get 1.5 and -1.5 degrees, but 0.6 and 9 degrees below that.
    const float factor =
        highway ? inputSteer * (speed > 8 ? 0.2f : 1.2f) : inputSteer * (speed > 4 ? 1 : 0.5f);
    wheel_steer_factor = factor;
    TurnTowardsTarget(dt);
    wheel_coll_f.steerAngle = factor * 15;
    wheel_coll_r.steerAngle = factor * -15;
  }

  if (inputTorque > 0) {
    wheel_coll_r.motorTorque = highway ? 15000.0f : 5000.0f;
    wheel_coll_f.brakeTorque = wheel_coll_r.brakeTorque = 0;
  } else {
    wheel_coll_r.motorTorque = 0;
    wheel_coll_f.brakeTorque = wheel_coll_r.brakeTorque = 200;
  }

  Rider(speed);
  WheelVisuals(speed, dt);
  current_speed = speed;
}

void AI_Bike::TurnTowardsTarget(float dt) {
  const Waypoint* node = curr_waypoint.get();
  if (!node) return;
  engine::Transform& t = transform();
  const engine::Vec3 look = Flat(node->transform().Position() - t.Position());
  // Within a tenth of a millimetre of the node there is no usable direction to look in, so the
  // heading stays.
  if (look.SqrLength() < 1e-8f) return;
  // Blend from the heading alone, so a knock that tilted the body rights itself too.
  const engine::Quat upright = engine::Quat::Euler(0, t.EulerAngles().y, 0);
  t.SetRotation(engine::Slerp(upright, engine::Quat::LookRotation(look), 2 * dt));
}

void AI_Bike::Rider(float speed) {
  engine::Animator* rider = driver_animator.get();
  if (!rider) return;
  if (speed < kRideSpeed) {
    // Fades start only when the state differs, so a steady ride or halt does not restart its
    // animation every step.
    if (rider->CurrentState() == kRide) rider->CrossFade(kHalt, 0.1f);
  } else if (rider->CurrentState() != kRide) {
    rider->CrossFade(kRide, 0.1f);
  }
}

void AI_Bike::WheelVisuals(float speed, float dt) {
  const engine::GameObject* p = player.get();
  if (!p ||
      engine::Distance(p->transform().Position(), transform().Position()) > kWheelVisualsRange)
    return;
  // Rolling forwards turns the top of a wheel towards -Z: a negative pitch.
  const float roll = -speed * 2.5f;
  if (engine::GameObject* w = wheel_f_steerable.get()) w->transform().Rotate({roll, 0, 0});
  if (engine::GameObject* w = wheel_r.get()) w->transform().Rotate({roll, 0, 0});
  if (engine::GameObject* pivot = wheel_f.get()) {
    engine::Transform& t = pivot->transform();
    const engine::Vec3 e = t.LocalEulerAngles();
    // Steering right is a negative yaw here.
    const float yaw = LerpAngle(SignedDegrees(e.y), -wheel_steer_factor * 15, 2 * dt);
    t.SetLocalEulerAngles({e.x, yaw, 0});
  }
}

void AI_Bike::OnLateUpdate() {
  if (Paused() || !player) return;
  switch (zone) {
    case kZoneNormal:
      despawn_distance = 250;
      max_speed_allowed = normal_max_speed;
      break;
    case kZoneSlow:
      despawn_distance = 250;
      max_speed_allowed = slow_max_speed;
      break;
    case kZoneHighway:
      despawn_distance = 350;
      max_speed_allowed = hw_max_speed;
      break;
    default:
      break;
  }
  // The sensor swings the same way as the steering pivot, up to 10 degrees per unit of steer: 0.5
  // gives a yaw of -5.
  if (engine::GameObject* sensor = front_trigger.get()) {
    // Looks into the curve while riding.
    const float yaw = current_speed > kRideSpeed ? -inputSteer * 10 : 0.0f;
    sensor->transform().SetLocalEulerAngles({0, yaw, 0});
  }
  // An object that is gone leaves an empty reference, which would otherwise hold `obstacle` true
  // and keep the bike standing.
  std::erase_if(obstacles_in_front, [](const engine::Ref<engine::GameObject>& o) { return !o; });
  obstacle = !obstacles_in_front.empty();
  ShowLamp(stop, obstacle);

  const float now = static_cast<float>(world().clock().Time());
  // Distance and lamps are checked only once more than 3 seconds have passed, so a bike can outrun
  // its despawn distance for a moment.
  if (now - lastTime > kDespawnCheckInterval) {
    lastTime = now;
    if (engine::Distance(player->transform().Position(), transform().Position()) >
        static_cast<float>(despawn_distance)) {
      KillMe();
      return;
    }
    Lights(IsNight());
  }
  if (engine::AudioSource* sound = engine_sound.get()) {
    const engine::RigidBody* b = body.get();
    // Volume follows speed and is full from 12.5 m/s; at 5.5 m/s it is 0.44. Without a body it is
    // silent.
    sound->volume = std::clamp((b ? b->Velocity().Length() : 0.0f) * 0.08f, 0.0f, 1.0f);
  }
}
