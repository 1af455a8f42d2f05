// What the mixer is told about a world: which sources sound, where they are as the main
// camera hears them, and that a car's engine is heard through its EngineSound.
#include "desktop/audio_scene.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/vehicle_dynamics.h"
#include "platform/world.h"

namespace desktop {
namespace {

using engine::Vec3;

class AudioSceneTest : public ::testing::Test {
 protected:
  engine::AudioSource& Source(const std::string& name, const std::string& clip, Vec3 at = {}) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    auto* s = o.AddComponent<engine::AudioSource>();
    s->clip = clip;
    return *s;
  }
  engine::GameObject& Ear(Vec3 at, float yaw = 0) {
    engine::GameObject& o = world.CreateObject("MainCamera");
    o.SetTag("MainCamera");
    o.AddComponent<engine::Camera>();
    o.transform().SetPositionAndRotation(at, engine::Quat::AxisAngle(Vec3::Up(), yaw));
    return o;
  }
  AudioFrame Gather(AudioControl control = {}) {
    AudioFrame f;
    scene.Gather(world, control, f);
    return f;
  }
  const VoiceFeed* Find(const AudioFrame& f, const ClipRef& clip) {
    for (const VoiceFeed& v : f.voices)
      if (v.clip == clip) return &v;
    return nullptr;
  }

  engine::World world;
  ClipLibrary clips;
  AudioScene scene{clips};
};

TEST_F(AudioSceneTest, OnlyPlayingActiveEnabledSourcesAreHeard) {
  engine::AudioSource& horn = Source("horn", "horn");
  horn.volume = 0.7f;
  horn.pitch = 1.2f;
  horn.loop = true;
  horn.spatial_blend = 0.25f;
  horn.Play();
  Source("tick", "indicator_tick");  // never played
  engine::AudioSource& coin = Source("coin", "coin");
  coin.Play();
  coin.SetEnabled(false);
  engine::AudioSource& bell = Source("bell", "bell");
  bell.Play();
  bell.game_object().SetActive(false);

  const AudioFrame f = Gather();
  ASSERT_EQ(f.voices.size(), 1u);
  const VoiceFeed& v = f.voices[0];
  EXPECT_EQ(v.clip, clips.Get("horn"));
  EXPECT_FLOAT_EQ(v.volume, 0.7f);
  EXPECT_FLOAT_EQ(v.pitch, 1.2f);
  EXPECT_TRUE(v.loop);
  EXPECT_FLOAT_EQ(v.spatial_blend, 0.25f);
  horn.Stop();
  EXPECT_TRUE(Gather().voices.empty());
}

TEST_F(AudioSceneTest, PlacesAreAsTheMainCameraHearsThem) {
  engine::AudioSource& s = Source("bell", "bell", {15, 2, -3});
  s.Play();
  // No camera: heard from the origin.
  EXPECT_EQ(Gather().voices.at(0).position, Vec3(15, 2, -3));

  engine::GameObject& ear = Ear({10, 0, -3});
  Vec3 p = Gather().voices.at(0).position;
  EXPECT_NEAR(p.x, 5, 1e-4f);  // to the right of a camera looking down -z
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(p.z, 0, 1e-4f);
  // Turned round, the same bell is on the left.
  ear.transform().SetRotation(engine::Quat::AxisAngle(Vec3::Up(), 180));
  p = Gather().voices.at(0).position;
  EXPECT_NEAR(p.x, -5, 1e-4f);
  // A quarter turn left puts it straight behind.
  ear.transform().SetRotation(engine::Quat::AxisAngle(Vec3::Up(), 90));
  p = Gather().voices.at(0).position;
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.z, 5, 1e-4f);
}

TEST_F(AudioSceneTest, ASourceKeepsItsKeyAndEachPlayIsANewStart) {
  engine::AudioSource& s = Source("beep", "parking_beep_2");
  s.Play();
  const VoiceFeed first = Gather().voices.at(0);
  world.Tick(0.1f);
  const VoiceFeed later = Gather().voices.at(0);
  EXPECT_EQ(later.key, first.key);
  EXPECT_EQ(later.start, first.start);
  // Where the source is in its clip, for a mixer meeting it for the first time.
  EXPECT_NEAR(later.start_seconds, 0.1f, 1e-4f);
  s.Play();
  const VoiceFeed again = Gather().voices.at(0);
  EXPECT_EQ(again.key, first.key);
  EXPECT_NE(again.start, first.start);

  // Another source, even one made after this one is gone, has a key of its own.
  world.DestroyImmediate(s.game_object());
  world.FlushDestroyed();
  Source("beep again", "parking_beep_2").Play();
  const AudioFrame f = Gather();
  ASSERT_EQ(f.voices.size(), 1u);
  EXPECT_NE(f.voices[0].key, first.key);
}

TEST_F(AudioSceneTest, ACarsEngineIsHeardThroughItsEngineSoundOnly) {
  engine::AudioSource& engine_clip = Source("car", "engine", {0, 0, -8});
  engine_clip.spatial_blend = 0.6f;
  engine_clip.Play();  // even a played engine clip is not heard twice
  engine_clip.game_object().AddComponent<engine::EngineSound>();
  // A traffic car has no EngineSound: its engine clip is a plain source.
  Source("traffic", "engine", {20, 0, 0}).Play();

  const AudioFrame f = Gather();
  ASSERT_EQ(f.voices.size(), 2u);
  int oscillators = 0;
  for (const VoiceFeed& v : f.voices) {
    if (v.clip) {
      EXPECT_EQ(v.clip, clips.Get("engine"));
      EXPECT_EQ(v.position, Vec3(20, 0, 0));
    } else {
      ++oscillators;
      EXPECT_FLOAT_EQ(v.spatial_blend, 0.6f);
      EXPECT_EQ(v.position, Vec3(0, 0, -8));
      // No drivetrain under it: an engine that is not running is not heard.
      EXPECT_EQ(v.volume, 0);
    }
  }
  EXPECT_EQ(oscillators, 1);
}

TEST_F(AudioSceneTest, TheGamesVolumeAndPauseAreHandedOn) {
  Source("horn", "horn").Play();
  AudioFrame f = Gather({0.35f, true});
  EXPECT_FLOAT_EQ(f.master_volume, 0.35f);
  EXPECT_TRUE(f.paused);
  f = Gather();
  EXPECT_FLOAT_EQ(f.master_volume, 1);
  EXPECT_FALSE(f.paused);
}

TEST_F(AudioSceneTest, AnUnknownClipIsReportedOnceHoweverLongItPlays) {
  engine::ScopedLogCapture log;
  engine::AudioSource& s = Source("odd", "didgeridoo");
  s.loop = true;
  s.Play();
  for (int i = 0; i < 5; ++i) {
    const AudioFrame f = Gather();
    ASSERT_EQ(f.voices.size(), 1u);
    EXPECT_TRUE(f.voices[0].clip);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace desktop
