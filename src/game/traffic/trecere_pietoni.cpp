#include "game/traffic/trecere_pietoni.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/traffic/road_tags.h"
#include "game/traffic/zone_bounds.h"
#include "platform/log.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

void TagZone(const engine::Ref<engine::BoxCollider>& zone, bool on, const char* tag) {
  if (engine::BoxCollider* z = zone.get()) z->game_object().SetTag(on ? tag : road_tags::kUntagged);
}

bool Inside(const engine::Ref<engine::BoxCollider>& zone, const Vec3& p) {
  const engine::BoxCollider* z = zone.get();
  return z && BoxZoneContains(*z, p);
}

// How far a point lies outside a box zone (0 inside), in the zone's own frame.
float DistanceOutside(const engine::BoxCollider& zone, const Vec3& p) {
  const Vec3 local = zone.transform().InverseTransformPoint(p) - zone.center;
  const float dx = std::max(std::fabs(local.x) - zone.size.x * 0.5f, 0.0f);
  const float dy = std::max(std::fabs(local.y) - zone.size.y * 0.5f, 0.0f);
  const float dz = std::max(std::fabs(local.z) - zone.size.z * 0.5f, 0.0f);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether a point lies over a box zone, whatever its height.
bool OverFlat(const engine::BoxCollider& zone, const Vec3& p) {
  const Vec3 local = zone.transform().InverseTransformPoint(p) - zone.center;
  return std::fabs(local.x) <= zone.size.x * 0.5f && std::fabs(local.z) <= zone.size.z * 0.5f;
}

std::array<Vec3, 8> Corners(const engine::BoxCollider& box) {
  std::array<Vec3, 8> out;
  const Vec3 half = box.size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                      (i & 4) ? half.z : -half.z};
    out[static_cast<std::size_t>(i)] = box.transform().TransformPoint(box.center + corner);
  }
  return out;
}

// A stop zone laid on the crossing (it shares some of the area) rather than before it.
bool OnTheCrossing(const engine::BoxCollider& stop, const engine::BoxCollider& area) {
  const Vec3 middle = stop.transform().TransformPoint(stop.center);
  if (BoxZoneContains(area, middle)) return true;
  for (const Vec3& c : Corners(stop))
    if (BoxZoneContains(area, c)) return true;
  for (const Vec3& c : Corners(area))
    if (BoxZoneContains(stop, c)) return true;
  return false;
}

bool IsVehicle(const engine::GameObject& o) {
  return o.CompareTag(road_tags::kCar) || o.CompareTag(road_tags::kTraffic);
}

}  // namespace

void TrecerePietoni::OnStart() {
  const std::string who = "TrecerePietoni '" + game_object().Name() + "'";
  if (!human) engine::log::Error(who + " has no walker; its zones stay untagged");
  if (!trigger_masini || !trigger_om || !traffic_stop_0 || !traffic_stop_1)
    engine::log::Error(who + " is missing one of its zones; that zone stays as it is");
  SetRagdoll(false);
  if (engine::BoxCollider* area = trigger_masini.get())
    area->game_object().SetTag(road_tags::kUntagged);
}

void TrecerePietoni::SetRagdoll(bool on) {
  engine::GameObject* h = human.get();
  if (!h) return;
  for (engine::RigidBody* body : h->GetComponentsInChildren<engine::RigidBody>(true))
    body->SetKinematic(!on);
}

void TrecerePietoni::Hit() {
  hit_ = true;
  holding_ = false;
  if (engine::Collider* c = main_human_collider.get()) c->SetEnabled(false);
  SetRagdoll(true);
  if (PathMover* mover = path_script.get()) mover->Pause();
  if (engine::Animator* a = anim.get()) a->SetEnabled(false);
}

bool TrecerePietoni::VehicleCommitted() const {
  const engine::BoxCollider* area = trigger_masini.get();
  const engine::PhysicsScene* physics = world().Physics();
  if (!area || !physics) return false;
  const Vec3 middle = area->transform().TransformPoint(area->center);
  const float reach = kApproachReach + area->size.Scaled(area->transform().LossyScale()).Length() * 0.5f;
  for (engine::Collider* c : physics->OverlapSphere(middle, reach, engine::kAllLayers, false)) {
    if (c->is_trigger) continue;
    engine::RigidBody* body = c->AttachedBody();
    engine::GameObject& owner = body ? body->game_object() : c->game_object();
    if (!IsVehicle(owner)) continue;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c)) {
      for (const Vec3& corner : Corners(*box))
        if (OverFlat(*area, corner)) return true;
    } else if (OverFlat(*area, c->transform().Position())) {
      return true;
    }
    if (!body) continue;  // a vehicle that cannot move is only in the way where it stands
    const Vec3 at = owner.transform().Position();
    if (DistanceOutside(*area, {at.x, middle.y, at.z}) > kApproachReach) continue;
    const Vec3 v = body->Velocity();
    const Vec3 flat{v.x, 0, v.z};
    const Vec3 to_area{middle.x - at.x, 0, middle.z - at.z};
    if (flat.Length() > kCommittedSpeed && engine::Dot(flat, to_area) > 0) return true;
  }
  return false;
}

void TrecerePietoni::OnLateUpdate() {
  const engine::GameObject* h = human.get();
  if (!h) return;
  const Vec3 p = h->transform().Position();
  const bool on_crossing = Inside(trigger_masini, p);
  bool stepping_on = false, at_kerb = false;
  if (const engine::BoxCollider* area = trigger_masini.get(); area && !on_crossing) {
    const float distance = DistanceOutside(*area, p);
    // Standing still at the kerb counts as coming to the crossing; walking off it does not.
    const bool coming = distance <= last_distance_ + 1e-4f;
    at_kerb = coming && distance <= kKerbReach;
    stepping_on = coming && distance <= kStepOnReach;
    last_distance_ = distance;
  } else {
    last_distance_ = 0;
  }

  // The walker waits at the kerb for a vehicle on the crossing or too close to stop. Once
  // stepping on it goes on: the stop zones hold the cars from then on.
  PathMover* mover = path_script.get();
  const bool hold = !hit_ && at_kerb && !stepping_on && VehicleCommitted();
  if (mover && hold != holding_) {
    if (hold) {
      mover->Pause();
    } else {
      mover->Resume();
    }
  }
  holding_ = hold && mover;

  TagZone(trigger_om, on_crossing, road_tags::kTrecerePietoni);
  // Waiting itself, the walker holds nobody: a car queued across the crossing would
  // otherwise hold the other direction for as long as the queue stands.
  const bool claimed = on_crossing || (stepping_on && !holding_);
  for (const engine::Ref<engine::BoxCollider>* stop : {&traffic_stop_0, &traffic_stop_1}) {
    const engine::BoxCollider* zone = stop->get();
    if (!zone) continue;
    const engine::BoxCollider* area = trigger_masini.get();
    const bool waits = area && !OnTheCrossing(*zone, *area) ? claimed : Inside(*stop, p);
    TagZone(*stop, waits, road_tags::kTrafficStopTrecere);
  }
}
