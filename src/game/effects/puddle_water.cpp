/*
 * Starts a splash's particles and notes the clock time, then stops both emitters from the frame
 * update once the splash has lasted long enough.
 */
#include "game/effects/puddle_water.h"

#include "platform/world.h"

bool PuddleWater::WavesPlaying() const {
  return water_waves && (water_waves->IsEmitting() || water_waves->LiveParticles() > 0);
}

void PuddleWater::PlayParticles() {
  // Without water_waves this never holds, and each call restarts the timing.
  if (WavesPlaying()) return;
  if (water_impact) water_impact->Play();
  if (water_waves) water_waves->Play();
  splashing_ = true;
  splash_started_ = world().clock().Time();
}

void PuddleWater::PlaySplashSound() {
  std::vector<engine::AudioSource*> sounds;
  for (engine::AudioSource* s : splash_sounds)
    if (s) sounds.push_back(s);
  // With no sounds, size() - 1 would wrap round to a huge index.
  if (sounds.empty()) return;
  std::uniform_int_distribution<std::size_t> pick(0, sounds.size() - 1);
  sounds[pick(random_)]->Play();
}

void PuddleWater::OnUpdate() {
  if (!splashing_ || world().clock().Time() - splash_started_ < splash_seconds) return;
  splashing_ = false;
  if (water_impact) water_impact->Stop();
  if (water_waves) water_waves->Stop();
}
