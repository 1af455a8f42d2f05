// Sound sources: one-shots end after their clip, loops go on, game time drives them.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/world.h"

namespace engine {
namespace {

// One row sets up a source, runs it for some frames and states what it should report afterwards.
struct PlayCase {
  const char* name;
  bool loop;
  float pitch;
  int frames;  // of 0.25 s, clip 1 s long
  bool playing;
  // Position within the clip, not time since Play; a one-shot that has ended reads 0 again.
  float time;
};

class AudioPlayback : public ::testing::TestWithParam<PlayCase> {};

TEST_P(AudioPlayback, ClipTimeAdvancesByGameTime) {
  const PlayCase& c = GetParam();
  World world;
  auto* source = world.CreateObject("speaker").AddComponent<AudioSource>();
  source->clip_length = 1.0f;
  source->loop = c.loop;
  source->pitch = c.pitch;
  source->Play();
  world.RunFrames(c.frames, 0.25f);
  EXPECT_EQ(source->IsPlaying(), c.playing);
  EXPECT_FLOAT_EQ(source->Time(), c.time);
  // A loop passing its end is not a new start, so the looping rows also count one.
  EXPECT_EQ(source->PlayCount(), 1);
}

// Clip time is frames x 0.25 s x pitch. At pitch 2, three frames give 1.5 s, which a loop of 1 s
// wraps to 0.5 s; a one-shot that reaches exactly 1 s has already ended.
INSTANTIATE_TEST_SUITE_P(Sources, AudioPlayback,
                         ::testing::Values(PlayCase{"OneShotBeforeItsEnd", false, 1, 3, true,
                                                    0.75f},
                                           PlayCase{"OneShotAtItsEnd", false, 1, 4, false, 0},
                                           PlayCase{"LoopWrapsRound", true, 1, 6, true, 0.5f},
                                           PlayCase{"FasterPitchEndsSooner", false, 2, 2, false, 0},
                                           PlayCase{"LoopAtDoublePitch", true, 2, 3, true, 0.5f}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AudioSource, PlayCountsEveryStartAndRestartsTheClip) {
  World world;
  auto* source = world.CreateObject("horn").AddComponent<AudioSource>();
  source->clip_length = 1.0f;
  source->Play();
  world.RunFrames(2, 0.25f);
  source->Play();
  EXPECT_EQ(source->PlayCount(), 2);
  EXPECT_FLOAT_EQ(source->Time(), 0);
  // Without the restart the clip would stand at 0.5 + 0.75 = 1.25 s and be over; counted from the
  // second Play it is at 0.75 s.
  world.RunFrames(3, 0.25f);
  EXPECT_TRUE(source->IsPlaying()) << "the restart runs a full clip length";
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->PlayCount(), 2) << "stopping is not a start";
}

TEST(AudioSource, PausedGameHoldsTheClip) {
  World world;
  auto* source = world.CreateObject("beeper").AddComponent<AudioSource>();
  // Neither length nor loop is set, so this leans on the default clip still running after 0.25 s.
  source->Play();
  world.Tick(0.25f);
  // Frozen after one frame, so the ten later frames must add nothing to the 0.25 s already played.
  world.clock().SetTimeScale(0);
  world.RunFrames(10, 0.25f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 0.25f);
}

TEST(AudioSource, DisablingStopsAndPlayOnCreateStartsAgainWhenEnabled) {
  World world;
  auto* source = world.CreateObject("engine").AddComponent<AudioSource>();
  source->loop = true;
  source->play_on_create = true;  // set after adding, as content does
  EXPECT_FALSE(source->IsPlaying());
  world.Tick(0.25f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->PlayCount(), 1);

  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  // Enabling starts the clip at once, with no frame in between, and counts as a second start.
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->PlayCount(), 2);
}

TEST(AudioSource, AStopBeforeTheFirstFrameWinsOverPlayOnCreate) {
  World world;
  auto* source = world.CreateObject("reverse").AddComponent<AudioSource>();
  source->play_on_create = true;
  // Nothing is playing yet, but this call must still cancel the start that the first frame would
  // make.
  source->Stop();
  world.Tick(0.25f);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->PlayCount(), 0);
}

TEST(AudioSource, AOneShotOfNoLengthEndsAtTheNextFrame) {
  World world;
  auto* source = world.CreateObject("tick").AddComponent<AudioSource>();
  // A length below zero must neither keep the source playing for good nor upset the end check.
  source->clip_length = -1;
  source->Play();
  world.Tick(0.25f);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace engine
