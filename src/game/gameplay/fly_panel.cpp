/*
 * Shows and hides the body of a HUD panel, sliding it when a clip can play. Show takes effect at
 * once; an animated Hide starts the slide-out and leaves a routine to switch the body off when the
 * clip stops. Both cancel a waiting routine first, so the latest call decides. Without a body they
 * log an error and change nothing.
 */
#include "game/gameplay/fly_panel.h"

#include "platform/log.h"
#include "platform/world.h"

namespace {
bool Paused(const engine::World& world) { return world.clock().TimeScale() == 0; }
}  // namespace

void FlyPanel::OnStart() {
  TakeAnimation();
  if (!main_obj) {
    engine::log::Error("Fly panel '" + game_object().Name() + "' has no panel body");
    return;
  }
  // The `active` flag keeps its scene value here.
  if (start_hidden) main_obj->SetActive(false);
}

void FlyPanel::TakeAnimation() {
  if (anim || !main_obj) return;
  anim = main_obj->GetComponent<engine::WidgetAnimation>();
  if (!anim) anim = main_obj->AddComponent<engine::WidgetAnimation>();
}

void FlyPanel::CancelHiding() {
  // A slide-out still waiting would otherwise switch off the panel just shown.
  if (hiding_ != 0) StopRoutine(hiding_);
  hiding_ = 0;
}

void FlyPanel::Show(bool animated) {
  if (!main_obj) {
    engine::log::Error("Fly panel '" + game_object().Name() + "' can't show: no panel body");
    return;
  }
  TakeAnimation();
  CancelHiding();
  main_obj->SetActive(true);
  if (animated && anim) {
    // Puts the body at its local origin before the clip starts; an unanimated Show leaves the
    // position as it is.
    main_obj->transform().SetLocalPosition({0, 0, 0});
    anim->Play(bottom_slide ? "bottom_slide" : "panel_open");
  }
  active = true;
}

void FlyPanel::Hide(bool animated) {
  if (!main_obj) {
    engine::log::Error("Fly panel '" + game_object().Name() + "' can't hide: no panel body");
    return;
  }
  TakeAnimation();
  CancelHiding();
  // The slide needs the body shown to advance and this component active to watch it.
  const bool can_slide = animated && !Paused(world()) && anim && main_obj->ActiveInHierarchy() &&
                         game_object().ActiveInHierarchy();
  if (can_slide && anim->Play(bottom_slide ? "bottom_slide_out" : "panel_close")) {
    hiding_ = StartRoutine(DeactivateWhenStopped());
    // The panel still counts as active until the routine has finished.
    return;
  }
  main_obj->SetActive(false);
  active = false;
}

engine::Routine FlyPanel::DeactivateWhenStopped() {
  while (anim && anim->IsPlaying()) co_await engine::NextFrame();
  hiding_ = 0;
  active = false;
  if (main_obj) main_obj->SetActive(false);
}
