// Animation states: time by speed and frame time, looping or stopping at the end, the
// normalised time scrubbing uses; the Animator's parameters and cross-fades.
#include "platform/animation.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

class AnimationTest : public ::testing::Test {
 protected:
  World world;
  Animation* anim = nullptr;
  void SetUp() override {
    anim = world.CreateObject("driver").AddComponent<Animation>();
    anim->AddClip("steer", 2.0f);
    anim->AddClip("wave", 1.0f);
  }
};

TEST_F(AnimationTest, NormalisedTimeIsTimeOverLength) {
  ASSERT_TRUE(anim->Play("steer"));
  world.RunFrames(2, 0.25f);
  Animation::State* s = (*anim)["steer"];
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->time, 0.5f);
  // 0.5 s of a 2 s clip; the other way round, 0.75 * 2 = 1.5 s.
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 0.25f);
  s->SetNormalizedTime(0.75f);
  EXPECT_FLOAT_EQ(s->time, 1.5f);
}

struct EndCase {
  const char* name;
  bool loop;
  float speed;
  bool playing;
  float normalized;  // after 2.5 s
};

class AnimationEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(AnimationEnds, PastTheEnd) {
  const EndCase& c = GetParam();
  World world;
  auto* anim = world.CreateObject("spoiler").AddComponent<Animation>();
  anim->AddClip("open", 2.0f);
  Animation::State* s = (*anim)["open"];
  s->loop = c.loop;
  s->speed = c.speed;
  // Backwards playback starts from the end, so the clip really runs its length before it wraps or
  // stops.
  if (c.speed < 0) s->time = 2.0f;
  anim->Play("open");
  // 2.5 s in steps of 0.25, which floats hold exactly, so no rounding builds up.
  world.RunFrames(10, 0.25f);
  EXPECT_EQ(anim->IsPlaying("open"), c.playing);
  EXPECT_FLOAT_EQ(s->NormalizedTime(), c.normalized);
}

// Forwards, 2.5 wraps to 0.5 of 2 s, or 0.25. Backwards, 2 - 2.5 = -0.5 wraps to 1.5, or 0.75; a
// plain fmod would leave it negative. Without looping the time is clamped to the end it ran into
// and the clip stops.
INSTANTIATE_TEST_SUITE_P(
    Clips, AnimationEnds,
    ::testing::Values(EndCase{"LoopWraps", true, 1, true, 0.25f},
                      EndCase{"OnceClampsAtTheEndAndStops", false, 1, false, 1.0f},
                      EndCase{"BackwardsLoopWraps", true, -1, true, 0.75f},
                      EndCase{"BackwardsOnceStopsAtTheStart", false, -1, false, 0.0f}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(AnimationTest, AClipAtSpeedZeroKeepsTheTimeItWasScrubbedTo) {
  anim->Play("steer");
  Animation::State* s = (*anim)["steer"];
  s->speed = 0;
  s->SetNormalizedTime(1.0f);  // full lock
  world.RunFrames(3, 0.1f);
  // Sitting exactly at the end with no speed must neither wrap to 0 nor count as finished.
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 1.0f);
  EXPECT_TRUE(anim->IsPlaying("steer"));
}

TEST_F(AnimationTest, PlayingOneClipStopsTheOthersAndKeepsItsOwnTime) {
  anim->Play("wave");
  world.Tick(0.25f);
  anim->Play("steer");
  EXPECT_FALSE(anim->IsPlaying("wave"));
  // A clip that is stopped by another is also rewound: it had reached 0.25.
  EXPECT_FLOAT_EQ((*anim)["wave"]->time, 0);
  world.Tick(0.25f);
  anim->Play("steer");  // already playing: no rewind
  EXPECT_FLOAT_EQ((*anim)["steer"]->time, 0.25f);
}

TEST_F(AnimationTest, UnknownClipsAndBadLengthsAreReported) {
  ScopedLogCapture capture;
  EXPECT_FALSE(anim->Play("dance"));
  EXPECT_EQ((*anim)["dance"], nullptr);
  EXPECT_FALSE(anim->IsPlaying("dance"));
  anim->AddClip("broken", 0);
  anim->AddClip("", 1);
  EXPECT_EQ((*anim)["broken"], nullptr);
  // The three lookups of the unknown clip log one warning between them, so probing for a clip does
  // not flood the log.
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST(Animator, ParametersAndCrossFades) {
  World world;
  auto* wipers = world.CreateObject("wipers").AddComponent<Animator>();
  // Parameters that were not set read as false and 0, with no need to declare them first.
  EXPECT_FALSE(wipers->GetBool("ExitIdle"));
  EXPECT_FLOAT_EQ(wipers->GetFloat("Speed"), 0);
  wipers->SetBool("ExitIdle", true);
  wipers->SetFloat("Speed", 2);
  EXPECT_TRUE(wipers->GetBool("ExitIdle"));
  EXPECT_FLOAT_EQ(wipers->GetFloat("Speed"), 2);

  wipers->CrossFade("open_spoiler", 0.05f);
  EXPECT_EQ(wipers->CurrentState(), "open_spoiler");
  EXPECT_FLOAT_EQ(wipers->CrossFadeDuration(), 0.05f);
  wipers->Play("close_spoiler");
  EXPECT_EQ(wipers->CurrentState(), "close_spoiler");
  // Play is an immediate switch, so it also clears the duration left by the earlier cross-fade.
  EXPECT_FLOAT_EQ(wipers->CrossFadeDuration(), 0);

  // Started here so that the count covers just the call with the negative duration.
  ScopedLogCapture capture;
  wipers->CrossFade("open_spoiler", -1);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  // The bad duration is reported and taken as 0, but the change of state still goes ahead.
  EXPECT_EQ(wipers->CurrentState(), "open_spoiler");
  EXPECT_FLOAT_EQ(wipers->CrossFadeDuration(), 0);
}

}  // namespace
}  // namespace engine
