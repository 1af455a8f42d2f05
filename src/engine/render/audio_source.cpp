// Sound sources advanced by game time, so a paused game holds every clip where it is.
#include <cmath>

#include "platform/audio.h"
#include "platform/world.h"

namespace engine {

void AudioSource::Play() {
  controlled_ = true;
  playing_ = true;
  time_ = 0;
  ++play_count_;
}

void AudioSource::Stop() {
  controlled_ = true;
  playing_ = false;
  time_ = 0;
}

void AudioSource::OnCreate() {
  if (play_on_create && IsActiveAndEnabled()) Play();
}

void AudioSource::OnEnable() {
  // Creation already started it; this covers a source enabled again after a disable.
  if (play_on_create && !playing_ && controlled_) Play();
}

void AudioSource::OnStart() {
  // Content often sets the flag after adding the source.
  if (play_on_create && !controlled_) Play();
}

void AudioSource::OnUpdate() {
  if (!playing_) return;
  // The pitch is the playback speed: a clip played faster ends sooner.
  const float rate = std::isfinite(pitch) && pitch > 0 ? pitch : 0.0f;
  time_ += world().clock().DeltaTime() * rate;
  const float length = std::isfinite(clip_length) ? clip_length : 0.0f;
  if (loop) {
    if (length > 0 && time_ >= length) time_ = std::fmod(time_, length);
  } else if (time_ >= length) {
    playing_ = false;
    time_ = 0;
  }
}

void AudioSource::OnDisable() {
  if (playing_) {
    playing_ = false;
    time_ = 0;
  }
}

}  // namespace engine
