// Sound sources as state: which clip, volume, pitch, looping, playing. Clips are named
// and made by the audio layer (synthesised at start); a clip's length decides when a
// one-shot source stops playing. The headless engine advances sources by game time so
// tests can ask what is playing.
#pragma once

#include <string>

#include "platform/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;          // clip name, e.g. "horn", "indicator_tick"
  float clip_length = 1.0f;  // seconds; a one-shot stops after it
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool play_on_create = false;
  float spatial_blend = 1.0f;  // 0 heard everywhere alike, 1 fades with distance

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds into the clip.
  float Time() const { return time_; }
  // How many times Play() started the clip: lets tests tell one start from many.
  int PlayCount() const { return play_count_; }

  // play_on_create starts the clip when the source is created or, if the flag was set
  // after that, before its first frame; re-enabling such a source starts it again.
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  int play_count_ = 0;
  bool controlled_ = false;  // Play or Stop was called: the start flag no longer applies
};

}  // namespace engine
