#include "desktop/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kPanDepth = 0.8f;  // how much of the far ear a sound to one side loses

// Outside values (a NaN from a broken source, a negative volume) are heard as nothing
// rather than as noise.
float Level(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

StereoGain SpatialGain(const engine::Vec3& position, float spatial_blend) {
  const float blend = std::isfinite(spatial_blend) ? engine::Clamp01(spatial_blend) : 0.0f;
  const float d = position.Length();
  float near = 1, pan = 0;
  if (!std::isfinite(d)) {
    near = 0;
  } else if (d > kNearDistance) {
    // The last quarter before the far distance fades out, so a sound does not vanish
    // with a step as it passes it.
    const float fade = engine::Clamp01((kFarDistance - d) / (kFarDistance * 0.25f));
    near = kNearDistance / d * fade;
  }
  if (std::isfinite(d) && d > 1e-3f) pan = std::clamp(position.x / d, -1.0f, 1.0f);
  const float left = near * std::min(1.0f, 1 - kPanDepth * pan);
  const float right = near * std::min(1.0f, 1 + kPanDepth * pan);
  return {(1 - blend) + blend * left, (1 - blend) + blend * right};
}

AudioMixer::AudioMixer(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : 48000) {
  // Room enough that a busy street never makes the audio thread allocate.
  voices_.reserve(512);
  merged_.reserve(512);
}

void AudioMixer::Submit(AudioFrame& frame) {
  std::sort(frame.voices.begin(), frame.voices.end(),
            [](const VoiceFeed& a, const VoiceFeed& b) { return a.key < b.key; });
  std::lock_guard lock(mutex_);
  std::swap(pending_, frame);
  has_pending_ = true;
}

void AudioMixer::TakePending() {
  {
    std::lock_guard lock(mutex_);
    if (!has_pending_) return;
    std::swap(current_, pending_);
    has_pending_ = false;
  }
  // Match the frame's sources with the voices already sounding, both in key order: a
  // source still playing the same start keeps its place in the clip; a new start begins
  // where the source is; a source gone from the frame fades out.
  merged_.clear();
  auto old = voices_.begin();
  for (const VoiceFeed& feed : current_.voices) {
    while (old != voices_.end() && old->feed.key < feed.key) {
      Release(*old);
      ++old;
    }
    const bool same = old != voices_.end() && old->feed.key == feed.key &&
                      old->feed.start == feed.start && old->feed.clip == feed.clip &&
                      !old->releasing;
    if (same) {
      // A one-shot that ran out stays, silent, while its source still counts as playing:
      // dropping it would start the clip again on the next frame.
      merged_.push_back(*old);
      merged_.back().feed = feed;
    } else {
      Voice v;
      v.feed = feed;
      v.noise = static_cast<std::uint32_t>(feed.key * 2654435761u) | 1u;
      if (feed.clip && !feed.clip->samples.empty()) {
        const double n = static_cast<double>(feed.clip->samples.size());
        double at = Level(feed.start_seconds) * feed.clip->rate;
        if (feed.loop || feed.clip->steady) at = std::fmod(at, n);
        v.position = at;
      }
      merged_.push_back(v);
    }
    if (old != voices_.end() && old->feed.key == feed.key) ++old;
  }
  for (; old != voices_.end(); ++old) Release(*old);
  std::swap(voices_, merged_);
  merged_.clear();
}

void AudioMixer::Release(const Voice& v) {
  if (v.releasing || v.ended) return;
  merged_.push_back(v);
  merged_.back().releasing = true;
}

float AudioMixer::EngineSample(Voice& v, float hz) {
  // Phase in cycles over two firing periods, so the half-order rumble repeats too.
  v.phase += static_cast<double>(hz) / rate_;
  if (v.phase >= 2) v.phase -= 2 * std::floor(v.phase / 2);
  const float load = engine::Clamp01(Level(v.feed.engine_load));
  // More load, brighter: the upper harmonics fall off less steeply.
  const float slope = 1.4f - 0.7f * load;
  float s = 0.5f * static_cast<float>(std::sin(kTwoPi * 0.5 * v.phase));
  for (int k = 1; k <= 8; ++k)
    s +=
        static_cast<float>(std::sin(kTwoPi * k * v.phase)) / std::pow(static_cast<float>(k), slope);
  // Combustion noise, pulsing with the firing.
  v.noise ^= v.noise << 13;
  v.noise ^= v.noise >> 17;
  v.noise ^= v.noise << 5;
  const float n = static_cast<float>(v.noise >> 8) * (2.0f / 16777216.0f) - 1.0f;
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(kTwoPi * v.phase));
  s += n * pulse * (0.2f + 0.6f * load);
  return s * 0.3f;
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, float master) {
  if (v.ended) return;
  StereoGain target = SpatialGain(v.feed.position, v.feed.spatial_blend);
  const float level = v.releasing ? 0.0f : Level(v.feed.volume) * master;
  target.left *= level;
  target.right *= level;
  if (!v.started) {
    // A clip starts from its own silence: no ramp needed, and none to blunt a tick.
    v.gain = target;
    v.started = true;
  }
  // Gains glide over the block so a change of volume or place does not click.
  const float dl = (target.left - v.gain.left) / static_cast<float>(frames);
  const float dr = (target.right - v.gain.right) / static_cast<float>(frames);
  float gl = v.gain.left, gr = v.gain.right;
  const float pitch = Level(v.feed.pitch);

  if (gl == 0 && gr == 0 && target.left == 0 && target.right == 0) {
    // Unheard (a far car, an idle engine turned down): only time passes for it.
    if (!v.feed.clip) {
      v.phase = std::fmod(v.phase + static_cast<double>(kEngineHz * pitch) * frames / rate_, 2.0);
    } else {
      const double n = static_cast<double>(v.feed.clip->samples.size());
      v.position += static_cast<double>(pitch) * v.feed.clip->rate / rate_ * frames;
      if (v.position >= n) {
        if ((v.feed.loop || v.feed.clip->steady) && n > 0)
          v.position = std::fmod(v.position, n);
        else
          v.ended = true;
      }
    }
    if (v.releasing) v.gone = true;
    return;
  }

  if (!v.feed.clip) {
    const float hz = kEngineHz * pitch;
    for (int i = 0; i < frames && hz > 0; ++i, gl += dl, gr += dr) {
      const float s = EngineSample(v, hz);
      out[2 * i] += s * gl;
      out[2 * i + 1] += s * gr;
    }
  } else {
    const std::vector<float>& samples = v.feed.clip->samples;
    const std::size_t n = samples.size();
    const bool repeat = v.feed.loop || v.feed.clip->steady;
    const double step = static_cast<double>(pitch) * v.feed.clip->rate / rate_;
    for (int i = 0; i < frames; ++i, gl += dl, gr += dr) {
      if (v.position >= static_cast<double>(n)) {
        if (!repeat || n == 0) {
          v.ended = true;
          break;
        }
        v.position = std::fmod(v.position, static_cast<double>(n));
      }
      const auto at = static_cast<std::size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      const float next = at + 1 < n ? samples[at + 1] : (repeat ? samples[0] : 0.0f);
      const float s = samples[at] + (next - samples[at]) * frac;
      out[2 * i] += s * gl;
      out[2 * i + 1] += s * gr;
      v.position += step;
    }
  }
  v.gain = target;
  if (v.releasing) v.gone = true;
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
  TakePending();
  if (current_.paused) {
    // Held where they are; after the pause they come back from silence, not with a jump.
    for (Voice& v : voices_) v.gain = {0, 0};
    return;
  }
  const float master = engine::Clamp01(Level(current_.master_volume));
  for (Voice& v : voices_) MixVoice(v, out, frames, master);
  std::erase_if(voices_, [](const Voice& v) { return v.gone; });
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace desktop
