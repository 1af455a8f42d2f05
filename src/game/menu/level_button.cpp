/*
 * Shows a level's stored state as a lock or medal and makes it the current level on a click.
 * Refresh reads the profile and sets can_play, which Click uses to choose between the locked sound
 * and the selection. The choice is passed on through Level's challenge type, route and map.
 */
#include "game/menu/level_button.h"

#include "game/menu/main_menu.h"
#include "game/profile/level.h"

namespace {

const engine::Color kPicked(1, 0.722f, 0.353f);

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void LevelButton::OnCreate() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  const engine::Ref<LevelButton> self(this);
  button->on_click.push_back([self](const engine::PointerEvent&) {
    if (self) self->Click();
  });
}

void LevelButton::Refresh() {
  // Refreshing removes the picked tint but leaves the choice held in Level as it is.
  Unselect();
  // 0 is locked, 1 is open and 2 is won; only a won lesson goes on to read its stars.
  const int v = isChallenge ? Level::GetLevelInfoForChallenges(map_id, level_id)
                            : Level::GetLevelInfo(map_id, level_id);
  // Lock, bronze, silver, gold, empty medal.
  auto look = [this](bool lock, bool b, bool s, bool g, bool empty) {
    Show(bg_locked, lock);
    Show(bronze, b);
    Show(silver, s);
    Show(gold, g);
    Show(medal_empty, empty);
  };
  if (v == 0) {
    can_play = false;
    look(true, false, false, false, false);
  } else if (v == 1) {
    can_play = true;
    look(false, false, false, false, true);
  } else if (v == 2) {
    can_play = true;
    if (isChallenge) {
      look(false, false, false, true, false);  // a won challenge is gold
      return;
    }
    switch (Level::GetLevelStars(map_id, level_id)) {
      case 0: look(false, false, false, false, true); break;
      case 1: look(false, true, false, false, false); break;
      case 2: look(false, false, true, false, false); break;
      case 3: look(false, false, false, true, false); break;
      default: break;  // an unknown medal leaves the look as it was
    }
  }
  // Any other stored value leaves the button as it was.
}

void LevelButton::Unselect() {
  if (selected) selected->color = engine::Color::White();
}

void LevelButton::Click() {
  // A locked level returns before anything is stored, so an earlier pick stays in force.
  if (!can_play) {
    if (sound_locked) sound_locked->Play();
    return;
  }
  // A lesson writes 0, which clears the type left by an earlier challenge pick.
  Level::SetChallengeType(isChallenge ? ChallengeType : 0);
  Level::route = level_id;
  if (sound_canplay) sound_canplay->Play();
  // Unselecting comes before the tint below, or it could wipe this button's own mark.
  if (mainMenu) mainMenu->UnselectLevelButtons();
  if (selected) selected->color = kPicked;
  if (mainMenu) {
    engine::Ref<engine::GameObject> start = mainMenu->level_selected;
    // A challenge falls back to the common start object when it has none of its own.
    if (isChallenge && mainMenu->level_selected_for_challenges)
      start = mainMenu->level_selected_for_challenges;
    if (start) start->SetActive(true);
  }
  Level::SetMap(map_id);
}
