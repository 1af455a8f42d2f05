/*
 * Sets the same flag on the emitters found at creation and again at start; repeating the pass is
 * harmless.
 */
#include "game/vehicle/unscaled_particles.h"

#include "platform/game_object.h"
#include "platform/particles.h"

void UnscaledParticles::Apply() {
  for (engine::ParticleEmitter* emitter :
       game_object().GetComponentsInChildren<engine::ParticleEmitter>(true))
    emitter->unscaled_time = true;
}

void UnscaledParticles::OnCreate() { Apply(); }
void UnscaledParticles::OnStart() { Apply(); }
