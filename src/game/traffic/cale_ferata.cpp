#include "game/traffic/cale_ferata.h"

#include <string>

#include "game/traffic/lamps.h"
#include "game/traffic/road_tags.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

void OpenBarrier(const engine::Ref<Barrier>& b) {
  if (Barrier* barrier = b.get()) barrier->Open();
}
void CloseBarrier(const engine::Ref<Barrier>& b) {
  if (Barrier* barrier = b.get()) barrier->Close();
}
void TagZone(const engine::Ref<engine::GameObject>& zone, const char* tag) {
  if (engine::GameObject* z = zone.get()) z->SetTag(tag);
}
void Play(const engine::Ref<engine::AudioSource>& s) {
  if (engine::AudioSource* source = s.get()) source->Play();
}
void Stop(const engine::Ref<engine::AudioSource>& s) {
  if (engine::AudioSource* source = s.get()) source->Stop();
}

}  // namespace

void CaleFerata::OnStart() {
  host_ = TrafficHostLink::Find(world());
  const std::string who = "CaleFerata '" + game_object().Name() + "'";
  if (!train) engine::log::Error(who + " has no train; starting it closes the road for good");
  if (simple) return;
  if (!bariera0 || !bariera1) engine::log::Error(who + " is missing a barrier");
  if (!dont_cross0 || !dont_cross1) engine::log::Error(who + " is missing a stop zone");
  OpenBarrier(bariera0);
  OpenBarrier(bariera1);
  ShowWarningLamps(false);
}

void CaleFerata::ShowWarningLamps(bool shown) {
  ShowLamp(halo_0, shown);
  ShowLamp(halo_1, shown);
}

void CaleFerata::CloseRoad() {
  CloseBarrier(bariera0);
  CloseBarrier(bariera1);
  TagZone(dont_cross0, road_tags::kCaleferataStop);
  TagZone(dont_cross1, road_tags::kCaleferataStop);
  traffic_go = false;
  Play(bell);
}

void CaleFerata::OpenRoad() {
  OpenBarrier(bariera0);
  OpenBarrier(bariera1);
  TagZone(dont_cross0, road_tags::kUntagged);
  TagZone(dont_cross1, road_tags::kUntagged);
  Stop(bell);
}

void CaleFerata::Initiate() {
  if (already_done) return;
  already_done = true;
  // The driver may have come after the crossing was set up.
  if (!host_) host_ = TrafficHostLink::Find(world());
  if (!simple) CloseRoad();
  train_go = true;
  Play(train_sound);
}

void CaleFerata::OnLateUpdate() {
  if (!train_go) return;
  if (const TrafficHost* h = host_.get(); h && h->Paused()) return;
  if (!simple) {
    const double now = world().clock().Time();
    const double t = now - static_cast<double>(last_update);
    if (t > 0.5 && t < 1.0) {
      ShowWarningLamps(true);
    } else if (t > 1.0) {
      ShowWarningLamps(false);
      last_update = static_cast<float>(now);
    }
  }
  MoveTrain(world().clock().DeltaTime());
}

void CaleFerata::MoveTrain(float dt) {
  engine::GameObject* t = train.get();
  if (!t) return;
  const engine::Vec3 from = t->transform().Position();
  const engine::Vec3 to_target = target_train_pos - from;
  const float gap = to_target.Length();
  const float step = (simple ? kSimpleTrainSpeed : kTrainSpeed) * dt;
  const engine::Vec3 next = gap <= step ? target_train_pos : from + to_target * (step / gap);
  if (auto* body = t->GetComponent<engine::RigidBody>())
    body->Teleport(next, t->transform().Rotation());
  else
    t->transform().SetPosition(next);
}

void CaleFerata::OnTriggerEntered(engine::GameObject& /*other*/) {
  // The train coming onto the road changes nothing: the road stays closed until it has
  // left the crossing's zone.
}

void CaleFerata::OnTriggerLeft(engine::GameObject& other) {
  if (!other.CompareTag(road_tags::kTrain)) return;
  // Only once the train has left the crossing may traffic go: opened as its nose came in,
  // cars waiting at the barriers would drive into its side.
  traffic_go = true;
  if (!simple) OpenRoad();
  train_go = false;
  Stop(train_sound);
  // The lamps flash only while the train runs; once it is gone they must not stay lit.
  if (!simple) ShowWarningLamps(false);
  if (engine::GameObject* t = train.get()) world().Destroy(*t);
}
