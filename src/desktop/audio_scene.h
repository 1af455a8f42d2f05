// Reads what the world sounds like at the end of a frame: every playing audio source and
// every running engine, placed relative to the listener (the main camera), into an
// AudioFrame for the mixer. Sources are told apart by a key that stays the same while
// the source lives, so the mixer keeps each one's place in its clip from frame to frame.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "desktop/audio_clips.h"
#include "desktop/audio_mixer.h"
#include "platform/object.h"
#include "platform/world.h"

namespace desktop {

// What the game decides about its sound as a whole: the player's volume and whether the
// drive is paused.
struct AudioControl {
  float volume = 1;
  bool paused = false;
};

class AudioScene {
 public:
  explicit AudioScene(ClipLibrary& clips) : clips_(clips) {}

  // Fills `out` (its previous contents are dropped) with this frame's sound of `world`.
  // The listener is the object tagged "MainCamera", else the first camera drawing to the
  // screen; with neither, the world's origin.
  void Gather(engine::World& world, const AudioControl& control, AudioFrame& out);

 private:
  std::uint64_t KeyOf(engine::Component& source);

  struct Known {
    engine::Ref<engine::Component> ref;
    std::uint64_t key;
  };
  ClipLibrary& clips_;
  std::unordered_map<const engine::Component*, Known> keys_;
  std::uint64_t next_key_ = 1;
};

}  // namespace desktop
