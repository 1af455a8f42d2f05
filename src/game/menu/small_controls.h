// The small behaviours of the menu scene: the privacy-policy link, lists that lay
// themselves out again when shown, drag areas that never end in a click, a lobby row of
// one player, and the slow camera circle of recorded shots.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/transform.h"
#include "platform/ui.h"

// Opens the makers' privacy-policy page on a click of the object's Button.
class PrivacyPolicy : public engine::Component {
 public:
  void Click();
  void OnCreate() override;
};

// A scrolled list: each time it is enabled, one frame later the grid under it is enabled
// and laid out at once (rows added while it was hidden take their cells).
class ResetScrollView : public engine::Component {
 public:
  void OnEnable() override;

 private:
  engine::Routine Relayout();
};

// On a list's drag area: once a drag starts on it the finger lets go of the control it
// pressed, so dragging a list never ends in a click.
class ScrollResetTouch : public engine::Component {
 public:
  void OnCreate() override;
};

// One player's row in the lobby.
class UI_MenuPlayer : public engine::Component {
 public:
  int p_id = 0;
  bool isReady = false;
  bool isHost = false;
  engine::Ref<engine::Label> val_name, val_status;
  engine::Ref<engine::GameObject> host_marker;

  void Setup(int id, const std::string& name);
  void Ready();
  void Host();
};

// Turns to its target every frame, then moves along its own right axis at 1.2 units a
// second (the other way when `reverse`), so it circles the target slowly.
class VideoTemp : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  bool reverse = false;

  void OnUpdate() override;
};
