#include "game/traffic/ai_human.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/ai_traffic_humans.h"
#include "game/traffic/road_tags.h"
#include "platform/object_pool.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

// Another pedestrian of the pavements, or the walker of a crossing standing at its kerb.
bool IsPerson(const engine::GameObject& o) {
  return o.CompareTag(road_tags::kTrafficHuman) || o.CompareTag(road_tags::kHumanTrecere);
}

bool IsVehicle(const engine::GameObject& o) {
  return o.CompareTag(road_tags::kCar) || o.CompareTag(road_tags::kTraffic);
}

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

// Turning aside from a vehicle: tried from the wanted direction outwards, both sides.
constexpr float kTurnSteps[] = {25, 50, 75, 100, 125, 150};

}  // namespace

void AI_Human::OnCreate() { SetRagdoll(false); }

void AI_Human::SetRagdoll(bool on) {
  engine::GameObject* h = human.get();
  if (!h) return;
  for (engine::Collider* c : h->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(on);
  for (engine::RigidBody* b : h->GetComponentsInChildren<engine::RigidBody>(true))
    b->SetKinematic(!on);
}

void AI_Human::Initiate(AI_TrafficHumans* spawner, const engine::Vec3& first_end,
                        const engine::Vec3& second_end, engine::GameObject* player_object) {
  // A pooled pedestrian may have been knocked down in its earlier life; it walks again.
  SetRagdoll(false);
  if (engine::Collider* c = main_collider.get()) c->SetEnabled(true);
  if (engine::RigidBody* b = body.get()) {
    b->SetKinematic(true);
    b->SetVelocity({});
    b->SetAngularVelocity({});
  }
  avoid_human = false;
  waiting_for_vehicle = false;
  blocked_for_ = 0;
  humans_in_way_.clear();
  if (engine::Animator* a = animator.get()) a->SetEnabled(true);
  waypoints = {first_end, second_end};
  trafficScript = spawner;
  player = player_object;
  std::mt19937& random = spawner ? spawner->Random() : random_;
  curr_wp = std::uniform_int_distribution<int>(0, 1)(random);
  go = true;
  hit = false;
  counted_ = spawner != nullptr;
}

void AI_Human::Hit() {
  if (hit) return;
  if (engine::Animator* a = animator.get()) a->SetEnabled(false);
  if (engine::Collider* c = main_collider.get()) c->SetEnabled(false);
  SetRagdoll(true);
  hit = true;
  if (engine::RigidBody* b = body.get()) {
    b->use_gravity = true;
    b->SetKinematic(false);
    // A figure standing on its feet would stay upright when the car stops at the touch:
    // tip it backwards so it always goes down.
    b->SetAngularVelocity(transform().Right() * 3.0f);
  }
}

void AI_Human::KillMe() {
  if (engine::RigidBody* b = body.get()) {
    b->SetVelocity({});
    b->SetAngularVelocity({});
  }
  obstacles_in_front.clear();
  if (counted_) {
    counted_ = false;
    if (AI_TrafficHumans* spawner = trafficScript.get()) spawner->DecreaseCars();
  }
  go = false;
  engine::SpawnPool* pool = world().Pool(AI_TrafficHumans::kPoolName);
  if (!pool || !pool->Despawn(game_object())) game_object().SetActive(false);
}

void AI_Human::SensorEntered(engine::GameObject& other) {
  if (&other == &game_object()) return;  // its own body
  if (other.CompareTag(road_tags::kCar) || other.CompareTag(road_tags::kTraffic)) {
    obstacles_in_front.emplace_back(&other);
  } else if (IsPerson(other)) {
    if (std::find(humans_in_way_.begin(), humans_in_way_.end(), &other) == humans_in_way_.end())
      humans_in_way_.emplace_back(&other);
    avoid_human = true;
  }
}

void AI_Human::RefreshAvoid() {
  std::erase_if(humans_in_way_, [](const engine::Ref<engine::GameObject>& o) {
    return !o || !o->ActiveInHierarchy();
  });
  avoid_human = !humans_in_way_.empty();
}

void AI_Human::SensorLeft(engine::GameObject& other) {
  if (&other == &game_object()) return;
  if (other.CompareTag(road_tags::kCar) || other.CompareTag(road_tags::kTraffic)) {
    std::erase_if(obstacles_in_front,
                  [&](const engine::Ref<engine::GameObject>& o) { return !o || o == &other; });
  } else if (IsPerson(other)) {
    std::erase_if(humans_in_way_,
                  [&](const engine::Ref<engine::GameObject>& o) { return !o || o == &other; });
    RefreshAvoid();
  }
}

bool AI_Human::Paused() const {
  const AI_TrafficHumans* spawner = trafficScript.get();
  return spawner && spawner->Paused();
}

void AI_Human::OnLateUpdate() {
  const float now = static_cast<float>(world().clock().Time());
  // The distance check runs also while knocked down, so a fallen pedestrian is cleared
  // away once the player has driven off.
  if (now - lastTime > kDespawnCheckInterval) {
    lastTime = now;
    const engine::GameObject* p = player.get();
    if (p &&
        engine::Distance(p->transform().Position(), transform().Position()) > despawn_distance) {
      KillMe();
      return;
    }
  }
  if (!go || hit || Paused()) return;
  RefreshAvoid();
  Walk(world().clock().DeltaTime());
}

float AI_Human::VehicleArea::SignedDistance(const Vec3& p) const {
  const Vec3 d = Flat(p) - center;
  const float x = std::fabs(engine::Dot(d, right)) - half_right;
  const float z = std::fabs(engine::Dot(d, forward)) - half_forward;
  if (x <= 0 && z <= 0) return std::max(x, z);
  return std::sqrt(std::max(x, 0.0f) * std::max(x, 0.0f) + std::max(z, 0.0f) * std::max(z, 0.0f));
}

float AI_Human::BodyRadius() const {
  if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(main_collider.get()))
    return capsule->radius;
  return kBodyRadius;
}

std::vector<AI_Human::VehicleArea> AI_Human::VehiclesAround() const {
  std::vector<VehicleArea> areas;
  const engine::PhysicsScene* physics = world().Physics();
  if (!physics) return areas;
  const float grow = BodyRadius() + kVehicleGap;
  for (engine::Collider* c :
       physics->OverlapSphere(transform().Position(), kVehicleLookout, engine::kAllLayers, false)) {
    const auto* box = dynamic_cast<const engine::BoxCollider*>(c);
    if (!box || box->is_trigger || !box->enabled()) continue;
    engine::RigidBody* attached = c->AttachedBody();
    const engine::GameObject& owner = attached ? attached->game_object() : c->game_object();
    if (!IsVehicle(owner)) continue;
    const engine::Transform& t = c->transform();
    const Vec3 scale = t.LossyScale();
    VehicleArea area;
    area.center = Flat(t.TransformPoint(box->center));
    area.right = Flat(t.Right());
    area.forward = Flat(t.Forward());
    // A body tipped on its side has no flat footprint along that axis: keep the other.
    if (area.right.SqrLength() < 1e-4f || area.forward.SqrLength() < 1e-4f) continue;
    area.right = area.right.Normalized();
    area.forward = area.forward.Normalized();
    area.half_right = std::fabs(box->size.x * scale.x) * 0.5f + grow;
    area.half_forward = std::fabs(box->size.z * scale.z) * 0.5f + grow;
    areas.push_back(area);
    // Where a moving one will be a moment later is as much in the way as where it is.
    if (attached) {
      const Vec3 v = Flat(attached->Velocity());
      if (v.Length() > 0.2f) {
        VehicleArea ahead = area;
        ahead.center = area.center + v * kForesee;
        areas.push_back(ahead);
      }
    }
  }
  return areas;
}

bool AI_Human::WayClear(const std::vector<VehicleArea>& areas, const Vec3& from,
                        const Vec3& direction, float length) {
  constexpr float kStep = 0.2f;
  for (const VehicleArea& a : areas) {
    const float here = a.SignedDistance(from);
    if (here <= 0) {
      // Already too close: only a way that takes it further out will do.
      if (a.SignedDistance(from + direction * std::min(length, kStep)) <= here + 1e-4f) return false;
      continue;
    }
    for (float s = kStep; s < length + kStep * 0.5f; s += kStep)
      if (a.SignedDistance(from + direction * std::min(s, length)) <= 0) return false;
  }
  return true;
}

void AI_Human::Walk(float dt) {
  engine::Transform& t = transform();
  const engine::Quat current = t.Rotation();
  engine::Quat target = current;
  if (avoid_human) {
    // Positive yaw turns left, so a turn to the right is a negative one.
    target = engine::Quat::AxisAngle(engine::Vec3::Up(), -kAvoidTurnDegrees) * current;
  } else {
    const engine::Vec3 to_end = End() - t.Position();
    // Standing on the end itself there is no direction to look in: keep the heading.
    if (to_end.SqrLength() > 1e-8f) target = engine::Quat::LookRotation(to_end);
  }

  const std::vector<VehicleArea> vehicles = VehiclesAround();
  const Vec3 at = t.Position();
  waiting_for_vehicle = false;
  if (vehicles.empty()) blocked_for_ = 0;
  if (!vehicles.empty()) {
    Vec3 wanted = Flat(target * Vec3::Forward());
    const bool end_covered = std::any_of(vehicles.begin(), vehicles.end(), [&](const VehicleArea& a) {
      return a.SignedDistance(End()) <= 0;
    });
    const bool blocked =
        wanted.SqrLength() > 1e-8f && !WayClear(vehicles, at, wanted.Normalized(), kWayAhead);
    blocked_for_ = blocked ? blocked_for_ + dt : 0;
    if (blocked && !avoid_human && (end_covered || blocked_for_ > kGiveUpAfter)) {
      // A vehicle stands on the end itself, or has barred the way to it for a while: this
      // is as far as the walk goes this time. Circling round the vehicle would only meet
      // others doing so.
      curr_wp = (curr_wp + 1) % 2;
      blocked_for_ = 0;
      const Vec3 back = Flat(End() - at);
      if (back.SqrLength() > 1e-8f) {
        target = engine::Quat::LookRotation(back);
        wanted = back.Normalized();
      }
    }
    if (wanted.SqrLength() > 1e-8f && !WayClear(vehicles, at, wanted.Normalized(), kWayAhead)) {
      // Round the vehicle on the side away from the nearest one first.
      const VehicleArea* nearest = &vehicles.front();
      for (const VehicleArea& a : vehicles)
        if (a.SignedDistance(at) < nearest->SignedDistance(at)) nearest = &a;
      const Vec3 away = Flat(at) - nearest->center;
      const Vec3 left = engine::Cross(Vec3::Up(), wanted);  // -90 degrees of yaw is right
      const float first_side = engine::Dot(left, away) >= 0 ? 1.0f : -1.0f;
      bool found = false;
      for (float step : kTurnSteps) {
        for (float side : {first_side, -first_side}) {
          const engine::Quat turn = engine::Quat::AxisAngle(Vec3::Up(), side * step);
          const Vec3 way = Flat(turn * wanted).Normalized();
          if (WayClear(vehicles, at, way, kWayAhead)) {
            target = engine::Quat::LookRotation(way);
            found = true;
            break;
          }
        }
        if (found) break;
      }
      waiting_for_vehicle = !found;
    }
  }

  t.SetRotation(engine::Slerp(current, target, 5 * dt));
  if (waiting_for_vehicle) return;
  // Still turning towards a way round: no step while the facing itself runs into a vehicle.
  const Vec3 facing = Flat(t.Forward());
  const float step = speed * dt;
  if (!vehicles.empty() && facing.SqrLength() > 1e-8f &&
      !WayClear(vehicles, at, facing.Normalized(), std::max(step, 0.3f)))
    return;
  t.Translate(t.Forward() * step);
  if (engine::Distance(t.Position(), End()) < kEndReached) curr_wp = (curr_wp + 1) % 2;
}
