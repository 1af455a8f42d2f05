// Our mixer. The main thread describes, once per frame, what is heard (an AudioFrame:
// the playing sources with their clip, volume, pitch, looping, place relative to the
// listener, and the master volume and pause); the audio device's thread mixes it into
// stereo samples. The two meet at one short-locked hand-over: the main thread leaves its
// newest frame, the audio thread takes it at the start of its next block. Each voice
// keeps its own playback position on the audio thread, so sound runs at the device's
// rate however the game's frames come.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "desktop/audio_clips.h"
#include "platform/math.h"

namespace desktop {

struct VoiceFeed {
  std::uint64_t key = 0;    // stable while the same source keeps playing
  std::uint32_t start = 0;  // changes when the source is started again
  ClipRef clip;             // null: the engine oscillator below
  float volume = 1;
  float pitch = 1;  // playback speed
  bool loop = false;
  float start_seconds = 0;  // where in the clip a voice new to the mixer begins
  // Where the sound is, in the listener's frame: +x right, +y up, -z ahead.
  engine::Vec3 position;
  float spatial_blend = 1;  // 0 heard alike everywhere, 1 fades with distance and pans
  // The engine oscillator: its note follows the engine's pitch, its timbre the load.
  float engine_load = 0;
};

struct AudioFrame {
  std::vector<VoiceFeed> voices;  // in increasing key order
  float master_volume = 1;        // the player's volume setting, 0 .. 1
  bool paused = false;            // a paused game is silent and holds every voice
};

struct StereoGain {
  float left = 1, right = 1;
};
// Distance attenuation and left/right pan of a sound at `position` in the listener's
// frame. Within kNearDistance it is at full level; beyond, it falls as near / distance,
// and it is silent past kFarDistance. A sound to the right keeps its right channel and
// loses its left one (and the other way round). `spatial_blend` mixes between this and
// the plain, centred level.
inline constexpr float kNearDistance = 4.0f;
inline constexpr float kFarDistance = 400.0f;
StereoGain SpatialGain(const engine::Vec3& position, float spatial_blend);

class AudioMixer {
 public:
  explicit AudioMixer(int sample_rate = 48000);

  // Main thread: the newest description of what is heard. Cheap: the frame's storage is
  // swapped in, and the previous one handed back in `frame` for reuse.
  void Submit(AudioFrame& frame);

  // Audio thread: `frames` stereo samples, interleaved left/right, into `out`.
  void Mix(float* out, int frames);

  int SampleRate() const { return rate_; }
  // The engine oscillator's note at pitch 1, in hertz.
  static constexpr float kEngineHz = 55.0f;

 private:
  struct Voice {
    VoiceFeed feed;
    double position = 0;  // in clip samples
    double phase = 0;     // engine oscillator, in cycles
    StereoGain gain{0, 0};
    bool started = false;    // has been mixed at least once
    bool releasing = false;  // gone from the frame: fades out over one block, then ends
    bool ended = false;      // a one-shot that ran past its end: silent, kept while fed
    bool gone = false;       // released: removed after this block
    std::uint32_t noise = 1;
  };
  void TakePending();
  void Release(const Voice& v);
  void MixVoice(Voice& v, float* out, int frames, float master);
  float EngineSample(Voice& v, float hz);

  const int rate_;
  std::mutex mutex_;
  AudioFrame pending_;
  bool has_pending_ = false;

  // Audio thread only.
  AudioFrame current_;
  std::vector<Voice> voices_, merged_;  // in increasing key order
};

}  // namespace desktop
