// The game's sound on the desktop: an SDL2 audio device whose callback (on SDL's audio
// thread) runs our mixer, and the world's presenter that, at the end of every frame,
// tells the mixer what is heard. The clips are synthesised when the device is made.
// Opening fails cleanly (no sound card, no driver) and the game goes on silent;
// SDL_AUDIODRIVER=dummy runs the callback with no sound card, SDL_AUDIODRIVER=disk writes
// the mixed samples to the file SDL_DISKAUDIOFILE names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desktop/audio_clips.h"
#include "desktop/audio_mixer.h"
#include "desktop/audio_scene.h"
#include "platform/world.h"

namespace desktop {

class AudioDevice : public engine::FramePresenter {
 public:
  AudioDevice();
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output, 48 kHz stereo, and starts the callback. False, with
  // `error()` set and nothing left open, when SDL's audio cannot be had.
  bool Open();
  void Close();
  bool IsOpen() const { return device_ != 0; }
  const std::string& error() const { return error_; }
  // The driver SDL chose ("pulseaudio", "alsa", "dummy", "disk", ...), empty if closed.
  std::string DriverName() const;
  int SampleRate() const { return mixer_ ? mixer_->SampleRate() : 0; }

  // Asked once per frame for the player's volume and the pause; without it the volume
  // is 1 and nothing is paused.
  using ControlSource = std::function<AudioControl(engine::World&)>;
  void SetControl(ControlSource control) { control_ = std::move(control); }

  // End of frame: hands this frame's sound to the mixer. Does nothing while closed.
  void Present(engine::World& world) override;

  ClipLibrary& Clips() { return clips_; }

 private:
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  ClipLibrary clips_;
  AudioScene scene_{clips_};
  std::unique_ptr<AudioMixer> mixer_;
  AudioFrame frame_;
  ControlSource control_;
  std::uint32_t device_ = 0;  // SDL_AudioDeviceID
  bool sdl_audio_ = false;
  std::string error_;
};

}  // namespace desktop
