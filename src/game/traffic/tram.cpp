#include "game/traffic/tram.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/road_tags.h"
#include "game/traffic/vehicle_ahead.h"
#include "game/traffic/semafor_part.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {
using engine::Vec3;
constexpr float kLift = 0.3f;      // clears the stop-line zone when the head turns on
constexpr float kLineEndLift = 3;  // back at the first point, dropped onto the rails
constexpr float kTurnDelay = 1;    // seconds after the start before the tram turns
// It steers for a point this far down its line from where it is: back onto the rails
// after a knock, not straight at the next point across the road.
constexpr float kPursuit = 6;
// Slower than this, a tram braking for a body stands for it.
constexpr float kStanding = 1;

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }
}  // namespace

bool Tram::Paused() const {
  const TrafficHost* host = main_.get();
  return host && host->Paused();
}

bool Tram::Held() const {
  if (semafor && !semafor->isOn) return true;
  const engine::RigidBody* b = body.get();
  const float speed = b ? Flat(b->Velocity()).Length() : 0;
  return speed < kStanding && (obstacle || braking_for);
}

std::span<const Vec3> Tram::LineAhead() const {
  if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoints.size())) return {};
  return std::span<const Vec3>(waypoints).subspan(static_cast<std::size_t>(currentWaypoint));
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
  // Aimed at the line a little ahead of the tram's place along it, not at the point.
  Vec3 aim = point;
  if (currentWaypoint > 0) {
    const Vec3 from = waypoints[static_cast<std::size_t>(currentWaypoint - 1)];
    const Vec3 along = Flat(point - from);
    const float span = along.Length();
    if (span > 1e-3f) {
      const Vec3 dir = along / span;
      const float t = engine::Dot(Flat(here - from), dir) + kPursuit;
      if (t < span) aim = from + dir * std::max(t, 0.0f);
    }
  }
  const Vec3 aim_offset = transform().InverseTransformPoint({aim.x, here.y, aim.z});
  const float aim_length = aim_offset.Length();
  inputSteer = aim_length > 1e-6f ? 5 * aim_offset.x / aim_length : 0;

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

  // It moves along its heading only: a knock from the side does not carry it off its line.
  const Vec3 v = b->Velocity();
  const Vec3 n = Flat(transform().Forward()).Normalized();
  const float speed = std::max(0.0f, engine::Dot(v, n));
  float next = inputTorque > 0 ? engine::LerpF(speed, maxSpeed_toSet, 0.5f * dt)
                               : engine::LerpF(speed, 0.0001f, engine::Clamp01(6.5f * dt));
  const std::optional<float> cap = LineCap(speed, dt);
  if (cap) next = std::min(next, *cap);
  b->SetVelocity({n.x * next, v.y, n.z * next});

  Navigate();

  const float now = static_cast<float>(world().clock().Time());
  if (!avoidObs && now - last_update_init > kTurnDelay && inputSteer != 0) {
    // A positive input turns right, which is a negative yaw.
    const engine::Quat turned = engine::Quat::Euler(0, -inputSteer, 0) * transform().Rotation();
    b->Teleport(transform().Position(), turned);
  }

  // The drive pulls up to the cruising speed and no further: left whole, it outruns the
  // slow speed step above and carries the tram to over twice `maxSpeed_toSet`.
  if (!obstacle && !cap && dt > 0) {
    const float headroom = std::max(0.0f, maxSpeed_toSet - next) / dt;
    const float drive = std::min(inputTorque * 8 * (maxSpeed_toSet * 0.1f), headroom);
    if (drive > 0) b->AddForce(transform().Forward() * drive, engine::ForceMode::Acceleration);
  }

  if (waypoints.size() > 1 && engine::Distance(transform().Position(), waypoints[1]) < 1)
    PutAt(waypoints.front() + Vec3{0, kLineEndLift, 0});
}

std::optional<float> Tram::LineCap(float speed, float dt) {
  braking_for.reset();
  const engine::PhysicsScene* physics = world().Physics();
  const auto* shell = GetComponent<engine::BoxCollider>();
  if (!physics || !shell) return std::nullopt;
  const engine::Transform& t = transform();
  const Vec3 scale = t.LossyScale();
  const Vec3 heading = Flat(t.Forward()).Normalized();
  const Vec3 center = t.Position() + t.Rotation() * shell->center.Scaled(scale);
  const Vec3 front = center + heading * (shell->size.z * std::fabs(scale.z) * 0.5f);
  const float half_width = shell->size.x * std::fabs(scale.x) * 0.5f + 0.3f;
  const float reach = vehicle_ahead::LookAhead(speed) + 2;
  // Down its heading, on to the point it drives to, and on to the one after.
  vehicle_ahead::Corridors look;
  look.strips[look.count++] = {front, heading, reach, half_width};
  const std::span<const Vec3> line = LineAhead();
  float offset = 0;
  Vec3 from = front;
  for (std::size_t i = 0; i < line.size() && look.count < 3 && offset < reach; ++i) {
    const Vec3 step = Flat(line[i] - from);
    const float length = step.Length();
    if (length <= 1 || (i == 0 && engine::Dot(step, heading) <= 0)) continue;
    look.strips[look.count++] = {Vec3{from.x, front.y, from.z}, step / length,
                                 std::min(reach - offset, length), half_width, offset};
    offset += length;
    from = line[i];
  }
  const std::optional<VehicleAhead> ahead = vehicle_ahead::Find(
      *physics, game_object(), nullptr, look.Strips(), engine::kAllLayers, /*every_body=*/true);
  if (!ahead) return std::nullopt;
  const std::optional<float> cap = vehicle_ahead::SpeedCap(*ahead, speed, dt);
  // Standing short of it, it still waits for it.
  if (cap || (speed < kStanding && ahead->distance < vehicle_ahead::LookAhead(0) + 2))
    braking_for = ahead->object;
  return cap;
}
