#include "desktop/audio_clips.h"

#include <cmath>
#include <functional>

#include "desktop/audio_synth.h"
#include "platform/log.h"

namespace desktop {
namespace {

using synth::Buffer;
using synth::Noise;

// `total` is the length written: the clip's length plus, for a seamless loop, the
// overlap that is cross-faded into its start afterwards.
using Recipe = std::function<void(Buffer&, Noise&, float total)>;

struct Entry {
  ClipRecipeInfo info;
  float peak;         // loudness of the finished clip
  float overlap = 0;  // > 0: a continuous loop made seamless by cross-fading
  bool steady = false;
  Recipe make;
};

// A mechanical click: a very short bright burst with a faint ring.
void Click(Buffer& b, Noise& n, float at, float gain, float ring_hz) {
  b.Burst(at, 0.012f, gain, 0.7f, 0.0005f, 0.003f, n);
  b.Ding(at, ring_hz, gain * 0.3f, 0.005f);
}

// A combustion engine at idle on a 50 Hz firing note: harmonics, a half-order rumble and
// some intake noise. Whole hertz over a whole second, so it repeats cleanly.
void EngineLoop(Buffer& b, Noise& n, float total, float hz, int partials, float noise) {
  b.Tone(0, total, hz, 1.0f, partials, 0, 0);
  b.Tone(0, total, hz * 0.5f, 0.5f, 2, 0, 0);
  b.Burst(0, total, noise, 0.25f, 0, 0, n);
}

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      // --- the vehicle ---
      {{"indicator_tick", 1.0f, true},
       0.5f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         Click(b, n, 0.0f, 1.0f, 2400);  // tick as the lamps light
         Click(b, n, 0.5f, 0.8f, 1700);  // tock as they go dark
       }},
      {{"reverse_beep", 1.0f, true},
       0.45f,
       0,
       false,
       [](Buffer& b, Noise&, float) { b.Tone(0, 0.5f, 1000, 1, 3); }},
      {{"horn", 1.0f, true},
       0.7f,
       0,
       false,
       [](Buffer& b, Noise&, float total) {
         // Two reeds a third apart, reedy with many partials.
         b.Tone(0, total, 420, 1, 7, 0, 0);
         b.Tone(0, total, 525, 0.9f, 7, 0, 0);
       }},
      {{"engine", 1.0f, true},
       0.6f,
       0.05f,
       false,
       [](Buffer& b, Noise& n, float total) { EngineLoop(b, n, total, 50, 8, 0.4f); }},
      {{"scooter_engine", 1.0f, true},
       0.45f,
       0.05f,
       false,
       [](Buffer& b, Noise& n, float total) { EngineLoop(b, n, total, 110, 12, 0.6f); }},
      {{"engine_start", 1.2f, false},
       0.8f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Glide(0, 0.7f, 150, 200, 0.25f, 4);  // the starter motor
         for (int k = 0; k < 7; ++k)            // compression strokes against it
           b.Burst(k * 0.1f, 0.08f, 0.6f, 0.2f, 0.005f, 0.03f, n);
         b.Glide(0.68f, 0.52f, 75, 48, 1.0f, 8, 0.3f);  // it catches and settles
       }},
      {{"engine_stop", 0.8f, false},
       0.7f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Glide(0, 0.8f, 45, 14, 1.0f, 8, 0.25f);
         b.Burst(0, 0.3f, 0.3f, 0.2f, 0.002f, 0.1f, n);
       }},
      {{"engine_failed_start", 1.0f, false},
       0.7f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         // The starter turns, slower and slower, and nothing catches.
         b.Glide(0, 0.95f, 190, 110, 0.3f, 4, 0.8f);
         float at = 0;
         for (int k = 0; k < 7; ++k) {
           b.Burst(at, 0.08f, 0.6f, 0.2f, 0.005f, 0.03f, n);
           at += 0.09f + 0.02f * k;
         }
       }},
      {{"suspension_knock", 0.3f, false},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Ding(0, 70, 1.0f, 0.04f, 3);
         b.Burst(0, 0.1f, 0.5f, 0.1f, 0.001f, 0.02f, n);
       }},
      {{"handbrake_on", 0.4f, false},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         for (int k = 0; k < 6; ++k)  // the ratchet
           Click(b, n, 0.02f + k * 0.045f, 0.8f, 3000.0f + 120.0f * k);
       }},
      {{"handbrake_off", 0.4f, false},
       0.55f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         Click(b, n, 0.0f, 1.0f, 2600);
         b.Burst(0.03f, 0.3f, 0.35f, 0.3f, 0.02f, 0.08f, n);  // the lever sliding down
       }},
      {{"exhaust_pop", 0.3f, false},
       0.8f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Burst(0, 0.3f, 1.0f, 0.5f, 0.001f, 0.04f, n);
         b.Ding(0, 60, 0.6f, 0.05f, 2);
       }},
      {{"air_brake0", 1.0f, false},
       0.5f,
       0,
       false,
       [](Buffer& b, Noise& n, float) { b.Burst(0, 1.0f, 1.0f, 0.9f, 0.02f, 0.3f, n); }},
      {{"air_brake1", 1.0f, false},
       0.5f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Burst(0, 0.5f, 1.0f, 0.75f, 0.01f, 0.12f, n);
         b.Burst(0.35f, 0.65f, 0.7f, 0.85f, 0.03f, 0.2f, n);
       }},
      {{"crash", 1.0f, false},
       0.9f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Burst(0, 0.6f, 1.0f, 0.15f, 0.001f, 0.15f, n);  // the thump
         b.Burst(0, 1.0f, 0.7f, 0.8f, 0.001f, 0.12f, n);   // crumpling sheet metal
         const float metal[] = {1530, 2270, 3110, 4020};
         for (int k = 0; k < 4; ++k) b.Ding(0.01f * k, metal[k], 0.25f, 0.09f, 2);
         for (int k = 0; k < 5; ++k)  // glass settling
           b.Ding(0.25f + 0.11f * k, 5200.0f + 430.0f * k, 0.08f, 0.02f);
       }},
      // --- the drive's messages and rewards ---
      {{"popup_good", 0.5f, false},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         b.Ding(0, 784, 1.0f, 0.09f, 3);       // G5
         b.Ding(0.11f, 1047, 1.0f, 0.11f, 3);  // up to C6
       }},
      {{"popup_fault", 0.6f, false},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         // A buzzy step down.
         b.Tone(0, 0.22f, 330, 1.0f, 6, 0.4f);
         b.Tone(0.25f, 0.33f, 262, 1.0f, 6, 0.3f);
       }},
      {{"coin", 0.4f, false},
       0.55f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         b.Tone(0, 0.07f, 988, 1.0f, 3);              // B5
         b.Tone(0.07f, 0.33f, 1319, 1.0f, 3, 0.12f);  // E6, ringing out
       }},
      {{"speed_camera", 0.4f, false},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         Click(b, n, 0.0f, 1.0f, 3500);                      // the shutter opening
         Click(b, n, 0.06f, 0.8f, 2800);                     // and closing
         b.Glide(0.08f, 0.3f, 2000, 4200, 0.25f, 1, 0.15f);  // the flash charging
       }},
      {{"job_done", 2.0f, false},
       0.7f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         const float notes[] = {523, 659, 784, 1047};  // C5 E5 G5 C6
         for (int k = 0; k < 4; ++k) b.Ding(0.15f * k, notes[k], 0.8f, 0.12f, 3);
         for (const float hz : notes) b.Ding(0.6f, hz, 0.45f, 0.22f, 3);
       }},
      {{"refuel", 1.0f, true},
       0.45f,
       0.05f,
       false,
       [](Buffer& b, Noise& n, float total) {
         b.Tone(0, total, 100, 0.4f, 4, 0, 0);         // the pump's motor
         for (int k = 0; k * (1.0f / 6) < total; ++k)  // fuel gurgling down the neck
           b.Burst(k / 6.0f, 0.16f, 0.6f, 0.12f, 0.03f, 0.06f, n);
       }},
      // --- the parking sensors: one clip per urgency, the rhythm in the clip ---
      {{"parking_beep_1", 1.0f, true},
       0.5f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         for (int k = 0; k < 2; ++k) b.Tone(k * 0.5f, 0.12f, 1800, 1, 2);
       }},
      {{"parking_beep_2", 1.0f, true},
       0.5f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         for (int k = 0; k < 4; ++k) b.Tone(k * 0.25f, 0.09f, 1800, 1, 2);
       }},
      {{"parking_beep_3", 1.0f, true},
       0.5f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         for (int k = 0; k < 8; ++k) b.Tone(k * 0.125f, 0.06f, 1800, 1, 2);
       }},
      {{"parking_beep_4", 1.0f, true},
       0.5f,
       0,
       false,
       [](Buffer& b, Noise&, float total) { b.Tone(0, total, 1800, 1, 2, 0, 0); }},
      // --- the world around ---
      {{"splash0", 0.6f, false},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Burst(0, 0.6f, 1.0f, 0.35f, 0.005f, 0.14f, n);
         b.Ding(0.05f, 640, 0.15f, 0.03f);
         b.Ding(0.12f, 910, 0.1f, 0.025f);
       }},
      {{"splash1", 0.6f, false},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise& n, float) {
         b.Burst(0, 0.6f, 1.0f, 0.5f, 0.01f, 0.1f, n);
         b.Burst(0.18f, 0.4f, 0.5f, 0.3f, 0.005f, 0.08f, n);
         b.Ding(0.09f, 760, 0.12f, 0.03f);
       }},
      {{"rain", 2.0f, true},
       0.3f,
       0.1f,
       false,
       [](Buffer& b, Noise& n, float total) {
         b.Burst(0, total, 1.0f, 0.6f, 0, 0, n);
         for (int k = 0; k < 40; ++k)  // drops on the roof, spread over the loop
           b.Burst(std::fmod(k * 0.377f, total - 0.02f), 0.02f, 0.8f, 0.9f, 0.001f, 0.004f, n);
       }},
      {{"gate_motor", 2.0f, false},
       0.4f,
       0.05f,
       true,
       [](Buffer& b, Noise& n, float total) {
         b.Tone(0, total, 120, 1.0f, 6, 0, 0);
         b.Tone(0, total, 240, 0.3f, 3, 0, 0);
         b.Burst(0, total, 0.3f, 0.4f, 0, 0, n);
       }},
      {{"train", 2.0f, true},
       0.6f,
       0.05f,
       false,
       [](Buffer& b, Noise& n, float total) {
         b.Burst(0, total, 1.0f, 0.05f, 0, 0, n);  // the rumble
         b.Tone(0, total, 40, 0.4f, 4, 0, 0);
         // Two bogies over each rail joint every second.
         for (int k = 0; k < 3; ++k)
           for (const float off : {0.0f, 0.12f})
             b.Burst(k * 1.0f + off, 0.06f, 1.2f, 0.5f, 0.001f, 0.015f, n);
       }},
      {{"bell", 1.0f, true},
       0.6f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         // A struck bell: inharmonic partials, twice a second.
         for (const float at : {0.0f, 0.5f}) {
           b.Ding(at, 1100, 1.0f, 0.08f);
           b.Ding(at, 1100 * 2.76f, 0.45f, 0.05f);
           b.Ding(at, 1100 * 5.4f, 0.2f, 0.03f);
         }
       }},
      {{"car_alarm", 8.0f, false},
       0.55f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         for (int k = 0; k < 16; ++k) b.Glide(k * 0.5f, 0.5f, 600, 1400, 1.0f, 3);
       }},
      // --- the menu ---
      {{"menu_theme", 16.0f, false},
       0.35f,
       0,
       false,
       [](Buffer& b, Noise&, float) {
         // Four bars of soft pad chords (C, A minor, F, G) with a plucked arpeggio over
         // them; the menu starts it again each time it ends.
         const float chords[4][3] = {
             {261.63f, 329.63f, 392.00f},
             {220.00f, 261.63f, 329.63f},
             {174.61f, 220.00f, 261.63f},
             {196.00f, 246.94f, 293.66f},
         };
         for (int bar = 0; bar < 4; ++bar) {
           const float at = bar * 4.0f;
           for (const float hz : chords[bar]) b.Tone(at, 4.0f, hz * 0.5f, 0.25f, 2, 0, 0.4f);
           b.Tone(at, 4.0f, chords[bar][0] * 0.25f, 0.3f, 1, 0, 0.3f);
           for (int step = 0; step < 8; ++step)
             b.Ding(at + step * 0.5f, chords[bar][step % 3] * (step < 4 ? 1.0f : 2.0f), 0.3f, 0.35f,
                    2);
         }
       }},
  };
  return entries;
}

ClipRef Make(const Entry& e) {
  Noise noise(synth::SeedOf(e.info.name));
  const float total = e.info.seconds + e.overlap;
  Buffer b(total);
  e.make(b, noise, total);
  if (e.overlap > 0) b.MakeSeamless(e.overlap);
  b.Normalise(e.peak);
  auto clip = std::make_shared<Clip>();
  clip->name = std::string(e.info.name);
  clip->rate = synth::kClipRate;
  clip->samples = b.Take();
  clip->loop = e.info.loop;
  clip->steady = e.steady;
  return clip;
}

}  // namespace

const std::vector<ClipRecipeInfo>& ClipRecipes() {
  static const std::vector<ClipRecipeInfo> infos = [] {
    std::vector<ClipRecipeInfo> out;
    for (const Entry& e : Entries()) out.push_back(e.info);
    return out;
  }();
  return infos;
}

ClipRef SynthesiseClip(std::string_view name) {
  for (const Entry& e : Entries())
    if (e.info.name == name) return Make(e);
  return nullptr;
}

ClipRef DefaultClip() {
  Buffer b(0.3f);
  b.Ding(0, 660, 1.0f, 0.04f);
  b.Normalise(0.2f);  // soft: heard, but not mistaken for a real sound
  auto clip = std::make_shared<Clip>();
  clip->name = "default";
  clip->rate = synth::kClipRate;
  clip->samples = b.Take();
  return clip;
}

ClipLibrary::ClipLibrary() : default_(DefaultClip()) {
  for (const Entry& e : Entries()) clips_.emplace(std::string(e.info.name), Make(e));
}

ClipRef ClipLibrary::Get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (unknown_.insert(std::string(name)).second)
    engine::log::Warning("audio: no sound is made for the clip \"" + std::string(name) +
                         "\"; a default blip plays instead");
  return default_;
}

}  // namespace desktop
