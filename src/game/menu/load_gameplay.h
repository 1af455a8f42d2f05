// The loading scene's driver: every way between the menu and a drive passes through it.
// Going to a drive it shows what is coming (the map, the lesson or exam, the medal
// thresholds), a tip, and the next scene's load progress; then it loads "Gameplay" when
// `Level.loadGame` is 1 and "MainMenu" otherwise. The drive's banner goes here. A next
// scene that cannot be loaded ends the game with an error rather than loading forever.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

class LoadGameplay : public engine::Component {
 public:
  engine::Ref<engine::Label> val_bronze, val_silver, val_gold;  // medal thresholds
  engine::Ref<engine::Label> val_tip, val_mapname;
  engine::Ref<engine::GameObject> container_bronze, container_silver, container_gold;
  engine::Ref<engine::ProgressBar> progress_bar;  // the next scene's load, 0..1

  // "#,###": thousands separated by commas, 0 as an empty text.
  static std::string FormatThreshold(int xp);

  void OnStart() override;
  // After the loads advanced, so the bar shows this frame's progress.
  void OnLateUpdate() override;

  // The next scene's load, once started.
  const engine::LoadOperation& NextLoad() const { return next_load_; }

  // A scene that loads in a blink would leave the screen a black flash: the next scene
  // takes over only once the screen has been up this long (real seconds), so its map
  // name, thresholds and tip can be read.
  float min_shown_seconds = 1.2f;

 private:
  void ShowDrive();
  void HideMedals();
  void ShowTip();

  engine::LoadOperation next_load_;
  float shown_for_ = 0;
};
