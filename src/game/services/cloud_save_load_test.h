// The two buttons of the cloud-save panel: load opens the saved-game selection screen,
// save writes a new snapshot. Wired the first time the panel becomes active.
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

namespace Tandrel {

class CloudSaveLoadTest : public engine::Component {
 public:
  engine::Button* btn_load = nullptr;
  engine::Button* btn_save = nullptr;

  void OnEnable() override;

 private:
  bool wired_ = false;
};

}  // namespace Tandrel
