/*
 * Keeps the labels, switches and sliders of a settings screen in step with the stored profile.
 * `OnStart` fills the controls from the stored values; after that, a handler for a stepped or
 * on/off setting reads the stored value again, works out the next one, stores it and redraws its
 * own control. The members therefore hold only the open page and the open binding list. A steering
 * mode, detail range, resolution or switch value outside its known range is left as stored, and
 * its control is not redrawn. Bindings live in `engine::Bindings()` instead, and a rebind ends
 * later, in a callback that leads to `ShowBindingResult`.
 */
#include "game/menu/options.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "game/profile/level.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// An unset reference is skipped, so a layout may leave out a picture or page.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}

// The two looks of a switch for a stored 0 or 1; any other value changes neither.
void ShowSwitch(int value, const engine::Ref<engine::GameObject>& on,
                const engine::Ref<engine::GameObject>& off) {
  if (value != 0 && value != 1) return;
  // Mind the direction: a stored 0 shows `on` and hides `off`, a stored 1 does the reverse.
  SetActive(on, value == 0);
  SetActive(off, value == 1);
}

// 0 becomes 1 and 1 becomes 0, stored and shown; any other value is left as it is.
void Toggle(int (*get)(), void (*set)(int), const engine::Ref<engine::GameObject>& on,
            const engine::Ref<engine::GameObject>& off) {
  const int value = get();
  if (value != 0 && value != 1) return;
  const int next = 1 - value;
  set(next);
  ShowSwitch(next, on, off);
}

// Puts a slider where the profile says without running its change hooks: showing the
// stored value is not the player changing it (the sensitivity hook would write the
// clamped position back over a stored value outside the slider's range).
void PlaceSlider(const engine::Ref<engine::Slider>& slider, float value) {
  if (!slider) return;
  // The hooks are set aside while the value changes and put back afterwards. The explicit clear is
  // needed because a moved-from vector is not guaranteed to be empty.
  std::vector<std::function<void(float)>> hooks = std::move(slider->on_change);
  slider->on_change.clear();
  slider->SetValue(value);
  slider->on_change = std::move(hooks);
}

// Null for a range outside -1..3; `OnStart` then leaves the label with the text it had.
const char* RangeText(int range) {
  switch (range) {
    case -1:
      return "VERY LOW";
    case 0:
      return "LOW";
    case 1:
      return "MEDIUM";
    case 2:
      return "HIGH";
    case 3:
      return "ULTRA";
  }
  return nullptr;
}

const char* ResolutionText(int resolution) {
  switch (resolution) {
    case 0:
      return "LOW";
    case 1:
      return "MEDIUM";
    case 2:
      return "HIGH";
  }
  return nullptr;
}

// Text keys for `WriteKey`, unlike the literal words of `ResolutionText`. The caller must check
// for 0..2 first, since a null result cannot be made into a `std::string`.
const char* ResolutionKey(int resolution) {
  switch (resolution) {
    case 0:
      return "Low";
    case 1:
      return "Medium";
    case 2:
      return "High";
  }
  return nullptr;
}

// Any value but 1 counts as windowed, the same reading as in `ChangeWindowMode`.
const char* WindowModeKey(int mode) { return mode == 1 ? "opt_fullscreen" : "opt_windowed"; }

}  // namespace

// Without a profile store the mode reads as windowed, and `SetWindowMode` drops what it is given.
int Options::GetWindowMode() {
  const engine::PreferenceStore* store = Level::Store();
  return store ? store->GetInt(k_window_mode_key, 0) : 0;
}

void Options::SetWindowMode(int v) {
  if (engine::PreferenceStore* store = Level::Store()) store->SetInt(k_window_mode_key, v);
}

void Options::Write(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (!label) return;
  label->key.clear();
  label->text = text;
}

void Options::WriteKey(const engine::Ref<engine::Label>& label, const std::string& key) {
  if (!label) return;
  label->key = key;
  label->text = world().Texts().Get(key);
}

void Options::OnStart() {
  const int mode = Level::GetDrivingMode();
  // `ShowSteering` would hide all four pictures for an unknown mode, so the range is checked
  // before the call.
  if (mode >= 0 && mode <= 3) ShowSteering(mode);
  Write(metrics, Level::GetSpeed() != 0 ? "MPH" : "KMH");
  Write(transmission, Level::GetGear() != 0 ? "MANUAL" : "AUTO");
  if (const char* text = RangeText(Level::GetDeviceRange())) Write(graphics, text);
  if (const char* text = ResolutionText(Level::GetResolution())) Write(resolution, text);
  ShowSwitch(Level::GetSliderPedals(), btn_pedals_on, btn_pedals_off);
  ShowSwitch(Level::GetRenderMirrors(), btn_mirrors_on, btn_mirrors_off);
  ShowSwitch(Level::GetShadowsHigh(), btn_shadows_on, btn_shadows_off);
  ShowSwitch(Level::GetAntialiasing(), btn_antialiasing_on, btn_antialiasing_off);
  ShowSwitch(Level::GetESP(), btn_esp_on, btn_esp_off);
  ShowSwitch(Level::GetArcader(), btn_arcader_on, btn_arcader_off);
  // The inverse of how the value is stored: a stored 1.2 puts the slider at 0.7, and stored values
  // from 0.5 to 1.5 cover its whole length.
  PlaceSlider(sensitivity_slider, Level::GetSensitivity() - 0.5f);
  PlaceSlider(volume_slider, Level::GetVolume());
  WriteKey(window_mode, WindowModeKey(GetWindowMode()));
  ShowBindings();
  ShowBindingList(0);
  Write(binding_status, "");
  // Every visit to the menu starts on the first page.
  curr_tab = 0;
  for (std::size_t i = 0; i < tabs.size(); ++i) SetActive(tabs[i], i == 0);
}

void Options::ShowSteering(int mode) {
  SetActive(steering_tilt, mode == 0);
  SetActive(steering_buttons, mode == 1);
  SetActive(steering_wheel, mode == 2);
  SetActive(steering_real, mode == 3);
}

void Options::ChangeSteering(bool right) {
  const int mode = Level::GetDrivingMode();
  if (mode < 0 || mode > 3) return;
  // Adding 3 modulo 4 steps back by one without going negative: from 0, left gives 3; from 3,
  // right gives 0.
  const int next = right ? (mode + 1) % 4 : (mode + 3) % 4;
  ShowSteering(next);
  Level::SetDrivingMode(next);
}

// There are only two units, so both arrows do the same and the direction is ignored. Any stored
// value other than 0 counts as MPH and turns to 0.
void Options::ChangeMetrics(bool) {
  if (Level::GetSpeed() != 0) {
    Level::SetSpeed(0);
    Write(metrics, "KMH");
  } else {
    Level::SetSpeed(1);
    Write(metrics, "MPH");
  }
  // The unit is the player's from now on: start-up stops choosing it.
  Level::SetMetricsManual(1);
}

void Options::ChangeGear(bool) {
  if (Level::GetGear() != 0) {
    Level::SetGear(0);
    Write(transmission, "AUTO");
  } else {
    Level::SetGear(1);
    Write(transmission, "MANUAL");
  }
}

void Options::ChangeGraphics(bool right) {
  // New range and its label key for each stored range; "ULTRA" has no key.
  struct Step {
    int range;
    const char* key;
  };
  // Both tables are indexed by the stored range plus 1, because ranges start at -1. Right from 3
  // reads entry 4 and wraps to -1; left from -1 reads entry 0 and wraps to 3. A new range needs an
  // entry in each table and a wider check below.
  static constexpr Step k_right[] = {
      {0, "Low"}, {1, "Medium"}, {2, "High"}, {3, nullptr}, {-1, "VeryLow"}};
  static constexpr Step k_left[] = {
      {3, nullptr}, {-1, "VeryLow"}, {0, "Low"}, {1, "Medium"}, {2, "High"}};
  const int range = Level::GetDeviceRange();
  if (range >= -1 && range <= 3) {
    const Step& step = (right ? k_right : k_left)[range + 1];
    Level::SetDeviceRange(step.range);
    if (step.key) {
      WriteKey(graphics, step.key);
    } else {
      Write(graphics, "ULTRA");
    }
  }
  // Even an unknown stored range counts as the player's choice.
  Level::SetDeviceRangeManual(1);
}

void Options::ChangeResolution(bool right) {
  // Set before the range check, so a press counts as the player's choice even when the stored
  // resolution is unknown and stays unchanged.
  Level::SetResolutionManual(1);
  const int value = Level::GetResolution();
  if (value < 0 || value > 2) return;
  // Adding 2 modulo 3 is one step back: left from 0 gives 2.
  const int next = right ? (value + 1) % 3 : (value + 2) % 3;
  Level::SetResolution(next);
  WriteKey(resolution, ResolutionKey(next));
}

void Options::ChangePedals() {
  Toggle(&Level::GetSliderPedals, &Level::SetSliderPedals, btn_pedals_on, btn_pedals_off);
}
void Options::ChangeMirrors() {
  Toggle(&Level::GetRenderMirrors, &Level::SetRenderMirrors, btn_mirrors_on, btn_mirrors_off);
}
void Options::ChangeShadows() {
  Toggle(&Level::GetShadowsHigh, &Level::SetShadowsHigh, btn_shadows_on, btn_shadows_off);
}
void Options::ChangeAntialiasing() {
  Toggle(&Level::GetAntialiasing, &Level::SetAntialiasing, btn_antialiasing_on,
         btn_antialiasing_off);
}
void Options::ChangeESP() { Toggle(&Level::GetESP, &Level::SetESP, btn_esp_on, btn_esp_off); }
void Options::ChangeArcader() {
  Toggle(&Level::GetArcader, &Level::SetArcader, btn_arcader_on, btn_arcader_off);
}

void Options::ChangeVolume() {
  if (!volume_slider) return;
  // Outside a drive the sound is mixed at the stored volume, read every frame, so the
  // new level is heard at once.
  Level::SetVolume(volume_slider->Value());
}

void Options::ChangeTab(bool right) {
  const int count = static_cast<int>(tabs.size());
  if (count == 0) return;
  // `tabs` is public and may have changed since the last turn, so the index is checked before it
  // is used. Only the old page is hidden below, which relies on `OnStart` having left a single
  // page active.
  if (curr_tab < 0 || curr_tab >= count) curr_tab = 0;
  SetActive(tabs[curr_tab], false);
  curr_tab = right ? (curr_tab + 1) % count : (curr_tab + count - 1) % count;
  SetActive(tabs[curr_tab], true);
}

void Options::ChangeWindowMode() {
  const int next = GetWindowMode() == 1 ? 0 : 1;
  SetWindowMode(next);
  WriteKey(window_mode, WindowModeKey(next));
  engine::log::Info(next == 1 ? "Window mode: full screen" : "Window mode: windowed");
}

void Options::OnDisable() {
  if (engine::Bindings().Listening()) engine::Bindings().CancelListen();
}

void Options::ShowBindings() {
  // One snapshot serves all rows. A row whose action is not in it keeps its present text.
  const std::vector<engine::ActionBinding> actions = engine::Bindings().Actions();
  for (const BindingRow& row : binding_rows) {
    for (const engine::ActionBinding& b : actions) {
      if (b.action != row.action) continue;
      // A binding is shown by its device name, which is what the player presses.
      if (b.key.empty()) {
        WriteKey(row.key, "opt_bind_none");
      } else {
        Write(row.key, b.key);
      }
      if (b.pad.empty()) {
        WriteKey(row.pad, "opt_bind_none");
      } else {
        Write(row.pad, b.pad);
      }
    }
  }
}

void Options::ListenForBinding(const std::string& action, engine::BindingDevice device) {
  // The callback runs when the player presses something, and the screen may be gone by then. It
  // therefore holds a `Ref` and tests it instead of using a bare `this`.
  engine::Ref<Options> self(this);
  engine::Bindings().Listen(action, device, [self](const engine::RebindResult& result) {
    if (self) self->ShowBindingResult(result);
  });
  // After Listen: a listen it replaced has told its cancel (and cleared the status).
  WriteKey(binding_status,
           device == engine::BindingDevice::Key ? "opt_bind_press_key" : "opt_bind_press_pad");
}

void Options::ShowBindingResult(const engine::RebindResult& result) {
  using Outcome = engine::RebindResult::Outcome;
  switch (result.outcome) {
    case Outcome::Bound:
      // All rows are redrawn, not just the rebound one, because the binding may have been taken
      // from another action.
      ShowBindings();
      if (result.unbound_action.empty()) {
        Write(binding_status, "");
      } else {
        // Joined from two texts, so it is written as a literal and no single key can keep it up to
        // date. Each action that can lose its binding needs a text under its own name: an action
        // called `horn` would look up `opt_bind_horn`.
        Write(binding_status, world().Texts().Get("opt_bind_unbound") + " " +
                                  world().Texts().Get("opt_bind_" + result.unbound_action));
      }
      engine::log::Info("Binding: " + result.name +
                        (result.unbound_action.empty() ? "" : ", unbinding " + result.unbound_action));
      break;
    case Outcome::Cancelled:
      Write(binding_status, "");
      break;
    case Outcome::Reserved:
      WriteKey(binding_status, "opt_bind_reserved");
      break;
    case Outcome::UnknownName:
    case Outcome::UnknownAction:
      WriteKey(binding_status, "opt_bind_unknown");
      break;
  }
}

void Options::ResetBindings() {
  engine::InputBindings& bindings = engine::Bindings();
  // A listen still running could otherwise put the next press over the fresh defaults. The status
  // is written last, so that nothing the cancel reports replaces it.
  if (bindings.Listening()) bindings.CancelListen();
  bindings.ResetToDefaults();
  ShowBindings();
  WriteKey(binding_status, "opt_bind_reset_done");
}

void Options::ChangeBindingList(bool right) {
  const int count = static_cast<int>(binding_lists.size());
  if (count == 0) return;
  // Wraps at both ends: with 3 lists, left from 0 gives (0 + 3 - 1) % 3 = 2.
  ShowBindingList(right ? (curr_binding_list + 1) % count : (curr_binding_list + count - 1) % count);
}

void Options::ShowBindingList(int index) {
  const int count = static_cast<int>(binding_lists.size());
  // Must come before the clamp, whose upper bound would be -1, below the lower one, with no lists.
  if (count == 0) return;
  curr_binding_list = std::clamp(index, 0, count - 1);
  for (int i = 0; i < count; ++i) SetActive(binding_lists[i], i == curr_binding_list);
  // Counted from 1 for the player: index 1 of 4 lists reads "2/4".
  Write(binding_list_number, std::to_string(curr_binding_list + 1) + "/" + std::to_string(count));
}
