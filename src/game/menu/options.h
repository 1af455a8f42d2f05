// The options screen: every setting shown from the profile, changed by its buttons and
// stored at once; the volume applied to the listener live. Nothing else is applied here:
// the drive and the vehicle read the stored values when a drive begins.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/input_bindings.h"
#include "platform/object.h"
#include "platform/ui.h"

class Options : public engine::Component {
 public:
  // Pictures of the four steering modes; exactly the current one is active.
  engine::Ref<engine::GameObject> steering_tilt, steering_buttons, steering_wheel, steering_real;
  // Current speed unit, gearbox, detail range and render resolution.
  engine::Ref<engine::Label> metrics, transmission, graphics, resolution;
  // The two looks of each on/off switch.
  engine::Ref<engine::GameObject> btn_pedals_on, btn_pedals_off, btn_mirrors_on, btn_mirrors_off,
      btn_shadows_on, btn_shadows_off, btn_antialiasing_on, btn_antialiasing_off, btn_esp_on,
      btn_esp_off, btn_arcader_on, btn_arcader_off;
  // 0..1: steering sensitivity (stored as position + 0.5) and master volume.
  engine::Ref<engine::Slider> sensitivity_slider, volume_slider;
  // The pages of the screen.
  std::vector<engine::Ref<engine::GameObject>> tabs;

  // The desktop's own setting, under a profile key of its own: 0 windowed, 1 full screen.
  engine::Ref<engine::Label> window_mode;
  static constexpr const char* k_window_mode_key = "desktopwindowmode";
  static int GetWindowMode();
  static void SetWindowMode(int v);

  // The key and pad bindings page: a row per action, in lists of a few rows each.
  struct BindingRow {
    std::string action;
    engine::Ref<engine::Label> key, pad;
  };
  std::vector<BindingRow> binding_rows;
  std::vector<engine::Ref<engine::GameObject>> binding_lists;
  // "Press a key…", what a rebind unbound, and the list's page number.
  engine::Ref<engine::Label> binding_status, binding_list_number;

  // The next key (or pad button) goes to the action; the row then shows it.
  void ListenForBinding(const std::string& action, engine::BindingDevice device);
  void ResetBindings();
  void ChangeBindingList(bool right);
  // Every row shows its action's current key and pad button.
  void ShowBindings();
  int CurrentBindingList() const { return curr_binding_list; }

  void ChangeSteering(bool right);
  void ChangeMetrics(bool right);
  void ChangeGear(bool right);
  void ChangeGraphics(bool right);
  void ChangeResolution(bool right);
  void ChangePedals();
  void ChangeMirrors();
  void ChangeShadows();
  void ChangeAntialiasing();
  void ChangeESP();
  void ChangeArcader();
  void ChangeVolume();
  void ChangeTab(bool right);
  // Windowed <-> full screen (both arrows toggle); the desktop applies it at its next start.
  void ChangeWindowMode();

  int CurrentTab() const { return curr_tab; }

  // The screen first becomes active: every control shows the stored value.
  void OnStart() override;
  // Leaving the screen stops a listen, so the next key drives again.
  void OnDisable() override;

 private:
  void ShowSteering(int mode);
  // Literal text; the label no longer follows a key.
  static void Write(const engine::Ref<engine::Label>& label, const std::string& text);
  // The key's text in the current language, kept up to date if the language changes.
  void WriteKey(const engine::Ref<engine::Label>& label, const std::string& key);

  void ShowBindingList(int index);
  void ShowBindingResult(const engine::RebindResult& result);

  int curr_tab = 0;
  int curr_binding_list = 0;
};
