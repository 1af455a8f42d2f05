// A panel whose slide is a state of an animator (cross-faded between the show and hide
// states) rather than a clip; used where the panel's look is a state machine.
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/routine.h"

class PauseFlyPanel : public engine::Component {
 public:
  bool is_active = false;
  bool start_active = false;
  engine::Ref<engine::Animator> anim;  // its object is the panel
  std::string anim_show = "panel_slide_from_right";
  std::string anim_hide = "panel_slide_to_left";

  void Show(bool animated);
  // With animation only the hide state is faded to; the panel stays active (SlideOut
  // switches it off once the animator has left that state).
  void Hide(bool animated);
  // Waits while the animator is in the hide state, then deactivates the panel. Not
  // started by Hide.
  void SlideOut();

  void OnCreate() override { is_active = start_active; }

 private:
  engine::Routine SlideOutRoutine();
};
