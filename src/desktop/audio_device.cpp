#include "desktop/audio_device.h"

#include <SDL.h>

#include "platform/log.h"

namespace desktop {
namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;  // samples per callback: about 11 ms, small enough to feel at once

}  // namespace

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open() {
  Close();
  error_.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  sdl_audio_ = true;
  mixer_ = std::make_unique<AudioMixer>(kRate);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBlock;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always
  // writes 48 kHz float stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    error_ = std::string("the audio device cannot be opened: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Close() {
  // Closing waits for a running callback, so the mixer is free to go afterwards.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.reset();
  if (sdl_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdl_audio_ = false;
}

std::string AudioDevice::DriverName() const {
  const char* name = IsOpen() ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

void AudioDevice::Present(engine::World& world) {
  if (!IsOpen()) return;
  const AudioControl control = control_ ? control_(world) : AudioControl{};
  scene_.Gather(world, control, frame_);
  mixer_->Submit(frame_);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  float* out = reinterpret_cast<float*>(stream);
  device->mixer_->Mix(out, frames);
}

}  // namespace desktop
