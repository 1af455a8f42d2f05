// Particle emitters as state: emitting or not, emission rate, bursts, and a count of live
// particles that the headless engine simulates roughly (each lives `lifetime` seconds).
#pragma once

#include "platform/component.h"

namespace engine {

class ParticleEmitter : public Component {
 public:
  float emission_rate = 10;  // particles per second while emitting
  float lifetime = 1.0f;
  bool play_on_create = false;
  // Simulated by real frame time while the game is paused, so effects keep moving on
  // the pause screen.
  bool unscaled_time = false;

  void Play();
  void Stop();
  bool IsEmitting() const { return emitting_; }
  void Emit(int count);
  // Advances the simulation by `dt` seconds.
  void Simulate(float dt);
  float LiveParticles() const { return live_; }
  double SimulatedTime() const { return simulated_; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  bool emitting_ = false;
  float live_ = 0;
  double simulated_ = 0;
};

}  // namespace engine
