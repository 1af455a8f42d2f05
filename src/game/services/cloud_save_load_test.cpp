/*
 * Connects the panel's two buttons to the shared GameServicesWrapper, through click handlers added
 * when the component is first enabled.
 */
#include "game/services/cloud_save_load_test.h"

#include "game/services/game_services_wrapper.h"
#include "platform/log.h"

namespace Tandrel {

void CloudSaveLoadTest::OnEnable() {
  // Handlers are appended, so wiring again on a later enable would make one click act twice.
  if (wired_) return;
  wired_ = true;
  if (btn_load != nullptr) {
    btn_load->on_click.push_back([](const engine::PointerEvent&) {
      engine::log::Info("Load!");
      GameServicesWrapper::Instance().ShowCloudSaveUI();
    });
  }
  if (btn_save != nullptr) {
    btn_save->on_click.push_back([](const engine::PointerEvent&) {
      engine::log::Info("Save!");
      GameServicesWrapper::Instance().CloudSave();
    });
  }
}

}  // namespace Tandrel
