// Building blocks of the synthesised clips: a mono sample buffer written by adding
// tones, noise bursts and envelopes into it. Everything is deterministic (noise comes
// from a seeded generator), so a clip sounds the same on every run.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace desktop::synth {

inline constexpr int kClipRate = 48000;  // samples per second of every clip

// A small, fast generator of noise in [-1, 1); seeded per clip.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  std::uint32_t state_;
};

std::uint32_t SeedOf(std::string_view name);

// Attack-decay envelope of a struck or plucked sound at `t` seconds after its start; a
// decay of 0 holds the level after the attack.
float Strike(float t, float attack, float decay);
// Flat gate with short ramps at both ends, so a beep starts and ends without a click.
float Gate(float t, float length, float ramp = 0.004f);

class Buffer {
 public:
  explicit Buffer(float seconds);

  // Sine partials summed with weights 1, 1/2, 1/3 ... up to `partials`: brighter with
  // more partials. Shaped by Gate over [at, at + length) with `ramp` seconds at each
  // end (0 for a loop that must not dip where it repeats) and, when `decay` is above 0,
  // fading with that time constant.
  void Tone(float at, float length, float hz, float gain, int partials = 1, float decay = 0,
            float ramp = 0.004f);
  // A tone whose frequency glides from `hz0` to `hz1` over its length.
  void Glide(float at, float length, float hz0, float hz1, float gain, int partials = 1,
             float decay = 0, float ramp = 0.004f);
  // A struck tone: instant attack, exponential decay with time constant `decay`.
  void Ding(float at, float hz, float gain, float decay, int partials = 1);
  // Noise smoothed by a one-pole low-pass (`brightness` 0 dull .. 1 raw), shaped by an
  // attack-decay envelope (Strike).
  void Burst(float at, float length, float gain, float brightness, float attack, float decay,
             Noise& noise);

  // Makes the end run on into the start: the last `overlap` seconds are cross-faded into
  // the beginning and then cut, so the clip can repeat without a click.
  void MakeSeamless(float overlap);
  // Scales the clip so its loudest sample is `peak`.
  void Normalise(float peak);

  std::vector<float>& Samples() { return samples_; }
  std::vector<float> Take() { return std::move(samples_); }

 private:
  std::size_t Index(float t) const;
  std::vector<float> samples_;
};

}  // namespace desktop::synth
