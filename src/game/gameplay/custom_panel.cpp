/*
 * Switches a menu panel's body on and off, with an optional slide. Show takes effect at once,
 * while an animated Hide leaves the body active until a routine sees the clip stop. Both first
 * cancel a slide-out still waiting, so the latest call decides, and both run their callbacks last.
 */
#include "game/gameplay/custom_panel.h"

#include <exception>

#include "platform/log.h"
#include "platform/world.h"

void CustomPanel::TakeAnimation() {
  if (anim || !main_obj) return;
  anim = main_obj->GetComponent<engine::WidgetAnimation>();
  if (!anim) anim = main_obj->AddComponent<engine::WidgetAnimation>();
}

void CustomPanel::CancelHiding() {
  if (hiding_ != 0) StopRoutine(hiding_);
  hiding_ = 0;
}

void CustomPanel::Run(const std::vector<std::function<void()>>& callbacks, const char* what) {
  // A copy: a callback may rewire the panel; one that fails does not stop the others.
  const std::vector<std::function<void()>> copy = callbacks;
  for (const auto& callback : copy) {
    if (!callback) continue;
    try {
      callback();
    } catch (const std::exception& e) {
      engine::log::Error("Panel '" + panel_name + "': an " + what +
                         " callback failed: " + e.what());
    }
  }
}

void CustomPanel::Show(bool animated) {
  if (!main_obj) {
    engine::log::Error("Panel '" + panel_name + "' can't show: no panel body");
    return;
  }
  TakeAnimation();
  CancelHiding();
  main_obj->SetActive(true);
  if (animated && anim) anim->Play(anim_show);
  is_active = true;
  Run(onShow, "onShow");
}

void CustomPanel::Hide(bool animated) {
  if (!main_obj) {
    engine::log::Error("Panel '" + panel_name + "' can't hide: no panel body");
    return;
  }
  TakeAnimation();
  CancelHiding();
  const bool can_slide =
      animated && anim && main_obj->ActiveInHierarchy() && game_object().ActiveInHierarchy();
  if (can_slide && anim->Play(anim_hide)) {
    // Until the routine ends the slide, is_active stays true, so the onHide callbacks below still
    // see the panel as active.
    hiding_ = StartRoutine(DeactivateWhenStopped());
  } else {
    main_obj->SetActive(false);
    is_active = false;
  }
  Run(onHide, "onHide");
}

engine::Routine CustomPanel::DeactivateWhenStopped() {
  while (anim && anim->IsPlaying()) co_await engine::NextFrame();
  // The routine is about to end, so its id is dropped and CancelHiding has nothing left to stop.
  hiding_ = 0;
  is_active = false;
  if (main_obj) main_obj->SetActive(false);
}
