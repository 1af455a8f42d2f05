// Particles on the pause screen: the emitters of an object carrying UnscaledParticles keep
// moving while the game is paused, others freeze.
#include "game/vehicle/unscaled_particles.h"

#include <gtest/gtest.h>

#include "platform/particles.h"
#include "platform/world.h"

namespace {

TEST(UnscaledParticles, EmittersOfItsObjectAndChildrenMoveWhilePaused) {
  engine::World world;
  engine::GameObject& rain = world.CreateObject("rain");
  auto* drops = rain.AddComponent<engine::ParticleEmitter>();
  rain.AddComponent<UnscaledParticles>();
  auto* splash =
      world.CreateObject("splash", &rain.transform()).AddComponent<engine::ParticleEmitter>();
  auto* smoke = world.CreateObject("smoke").AddComponent<engine::ParticleEmitter>();
  for (auto* e : {drops, splash, smoke}) e->Play();

  world.clock().SetTimeScale(0);
  world.RunFrames(10, 0.1f);
  EXPECT_NEAR(drops->SimulatedTime(), 1.0, 1e-5);
  EXPECT_NEAR(splash->SimulatedTime(), 1.0, 1e-5) << "added after the behaviour, a child";
  EXPECT_DOUBLE_EQ(smoke->SimulatedTime(), 0) << "not under the behaviour";
}

}  // namespace
