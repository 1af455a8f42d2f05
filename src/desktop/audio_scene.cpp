/*
 * Turns the world's state at one moment into a list of voices placed around the listener. Gather
 * refills the caller's frame from scratch, first from the playing audio sources and then from the
 * engine sounds, and KeyOf gives each component a number that links its voices from frame to
 * frame. The key table outlives the call and is swept on each one, so entries of destroyed
 * components do not pile up.
 */
#include "desktop/audio_scene.h"

#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/render.h"
#include "platform/vehicle_dynamics.h"

namespace desktop {
namespace {

// The engine clip on a car whose EngineSound is the one heard: the oscillator plays it.
constexpr std::string_view kEngineClip = "engine";

const engine::Transform* Listener(engine::World& world) {
  if (engine::GameObject* tagged = world.FindWithTag("MainCamera")) return &tagged->transform();
  for (engine::Camera* camera : world.FindObjectsOfType<engine::Camera>())
    if (camera->IsActiveAndEnabled() && !camera->target) return &camera->transform();
  return nullptr;
}

}  // namespace

std::uint64_t AudioScene::KeyOf(engine::Component& source) {
  auto it = keys_.find(&source);
  // A dead entry at this address is an earlier component whose memory was reused.
  if (it != keys_.end() && it->second.ref.get() == &source) return it->second.key;
  // Keys only count up, so a component that lands on a freed address gets a new number and is not
  // taken for the earlier voice.
  const std::uint64_t key = next_key_++;
  keys_[&source] = Known{engine::Ref<engine::Component>(&source), key};
  return key;
}

void AudioScene::Gather(engine::World& world, const AudioControl& control, AudioFrame& out) {
  out.voices.clear();
  out.master_volume = control.volume;
  out.paused = control.paused;
  std::erase_if(keys_, [](const auto& entry) { return !entry.second.ref; });

  const engine::Transform* listener = Listener(world);
  const engine::Vec3 ear = listener ? listener->Position() : engine::Vec3{};
  auto place = [&](const engine::Transform& t) {
    const engine::Vec3 offset = t.Position() - ear;
    // The offset is turned into the listener's own axes. With no listener the ear is the zero
    // vector, so the world position passes through unchanged.
    return listener ? listener->InverseTransformDirection(offset) : offset;
  };

  for (engine::AudioSource* s : world.FindObjectsOfType<engine::AudioSource>()) {
    if (!s->IsActiveAndEnabled() || !s->IsPlaying()) continue;
    // The loop below adds a voice for the EngineSound on this object; without this skip the engine
    // would be fed twice.
    if (s->clip == kEngineClip && s->GetComponent<engine::EngineSound>()) continue;
    VoiceFeed v;
    v.key = KeyOf(*s);
    v.start = static_cast<std::uint32_t>(s->PlayCount());
    v.clip = clips_.Get(s->clip);
    v.volume = s->volume;
    v.pitch = s->pitch;
    v.loop = s->loop;
    v.start_seconds = s->Time();
    v.position = place(s->transform());
    v.spatial_blend = s->spatial_blend;
    out.voices.push_back(std::move(v));
  }

  for (engine::EngineSound* e : world.FindObjectsOfType<engine::EngineSound>()) {
    if (!e->IsActiveAndEnabled()) continue;
    VoiceFeed v;
    v.key = KeyOf(*e);
    // An engine voice names no clip and leaves the start and loop fields at their defaults; volume
    // and pitch come from the EngineSound.
    v.volume = e->Volume();
    v.pitch = e->Pitch();
    v.position = place(e->transform());
    // The car's own engine source says how the engine is heard in space.
    for (engine::AudioSource* s : e->game_object().GetComponents<engine::AudioSource>())
      if (s->clip == kEngineClip) v.spatial_blend = s->spatial_blend;
    // The controller may sit on a parent object; without one the load keeps its default.
    if (const auto* car = e->game_object().GetComponentInParent<engine::CarController>())
      v.engine_load = car->drivetrain.Load();
    out.voices.push_back(std::move(v));
  }
}

}  // namespace desktop
