/*
 * Computes sound samples from formulas. The methods that add sound share one pattern: Index turns
 * seconds into a sample range that fits the buffer, and each sample in the range gets an
 * oscillator or noise value times an envelope added to what is already there, so overlapping
 * sounds mix. MakeSeamless and Normalise rework the finished buffer, so they belong after the last
 * sound has been added.
 */
#include "desktop/audio_synth.h"

#include <algorithm>
#include <cmath>

namespace desktop::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// sin(x) + sin(2x)/2 + ... + sin(nx)/n, the higher sines by recurrence from the first.
float Partials(double x, int n) {
  // Uses sin(kx) = 2cos(x)sin((k-1)x) - sin((k-2)x), so a sample costs one sine and one cosine
  // however many partials it has.
  const double s1 = std::sin(x), c2 = 2 * std::cos(x);
  double prev = 0, cur = s1, sum = s1;
  for (int k = 2; k <= n; ++k) {
    const double next = c2 * cur - prev;
    prev = cur;
    cur = next;
    sum += cur / k;
  }
  return static_cast<float>(sum);
}

}  // namespace

std::uint32_t SeedOf(std::string_view name) {
  // FNV-1a: a different, fixed noise for every clip name.
  std::uint32_t h = 2166136261u;
  for (const char c : name) {
    // The cast keeps bytes above 127 from being sign-extended, which would make the hash depend on
    // whether char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// With attack 0.002 and decay 0.1, t = 0.001 gives 0.5 and t = 0.102 gives exp(-1), about 0.37.
float Strike(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (attack > 0 && t < attack) return t / attack;
  return decay > 0 ? std::exp(-(t - attack) / decay) : 1.0f;
}

float Gate(float t, float length, float ramp) {
  if (t < 0 || t >= length) return 0;
  // In a short beep the two ramps meet in the middle: length 0.004 with ramp 0.004 uses 0.002 and
  // reaches 1 only at t = 0.002. A ramp of 0 returns early below, before the divisions.
  const float r = std::min(ramp, length * 0.5f);
  if (r <= 0) return 1;
  return std::min({1.0f, t / r, (length - t) / r});
}

Buffer::Buffer(float seconds)
    : samples_(static_cast<std::size_t>(std::max(seconds, 0.0f) * kClipRate + 0.5f), 0.0f) {}

// The result may equal the sample count, so it serves as a loop limit and not as a subscript.
// Negative times become 0, and sound past the end of the buffer is cut off.
std::size_t Buffer::Index(float t) const {
  const float i = std::max(t, 0.0f) * kClipRate;
  return std::min(static_cast<std::size_t>(i), samples_.size());
}

void Buffer::Tone(float at, float length, float hz, float gain, int partials, float decay,
                  float ramp) {
  Glide(at, length, hz, hz, gain, partials, decay, ramp);
}

void Buffer::Glide(float at, float length, float hz0, float hz1, float gain, int partials,
                   float decay, float ramp) {
  const std::size_t begin = Index(at), end = Index(at + length);
  double phase = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const float t = static_cast<float>(i - begin) / kClipRate;
    const float hz = hz0 + (hz1 - hz0) * (length > 0 ? t / length : 0);
    // The phase is summed step by step because the frequency changes. Taking hz * t instead would
    // overshoot: a glide from 400 to 600 would end sounding at 800.
    phase += kTwoPi * hz / kClipRate;
    const float fade = decay > 0 ? std::exp(-t / decay) : 1.0f;
    samples_[i] += gain * Gate(t, length, ramp) * fade * Partials(phase, partials);
  }
}

void Buffer::Ding(float at, float hz, float gain, float decay, int partials) {
  const float length = decay * 7;  // about -60 dB
  const std::size_t begin = Index(at), end = Index(at + length);
  for (std::size_t i = begin; i < end; ++i) {
    const float t = static_cast<float>(i - begin) / kClipRate;
    // A few samples of attack keep the strike from clicking.
    samples_[i] += gain * Strike(t, 0.002f, decay) * Partials(kTwoPi * hz * t, partials);
  }
}

void Buffer::Burst(float at, float length, float gain, float brightness, float attack, float decay,
                   Noise& noise) {
  const std::size_t begin = Index(at), end = Index(at + length);
  // A factor of 0 would hold the filter at 0 and silence the burst; at 1 the filter passes the
  // noise unchanged.
  const float a = std::clamp(brightness, 0.01f, 1.0f);
  float low = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const float t = static_cast<float>(i - begin) / kClipRate;
    low += a * (noise.Next() - low);
    // Gate's ramp closes the end so a burst cut short does not click either.
    samples_[i] += gain * Strike(t, attack, decay) * Gate(t, length, 0.003f) * low;
  }
}

void Buffer::MakeSeamless(float overlap) {
  // At most half the buffer overlaps, so the tail being read and the head being written never
  // share samples.
  const std::size_t n = std::min(Index(overlap), samples_.size() / 2);
  if (n == 0) return;
  const std::size_t keep = samples_.size() - n;
  for (std::size_t i = 0; i < n; ++i) {
    // At i = 0 the weight is 0, so the first sample becomes the one that used to follow the last
    // kept sample. Jumping from the end to the start therefore continues the original wave.
    const float w = static_cast<float>(i) / static_cast<float>(n);
    samples_[i] = samples_[i] * w + samples_[keep + i] * (1 - w);
  }
  samples_.resize(keep);
}

void Buffer::Normalise(float peak) {
  float top = 0;
  for (const float s : samples_) top = std::max(top, std::abs(s));
  // A silent or empty buffer has no peak to scale from and stays as it is.
  if (top <= 0) return;
  const float k = peak / top;
  for (float& s : samples_) s *= k;
}

}  // namespace desktop::synth
