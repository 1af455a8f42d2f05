/*
 * Turns open and close requests into clips chosen by is_gate and runs a gate's motor sound;
 * trailer_inside holds back the clip in Close until CloseTrailer clears it.
 */
#include "game/traffic/barrier.h"

#include "platform/game_object.h"
#include "platform/log.h"

void Barrier::PlayClip(const char* clip) {
  if (engine::Animation* a = anim.get()) {
    a->Play(clip);
  } else if (!reported_) {
    reported_ = true;
    engine::log::Error("Barrier '" + game_object().Name() + "' has no animation to play '" + clip +
                       "'");
  }
}

void Barrier::StartMotor() {
  if (!is_gate) return;
  if (engine::AudioSource* s = sound.get()) {
    // A motor already sounding plays on, so closing straight after opening does not restart it.
    if (!s->IsPlaying()) s->Play();
  }
}

void Barrier::Open() {
  PlayClip(is_gate ? kGateOpen : kBoomOpen);
  StartMotor();
}

void Barrier::Close() {
  if (!trailer_inside) PlayClip(is_gate ? kGateClose : kBoomClose);
  StartMotor();
}

void Barrier::CloseTrailer() {
  trailer_inside = false;
  PlayClip(is_gate ? kGateCloseTrailer : kBoomClose);
  StartMotor();
}
