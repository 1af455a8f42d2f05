// Particle emitters as state: emitting or not, emission rate, bursts, and a count of live
// particles that the headless engine simulates roughly (each lives `lifetime` seconds).
#pragma once

#include <deque>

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

  // play_on_create starts emitting when the emitter is created or, if the flag was set
  // after that, before its first frame.
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  // Particles born together, alive until `born + lifetime`.
  struct Cohort {
    double born;
    float count;
  };
  void Recount();

  bool emitting_ = false;
  float live_ = 0;
  double simulated_ = 0;
  bool controlled_ = false;  // Play or Stop was called: the start flag no longer applies
  std::deque<Cohort> cohorts_;
};

}  // namespace engine
