// The synthesised clips: every name the scenes give a sound source has one, as long and
// looping as the scenes expect, audible, within range, and repeating without a click.
#include "desktop/audio_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/log.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

float Rms(const std::vector<float>& s, std::size_t begin = 0, std::size_t end = SIZE_MAX) {
  end = std::min(end, s.size());
  if (end <= begin) return 0;
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

struct Expected {
  const char* name;
  float seconds;
  bool loop;
};

// As the scenes set up their sources: a one-shot's length is the source's clip length,
// after which the engine stops it.
const Expected kClips[] = {
    {"indicator_tick", 1.0f, true},
    {"reverse_beep", 1.0f, true},
    {"horn", 1.0f, true},
    {"engine", 1.0f, true},
    {"scooter_engine", 1.0f, true},
    {"engine_start", 1.2f, false},
    {"engine_stop", 0.8f, false},
    {"engine_failed_start", 1.0f, false},
    {"suspension_knock", 0.3f, false},
    {"handbrake_on", 0.4f, false},
    {"handbrake_off", 0.4f, false},
    {"exhaust_pop", 0.3f, false},
    {"air_brake0", 1.0f, false},
    {"air_brake1", 1.0f, false},
    {"crash", 1.0f, false},
    {"popup_good", 0.5f, false},
    {"popup_fault", 0.6f, false},
    {"coin", 0.4f, false},
    {"speed_camera", 0.4f, false},
    {"job_done", 2.0f, false},
    {"refuel", 1.0f, true},
    {"parking_beep_1", 1.0f, true},
    {"parking_beep_2", 1.0f, true},
    {"parking_beep_3", 1.0f, true},
    {"parking_beep_4", 1.0f, true},
    {"splash0", 0.6f, false},
    {"splash1", 0.6f, false},
    {"rain", 2.0f, true},
    {"gate_motor", 2.0f, false},
    {"train", 2.0f, true},
    {"bell", 1.0f, true},
    {"car_alarm", 8.0f, false},
};

TEST(AudioClips, EachClipIsAudibleInRangeAndAsLongAsItsSourcesExpect) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    const ClipRef clip = SynthesiseClip(e.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, e.name);
    EXPECT_EQ(clip->loop, e.loop);
    EXPECT_NEAR(clip->Seconds(), e.seconds, 1.0f / clip->rate);
    EXPECT_GT(Rms(clip->samples), 0.005f);  // a tick or two in a second is sparse
    float peak = 0;
    for (const float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f);
  }
}

TEST(AudioClips, TheRecipeListAndTheLibraryAgree) {
  ClipLibrary library;
  std::set<std::string> listed;
  for (const ClipRecipeInfo& r : ClipRecipes()) {
    EXPECT_TRUE(listed.insert(std::string(r.name)).second) << "twice: " << r.name;
    EXPECT_TRUE(library.Has(r.name)) << r.name;
    EXPECT_EQ(library.Get(r.name)->name, r.name);
  }
  for (const Expected& e : kClips) EXPECT_TRUE(listed.count(e.name)) << e.name;
  EXPECT_TRUE(library.Unknown().empty());
}

// The clip names written in the game's scene code, found the way a reader would grep:
// literals given to Sound(...) or assigned to a source's clip. A literal followed by `+`
// is a prefix completed at run time ("parking_beep_" + level).
struct NamesInCode {
  std::set<std::string> names, prefixes;
};

NamesInCode GrepClipNames() {
  const fs::path root = fs::path(QUILLRUN_SOURCE_DIR) / "src";
  const std::regex sound_call(R"(\bSound\()");
  const std::regex clip_assign(R"(\bclip\s*=\s*"([a-z0-9_]+)\"(\s*\+)?)");
  const std::regex literal(R"("([a-z0-9_]+)\"(\s*\+)?)");
  NamesInCode found;
  auto note = [&](const std::smatch& m) {
    (m[2].matched ? found.prefixes : found.names).insert(m[1].str());
  };
  for (const char* dir : {"content", "game"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, clip_assign)) note(m);
        if (!std::regex_search(line, sound_call) || line.find("AudioSource* ") != std::string::npos)
          continue;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), literal);
             it != std::sregex_iterator(); ++it) {
          const std::smatch& lm = *it;
          note(lm);
        }
      }
    }
  }
  return found;
}

TEST(AudioClips, EveryClipNamedInTheScenesHasARecipe) {
  const NamesInCode code = GrepClipNames();
  // The grep itself must work, or this test would pass on nothing.
  ASSERT_TRUE(code.names.count("horn"));
  ASSERT_TRUE(code.names.count("popup_fault"));
  ASSERT_TRUE(code.prefixes.count("parking_beep_"));
  ClipLibrary library;
  for (const std::string& name : code.names) EXPECT_TRUE(library.Has(name)) << name;
  for (const std::string& prefix : code.prefixes) {
    int made = 0;
    for (const ClipRecipeInfo& r : ClipRecipes()) made += r.name.starts_with(prefix) ? 1 : 0;
    EXPECT_GT(made, 0) << "nothing is made for the names starting " << prefix;
  }
}

TEST(AudioClips, LoopsRepeatWithoutAClick) {
  for (const ClipRecipeInfo& r : ClipRecipes()) {
    const ClipRef clip = SynthesiseClip(r.name);
    if (!clip->loop && !clip->steady) continue;
    SCOPED_TRACE(r.name);
    const std::vector<float>& s = clip->samples;
    float largest_step = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
      largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    // Going round from the last sample to the first is a step like any other.
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step * 1.01f + 1e-4f);
  }
}

// Beeps per second of a parking-sensor clip: rises above a threshold after silence.
int Onsets(const Clip& clip) {
  const std::size_t window = static_cast<std::size_t>(clip.rate) / 500;  // 2 ms
  int onsets = 0;
  bool sounding = false;
  for (std::size_t at = 0; at + window <= clip.samples.size(); at += window) {
    const bool now = Rms(clip.samples, at, at + window) > 0.05f;
    if (now && !sounding) ++onsets;
    sounding = now;
  }
  return onsets;
}

TEST(AudioClips, ParkingBeepsQuickenWithUrgencyAndTheLastIsOneTone) {
  const struct {
    const char* name;
    int beeps;
  } cases[] = {
      {"parking_beep_1", 2}, {"parking_beep_2", 4}, {"parking_beep_3", 8}, {"parking_beep_4", 1}};
  for (const auto& c : cases) {
    const ClipRef clip = SynthesiseClip(c.name);
    EXPECT_EQ(Onsets(*clip), c.beeps) << c.name;
  }
}

TEST(AudioClips, AnUnknownNameGetsASoftDefaultAndOneWarningNamingIt) {
  ClipLibrary library;
  engine::ScopedLogCapture log;
  const ClipRef a = library.Get("tyre_squeal");
  const ClipRef b = library.Get("tyre_squeal");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(library.Has("tyre_squeal"));
  EXPECT_EQ(library.Unknown().count("tyre_squeal"), 1u);
  ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_NE(log.Lines()[0].text.find("\"tyre_squeal\""), std::string::npos);
  // Heard, but softer than any real sound.
  float peak = 0;
  for (const float s : a->samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(Rms(a->samples), 0.005f);
  EXPECT_LE(peak, 0.25f);
  library.Get("another_unknown");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST(AudioClips, TheSameNameAlwaysMakesTheSameSound) {
  for (const char* name : {"crash", "rain", "horn"}) {
    const ClipRef a = SynthesiseClip(name), b = SynthesiseClip(name);
    EXPECT_EQ(a->samples, b->samples) << name;
  }
  EXPECT_NE(SynthesiseClip("splash0")->samples, SynthesiseClip("splash1")->samples);
  EXPECT_FALSE(SynthesiseClip("no_such_clip"));
}

}  // namespace
}  // namespace desktop
