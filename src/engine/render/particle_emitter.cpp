// Particle emitters simulated roughly: particles are counted in cohorts born together,
// and a cohort dies `lifetime` seconds after its birth.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/world.h"

namespace engine {

namespace {
// Below this time scale the game counts as paused.
constexpr float kPausedTimeScale = 0.01f;
// A long-lived emitter stepped in small frames would otherwise keep thousands of cohorts.
constexpr std::size_t kMaxCohorts = 512;
}  // namespace

void ParticleEmitter::Play() {
  controlled_ = true;
  emitting_ = true;
}

void ParticleEmitter::Stop() {
  // Particles already out live their lifetime.
  controlled_ = true;
  emitting_ = false;
}

void ParticleEmitter::Emit(int count) {
  if (count < 0) {
    log::Error("ParticleEmitter on '" + game_object().Name() + "': can't emit " +
               std::to_string(count) + " particles");
    return;
  }
  if (count == 0) return;
  cohorts_.push_back({simulated_, static_cast<float>(count)});
  Recount();
}

void ParticleEmitter::Simulate(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;  // also refuses NaN
  simulated_ += dt;
  const float life = std::isfinite(lifetime) ? lifetime : 0.0f;
  while (!cohorts_.empty() && simulated_ - cohorts_.front().born >= life) cohorts_.pop_front();
  if (emitting_ && emission_rate > 0 && std::isfinite(emission_rate) && life > 0) {
    // Of what was born during this step, only the last `lifetime` seconds' worth lives;
    // the cohort is dated to the middle of that span.
    const float span = std::min(dt, life);
    cohorts_.push_back({simulated_ - span * 0.5, emission_rate * span});
    if (cohorts_.size() > kMaxCohorts) {
      // Merge the two oldest, dated to the younger one: a slight over-count, never a loss.
      Cohort oldest = cohorts_.front();
      cohorts_.pop_front();
      cohorts_.front().count += oldest.count;
    }
  }
  Recount();
}

void ParticleEmitter::Recount() {
  live_ = 0;
  for (const Cohort& c : cohorts_) live_ += c.count;
}

void ParticleEmitter::OnCreate() {
  if (play_on_create) Play();
}

void ParticleEmitter::OnStart() {
  // Content often sets the flag after adding the emitter.
  if (play_on_create && !controlled_) Play();
}

void ParticleEmitter::OnUpdate() {
  const Clock& clock = world().clock();
  const bool paused = clock.TimeScale() < kPausedTimeScale;
  Simulate(unscaled_time && paused ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

}  // namespace engine
