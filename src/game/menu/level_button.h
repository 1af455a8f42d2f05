// One level of the menu's lesson or challenge list: shows whether the level is locked,
// open or won and with which medal, and picks it for the start button.
#pragma once

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

class MainMenu;

class LevelButton : public engine::Component {
 public:
  engine::Ref<engine::Sprite> selected;
  engine::Ref<engine::GameObject> bg_locked, bronze, silver, gold, medal_empty;
  int map_id = 0;
  int level_id = 0;
  bool can_play = false;
  engine::Ref<MainMenu> mainMenu;
  engine::Ref<engine::AudioSource> sound_canplay, sound_locked;
  bool isChallenge = false;
  int ChallengeType = 0;

  void Refresh();
  void Unselect();
  void Click();

  // Wires the click of the object's Button.
  void OnCreate() override;
  // The first time the button is shown it reads the profile.
  void OnStart() override { Refresh(); }
};
