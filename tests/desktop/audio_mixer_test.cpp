// The mixer, without a device: frames in, stereo samples out, block by block as the
// audio thread would ask for them.
#include "desktop/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace desktop {
namespace {

using engine::Vec3;

constexpr int kRate = 48000;
constexpr int kBlock = 480;  // 10 ms

// A clip of one steady level: what comes out is exactly the gains applied to it.
ClipRef Level(float value, float seconds, bool loop = true) {
  auto c = std::make_shared<Clip>();
  c->name = "level";
  c->rate = kRate;
  c->samples.assign(static_cast<std::size_t>(seconds * kRate), value);
  c->loop = loop;
  return c;
}

// A clip whose sample value is its own place in it, in seconds: the output tells where
// in the clip a voice is.
ClipRef Ramp(float seconds) {
  auto c = std::make_shared<Clip>();
  c->name = "ramp";
  c->rate = kRate;
  const auto n = static_cast<std::size_t>(seconds * kRate);
  for (std::size_t i = 0; i < n; ++i) c->samples.push_back(static_cast<float>(i) / kRate);
  return c;
}

VoiceFeed Voice(std::uint64_t key, ClipRef clip, Vec3 at = {}, float blend = 0) {
  VoiceFeed v;
  v.key = key;
  v.clip = std::move(clip);
  v.loop = v.clip && v.clip->loop;
  v.position = at;
  v.spatial_blend = blend;
  return v;
}

struct Block {
  std::vector<float> samples;
  float Left(int i) const { return samples[2 * i]; }
  float Right(int i) const { return samples[2 * i + 1]; }
  float Last(bool right = false) const { return samples[samples.size() - (right ? 1 : 2)]; }
  bool Silent() const {
    for (const float s : samples)
      if (s != 0) return false;
    return true;
  }
};

class MixerTest : public ::testing::Test {
 protected:
  void Send(std::vector<VoiceFeed> voices, float volume = 1, bool paused = false) {
    AudioFrame f;
    f.voices = std::move(voices);
    f.master_volume = volume;
    f.paused = paused;
    mixer.Submit(f);
  }
  Block Mix(int frames = kBlock) {
    Block b;
    b.samples.assign(2 * static_cast<std::size_t>(frames), 99.0f);  // Mix overwrites all
    mixer.Mix(b.samples.data(), frames);
    return b;
  }
  AudioMixer mixer{kRate};
};

TEST_F(MixerTest, TwoSourcesAddUp) {
  Send({Voice(1, Level(0.2f, 1)), Voice(2, Level(0.3f, 1))});
  const Block b = Mix();
  EXPECT_NEAR(b.Left(10), 0.5f, 1e-5f);
  EXPECT_NEAR(b.Right(10), 0.5f, 1e-5f);
  // Too loud together is held at full scale rather than wrapping round.
  Send({Voice(1, Level(0.8f, 1)), Voice(2, Level(0.7f, 1))});
  EXPECT_FLOAT_EQ(Mix().Left(kBlock - 1), 1.0f);
}

TEST_F(MixerTest, NothingFedIsSilence) {
  EXPECT_TRUE(Mix().Silent());
  Send({});
  EXPECT_TRUE(Mix().Silent());
}

TEST(SpatialGain, PansTowardsTheSideTheSoundIsOn) {
  const struct {
    Vec3 at;
    int side;  // +1 louder right, -1 louder left, 0 even
  } cases[] = {
      {{3, 0, 0}, +1},  {{-3, 0, 0}, -1}, {{0, 0, -3}, 0}, {{0, 0, 3}, 0},
      {{2, 0, -2}, +1}, {{-1, 0, 2}, -1}, {{0, 3, 0}, 0},
  };
  for (const auto& c : cases) {
    const StereoGain g = SpatialGain(c.at, 1);
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
    if (c.side == 0) {
      EXPECT_FLOAT_EQ(g.left, g.right);
    } else if (c.side > 0) {
      EXPECT_GT(g.right, g.left);
    } else {
      EXPECT_GT(g.left, g.right);
    }
    EXPECT_LE(std::max(g.left, g.right), 1.0f);
    // Heard alike everywhere: no pan.
    const StereoGain flat = SpatialGain(c.at, 0);
    EXPECT_FLOAT_EQ(flat.left, 1);
    EXPECT_FLOAT_EQ(flat.right, 1);
  }
}

TEST(SpatialGain, FadesWithDistanceAndIsSilentFarAway) {
  const float near = SpatialGain({0, 0, -kNearDistance * 0.5f}, 1).left;
  const float at_2 = SpatialGain({0, 0, -kNearDistance * 2}, 1).left;
  const float at_4 = SpatialGain({0, 0, -kNearDistance * 4}, 1).left;
  EXPECT_FLOAT_EQ(near, 1);
  EXPECT_NEAR(at_2, 0.5f, 1e-5f);
  EXPECT_NEAR(at_4, 0.25f, 1e-5f);
  EXPECT_GT(SpatialGain({0, 0, -kFarDistance * 0.9f}, 1).left, 0);
  EXPECT_EQ(SpatialGain({0, 0, -kFarDistance}, 1).left, 0);
  EXPECT_EQ(SpatialGain({kFarDistance * 3, 0, 0}, 1).right, 0);
  // Half spatial: halfway between the plain level and the faded one.
  EXPECT_NEAR(SpatialGain({0, 0, -kNearDistance * 2}, 0.5f).left, 0.75f, 1e-5f);
  // A broken place is heard as nothing, not as noise.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(SpatialGain({nan, 0, 0}, 1).left, 0);
  EXPECT_FLOAT_EQ(SpatialGain({nan, 0, 0}, 0).left, 1);
}

TEST_F(MixerTest, APlacedSourceIsPannedAndAttenuated) {
  Send({Voice(1, Level(0.5f, 1), {kNearDistance * 2, 0, 0}, 1)});
  Mix();  // the first block starts at the gains; later ones hold them
  const Block b = Mix();
  const StereoGain g = SpatialGain({kNearDistance * 2, 0, 0}, 1);
  EXPECT_NEAR(b.Left(5), 0.5f * g.left, 1e-5f);
  EXPECT_NEAR(b.Right(5), 0.5f * g.right, 1e-5f);
  EXPECT_GT(b.Right(5), b.Left(5));
  EXPECT_LT(b.Right(5), 0.5f);
}

TEST_F(MixerTest, AChangeOfVolumeGlidesOverOneBlock) {
  VoiceFeed v = Voice(1, Level(0.5f, 1));
  Send({v});
  Mix();
  v.volume = 0.5f;
  Send({v});
  const Block b = Mix();
  EXPECT_NEAR(b.Left(0), 0.5f, 0.01f);
  EXPECT_NEAR(b.Left(kBlock / 2), 0.375f, 0.01f);
  EXPECT_NEAR(b.Last(), 0.25f, 0.01f);
  EXPECT_NEAR(Mix().Left(0), 0.25f, 1e-5f);
}

TEST_F(MixerTest, VolumeZeroIsSilent) {
  VoiceFeed v = Voice(1, Level(0.5f, 1));
  Send({v}, 0);
  EXPECT_TRUE(Mix().Silent());
  v.volume = 0;
  Send({v}, 1);
  EXPECT_TRUE(Mix().Silent());
  // Absurd volumes: nothing rather than a blast.
  for (const float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    v.volume = 1;
    Send({v}, bad);
    Mix();
    EXPECT_TRUE(Mix().Silent()) << bad;
  }
  v.volume = 1;
  Send({v}, 7);  // a master volume above full is full
  Mix();
  EXPECT_NEAR(Mix().Left(0), 0.5f, 1e-5f);
}

TEST_F(MixerTest, PauseIsSilentAndHoldsEveryVoiceWhereItIs) {
  const VoiceFeed v = Voice(1, Ramp(2));
  Send({v});
  Mix();
  const float before = Mix().Last();
  EXPECT_NEAR(before, 2.0f * kBlock / kRate, 1e-3f);
  Send({v}, 1, true);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Mix().Silent());
  Send({v}, 1, false);
  const Block after = Mix();
  // Back from silence (the level glides up), and on from the same place in the clip.
  EXPECT_NEAR(after.Left(0), 0, 1e-3f);
  EXPECT_NEAR(after.Last(), before + static_cast<float>(kBlock) / kRate, 1e-3f);
}

TEST_F(MixerTest, AOneShotPlaysOnceAndAgainOnlyWhenStartedAgain) {
  VoiceFeed v = Voice(1, Level(0.5f, 0.015f, false));  // a block and a half
  Send({v});
  EXPECT_FALSE(Mix().Silent());
  const Block end = Mix();
  EXPECT_NEAR(end.Left(kBlock / 2 - 1), 0.5f, 1e-5f);
  EXPECT_EQ(end.Left(kBlock / 2), 0);
  // The source may still count as playing for a while: that is no new start.
  Send({v});
  EXPECT_TRUE(Mix().Silent());
  v.start += 1;
  Send({v});
  EXPECT_FALSE(Mix().Silent());
}

TEST_F(MixerTest, LoopsAndSteadyClipsGoRound) {
  VoiceFeed looped = Voice(1, Level(0.25f, 0.005f, true));
  auto steady = std::make_shared<Clip>(*Level(0.5f, 0.005f, false));
  steady->steady = true;  // repeats while fed, though the source does not loop
  VoiceFeed motor = Voice(2, steady);
  Send({looped, motor});
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(Mix().Last(), 0.75f, 1e-5f);
}

TEST_F(MixerTest, PitchIsPlaybackSpeedAndANewVoiceStartsWhereItsSourceIs) {
  VoiceFeed v = Voice(1, Ramp(2));
  v.pitch = 2;
  v.start_seconds = 0.5f;
  Send({v});
  const Block b = Mix();
  EXPECT_NEAR(b.Left(0), 0.5f, 1e-4f);
  EXPECT_NEAR(b.Last(), 0.5f + 2.0f * (kBlock - 1) / kRate, 1e-4f);
  // A broken pitch holds the voice instead of running wild.
  v.pitch = std::numeric_limits<float>::infinity();
  Send({v});
  const Block held = Mix();
  EXPECT_NEAR(held.Left(0), held.Last(), 1e-6f);
}

TEST_F(MixerTest, ASourceThatStopsFadesOutWithinABlock) {
  const VoiceFeed stays = Voice(2, Level(0.25f, 1));
  Send({Voice(1, Level(0.5f, 1)), stays});
  Mix();
  Send({stays});
  const Block fade = Mix();
  EXPECT_NEAR(fade.Left(0), 0.75f, 0.01f);
  EXPECT_NEAR(fade.Last(), 0.25f, 0.01f);
  EXPECT_NEAR(Mix().Left(0), 0.25f, 1e-5f);
}

// Energy of `samples` (left channel) at `hz`, by Goertzel's recurrence.
double EnergyAt(const std::vector<float>& s, double hz) {
  const double w = 2 * std::acos(-1.0) * hz / kRate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    const double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

std::vector<float> Engine(float pitch, float load, int blocks = 40) {
  AudioMixer m(kRate);
  VoiceFeed v;
  v.key = 1;
  v.pitch = pitch;
  v.engine_load = load;
  v.spatial_blend = 0;
  AudioFrame f;
  f.voices = {v};
  m.Submit(f);
  std::vector<float> out(2 * static_cast<std::size_t>(kBlock) * blocks);
  for (int b = 0; b < blocks; ++b) m.Mix(out.data() + 2 * b * kBlock, kBlock);
  return out;
}

TEST(EngineOscillator, ItsNoteFollowsThePitch) {
  const double idle = AudioMixer::kEngineHz, revved = AudioMixer::kEngineHz * 1.5;
  const std::vector<float> slow = Engine(1, 0), fast = Engine(1.5f, 0);
  EXPECT_GT(EnergyAt(slow, idle), 20 * EnergyAt(fast, idle));
  EXPECT_GT(EnergyAt(fast, revved), 20 * EnergyAt(slow, revved));
  // No pitch (an engine that is not turning): silent.
  for (const float s : Engine(0, 0.5f, 4)) ASSERT_EQ(s, 0);
}

TEST(EngineOscillator, LoadMakesItRougherAndBrighter) {
  // Brightness: the share of the signal's energy in its sample-to-sample changes.
  auto brightness = [](const std::vector<float>& s) {
    double total = 0, changes = 0;
    for (std::size_t i = 2; i < s.size(); i += 2) {
      total += static_cast<double>(s[i]) * s[i];
      changes += static_cast<double>(s[i] - s[i - 2]) * (s[i] - s[i - 2]);
    }
    return changes / total;
  };
  EXPECT_GT(brightness(Engine(1, 1)), 1.5 * brightness(Engine(1, 0)));
}

}  // namespace
}  // namespace desktop
