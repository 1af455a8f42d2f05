// Particle emitters: live counts by rate and lifetime, bursts, and what time drives them
// while the game is paused.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/world.h"

namespace engine {
namespace {

TEST(ParticleEmitter, SteadyEmissionHoldsRateTimesLifetimeAndStoppingLetsThemDie) {
  World world;
  auto* smoke = world.CreateObject("smoke").AddComponent<ParticleEmitter>();
  smoke->emission_rate = 10;
  smoke->lifetime = 2;
  smoke->Play();
  world.RunFrames(100, 0.05f);  // 5 s, well past one lifetime
  // 10 a second x 2 s of life = 20; the margin of one allows for particles born or dying at a
  // frame's edge.
  EXPECT_NEAR(smoke->LiveParticles(), 20, 1.0);

  smoke->Stop();
  EXPECT_FALSE(smoke->IsEmitting());
  world.RunFrames(20, 0.05f);  // 1 s: half of them are older than their lifetime
  EXPECT_NEAR(smoke->LiveParticles(), 10, 1.0);
  // 21 frames rather than 20 bring the time since Stop to 2.05 s, so float rounding can't leave
  // the last particle just short of its 2 s.
  world.RunFrames(21, 0.05f);
  EXPECT_FLOAT_EQ(smoke->LiveParticles(), 0);
}

TEST(ParticleEmitter, ABurstLivesExactlyItsLifetime) {
  World world;
  auto* sparks = world.CreateObject("sparks").AddComponent<ParticleEmitter>();
  sparks->lifetime = 1;
  // Needs no Play, and the particles count as live before a frame has run.
  sparks->Emit(5);
  EXPECT_FLOAT_EQ(sparks->LiveParticles(), 5);
  EXPECT_FALSE(sparks->IsEmitting()) << "a burst is not continuous emission";
  // 0.75 s in, the whole burst is alive; the fourth frame brings its age to exactly 1 s, which
  // already counts as dead. Steps of 0.25 s add up without rounding, so the edge can be tested
  // exactly.
  world.RunFrames(3, 0.25f);
  EXPECT_FLOAT_EQ(sparks->LiveParticles(), 5);
  world.Tick(0.25f);
  EXPECT_FLOAT_EQ(sparks->LiveParticles(), 0);
}

TEST(ParticleEmitter, NegativeBurstsAndTimesAreRefused) {
  World world;
  auto* flames = world.CreateObject("flames").AddComponent<ParticleEmitter>();
  ScopedLogCapture capture;
  flames->Emit(-3);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_FLOAT_EQ(flames->LiveParticles(), 0);
  // Playing, so that a refused step, not an idle emitter, is what keeps the simulated time at 0.
  flames->Play();
  flames->Simulate(-1);
  EXPECT_DOUBLE_EQ(flames->SimulatedTime(), 0);
}

TEST(ParticleEmitter, PlayOnCreateSetAfterAddingStartsBeforeTheFirstFrame) {
  World world;
  auto* dust = world.CreateObject("dust").AddComponent<ParticleEmitter>();
  // The component already exists here, so the flag has to be read at the first frame and not while
  // adding.
  dust->play_on_create = true;
  world.Tick(0.02f);
  EXPECT_TRUE(dust->IsEmitting());
}

// Frame time of 0.1 s real; the emitters report the time they were simulated by.
struct PauseCase {
  const char* name;
  float time_scale;
  // Asks for real time instead of game time, though the rows below show that it takes effect just
  // while the game counts as paused.
  bool unscaled;
  double simulated;  // after 10 frames
};

class EmittersWhilePaused : public ::testing::TestWithParam<PauseCase> {};

TEST_P(EmittersWhilePaused, SimulatedByTheRightClock) {
  const PauseCase& c = GetParam();
  World world;
  auto* rain = world.CreateObject("rain").AddComponent<ParticleEmitter>();
  rain->unscaled_time = c.unscaled;
  rain->Play();
  world.clock().SetTimeScale(c.time_scale);
  world.RunFrames(10, 0.1f);
  EXPECT_NEAR(rain->SimulatedTime(), c.simulated, 1e-5);
  // Particles must exist exactly when time has passed, which leans on the default rate and
  // lifetime giving some within 0.5 s.
  EXPECT_EQ(rain->LiveParticles() > 0, c.simulated > 0);
}

// Ten frames make 1 s of real time. A scale of 0.005 counts as paused, so the unscaled emitter
// gets the full 1 s and not 0.005 s; at 0.5 the game is merely slowed, and the same emitter gets
// 0.5 s like a scaled one.
INSTANTIATE_TEST_SUITE_P(
    Emitters, EmittersWhilePaused,
    ::testing::Values(PauseCase{"GameTimeFreezesWhenPaused", 0, false, 0},
                      PauseCase{"UnscaledKeepsMovingWhenPaused", 0, true, 1.0},
                      PauseCase{"UnscaledBelowThePauseThreshold", 0.005f, true, 1.0},
                      PauseCase{"UnscaledFollowsGameTimeWhenSlowedNotPaused", 0.5f, true, 0.5},
                      PauseCase{"GameTimeFollowsTheScale", 0.5f, false, 0.5}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace engine
