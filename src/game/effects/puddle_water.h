// A puddle of the rainy maps: driving through it throws up a splash of water. The
// vehicle's zone handler asks for the splash when it enters the puddle's zone (a child of
// the puddle) fast enough; a splash still settling is not started again.
#pragma once

#include <random>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/particles.h"

class PuddleWater : public engine::Component {
 public:
  engine::ParticleEmitter* water_impact = nullptr;  // the sheet thrown up
  engine::ParticleEmitter* water_waves = nullptr;   // the rings left on the water
  std::vector<engine::AudioSource*> splash_sounds;  // one of them plays per splash
  // Our emitters run until stopped: a splash emits this long (game seconds).
  float splash_seconds = 0.3f;

  // Starts both particle systems unless the waves are still playing (emitting or with
  // particles alive).
  void PlayParticles();
  // One of the splash sounds, picked at random (none when there are none).
  void PlaySplashSound();
  bool WavesPlaying() const;

  void OnUpdate() override;

 private:
  bool splashing_ = false;
  double splash_started_ = 0;
  // Seeded alike on every run, so a replayed drive sounds the same.
  std::mt19937 random_{0x9d11e};
};
