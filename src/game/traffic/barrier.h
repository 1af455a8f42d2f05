// A barrier across a road: a boom at a railway crossing or a sliding gate at a company's
// yard. It opens and closes by playing its animation clips; a sliding gate also runs its
// motor sound. A trailer standing in a gate keeps the gate from closing on it.
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/object.h"

class Barrier : public engine::Component {
 public:
  // Clip names of the two kinds.
  static constexpr char kGateOpen[] = "sliding_gate";
  static constexpr char kGateClose[] = "sliding_gate_close";
  static constexpr char kGateCloseTrailer[] = "closing";
  static constexpr char kBoomOpen[] = "open fast";
  static constexpr char kBoomClose[] = "close fast";

  engine::Ref<engine::Animation> anim;
  engine::Ref<engine::AudioSource> sound;  // the gate's motor
  bool is_gate = true;
  bool trailer_inside = false;

  void Open();
  // Does not move a gate holding a trailer (its motor still starts).
  void Close();
  void HoldTrailer() { trailer_inside = true; }
  void CloseTrailer();

 private:
  void PlayClip(const char* clip);
  void StartMotor();
  bool reported_ = false;  // one message about a missing part is enough
};
