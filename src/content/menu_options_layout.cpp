// The options screen under the settings panel's body: five pages (controls, graphics,
// general, window, keys and gamepad) switched by the page arrows, every setting a row of a caption and its
// control. Each control is a button whose MainMenu_Buttons flag the menu dispatches to
// the options; the two sliders report to theirs directly. Names start with "opt_" so
// they stay unique in the menu scene.
#include <functional>
#include <string>
#include <vector>

#include "content/menu_layouts.h"
#include "game/controls/slider_sensitivity.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_buttons.h"
#include "game/menu/options.h"
#include "platform/input_bindings.h"
#include "platform/ui.h"
#include "platform/ui_rect.h"

namespace content {

namespace {

const engine::Color kRowBack(0.12f, 0.14f, 0.18f, 0.9f);
const engine::Color kControlColor(0.22f, 0.45f, 0.75f, 1.0f);
const engine::Color kPictureColor(0.3f, 0.3f, 0.35f, 1.0f);

using Flag = bool MainMenu_Buttons::*;

// Rows of a page, from the top: each a fraction of the page's height. Five rows end
// above the panel's back control in its bottom-left corner.
constexpr float kRowHeight = 0.12f;
// One row and its gap take 0.135 of the page. Starting at 0.85, the fifth row runs from 0.31 down
// to 0.19.
constexpr float kRowGap = 0.015f;

// Makes the widgets of the options screen and stores the ones that change later in Options.
// Widgets get the current depth_ as they are made, so that counter decides what draws over what:
// it is raised while building the contents of a background and lowered again afterwards. Each
// raise needs its matching drop, or the rows that follow climb ever higher.
class OptionsLayout {
 public:
  OptionsLayout(engine::World& world, MainMenu& menu, Options& options)
      : w_(world), menu_(menu), options_(options) {}

  // An object filling the fractions lo..hi of its parent's rectangle.
  engine::GameObject& Area(engine::GameObject& parent, const std::string& name, engine::Vec2 lo,
                           engine::Vec2 hi) {
    // Anchors are fractions of the parent, so the layout scales with the panel and no pixel sizes
    // appear here.
    engine::GameObject& o = w_.CreateObject(name, &parent.transform());
    auto* r = o.AddComponent<engine::RectTransform>();
    r->anchor_min = lo;
    r->anchor_max = hi;
    return o;
  }
  template <class W>
  W* Add(engine::GameObject& o) {
    // Every widget made through this template gets the depth current at the time of the call;
    // later changes of depth_ do not reach it.
    W* widget = o.AddComponent<W>();
    widget->depth = depth_;
    return widget;
  }
  engine::Label* Text(engine::GameObject& parent, const std::string& name, engine::Vec2 lo,
                      engine::Vec2 hi, const std::string& text, int size = 22) {
    auto* label = Add<engine::Label>(Area(parent, name, lo, hi));
    label->text = text;
    label->font_size = size;
    return label;
  }
  engine::Label* Caption(engine::GameObject& parent, const std::string& name, engine::Vec2 lo,
                         engine::Vec2 hi, const std::string& key, int size = 22) {
    // The text stays empty and only the key is set, in contrast to Text, whose callers pass
    // literal characters or fill the label later.
    engine::Label* label = Text(parent, name, lo, hi, "", size);
    label->key = key;
    label->alignment = engine::TextAlignment::Left;
    return label;
  }
  // A control: a button with the menu's click component, `flag` set (none for a control
  // the options handle themselves), and its text.
  engine::GameObject& Control(engine::GameObject& parent, const std::string& name, engine::Vec2 lo,
                              engine::Vec2 hi, Flag flag, const std::string& text,
                              const std::string& key = {}) {
    engine::GameObject& o = Area(parent, name, lo, hi);
    auto* button = Add<engine::Button>(o);
    button->color = kControlColor;
    // Without a flag there is no MainMenu_Buttons component, so the caller has to attach its own
    // on_click handler or the button does nothing.
    if (flag) {
      auto* clicks = o.AddComponent<MainMenu_Buttons>();
      clicks->mainMenu = &menu_;
      clicks->*flag = true;
    }
    // The text goes one step above its button, so the button's colour does not cover it; the old
    // depth is restored before returning.
    ++depth_;
    engine::Label* label = Text(o, name + "_text", {0, 0}, {1, 1}, text);
    label->key = key;
    --depth_;
    return o;
  }
  // A row of the page: its caption on the left, the rest for the control.
  engine::GameObject& Row(engine::GameObject& page, int index, const std::string& name,
                          const std::string& caption_key) {
    // Row 0 has its top at 0.85 and row 1 at 0.715, the latter reaching down to 0.595. The index
    // is the caller's: two rows with the same index would overlap.
    const float top = 0.85f - index * (kRowHeight + kRowGap);
    engine::GameObject& row = Area(page, name, {0.03f, top - kRowHeight}, {0.97f, top});
    Add<engine::Sprite>(row)->color = kRowBack;
    // Left raised on return, so that whatever the caller adds to the row lies over its background.
    // Call EndRow when the row is finished, before starting the next one.
    ++depth_;
    Caption(row, name + "_caption", {0.02f, 0}, {0.4f, 1}, caption_key);
    return row;
  }
  void EndRow() { --depth_; }

  // "<" label ">" with the two flags.
  engine::Label* Arrows(engine::GameObject& row, const std::string& name, Flag left, Flag right) {
    // The value label between the arrows is returned empty; callers keep it in Options, which is
    // where its text is to come from. The three suffixes keep the names apart from the row's own.
    Control(row, name + "_left", {0.45f, 0.1f}, {0.53f, 0.9f}, left, "<");
    Control(row, name + "_right", {0.89f, 0.1f}, {0.97f, 0.9f}, right, ">");
    return Text(row, name + "_value", {0.53f, 0}, {0.89f, 1}, "");
  }
  // The two looks of a switch in one place, both toggling; the options show one of them.
  void Switch(engine::GameObject& row, const std::string& name, Flag toggle,
              engine::Ref<engine::GameObject> Options::*shown_at_0,
              engine::Ref<engine::GameObject> Options::*shown_at_1, const std::string& key_at_0,
              const std::string& key_at_1) {
    // Both looks fill the same rectangle and carry the same flag, so a click means "toggle"
    // whichever of them is showing. Only one may be active at a time.
    options_.*shown_at_0 =
        &Control(row, name + "_0", {0.6f, 0.1f}, {0.85f, 0.9f}, toggle, "", key_at_0);
    engine::GameObject& second =
        Control(row, name + "_1", {0.6f, 0.1f}, {0.85f, 0.9f}, toggle, "", key_at_1);
    // The screen starts with the look for 0 showing, until the options choose between the two
    // references stored here.
    second.SetActive(false);
    options_.*shown_at_1 = &second;
  }
  engine::Slider* SliderIn(engine::GameObject& row, const std::string& name) {
    // Starts at the same left edge as the arrows of other rows, and takes only the middle 40% of
    // the row's height.
    engine::GameObject& o = Area(row, name, {0.45f, 0.3f}, {0.97f, 0.7f});
    auto* slider = Add<engine::Slider>(o);
    slider->color = kControlColor;
    return slider;
  }
  engine::GameObject& Page(engine::GameObject& body, const std::string& name,
                           const std::string& title_key) {
    // A page takes the lower 88% of the body and leaves the strip above it to the page arrows. The
    // title uses the page's own top 12%, which is about 0.77 to 0.88 of the body.
    engine::GameObject& page = Area(body, name, {0, 0}, {1, 0.88f});
    auto* title = Caption(page, name + "_title", {0.1f, 0.88f}, {0.9f, 1.0f}, title_key, 28);
    title->alignment = engine::TextAlignment::Center;
    // The position in tabs follows the order of the calls to Page, so reordering those calls
    // reorders the screen's pages.
    options_.tabs.push_back(&page);
    return page;
  }

  // For code that builds its rows by hand and must raise and restore the depth itself, and for
  // setting the starting depth of the screen.
  void SetDepth(int depth) { depth_ = depth; }
  int Depth() const { return depth_; }

 private:
  engine::World& w_;
  MainMenu& menu_;
  Options& options_;
  // Depth given to the next widget.
  int depth_ = 0;
};

// Above the nearest widget it is built under, so the screen draws over the panel.
int DepthUnder(const engine::GameObject& o) {
  // The walk starts at the object itself and stops at the first ancestor with a widget. Under a
  // panel of depth 10 the result is 11; with no widget up to the top it is 0.
  for (const engine::Transform* t = &o.transform(); t; t = t->Parent())
    if (const auto* w = t->game_object().GetComponent<engine::Widget>()) return w->depth + 1;
  return 0;
}

void ControlsPage(OptionsLayout& l, Options& o, engine::GameObject& page) {
  // The arrows are made by hand here because a picture for each steering mode takes the place of
  // the single value label that Arrows would add.
  engine::GameObject& steering = l.Row(page, 0, "opt_steering", "opt_steering");
  l.Control(steering, "opt_steering_left", {0.45f, 0.1f}, {0.53f, 0.9f},
            &MainMenu_Buttons::settings_steeringmode_left, "<");
  l.Control(steering, "opt_steering_right", {0.89f, 0.1f}, {0.97f, 0.9f},
            &MainMenu_Buttons::settings_steeringmode_right, ">");
  // Pairs each picture with the Options reference that will hold it, so a new mode needs one more
  // line here and a field in Options.
  const struct {
    engine::Ref<engine::GameObject> Options::*field;
    const char* name;
    const char* key;
  } modes[] = {{&Options::steering_tilt, "opt_steering_tilt", "drivingmode_tilt"},
               {&Options::steering_buttons, "opt_steering_buttons", "drivingmode_buttons"},
               {&Options::steering_wheel, "opt_steering_wheel", "drivingmode_wheel"},
               {&Options::steering_real, "opt_steering_real", "drivingmode_real"}};
  for (const auto& m : modes) {
    // All the pictures share one rectangle between the two arrows, so just one of them should be
    // active at a time.
    engine::GameObject& picture = l.Area(steering, m.name, {0.55f, 0.05f}, {0.87f, 0.95f});
    l.Add<engine::Sprite>(picture)->color = kPictureColor;
    engine::Label* caption = l.Text(picture, std::string(m.name) + "_text", {0, 0}, {1, 1}, "");
    caption->key = m.key;
    // Text gave the caption the same depth as the picture's sprite; one more puts it in front.
    caption->depth += 1;
    // Tilt is what shows until the options switch to another mode.
    picture.SetActive(m.field == &Options::steering_tilt);
    o.*m.field = &picture;
  }
  l.EndRow();

  engine::GameObject& pedals = l.Row(page, 1, "opt_pedals", "opt_pedals");
  // The two looks name two kinds of pedals instead of off and on: the one for 0 is captioned
  // opt_pedals_push and the one for 1 opt_pedals_slider.
  l.Switch(pedals, "opt_pedals_toggle", &MainMenu_Buttons::settings_sliderpedals_toggle,
           &Options::btn_pedals_on, &Options::btn_pedals_off, "opt_pedals_push",
           "opt_pedals_slider");
  l.EndRow();

  engine::GameObject& gear = l.Row(page, 2, "opt_transmission", "opt_transmission");
  o.transmission = l.Arrows(gear, "opt_transmission", &MainMenu_Buttons::settings_transmission_left,
                            &MainMenu_Buttons::settings_transmission_right);
  l.EndRow();

  engine::GameObject& sensitivity = l.Row(page, 3, "opt_sensitivity", "opt_sensitivity");
  engine::Slider* slider = l.SliderIn(sensitivity, "opt_sensitivity_slider");
  // The component sits on the slider's own object and is given the slider to work with; Options
  // keeps a second reference to the same slider.
  slider->game_object().AddComponent<SliderSensitivity>()->slider = slider;
  o.sensitivity_slider = slider;
  l.EndRow();
}

void GraphicsPage(OptionsLayout& l, Options& o, engine::GameObject& page) {
  engine::GameObject& detail = l.Row(page, 0, "opt_graphics", "opt_graphics");
  o.graphics = l.Arrows(detail, "opt_graphics", &MainMenu_Buttons::settings_graphics_left,
                        &MainMenu_Buttons::settings_graphics_right);
  l.EndRow();
  engine::GameObject& resolution = l.Row(page, 1, "opt_resolution", "opt_resolution");
  o.resolution = l.Arrows(resolution, "opt_resolution", &MainMenu_Buttons::settings_resolution_left,
                          &MainMenu_Buttons::settings_resolution_right);
  l.EndRow();
  // The look shown at the stored 0 names the switch "on" in the profile's fields; both
  // looks say the state they stand for.
  const struct {
    const char* name;
    const char* key;
    Flag toggle;
    engine::Ref<engine::GameObject> Options::*at_0;
    engine::Ref<engine::GameObject> Options::*at_1;
  } switches[] = {
      {"opt_mirrors", "opt_mirrors", &MainMenu_Buttons::settings_mirrors_toggle,
       &Options::btn_mirrors_on, &Options::btn_mirrors_off},
      {"opt_shadows", "opt_shadows", &MainMenu_Buttons::settings_shadows_toggle,
       &Options::btn_shadows_on, &Options::btn_shadows_off},
      {"opt_antialiasing", "opt_antialiasing", &MainMenu_Buttons::settings_antialiasing_toggle,
       &Options::btn_antialiasing_on, &Options::btn_antialiasing_off},
  };
  // Rows 0 and 1 are taken above, so the switches fill rows 2 to 4 and the page is then full at
  // five rows.
  int index = 2;
  for (const auto& s : switches) {
    engine::GameObject& row = l.Row(page, index++, s.name, s.key);
    l.Switch(row, std::string(s.name) + "_toggle", s.toggle, s.at_0, s.at_1, "opt_off", "opt_on");
    l.EndRow();
  }
}

void GeneralPage(OptionsLayout& l, Options& o, engine::GameObject& page) {
  engine::GameObject& unit = l.Row(page, 0, "opt_metrics", "opt_speed_unit");
  o.metrics = l.Arrows(unit, "opt_metrics", &MainMenu_Buttons::settings_metrics_left,
                       &MainMenu_Buttons::settings_metrics_right);
  l.EndRow();
  engine::GameObject& esp = l.Row(page, 1, "opt_esp", "opt_esp");
  l.Switch(esp, "opt_esp_toggle", &MainMenu_Buttons::settings_esp_toggle, &Options::btn_esp_on,
           &Options::btn_esp_off, "opt_off", "opt_on");
  l.EndRow();
  engine::GameObject& arcader = l.Row(page, 2, "opt_arcader", "opt_arcader");
  l.Switch(arcader, "opt_arcader_toggle", &MainMenu_Buttons::settings_arcader_toggle,
           &Options::btn_arcader_on, &Options::btn_arcader_off, "opt_off", "opt_on");
  l.EndRow();

  engine::GameObject& volume = l.Row(page, 3, "opt_volume", "opt_volume");
  engine::Slider* slider = l.SliderIn(volume, "opt_volume_slider");
  // The handler keeps a reference that it can test, not a raw pointer, and does nothing when the
  // options are no longer there.
  engine::Ref<Options> options(&o);
  // The slider's new value is ignored here, and ChangeVolume takes no argument; the slider itself
  // is handed over through volume_slider.
  slider->on_change.push_back([options](float) {
    if (options) options->ChangeVolume();
  });
  o.volume_slider = slider;
  l.EndRow();

  // Each language under its own name, so a player who cannot read the current one finds
  // theirs.
  engine::GameObject& language = l.Row(page, 4, "opt_language", "opt_language");
  // Accented letters are written as UTF-8 bytes. "Français" is split into two literals because a
  // hex escape takes in every hex digit that follows, and the "a" of "ais" would be read as part
  // of it.
  const struct {
    Flag flag;
    const char* name;
    const char* text;
  } languages[] = {{&MainMenu_Buttons::lang_eng, "opt_lang_eng", "English"},
                   {&MainMenu_Buttons::lang_ita, "opt_lang_ita", "Italiano"},
                   {&MainMenu_Buttons::lang_ger, "opt_lang_ger", "Deutsch"},
                   {&MainMenu_Buttons::lang_french, "opt_lang_french",
                    "Fran\xc3\xa7"
                    "ais"},
                   {&MainMenu_Buttons::lang_spa, "opt_lang_spa", "Espa\xc3\xb1ol"},
                   {&MainMenu_Buttons::lang_bra, "opt_lang_bra", "Portugu\xc3\xaas (BR)"}};
  // Two lines of three, so that every language's own name fits its control.
  const float width = 0.55f / 3;
  // The first three go in the upper line and the rest in the lower. For i = 4, x = 0.42 + 0.183 =
  // 0.603 and y = 0.04, so the control runs from about 0.607 to 0.783 across and from 0.04 to 0.48
  // up. The third column ends at 0.97, in line with the right arrows of other rows.
  for (int i = 0; i < 6; ++i) {
    const float x = 0.42f + static_cast<float>(i % 3) * width;
    const float y = i < 3 ? 0.52f : 0.04f;
    engine::GameObject& c = l.Control(language, languages[i].name, {x + 0.004f, y},
                                      {x + width - 0.004f, y + 0.44f}, languages[i].flag,
                                      languages[i].text);
    // Control makes its label at the default size of 22, too large for a control a third of the
    // usual space wide, so it is reduced afterwards.
    for (engine::Label* text : c.GetComponentsInChildren<engine::Label>()) text->font_size = 17;
  }
  l.EndRow();
}

void WindowPage(OptionsLayout& l, Options& o, engine::GameObject& page) {
  engine::GameObject& mode = l.Row(page, 0, "opt_window_mode", "opt_window_mode");
  engine::Ref<Options> options(&o);
  // Both arrows call the same ChangeWindowMode without a direction, so left and right have the
  // same effect. The side only decides the position and the sign shown.
  for (const char* side : {"opt_window_mode_left", "opt_window_mode_right"}) {
    const bool left = std::string(side).ends_with("left");
    engine::GameObject& arrow = l.Control(
        mode, side, left ? engine::Vec2{0.45f, 0.1f} : engine::Vec2{0.89f, 0.1f},
        left ? engine::Vec2{0.53f, 0.9f} : engine::Vec2{0.97f, 0.9f}, nullptr, left ? "<" : ">");
    // The menu's clicks know nothing of the desktop; this control goes to the options.
    arrow.GetComponent<engine::Button>()->on_click.push_back(
        [options](const engine::PointerEvent&) {
          if (options) options->ChangeWindowMode();
        });
  }
  o.window_mode = l.Text(mode, "opt_window_mode_value", {0.53f, 0}, {0.89f, 1}, "");
  l.EndRow();
  // Added after EndRow, since it belongs to the page and not to the row. It lies below row 0,
  // which ends at 0.73.
  l.Caption(page, "opt_window_mode_note", {0.05f, 0.55f}, {0.95f, 0.65f}, "opt_window_mode_note",
            18);
}

// A control that goes to the options directly: the menu's clicks know nothing of the
// desktop's bindings.
engine::GameObject& OptionsControl(OptionsLayout& l, Options& o, engine::GameObject& parent,
                                   const std::string& name, engine::Vec2 lo, engine::Vec2 hi,
                                   const std::string& text, const std::string& key,
                                   std::function<void(Options&)> act) {
  // The null flag keeps MainMenu_Buttons off the button, so a click reaches nothing but the
  // handler added here. Control has just added the Button, which is why it is used without a
  // check.
  engine::GameObject& c = l.Control(parent, name, lo, hi, nullptr, text, key);
  engine::Ref<Options> options(&o);
  c.GetComponent<engine::Button>()->on_click.push_back(
      [options, act = std::move(act)](const engine::PointerEvent&) {
        if (options) act(*options);
      });
  return c;
}

// The player's keys and pad buttons: the actions in lists of five rows under a header of
// the two columns, the list arrows, the reset and a line for what happened.
void BindingsPage(OptionsLayout& l, Options& o, engine::GameObject& page) {
  constexpr int kRowsPerList = 5;
  // These rows are a little lower than those of Row, to leave space for the header above and the
  // list controls below. The pitch is 0.122, so the fifth row spans 0.312 to 0.202, clear of the
  // controls that end at 0.17.
  constexpr float kTop = 0.80f, kHeight = 0.11f, kGap = 0.012f;
  // Each pair is the left and right edge of a column, as fractions of a row and not of the page.
  constexpr engine::Vec2 kKeyX{0.42f, 0.68f}, kPadX{0.71f, 0.97f};
  // The headers are children of the page, so a column's edge is converted from row to page
  // fractions: a row spans 0.03 to 0.97, which puts the key header at 0.03 + 0.94 * 0.42 = 0.425
  // and the pad header at about 0.697.
  l.Caption(page, "opt_bind_head_key", {0.03f + 0.94f * kKeyX.x, kTop}, {0.97f, kTop + 0.06f},
            "opt_bind_head_key", 18);
  l.Caption(page, "opt_bind_head_pad", {0.03f + 0.94f * kPadX.x, kTop}, {0.97f, kTop + 0.06f},
            "opt_bind_head_pad", 18);
  const std::vector<engine::ActionBinding> actions = engine::Bindings().Actions();
  engine::GameObject* list = nullptr;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const int slot = static_cast<int>(i) % kRowsPerList;
    // A new list begins at every fifth action. Action 7 goes to slot 2 of list 1, and 12 actions
    // make lists of 5, 5 and 2 rows.
    if (slot == 0) {
      // The list has no widget of its own. It covers the whole page and serves to show or hide its
      // rows together, so the row positions below are still page fractions.
      list = &l.Area(page, "opt_bind_list_" + std::to_string(o.binding_lists.size()), {0, 0},
                     {1, 1});
      o.binding_lists.push_back(list);
    }
    const std::string& action = actions[i].action;
    // The same string names the row's object and is the key of its caption, so each action needs a
    // text under "opt_bind_" plus its name.
    const std::string name = "opt_bind_" + action;
    const float top = kTop - static_cast<float>(slot) * (kHeight + kGap);
    engine::GameObject& row = l.Area(*list, name, {0.03f, top - kHeight}, {0.97f, top});
    l.Add<engine::Sprite>(row)->color = kRowBack;
    // Does for this row what Row does for the others; the matching drop is at the end of the loop.
    l.SetDepth(l.Depth() + 1);
    l.Caption(row, name + "_caption", {0.02f, 0}, {0.4f, 1}, name);
    // The labels start as null and are filled in by the column loop, before the finished row is
    // copied into binding_rows.
    Options::BindingRow cells{action, nullptr, nullptr};
    const struct {
      const char* suffix;
      engine::Vec2 x;
      engine::BindingDevice device;
      engine::Ref<engine::Label> Options::BindingRow::*label;
    } columns[] = {{"_key", kKeyX, engine::BindingDevice::Key, &Options::BindingRow::key},
                   {"_pad", kPadX, engine::BindingDevice::Pad, &Options::BindingRow::pad}};
    for (const auto& c : columns) {
      const engine::BindingDevice device = c.device;
      engine::GameObject& cell = OptionsControl(
          l, o, row, name + c.suffix, {c.x.x, 0.1f}, {c.x.y, 0.9f}, "", "",
          [action, device](Options& options) { options.ListenForBinding(action, device); });
      // Inactive objects are included so that the label is found even if the panel above is hidden
      // while the screen is being built.
      cells.*c.label = cell.GetComponentInChildren<engine::Label>(/*include_inactive=*/true);
    }
    // Rows are stored in the order of the actions, without regard to which list they are shown in.
    o.binding_rows.push_back(cells);
    l.SetDepth(l.Depth() - 1);
  }
  // Done after all rows exist; only the first list stays active. With no actions there are no
  // lists, and the loop does not run.
  for (std::size_t i = 1; i < o.binding_lists.size(); ++i) o.binding_lists[i]->SetActive(false);

  // Under the rows, right of the panel's back control.
  OptionsControl(l, o, page, "opt_bind_list_prev", {0.42f, 0.08f}, {0.5f, 0.17f}, "<", "",
                 [](Options& options) { options.ChangeBindingList(false); });
  // Left empty here, like the status line below; both are kept in Options to be filled in.
  o.binding_list_number = l.Text(page, "opt_bind_list_number", {0.5f, 0.08f}, {0.58f, 0.17f}, "");
  OptionsControl(l, o, page, "opt_bind_list_next", {0.58f, 0.08f}, {0.66f, 0.17f}, ">", "",
                 [](Options& options) { options.ChangeBindingList(true); });
  OptionsControl(l, o, page, "opt_bind_reset", {0.69f, 0.08f}, {0.97f, 0.17f}, "",
                 "opt_bind_reset", [](Options& options) { options.ResetBindings(); });
  o.binding_status = l.Text(page, "opt_bind_status", {0.42f, 0.0f}, {0.97f, 0.08f}, "", 18);
}

}  // namespace

void BuildOptionsScreen(engine::World& world, MainMenu& menu, engine::GameObject& settings_body) {
  engine::GameObject& root = world.CreateObject("opt_screen", &settings_body.transform());
  root.AddComponent<engine::RectTransform>()->Stretch();
  // Options has to exist before the layout, because the helpers write the widgets they make
  // straight into its fields.
  Options* options = root.AddComponent<Options>();
  menu.options = options;

  OptionsLayout l(world, menu, *options);
  // Must come before any page is built, as widgets take their depth when they are made.
  l.SetDepth(DepthUnder(root));
  // Page registers each page in tabs before its contents are built, so these five calls fix the
  // order: controls is 0, graphics 1, general 2, window 3 and bindings 4.
  ControlsPage(l, *options, l.Page(root, "opt_tab_controls", "opt_tab_controls"));
  GraphicsPage(l, *options, l.Page(root, "opt_tab_graphics", "opt_tab_graphics"));
  GeneralPage(l, *options, l.Page(root, "opt_tab_general", "opt_tab_general"));
  WindowPage(l, *options, l.Page(root, "opt_tab_window", "opt_tab_window"));
  BindingsPage(l, *options, l.Page(root, "opt_tab_bindings", "opt_tab_bindings"));
  // The first page shows; the options show the page they are on from then on.
  for (std::size_t i = 1; i < options->tabs.size(); ++i) options->tabs[i]->SetActive(false);

  // The page arrows are children of the screen and not of a page, so they stay visible when the
  // pages change. They lie at 0.9 to 0.98, above the pages, which end at 0.88.
  l.Control(root, "opt_prev_tab", {0.02f, 0.9f}, {0.1f, 0.98f},
            &MainMenu_Buttons::settings_prev_tab, "<");
  l.Control(root, "opt_next_tab", {0.9f, 0.9f}, {0.98f, 0.98f},
            &MainMenu_Buttons::settings_next_tab, ">");
}

}  // namespace content
