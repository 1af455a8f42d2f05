#include "game/traffic/tram.h"

#include <cmath>

#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {
using engine::Vec3;
constexpr float kLift = 0.3f;      // clears the stop-line zone when the head turns on
constexpr float kLineEndLift = 3;  // back at the first point, dropped onto the rails
constexpr float kTurnDelay = 1;    // seconds after the start before the tram turns
}  // namespace

bool Tram::Paused() const {
  const TrafficHost* host = main_.get();
  return host && host->Paused();
}

void Tram::OnStart() {
  main_ = TrafficHostLink::Find(world());
  if (engine::RigidBody* b = body.get()) {
    b->SetCenterOfMass({0, 0.1f, 0});
    b->SetVelocity({});
    b->SetAngularVelocity({});
  }
  last_update_init = static_cast<float>(world().clock().Time());
  go = true;
}

void Tram::OnTriggerEntered(engine::GameObject& other) {
  if (other.CompareTag(road_tags::kSemaforOn) || other.CompareTag(road_tags::kSemaforOff))
    semafor = other.GetComponent<SemaforPart>();
}

void Tram::OnTriggerLeft(engine::GameObject& other) {
  if (other.CompareTag(road_tags::kSemaforOn) || other.CompareTag(road_tags::kSemaforOff))
    semafor.reset();
}

void Tram::OnLateUpdate() {
  if (Paused()) return;
  const engine::GameObject* ray = ray_F.get();
  const engine::PhysicsScene* physics = world().Physics();
  if (!ray || !physics) {
    obstacle = false;
    return;
  }
  engine::RaycastHit hit;
  obstacle = physics->Raycast(ray->transform().Position(), ray->transform().Forward(), kObstacleRay,
                              hit, myLayerMask);
}

void Tram::PutAt(const Vec3& position) {
  if (engine::RigidBody* b = body.get())
    b->Teleport(position, transform().Rotation());
  else
    transform().SetPosition(position);
}

void Tram::Navigate() {
  if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoints.size())) return;
  const Vec3 here = transform().Position();
  const Vec3 point = waypoints[static_cast<std::size_t>(currentWaypoint)];
  const Vec3 offset = transform().InverseTransformPoint({point.x, here.y, point.z});
  const float length = offset.Length();
  inputSteer = length > 1e-6f ? 5 * offset.x / length : 0;

  if (!semafor) {
    inputTorque = obstacle ? 0.0f : 1.0f;
  } else if (semafor->isOn) {
    semafor.reset();
    inputTorque = 1;
    PutAt(here + Vec3{0, kLift, 0});
  } else {
    inputSteer = 0;
    inputTorque = 0;
  }

  if (length < 1 || engine::Distance(transform().Position(), point) < 2) {
    ++currentWaypoint;
    if (currentWaypoint >= static_cast<int>(waypoints.size())) {
      currentWaypoint = 0;
      PutAt(waypoints.front());
    }
  }
}

void Tram::OnFixedUpdate() {
  if (!go || Paused()) return;
  engine::RigidBody* b = body.get();
  if (!b) return;
  const float dt = world().clock().FixedDeltaTime();

  const Vec3 v = b->Velocity();
  const float speed = v.Length();
  const Vec3 n = speed > 0 ? v / speed : Vec3{};
  if (inputTorque > 0)
    b->SetVelocity(n * engine::LerpF(speed, maxSpeed_toSet, 0.5f * dt));
  else
    b->SetVelocity(engine::Lerp(v, n * 0.0001f, engine::Clamp01(6.5f * dt)));

  Navigate();

  const float now = static_cast<float>(world().clock().Time());
  if (!avoidObs && now - last_update_init > kTurnDelay && inputSteer != 0) {
    // A positive input turns right, which is a negative yaw.
    const engine::Quat turned = engine::Quat::Euler(0, -inputSteer, 0) * transform().Rotation();
    b->Teleport(transform().Position(), turned);
  }

  if (!obstacle)
    b->AddForce(transform().Forward() * (inputTorque * 8 * (maxSpeed_toSet * 0.1f)),
                engine::ForceMode::Acceleration);

  if (waypoints.size() > 1 && engine::Distance(transform().Position(), waypoints[1]) < 1)
    PutAt(waypoints.front() + Vec3{0, kLineEndLift, 0});
}
