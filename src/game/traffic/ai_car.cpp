#include "game/traffic/ai_car.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/profile/level.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/agent_look_ahead.h"
#include "game/traffic/head_ahead.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/vehicle_ahead.h"
#include "game/traffic/waypoint.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

// Motor torques and brake torque of the front wheels.
constexpr float kMotorTorque = 7000;
constexpr float kHighwayMotorTorque = 15000;
constexpr float kBrakeTorque = 50;
// The bicycle model's turn never goes tighter than this wheel angle.
constexpr float kMaxTurnAngle = 60;
constexpr float kWheelVisualsRange = 120;
// The slowest a car drives round a bend it may take.
constexpr float kTurnCrawl = 2;
// A van or truck keeps to the branches that turn less than about 50 degrees.
constexpr float kGentleTurnCos = 0.64f;

// The steering law is tuned for a car of this wheelbase: a given input is meant to turn
// every vehicle round the same curve. A longer one needs its wheels turned further for it,
// or it swings wide out of its lane after every turn (a truck crawling into a corner
// would turn at well over twice a car's radius).
// Cars (2.4 to 2.8) and vans (3.4) hold their lane with the law as it is; the long
// truck (6) does not.
constexpr float kTunedWheelbase = 2.6f;
constexpr float kLongWheelbase = 4;

// The wheel angle (degrees) that turns a vehicle of `wheelbase` round the curve the tuned
// car turns at `angle`; cars keep the angle.
float TurnForWheelbase(float angle, float wheelbase) {
  if (wheelbase <= kLongWheelbase) return angle;
  const float a = std::clamp(angle, -kMaxTurnAngle, kMaxTurnAngle) * engine::kDegToRad;
  return std::atan(std::tan(a) * wheelbase / kTunedWheelbase) / engine::kDegToRad;
}

bool IsVehicleOrPerson(const engine::GameObject& o) {
  return o.CompareTag(road_tags::kCar) || o.CompareTag(road_tags::kTraffic) ||
         o.CompareTag(road_tags::kTrafficHuman);
}

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

}  // namespace

TrafficHost* AI_Car::Host() const {
  const AI_Traffic* traffic = trafficScript.get();
  return traffic ? traffic->Main() : nullptr;
}

bool AI_Car::Paused() const {
  const TrafficHost* host = Host();
  return host && host->Paused();
}

void AI_Car::OnStart() {
  const int range = Level::GetDeviceRange();
  if (range <= 1)
    if (engine::GameObject* s = shadow.get()) world().Destroy(*s);
  if (range <= 0)
    if (engine::AudioSource* s = engine_sound.get()) s->Stop();
}

void AI_Car::Initiate(AI_Traffic* traffic, Waypoint* wp, engine::GameObject* player_object,
                      bool truck) {
  if (engine::RigidBody* b = body.get()) {
    b->SetCenterOfMass(truck ? Vec3{0, 0.1f, 1} : Vec3{0, 0.1f, 0});
    b->SetVelocity({});
    b->SetAngularVelocity({});
  }
  avarii = false;
  slowdown_on_turn = false;
  slowdown_on_intersection = false;
  trafficScript = traffic;
  curr_waypoint = wp;
  passed_waypoint.reset();
  player = player_object;
  isTruck = truck;
  if (traffic) random_.seed(traffic->Random()());
  hw_max_speed =
      truck ? 11.0f : static_cast<float>(std::uniform_int_distribution<int>(15, 24)(random_));
  obstacles_in_front.clear();
  obstacle = false;
  Lights(lights);
  ShowBlinkers(blinkers_left, false);
  ShowBlinkers(blinkers_right, false);
  counted_ = traffic != nullptr;
  held_velocity_.reset();
  go = true;
}

void AI_Car::Lights(bool on) {
  lights = on;
  // A flash owns the headlights until it ends; they then follow `lights`.
  if (!flashuri) {
    ShowLamp(farL, on);
    ShowLamp(farR, on);
  }
  ShowLamp(poz_spate0, on);
  ShowLamp(poz_spate1, on);
}

bool AI_Car::HeadlightsShown() const {
  const engine::GameObject* l = farL.get();
  return l ? l->ActiveSelf() : lights;
}

void AI_Car::TurnSignals(int dir) {
  const float now = static_cast<float>(world().clock().Time());
  if (dir == 1 || dir == -1) {
    blinking_right = dir == 1;
    blinking_left = dir == -1;
    stop_blinking = false;
    ShowBlinkers(dir == 1 ? blinkers_left : blinkers_right, false);
  } else if (dir == 0) {
    last_update_startblinkers = now;
    stop_blinking = true;
  }
}

void AI_Car::AttachTraier(engine::GameObject& trailer_object) {
  trailer = &trailer_object;
  TrailerHitch hitch;
  if (engine::GameObject* at = trailer_spawn.get())
    hitch.anchor = transform().InverseTransformPoint(at->transform().Position());
  trailer_joint = hitch;
}

void AI_Car::KillMe() {
  if (engine::RigidBody* b = body.get()) {
    b->SetVelocity({});
    b->SetAngularVelocity({});
  }
  semafor.reset();
  semafor_ahead.reset();
  braking_for.reset();
  yielding_to.reset();
  keeping_out = false;
  lane.reset();
  trecere_pietoni.reset();
  caleferata.reset();
  obstacles_in_front.clear();
  obstacle = false;
  engine::SpawnPool* pool = world().Pool(AI_Traffic::kPoolName);
  if (engine::GameObject* t = trailer.get()) {
    trailer_joint.reset();
    if (auto* tb = t->GetComponent<engine::RigidBody>()) {
      tb->SetVelocity({});
      tb->SetAngularVelocity({});
    }
    if (!pool || !pool->Despawn(*t)) t->SetActive(false);
    trailer.reset();
  }
  // A car already given back (a dead end and a KillAllCars in one frame) is counted once.
  if (counted_)
    if (AI_Traffic* traffic = trafficScript.get()) traffic->totalCars -= 1;
  counted_ = false;
  go = false;
  if (!pool || !pool->Despawn(game_object())) game_object().SetActive(false);
}

// --- zones ---

void AI_Car::ZoneEntered(engine::GameObject& other, bool from_sensor) {
  namespace tags = road_tags;
  if (other.CompareTag(tags::kSemaforOn) || other.CompareTag(tags::kSemaforOff)) {
    // Only a head of the car's own approach holds it, not one whose line it cuts across.
    SemaforPart* head = other.GetComponent<SemaforPart>();
    if (head && head_ahead::DrivesThrough(*head, transform().Forward())) semafor = head;
  } else if (other.CompareTag(tags::kCaleferataStop)) {
    engine::Transform* parent = other.transform().Parent();
    caleferata = parent ? parent->game_object().GetComponent<CaleFerata>() : nullptr;
  } else if (other.CompareTag(tags::kTrafficStopTrecere)) {
    trecere_pietoni = &other;
  } else if (other.CompareTag(tags::kTrafficBlinkL)) {
    TurnSignals(-1);
  } else if (other.CompareTag(tags::kTrafficBlinkR)) {
    TurnSignals(1);
  } else if (other.CompareTag(tags::kTrafficBlinkStop)) {
    TurnSignals(0);
  } else if (other.CompareTag(tags::kLowSpeed) || other.CompareTag(tags::kBarrier)) {
    // Recognised and ignored: never an obstacle.
  } else if (LaneZoneEntered(other)) {
  } else if (from_sensor && IsVehicleOrPerson(other) && &other != &game_object() &&
             &other != trailer.get()) {
    // Only the sensor sees what is in front (the body also meets other cars' sensors);
    // turned into a bend it may graze its own car or trailer, which are not in front.
    const bool known = std::any_of(obstacles_in_front.begin(), obstacles_in_front.end(),
                                   [&](const auto& o) { return o.get() == &other; });
    if (!known) obstacles_in_front.emplace_back(&other);
  }
}

void AI_Car::ZoneLeft(engine::GameObject& other, bool from_sensor) {
  namespace tags = road_tags;
  if (other.CompareTag(tags::kSemaforOn) || other.CompareTag(tags::kSemaforOff)) semafor.reset();
  if (other.CompareTag(tags::kCaleferataStop) || other.CompareTag(tags::kCaleferataGo))
    caleferata.reset();
  if (other.CompareTag(tags::kTrafficStopTrecere)) {
    trecere_pietoni.reset();
  } else if (LaneZoneLeft(other)) {
  } else if (from_sensor) {
    // Whatever its tag is by now (a zone may have been retagged), it is not in front.
    std::erase_if(obstacles_in_front, [&](const auto& o) { return !o || o.get() == &other; });
  }
}

void AI_Car::OnCollision(const engine::Collision& collision) {
  if (collision.other && collision.other->CompareTag(road_tags::kCar)) avarii = true;
}

// --- route following hooks ---

void AI_Car::ApplyStopRules() {
  if (semafor) {
    if (semafor->isOn) {
      semafor.reset();
      inputTorque = 1;
    } else {
      inputSteer = 0;
      inputTorque = 0;
    }
    return;
  }
  if (caleferata) {
    if (caleferata->traffic_go) {
      caleferata.reset();
      inputTorque = 1;
    } else {
      inputSteer = 0;
      inputTorque = 0;
    }
    return;
  }
  if (trecere_pietoni) {
    if (trecere_pietoni->CompareTag(road_tags::kTrafficStopTrecere)) {
      inputSteer = 0;
      inputTorque = 0;
    } else {
      trecere_pietoni.reset();
      inputTorque = 1;
    }
    return;
  }
  switch (LaneRule()) {
    case Rule::Wait:
      inputSteer = 0;
      inputTorque = 0;
      return;
    case Rule::Go:
      inputTorque = 1;
      return;
    case Rule::None:
      break;
  }
  if (obstacle)
    inputTorque = 0;
  else if (slowdown_on_turn)
    inputTorque = 0.4f;
  else if (slowdown_on_intersection)
    inputTorque = 0.2f;
  else
    inputTorque = 1;
}

void AI_Car::BlinkCheck(const Waypoint& target) {
  const float s = SteerRatioTowards(transform(), target.transform().Position());
  if (s < -1.5f || s > 1.5f) {
    blinking_left = s < -1.5f;
    blinking_right = s > 1.5f;
    ShowBlinkers(s < -1.5f ? blinkers_right : blinkers_left, false);
    slowdown_on_intersection = true;
    stop_blinking = false;
  }
}

void AI_Car::SlowDownOnTurn(const Waypoint& target) {
  const float s = SteerRatioTowards(transform(), target.transform().Position());
  slowdown_on_turn = s < -1.5f || s > 1.5f;
}

int AI_Car::DrawBranch(const Waypoint& from, const Waypoint& fork, std::mt19937& random) {
  const auto* shell = GetComponent<engine::BoxCollider>();
  const int count = fork.NextCount();
  if (!shell || shell->size.z <= kLongVehicle) return RouteAgent::DrawBranch(from, fork, random);
  // How sharply each branch turns (the way in against the way its exit lane runs), and
  // how wide: a turn to the far side of the junction has its corner node farther off.
  const Vec3 at = fork.transform().Position();
  const Vec3 in = Flat(at - from.transform().Position()).Normalized();
  std::vector<int> gentle;
  int widest = 0;
  float most_room = -1;
  for (int i = 0; i < count; ++i) {
    const Waypoint* branch = fork.Next(i);
    if (!branch) continue;
    const Waypoint* on = branch->Next(0);
    const Vec3 out = Flat((on ? on : branch)->transform().Position() -
                          (on ? branch : &fork)->transform().Position())
                         .Normalized();
    if (engine::Dot(in, out) >= kGentleTurnCos) gentle.push_back(i);
    const float room = Flat(branch->transform().Position() - at).Length();
    if (room > most_room) {
      most_room = room;
      widest = i;
    }
  }
  const int drawn = std::uniform_int_distribution<int>(0, count - 1)(random);
  if (gentle.empty()) return widest;
  return gentle[static_cast<std::size_t>(drawn) % gentle.size()];
}

void AI_Car::OnBranchTaken() {
  last_update_startblinkers = static_cast<float>(world().clock().Time());
  stop_blinking = true;
}

// --- physics step ---

void AI_Car::OnFixedUpdate() {
  if (!go) return;
  engine::RigidBody* b = body.get();
  // A paused car stays where it is, and takes up its speed again afterwards.
  if (Paused()) {
    if (b && !held_velocity_) {
      held_velocity_ = b->Velocity();
      b->SetVelocity({});
      b->SetAngularVelocity({});
    }
    return;
  }
  if (held_velocity_) {
    if (b) b->SetVelocity(*held_velocity_);
    held_velocity_.reset();
  }
  if (FollowRoute(kCarPassingRadii, random_) == RouteStep::Despawned) return;
  DriveStep(world().clock().FixedDeltaTime());
}

void AI_Car::DriveStep(float dt) {
  engine::RigidBody* b = body.get();
  if (!b) return;
  const Vec3 v = b->Velocity();
  const Vec3 v_flat = Flat(v);
  const float speed = v.Length();
  // The car moves along its heading: the heading is what the steering turns.
  const Vec3 n = Flat(transform().Forward()).Normalized();
  const bool highway = zone == kZoneHighway;

  maxSpeed_toSet = max_speed_allowed;
  // A sharp highway bend slows the car, but never below a crawl: a target under zero would
  // back it away from the turn, and a standing car cannot turn at all.
  if (highway)
    maxSpeed_toSet = std::max(maxSpeed_toSet - std::abs(inputSteer) * 100 * 0.1f * 2.5f,
                              std::min(kTurnCrawl, max_speed_allowed));

  Vec3 drive;
  if (inputTorque > 0.5f)
    drive = n * engine::LerpF(speed, maxSpeed_toSet, 0.7f * dt);
  else if (inputTorque > 0.3f)
    drive = n * engine::LerpF(speed, 4.5f, dt);
  else if (inputTorque > 0)
    drive = n * engine::LerpF(speed, 4, 2 * dt);
  else
    drive = engine::Lerp(v_flat, n * 0.0001f, engine::Clamp01(6.5f * dt));

  if (!obstacle) {
    float factor;
    if (highway)
      factor = inputSteer * (speed > 8 ? 0.2f : 1.2f);
    else
      factor = inputSteer * (speed > 4 ? 1.0f : 0.5f);
    factor = TurnForWheelbase(factor * 15, wheelbase) / 15;
    wheel_steer_factor = factor;
    wheel_coll_fl.steerAngle = wheel_coll_fr.steerAngle = factor * 15;
  }

  for (AiWheel* w : {&wheel_coll_fl, &wheel_coll_fr}) {
    w->motorTorque = inputTorque > 0 ? (highway ? kHighwayMotorTorque : kMotorTorque) : 0;
    w->brakeTorque = inputTorque > 0 ? 0 : kBrakeTorque;
  }
  if (inputTorque <= 0 && highway) drive = engine::Lerp(drive, {}, engine::Clamp01(dt));
  std::optional<float> cap = HeadAheadCap(speed, dt);
  if (const std::optional<float> behind = VehicleAheadCap(speed, dt))
    cap = cap ? std::min(*cap, *behind) : *behind;
  if (const std::optional<float> crossing = CrossingCap(dt))
    cap = cap ? std::min(*cap, *crossing) : *crossing;
  if (cap) {
    const float s = drive.Length();
    if (*cap <= 0)
      drive = n * 0.0001f;
    else if (s > *cap)
      drive = drive * (*cap / s);
  } else if (inputTorque > 0.5f && !obstacle && !body_ahead_) {
    // Nothing down the road at all: it pulls away at once (behind another car it eases up
    // as before, not to bump into it).
    drive = n * std::max(engine::Dot(drive, n), std::min(kPullAway, maxSpeed_toSet));
  }

  b->SetVelocity({drive.x, v.y, drive.z});
  // Turning: yaw rate of a bicycle with this wheelbase at this speed; a positive angle
  // turns right, which is a negative yaw.
  const float angle = std::clamp(wheel_coll_fl.steerAngle, -kMaxTurnAngle, kMaxTurnAngle);
  const float forward_speed = engine::Dot(drive, n);
  const float yaw_rate =
      wheelbase > 0 ? -forward_speed * std::tan(angle * engine::kDegToRad) / wheelbase : 0;
  b->SetAngularVelocity({0, yaw_rate, 0});

  const float new_speed = drive.Length();
  if (const engine::GameObject* p = player.get();
      p && engine::Distance(p->transform().Position(), transform().Position()) < kWheelVisualsRange)
    WheelVisuals(new_speed, dt);
  current_speed = new_speed;
}

std::optional<float> AI_Car::HeadAheadCap(float speed, float dt) {
  semafor_ahead.reset();
  AI_Traffic* traffic = trafficScript.get();
  const auto* shell = GetComponent<engine::BoxCollider>();
  if (!traffic || !shell) return std::nullopt;
  return agent_look_ahead::HeadCap(world(), traffic->heads, *shell, speed, dt, semafor_ahead);
}

std::optional<float> AI_Car::VehicleAheadCap(float speed, float dt) {
  braking_for.reset();
  body_ahead_ = false;
  const engine::PhysicsScene* physics = world().Physics();
  const auto* shell = GetComponent<engine::BoxCollider>();
  if (!physics || !shell) return std::nullopt;
  return agent_look_ahead::VehicleCap(*physics, *shell, trailer.get(), curr_waypoint.get(),
                                      intersection_next_wp, layermaskFLash, speed, dt, braking_for,
                                      &body_ahead_);
}

std::optional<float> AI_Car::CrossingCap(float dt) {
  yielding_to.reset();
  keeping_out = false;
  const engine::PhysicsScene* physics = world().Physics();
  if (!physics) return std::nullopt;
  return agent_look_ahead::CrossingCap(*physics, game_object(), trailer.get(),
                                       engine::LayerBit(kTrafficLayer), dt, yielding_to,
                                       keeping_out);
}

void AI_Car::WheelVisuals(float speed, float dt) {
  for (const auto* w :
       {&wheel_fl_steerable, &wheel_fr_steerable, &wheel_rl, &wheel_rr, &wheel_rl2, &wheel_rr2})
    if (engine::GameObject* o = w->get()) o->transform().Rotate({speed * 2.5f, 0, 0});
  // The pivots turn towards the wheel angle; our yaw is positive to the left.
  const float target = -wheel_steer_factor * 15;
  for (const auto* w : {&wheel_fl, &wheel_fr})
    if (engine::GameObject* o = w->get()) {
      const Vec3 e = o->transform().LocalEulerAngles();
      float delta = std::fmod(target - e.y + 540.0f, 360.0f) - 180.0f;
      const float yaw = e.y + delta * engine::Clamp01(2 * dt);
      o->transform().SetLocalEulerAngles({e.x, yaw, 0});
    }
}
