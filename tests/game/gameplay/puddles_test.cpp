// Puddles on a running lesson drive: the splash of a puddle's zone above walking pace,
// its sound, and a splash still settling that is not started again.
#include <gtest/gtest.h>

#include "game/effects/puddle_water.h"
#include "lesson_drive_fixture.h"
#include "platform/audio.h"
#include "platform/particles.h"

namespace {

using lesson_drive::kFrame;

class Puddles : public lesson_drive::LessonDrive {
 protected:
  // A puddle at `at` with its two particle systems, two splash sounds and its zone.
  void MakePuddle(engine::Vec3 at) {
    engine::GameObject& o = world.CreateObject("puddle");
    o.transform().SetPosition(at);
    puddle = o.AddComponent<PuddleWater>();
    puddle->water_impact =
        world.CreateObject("impact", &o.transform()).AddComponent<engine::ParticleEmitter>();
    puddle->water_waves =
        world.CreateObject("waves", &o.transform()).AddComponent<engine::ParticleEmitter>();
    for (int i = 0; i < 2; ++i) {
      auto* s = world.CreateObject("splash", &o.transform()).AddComponent<engine::AudioSource>();
      s->clip_length = 0.5f;
      puddle->splash_sounds.push_back(s);
    }
    Zone("puddle_water", at, {6, 4, 2}, &o.transform());
  }
  int Splashes() const {
    return puddle->splash_sounds[0]->PlayCount() + puddle->splash_sounds[1]->PlayCount();
  }

  PuddleWater* puddle = nullptr;
};

TEST_F(Puddles, DrivingThroughSplashesWalkingIntoItDoesNot) {
  ASSERT_NO_FATAL_FAILURE(Start());
  MakePuddle({20, 1, 0});
  PassThrough(20, 0);  // moved in standing still
  EXPECT_FALSE(puddle->water_impact->IsEmitting());
  EXPECT_EQ(puddle->water_waves->LiveParticles(), 0);
  EXPECT_EQ(Splashes(), 0);

  main->Seatbelt();
  main->AcceleratorPressed();
  for (int i = 0; i < 250 && main->vController->vehicleSpeed_Km < 15; ++i) world.Tick(kFrame);
  ASSERT_GE(main->vController->vehicleSpeed_Km, 15);
  engine::Transform& t = car->transform();
  const engine::Vec3 ahead = t.Position() + t.Forward() * 12;
  MakePuddle({ahead.x, 1, ahead.z});
  bool splashed = false;
  for (int i = 0; i < 150 && !splashed; ++i) {
    world.Tick(kFrame);
    splashed = puddle->water_impact->IsEmitting();
  }
  EXPECT_TRUE(splashed);
  EXPECT_TRUE(puddle->water_waves->IsEmitting());
  EXPECT_EQ(Splashes(), 1);
  // Our emitters run until stopped: the splash is a short burst.
  Run(0.5f);
  EXPECT_FALSE(puddle->water_impact->IsEmitting());
  EXPECT_FALSE(puddle->water_waves->IsEmitting());
}

TEST_F(Puddles, ASplashStillSettlingIsNotStartedAgain) {
  ASSERT_NO_FATAL_FAILURE(Start());
  MakePuddle({20, 1, 0});
  puddle->water_waves->lifetime = 2;
  puddle->PlayParticles();
  Run(0.5f);  // emitting stopped, the rings still spreading
  ASSERT_FALSE(puddle->water_waves->IsEmitting());
  ASSERT_GT(puddle->water_waves->LiveParticles(), 0);
  puddle->PlayParticles();
  EXPECT_FALSE(puddle->water_impact->IsEmitting());
  Run(2.5f);
  puddle->PlayParticles();
  EXPECT_TRUE(puddle->water_impact->IsEmitting());
}

TEST_F(Puddles, EverySplashSoundGetsItsTurnAndNoSoundsIsNoFault) {
  ASSERT_NO_FATAL_FAILURE(Start());
  MakePuddle({20, 1, 0});
  for (int i = 0; i < 40; ++i) puddle->PlaySplashSound();
  EXPECT_EQ(Splashes(), 40);
  EXPECT_GT(puddle->splash_sounds[0]->PlayCount(), 0);
  EXPECT_GT(puddle->splash_sounds[1]->PlayCount(), 0);
  puddle->splash_sounds = {nullptr};
  puddle->PlaySplashSound();
  puddle->splash_sounds.clear();
  puddle->PlaySplashSound();
}

}  // namespace
