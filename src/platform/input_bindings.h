// Rebindable input: the actions a player can put on a key or a pad button of their own,
// each action's current key and pad button by name, rebinding (the new binding wins; an
// action that held the same key or button is left unbound), a reset to the built-in
// layout and "take the next key or pad button" for the options screen. Bindings are
// stored as text under "desktopkey_<action>" and "desktoppad_<action>" (an empty text is
// an action the player left unbound); a stored name that is no key or button is ignored,
// with a warning naming it, and the default kept.
//
// BindingTable does all of this over a list of defaults, a store and the device's idea
// of a valid name; the desktop makes one over its layout and applies it, the headless
// default keeps the built-in layout in memory (there are no keys to press headless).
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/preference_store.h"

namespace engine {

enum class BindingDevice { Key, Pad };

struct ActionBinding {
  std::string action;  // the HUD action the binding does: "seatbelt", "horn", ...
  std::string key;     // the key's name ("B", "Left Shift"); empty for unbound
  std::string pad;     // the pad button's name ("a", "dpup"); empty for unbound
};

struct RebindResult {
  enum class Outcome { Bound, Cancelled, UnknownAction, UnknownName, Reserved };
  Outcome outcome = Outcome::Bound;
  std::string name;            // the key or button asked for
  std::string unbound_action;  // the action that held it before and now holds nothing
};

class InputBindings {
 public:
  virtual ~InputBindings() = default;

  // Every action in the order the options screen lists them.
  virtual std::vector<ActionBinding> Actions() const = 0;
  // Puts the action on the key or pad button now and stores it. An empty name unbinds.
  virtual RebindResult Rebind(std::string_view action, BindingDevice device,
                              std::string_view name) = 0;
  // Back to the built-in layout; the stored bindings are removed.
  virtual void ResetToDefaults() = 0;

  // The next key (or pad button) pressed goes to `action` instead of the game; Escape
  // cancels. `done` hears the result, also a cancel (and a newer Listen cancels this one).
  using ListenDone = std::function<void(const RebindResult&)>;
  virtual void Listen(std::string_view action, BindingDevice device, ListenDone done) = 0;
  virtual void CancelListen() = 0;
  virtual bool Listening() const = 0;
  // The device hands a pressed key or button here first; true when a listen took it.
  virtual bool OfferKey(std::string_view name) = 0;
  virtual bool OfferPadButton(std::string_view name) = 0;
};

constexpr const char* k_binding_key_prefix = "desktopkey_";
constexpr const char* k_binding_pad_prefix = "desktoppad_";

class BindingTable : public InputBindings {
 public:
  struct Names {
    // Whether a name is a key or pad button of this device.
    std::function<bool(std::string_view)> is_key, is_pad;
    // Keys and buttons the game reads itself (driving, pausing): never rebound.
    std::vector<std::string> reserved_keys, reserved_pads;
  };
  using StoreSource = std::function<PreferenceStore*()>;

  BindingTable(std::vector<ActionBinding> defaults, Names names, StoreSource store = {})
      : defaults_(std::move(defaults)), names_(std::move(names)), store_(std::move(store)) {
    current_ = defaults_;
  }

  void SetStore(StoreSource store) { store_ = std::move(store); }

  // Reads the stored bindings over the defaults (a stored binding wins over a default
  // holding the same name).
  void Load() {
    current_ = defaults_;
    ++revision_;
    PreferenceStore* store = Store();
    if (!store) return;
    for (std::size_t i = 0; i < current_.size(); ++i) {
      const std::string action = current_[i].action;
      for (BindingDevice d : {BindingDevice::Key, BindingDevice::Pad}) {
        const std::string key = StoreKey(action, d);
        const auto value = store->Get(key);
        if (!value) continue;
        const std::string* text = std::get_if<std::string>(&*value);
        if (!text || (!text->empty() && !Valid(d, *text))) {
          log::Warning("input: stored binding " + key + " is not a known " +
                       (d == BindingDevice::Key ? "key" : "pad button") + " (" +
                       (text ? "\"" + *text + "\"" : std::string("not a text")) +
                       "); the default is kept");
          continue;
        }
        if (!text->empty() && Reserved(d, *text)) {
          log::Warning("input: stored binding " + key + " names \"" + *text +
                       "\", which the game keeps for itself; the default is kept");
          continue;
        }
        Assign(i, d, *text);
      }
    }
  }

  std::vector<ActionBinding> Actions() const override { return current_; }

  RebindResult Rebind(std::string_view action, BindingDevice device,
                      std::string_view name) override {
    RebindResult r;
    r.name = std::string(name);
    const auto index = Find(action);
    if (!index) {
      r.outcome = RebindResult::Outcome::UnknownAction;
      return r;
    }
    if (!name.empty() && !Valid(device, name)) {
      r.outcome = RebindResult::Outcome::UnknownName;
      return r;
    }
    if (!name.empty() && Reserved(device, name)) {
      r.outcome = RebindResult::Outcome::Reserved;
      return r;
    }
    const std::optional<std::size_t> other = Assign(*index, device, name);
    Save(*index, device);
    if (other) {
      r.unbound_action = current_[*other].action;
      Save(*other, device);
    }
    ++revision_;
    return r;
  }

  void ResetToDefaults() override {
    current_ = defaults_;
    if (PreferenceStore* store = Store())
      for (const ActionBinding& b : defaults_)
        for (BindingDevice d : {BindingDevice::Key, BindingDevice::Pad})
          store->DeleteKey(StoreKey(b.action, d));
    ++revision_;
  }

  void Listen(std::string_view action, BindingDevice device, ListenDone done) override {
    CancelListen();
    listen_action_ = std::string(action);
    listen_device_ = device;
    listen_done_ = std::move(done);
    listening_ = true;
  }
  void CancelListen() override {
    if (!listening_) return;
    RebindResult r;
    r.outcome = RebindResult::Outcome::Cancelled;
    Finish(r);
  }
  bool Listening() const override { return listening_; }

  bool OfferKey(std::string_view name) override {
    if (!listening_) return false;
    if (name == "Escape") {
      CancelListen();
    } else if (listen_device_ == BindingDevice::Key) {
      Finish(Rebind(listen_action_, BindingDevice::Key, name));
    }
    // A key pressed while waiting for a pad button does nothing else either: the player
    // is choosing a binding, not driving.
    return true;
  }
  bool OfferPadButton(std::string_view name) override {
    if (!listening_ || listen_device_ != BindingDevice::Pad) return false;
    Finish(Rebind(listen_action_, BindingDevice::Pad, name));
    return true;
  }

  // The action bound to this key or button now, or null.
  const ActionBinding* ForName(BindingDevice device, std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const ActionBinding& b : current_)
      if (Field(b, device) == name) return &b;
    return nullptr;
  }
  // Counts every change, so a device can tell that its bindings moved.
  int Revision() const { return revision_; }

  static std::string StoreKey(std::string_view action, BindingDevice device) {
    return std::string(device == BindingDevice::Key ? k_binding_key_prefix : k_binding_pad_prefix) +
           std::string(action);
  }

 private:
  static std::string& Field(ActionBinding& b, BindingDevice d) {
    return d == BindingDevice::Key ? b.key : b.pad;
  }
  static const std::string& Field(const ActionBinding& b, BindingDevice d) {
    return d == BindingDevice::Key ? b.key : b.pad;
  }
  PreferenceStore* Store() const { return store_ ? store_() : nullptr; }
  std::optional<std::size_t> Find(std::string_view action) const {
    for (std::size_t i = 0; i < current_.size(); ++i)
      if (current_[i].action == action) return i;
    return std::nullopt;
  }
  bool Valid(BindingDevice d, std::string_view name) const {
    const auto& check = d == BindingDevice::Key ? names_.is_key : names_.is_pad;
    return check && check(name);
  }
  bool Reserved(BindingDevice d, std::string_view name) const {
    const auto& list = d == BindingDevice::Key ? names_.reserved_keys : names_.reserved_pads;
    return std::find(list.begin(), list.end(), name) != list.end();
  }
  // Puts the name on the action; the action that held it loses it (returned).
  std::optional<std::size_t> Assign(std::size_t index, BindingDevice d, std::string_view name) {
    std::optional<std::size_t> other;
    if (!name.empty())
      for (std::size_t i = 0; i < current_.size(); ++i)
        if (i != index && Field(current_[i], d) == name) {
          Field(current_[i], d).clear();
          other = i;
        }
    Field(current_[index], d) = std::string(name);
    return other;
  }
  void Save(std::size_t index, BindingDevice d) {
    if (PreferenceStore* store = Store())
      store->SetString(StoreKey(current_[index].action, d), Field(current_[index], d));
  }
  void Finish(const RebindResult& r) {
    listening_ = false;
    ListenDone done = std::move(listen_done_);
    listen_done_ = nullptr;
    if (done) done(r);
  }

  std::vector<ActionBinding> defaults_, current_;
  Names names_;
  StoreSource store_;
  int revision_ = 0;
  bool listening_ = false;
  std::string listen_action_;
  BindingDevice listen_device_ = BindingDevice::Key;
  ListenDone listen_done_;
};

// The built-in layout of the rebindable actions, shared by the desktop and the headless
// default. The keys the game reads by name (W, A, S, D, the arrows, Escape) and the pad's
// start button are not in it: they are reserved.
inline const std::vector<ActionBinding>& BuiltInBindings() {
  static const std::vector<ActionBinding> layout = {
      {"start_engine", "I", "dpright"}, {"seatbelt", "B", "back"},
      {"blink_left", "Q", "leftshoulder"}, {"blink_right", "E", "rightshoulder"},
      {"hazards", "X", "dpleft"},        {"lights_switch", "L", "x"},
      {"horn", "H", "b"},                {"handbrake", "Space", "a"},
      {"gear_up", "Left Shift", "dpup"}, {"gear_down", "Left Ctrl", "dpdown"},
      {"gear_auto", "R", "rightstick"},  {"clutch", "Z", ""},
      {"cruisecontrol", "K", ""},        {"wipers", "V", ""},
      {"camera", "C", "y"},              {"mirror_switch", "M", "leftstick"},
      {"pause", "P", ""},
  };
  return layout;
}

inline const std::vector<std::string>& ReservedBindingKeys() {
  static const std::vector<std::string> keys = {"W", "A", "S", "D", "Left", "Right", "Escape"};
  return keys;
}
inline const std::vector<std::string>& ReservedBindingPads() {
  static const std::vector<std::string> pads = {"start"};
  return pads;
}

// Names without a device to ask: the game controller's buttons, and the keys a player
// would bind (letters, digits, function keys and the usual named keys).
inline bool IsHeadlessKeyName(std::string_view name) {
  if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
  static const std::vector<std::string_view> named = {
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Return",
      "Escape", "Backspace", "Tab", "Space", "Left Shift", "Right Shift", "Left Ctrl",
      "Right Ctrl", "Left Alt", "Right Alt", "Up", "Down", "Left", "Right", "Insert", "Delete",
      "Home", "End", "PageUp", "PageDown", "CapsLock", "Keypad 0", "Keypad 1", "Keypad 2",
      "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9",
      "Keypad Enter", "-", "=", "[", "]", ";", "'", ",", ".", "/", "\\", "`"};
  return std::find(named.begin(), named.end(), name) != named.end();
}
inline bool IsHeadlessPadName(std::string_view name) {
  static const std::vector<std::string_view> buttons = {
      "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
      "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2",
      "paddle3", "paddle4", "touchpad"};
  return std::find(buttons.begin(), buttons.end(), name) != buttons.end();
}

inline BindingTable::Names HeadlessBindingNames() {
  return {&IsHeadlessKeyName, &IsHeadlessPadName, ReservedBindingKeys(), ReservedBindingPads()};
}

namespace detail {
inline InputBindings*& InputBindingsSlot() {
  static InputBindings* slot = nullptr;
  return slot;
}
}  // namespace detail

// The bindings the options screen shows: the device's once set, else the headless default.
inline InputBindings& Bindings() {
  if (InputBindings* set = detail::InputBindingsSlot()) return *set;
  static BindingTable headless(BuiltInBindings(), HeadlessBindingNames());
  return headless;
}
// Null goes back to the headless default.
inline void SetInputBindings(InputBindings* bindings) { detail::InputBindingsSlot() = bindings; }

}  // namespace engine
