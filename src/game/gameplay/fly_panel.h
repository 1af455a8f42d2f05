// A gameplay HUD region (dashboard, control panels, hints, fuel, result, pause, race and
// exam panels) that slides in and out. It owns only the visibility of its body and the
// slide; what the panel shows belongs to whoever uses it.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

class FlyPanel : public engine::Component {
 public:
  bool active = false;        // the panel counts as shown (a scene value until Show/Hide)
  bool start_hidden = false;  // scene value
  // The slide animation of the body, taken from `main_obj` on the first frame (made
  // there with the default panel clips when the body has none).
  engine::Ref<engine::WidgetAnimation> anim;
  engine::Ref<engine::GameObject> main_obj;  // the panel body
  bool bottom_slide = false;                 // slides from the bottom instead of the side

  void Show(bool animated);
  // With animation and while the game runs, the body slides out and is switched off once
  // the slide has stopped. Paused (time scale 0), the slide would never advance, so the
  // body goes at once, as it does without animation.
  void Hide(bool animated);

  void OnStart() override;

 private:
  void TakeAnimation();
  void CancelHiding();
  engine::Routine DeactivateWhenStopped();
  engine::RoutineId hiding_ = 0;
};
