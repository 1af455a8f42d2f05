/*
 * Shows and hides a panel by switching its animator's object on or off and cross-fading between
 * two named states. Without an animator, a call logs an error and changes nothing else.
 */
#include "game/gameplay/pause_fly_panel.h"

#include "platform/game_object.h"
#include "platform/log.h"

namespace {
constexpr float kCrossFade = 0.1f;
}

void PauseFlyPanel::Show(bool animated) {
  if (!anim) {
    engine::log::Error("Pause panel '" + game_object().Name() + "' can't show: no animator");
    return;
  }
  anim->game_object().SetActive(true);
  if (animated) anim->CrossFade(anim_show, kCrossFade);
  is_active = true;
}

void PauseFlyPanel::Hide(bool animated) {
  if (!anim) {
    engine::log::Error("Pause panel '" + game_object().Name() + "' can't hide: no animator");
    return;
  }
  if (animated) {
    anim->CrossFade(anim_hide, kCrossFade);
    return;
  }
  anim->game_object().SetActive(false);
  is_active = false;
}

void PauseFlyPanel::SlideOut() {
  if (!anim) {
    engine::log::Error("Pause panel '" + game_object().Name() + "' can't slide out: no animator");
    return;
  }
  StartRoutine(SlideOutRoutine());
}

// The animator is tested again after every wait, as it may be gone by the next frame. If it is not
// in the hide state at the start, the panel goes off without waiting.
engine::Routine PauseFlyPanel::SlideOutRoutine() {
  while (anim && anim->CurrentState() == anim_hide) co_await engine::NextFrame();
  if (anim) anim->game_object().SetActive(false);
}
