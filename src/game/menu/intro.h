// The intro scene's driver. At start it picks what depends on the device the first time
// and every time the player has not chosen by hand: the detail range, mirrors and render
// resolution from the memory and graphics of the device, the interface language from the
// system language while none is stored, and the speed unit from that language choice.
// Its animation calls LoadMainMenu, which loads "MainMenu" with its activation held back,
// and FinishedAllTrans at its end; the menu is shown once both have happened, in either
// order.
#pragma once

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Intro : public engine::Component {
 public:
  bool done_transition = false;  // the intro animation has finished
  bool check_finished = true;    // the hand-over to the menu is still pending

  // The animation has ended.
  void FinishedAllTrans();
  // Begins loading the menu; it activates once the animation has ended. Later calls do
  // nothing.
  void LoadMainMenu();

  // The start-up work (see the top of this file).
  void OnStart() override;

  // The menu's load, once LoadMainMenu has run.
  const engine::LoadOperation& MenuLoad() const { return menu_load_; }

 private:
  void ChooseQuality();
  // True when a language was chosen from the system's in this start.
  bool ChooseLanguage();
  engine::Routine HandOver();

  engine::LoadOperation menu_load_;
};
