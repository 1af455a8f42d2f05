#include "game/traffic/ai_human.h"

#include <algorithm>

#include "game/traffic/ai_traffic_humans.h"
#include "game/traffic/road_tags.h"
#include "platform/object_pool.h"
#include "platform/world.h"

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
  } else if (other.CompareTag(road_tags::kTrafficHuman)) {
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
  } else if (other.CompareTag(road_tags::kTrafficHuman)) {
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
  t.SetRotation(engine::Slerp(current, target, 5 * dt));
  t.Translate(t.Forward() * (speed * dt));
  if (engine::Distance(t.Position(), End()) < kEndReached) curr_wp = (curr_wp + 1) % 2;
}
