// The local game services' screens as widget panels on one object that survives scene
// loads. Each panel covers the screen with a backdrop that takes every pointer, so the
// game under it cannot be pressed while it is open; the dialog and the busy indicator sit
// above the other panels.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

class ServicesScreens {
 public:
  explicit ServicesScreens(World& world) : world_(world) {}

  void ShowAchievements(const std::vector<std::string>& lines);
  void ShowLeaderboards(const std::string& title, const std::vector<std::string>& lines);
  // One button per entry ("SavedGamesSlot1", ...), then "SavedGamesNew" and
  // "SavedGamesClose"; `choose` gets the entry's index, -1 for new and -2 for close.
  void ShowSelection(const std::string& title, const std::vector<std::string>& entries,
                     std::function<void(int)> choose);
  void HideSelection();
  void ShowDialog(const std::string& title, const std::string& text);
  void SetBusy(bool busy);

 private:
  GameObject& Root();
  // A fresh panel of that name (any previous one is removed) with its backdrop.
  GameObject& NewPanel(const std::string& name, int depth);
  void Remove(const std::string& name);

  World& world_;
  Ref<GameObject> root_;
  std::map<std::string, Ref<GameObject>> panels_;
};

}  // namespace engine
