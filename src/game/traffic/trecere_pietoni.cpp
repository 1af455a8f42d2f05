#include "game/traffic/trecere_pietoni.h"

#include <string>

#include "game/traffic/road_tags.h"
#include "game/traffic/zone_bounds.h"
#include "platform/log.h"

namespace {

void TagZone(const engine::Ref<engine::BoxCollider>& zone, bool on, const char* tag) {
  if (engine::BoxCollider* z = zone.get()) z->game_object().SetTag(on ? tag : road_tags::kUntagged);
}

bool Inside(const engine::Ref<engine::BoxCollider>& zone, const engine::Vec3& p) {
  const engine::BoxCollider* z = zone.get();
  return z && BoxZoneContains(*z, p);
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
  if (engine::Collider* c = main_human_collider.get()) c->SetEnabled(false);
  SetRagdoll(true);
  if (PathMover* mover = path_script.get()) mover->Pause();
  if (engine::Animator* a = anim.get()) a->SetEnabled(false);
}

void TrecerePietoni::OnLateUpdate() {
  const engine::GameObject* h = human.get();
  if (!h) return;
  const engine::Vec3 p = h->transform().Position();
  TagZone(trigger_om, Inside(trigger_masini, p), road_tags::kTrecerePietoni);
  TagZone(traffic_stop_0, Inside(traffic_stop_0, p), road_tags::kTrafficStopTrecere);
  TagZone(traffic_stop_1, Inside(traffic_stop_1, p), road_tags::kTrafficStopTrecere);
}
