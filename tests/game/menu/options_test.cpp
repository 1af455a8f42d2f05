// The options screen on a small hand-built screen: what it shows when it opens, and each
// setting's steps, toggles and labels, with stored values it does not know left alone.
#include "game/menu/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/memory_store.h"
#include "game/controls/slider_sensitivity.h"
#include "game/profile/level.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Builds an options screen by hand in a bare world, calls its change methods directly and compares
// the profile with the labels and objects on the screen. Opening has two steps: Open creates and
// wires the component, then the first frame makes it show the stored values, so a test writes the
// profile before OpenAndShow. Detail and resolution labels are fixed texts on opening and
// localised ones after a change, ULTRA excepted. Loops that reopen add another screen to the same
// world, and `options` then points to the newest.
constexpr float kFrame = 0.02f;

// The world creates the screen's objects; the two pointers only refer to them, are null until Open
// runs and are replaced each time it runs again.
class OptionsScreen : public ::testing::Test {
 protected:
  // Declared before the world, so it is destroyed after it.
  engine::MemoryPreferenceStore store;
  engine::World world;
  Options* options = nullptr;
  SliderSensitivity* sensitivity = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    // Texts that differ from their keys, so a localised label is told from a literal.
    world.Texts().SetTable("English", {{"VeryLow", "very low (en)"},
                                       {"Low", "low (en)"},
                                       {"Medium", "medium (en)"},
                                       {"High", "high (en)"},
                                       {"opt_windowed", "windowed (en)"},
                                       {"opt_fullscreen", "full screen (en)"}});
  }
  // Level is static and outlives the test, so it must let go of this fixture's store before the
  // store is destroyed.
  void TearDown() override { Level::UseStore(nullptr); }

  engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
    return world.CreateObject(name, &parent.transform());
  }
  // A label starts as "unset", so a test can tell a text the screen left alone from one it wrote.
  engine::Label* Text(engine::GameObject& parent, const std::string& name) {
    auto* label = Child(parent, name).AddComponent<engine::Label>();
    label->text = "unset";
    return label;
  }

  // The screen, opened (its first frame) with whatever the profile holds now.
  void Open(int tabs = 3) {
    // The scope lasts until Open returns, so every reference, slider and tab is in place before
    // the frame that shows the screen.
    engine::ConstructionScope scope(world);
    engine::GameObject& root = world.CreateObject("options");
    options = root.AddComponent<Options>();
    options->steering_tilt = &Child(root, "tilt");
    options->steering_buttons = &Child(root, "buttons");
    options->steering_wheel = &Child(root, "wheel");
    options->steering_real = &Child(root, "real");
    options->metrics = Text(root, "metrics");
    options->transmission = Text(root, "transmission");
    options->graphics = Text(root, "graphics");
    options->resolution = Text(root, "resolution");
    options->window_mode = Text(root, "window_mode");
    // Pointers to the fields themselves, so that one loop can give each of the twelve its own
    // object.
    std::vector<engine::Ref<engine::GameObject>*> looks = {
        &options->btn_pedals_on,       &options->btn_pedals_off,       &options->btn_mirrors_on,
        &options->btn_mirrors_off,     &options->btn_shadows_on,       &options->btn_shadows_off,
        &options->btn_antialiasing_on, &options->btn_antialiasing_off, &options->btn_esp_on,
        &options->btn_esp_off,         &options->btn_arcader_on,       &options->btn_arcader_off};
    for (std::size_t i = 0; i < looks.size(); ++i)
      *looks[i] = &Child(root, "look" + std::to_string(i));
    // The slider and its SliderSensitivity sit on the same object, which lets a test reach one
    // from the other with GetComponent.
    engine::GameObject& sens = Child(root, "sensitivity");
    options->sensitivity_slider = sens.AddComponent<engine::Slider>();
    sensitivity = sens.AddComponent<SliderSensitivity>();
    engine::GameObject& volume = Child(root, "volume");
    options->volume_slider = volume.AddComponent<engine::Slider>();
    // Joins the slider to ChangeVolume. The capture copies the current pointer, so each slider
    // keeps calling its own screen even after a later Open replaces `options`.
    options->volume_slider->on_change.push_back([o = options](float) { o->ChangeVolume(); });
    for (int i = 0; i < tabs; ++i) options->tabs.push_back(&Child(root, "tab" + std::to_string(i)));
  }
  void OpenAndShow(int tabs = 3) {
    Open(tabs);
    world.Tick(kFrame);
  }

  // The order matters: an entry's index is the driving mode it belongs to, from tilt at 0 to real
  // at 3.
  std::vector<bool> SteeringShown() const {
    return {options->steering_tilt->ActiveSelf(), options->steering_buttons->ActiveSelf(),
            options->steering_wheel->ActiveSelf(), options->steering_real->ActiveSelf()};
  }
};

TEST_F(OptionsScreen, OpeningShowsEveryStoredSetting) {
  Level::SetDrivingMode(2);
  Level::SetSpeed(1);
  Level::SetGear(1);
  Level::SetDeviceRange(-1);
  Level::SetResolution(0);
  Level::SetSliderPedals(1);
  Level::SetESP(0);
  Level::SetSensitivity(1.25f);
  Level::SetVolume(0.4f);
  OpenAndShow();
  EXPECT_EQ(SteeringShown(), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(options->metrics->text, "MPH");
  EXPECT_EQ(options->transmission->text, "MANUAL");
  EXPECT_EQ(options->graphics->text, "VERY LOW");
  EXPECT_EQ(options->resolution->text, "LOW");
  EXPECT_EQ(options->window_mode->text, "windowed (en)");
  // The `on` object shows while the stored value is 0 and the `off` object while it is 1. Pedals
  // are stored as 1 here, so `on` is hidden; ESP is stored as 0 and shows the opposite.
  EXPECT_FALSE(options->btn_pedals_on->ActiveSelf());
  EXPECT_TRUE(options->btn_pedals_off->ActiveSelf());
  EXPECT_TRUE(options->btn_esp_on->ActiveSelf());
  EXPECT_FALSE(options->btn_esp_off->ActiveSelf());
  // The slider's 0 to 1 stands for a sensitivity of 0.5 to 1.5, so 1.25 sits at 1.25 - 0.5 = 0.75.
  EXPECT_FLOAT_EQ(options->sensitivity_slider->Value(), 0.75f);
  EXPECT_FLOAT_EQ(options->volume_slider->Value(), 0.4f);
  EXPECT_EQ(options->CurrentTab(), 0);
  EXPECT_TRUE(options->tabs[0]->ActiveSelf());
  EXPECT_FALSE(options->tabs[1]->ActiveSelf());
  EXPECT_FALSE(options->tabs[2]->ActiveSelf());
}

TEST_F(OptionsScreen, DetailRangeAndResolutionTextsWhenOpened) {
  struct Case {
    int range;
    const char* range_text;
    int resolution;
    const char* resolution_text;
  };
  // Detail runs from -1 to 3 but resolution only from 0 to 2, so the last two rows repeat
  // resolutions already seen.
  for (const Case& c :
       {Case{-1, "VERY LOW", 0, "LOW"}, Case{0, "LOW", 1, "MEDIUM"}, Case{1, "MEDIUM", 2, "HIGH"},
        Case{2, "HIGH", 2, "HIGH"}, Case{3, "ULTRA", 0, "LOW"}}) {
    Level::SetDeviceRange(c.range);
    Level::SetResolution(c.resolution);
    OpenAndShow();
    EXPECT_EQ(options->graphics->text, c.range_text) << c.range;
    EXPECT_EQ(options->resolution->text, c.resolution_text) << c.resolution;
  }
}

TEST_F(OptionsScreen, OpeningLeavesUnknownStoredValuesAndTheirControlsAlone) {
  // Each value here lies outside what its control knows: modes are 0 to 3, detail -1 to 3,
  // resolution 0 to 2, and shadows 0 or 1.
  Level::SetDrivingMode(7);
  Level::SetDeviceRange(9);
  Level::SetResolution(-3);
  Level::SetShadowsHigh(5);
  Level::SetSensitivity(2.5f);  // beyond the slider's right end
  OpenAndShow();
  // All four objects still showing means that none was hidden for the unknown mode; a known mode
  // leaves exactly one.
  EXPECT_EQ(SteeringShown(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(options->graphics->text, "unset");
  EXPECT_EQ(options->resolution->text, "unset");
  EXPECT_TRUE(options->btn_shadows_on->ActiveSelf());
  EXPECT_TRUE(options->btn_shadows_off->ActiveSelf());
  // 2.5 would sit at 2.0, so the slider stops at its right end while the profile keeps 2.5, as
  // checked below.
  EXPECT_FLOAT_EQ(options->sensitivity_slider->Value(), 1.0f);
  // Showing the value is not a change: nothing is written back.
  EXPECT_EQ(Level::GetDrivingMode(), 7);
  EXPECT_EQ(Level::GetDeviceRange(), 9);
  EXPECT_EQ(Level::GetResolution(), -3);
  EXPECT_EQ(Level::GetShadowsHigh(), 5);
  EXPECT_FLOAT_EQ(Level::GetSensitivity(), 2.5f);
  // The manual marks record a choice made by the player, and merely opening the screen must not
  // count as one.
  EXPECT_EQ(Level::GetDeviceRangeManual(), 0);
  EXPECT_EQ(Level::GetResolutionManual(), 0);
}

TEST_F(OptionsScreen, SteeringStepsRoundBothWaysShowingOnlyTheNewMode) {
  struct Case {
    int from;
    bool right;
    int to;
  };
  // The four modes form a ring: right from 3 leads to 0, and left from 0 leads to 3.
  for (const Case& c :
       {Case{0, true, 1}, Case{1, true, 2}, Case{2, true, 3}, Case{3, true, 0}, Case{0, false, 3},
        Case{3, false, 2}, Case{2, false, 1}, Case{1, false, 0}}) {
    Level::SetDrivingMode(c.from);
    OpenAndShow();
    options->ChangeSteering(c.right);
    EXPECT_EQ(Level::GetDrivingMode(), c.to) << c.from << (c.right ? " right" : " left");
    std::vector<bool> expected(4, false);
    expected[c.to] = true;
    EXPECT_EQ(SteeringShown(), expected) << c.from;
  }
}

TEST_F(OptionsScreen, FourRightStepsComeBackAndAnUnknownModeStays) {
  OpenAndShow();
  for (int i = 0; i < 4; ++i) options->ChangeSteering(true);
  EXPECT_EQ(Level::GetDrivingMode(), 0);
  EXPECT_EQ(SteeringShown(), (std::vector<bool>{true, false, false, false}));

  // Changed behind the open screen's back: a step starts from the mode in the profile, not from
  // one remembered on opening. -2 is outside the ring, so neither direction moves it.
  Level::SetDrivingMode(-2);
  options->ChangeSteering(true);
  options->ChangeSteering(false);
  EXPECT_EQ(Level::GetDrivingMode(), -2);
}

TEST_F(OptionsScreen, GraphicsStepsWithTheirLabelsAndTheManualMark) {
  struct Case {
    int from;
    bool right;
    int to;
    const char* label;
  };
  // The five levels form a ring from -1 to 3, so right from 3 gives -1 and left from -1 gives 3.
  for (const Case& c : {Case{-1, true, 0, "low (en)"}, Case{0, true, 1, "medium (en)"},
                        Case{1, true, 2, "high (en)"}, Case{2, true, 3, "ULTRA"},
                        Case{3, true, -1, "very low (en)"}, Case{-1, false, 3, "ULTRA"},
                        Case{0, false, -1, "very low (en)"}, Case{1, false, 0, "low (en)"},
                        Case{2, false, 1, "medium (en)"}, Case{3, false, 2, "high (en)"}}) {
    // Removed on each pass, so the mark checked at the end was set by this step and not by the
    // previous one.
    store.DeleteKey("devicerangemanual");
    Level::SetDeviceRange(c.from);
    OpenAndShow();
    options->ChangeGraphics(c.right);
    EXPECT_EQ(Level::GetDeviceRange(), c.to) << c.from << (c.right ? " right" : " left");
    EXPECT_EQ(options->graphics->text, c.label) << c.from << (c.right ? " right" : " left");
    EXPECT_EQ(Level::GetDeviceRangeManual(), 1) << c.from;
  }
}

TEST_F(OptionsScreen, GraphicsLabelsFollowTheLanguageAndUltraStaysLiteral) {
  // One entry is enough, because the single step taken in German goes from -1 to 0, whose key is
  // "Low".
  world.Texts().SetTable("German", {{"Low", "Niedrig"}});
  world.Texts().SetLanguage("German");
  Level::SetDeviceRange(-1);
  OpenAndShow();
  options->ChangeGraphics(true);
  EXPECT_EQ(options->graphics->text, "Niedrig");
  world.Texts().SetLanguage("English");
  // The label already on screen changes language by the next frame, without another step.
  world.Tick(kFrame);
  EXPECT_EQ(options->graphics->text, "low (en)");
  options->ChangeGraphics(false);  // 0 -> -1
  options->ChangeGraphics(false);  // -1 -> 3
  // The label held a localised text before turning to ULTRA; a further frame proves that the old
  // key does not write over it.
  world.Tick(kFrame);
  EXPECT_EQ(options->graphics->text, "ULTRA");
}

TEST_F(OptionsScreen, AnUnknownRangeStaysButStillMarksTheChoiceAsManual) {
  for (bool right : {true, false}) {
    store.DeleteKey("devicerangemanual");
    Level::SetDeviceRange(6);
    OpenAndShow();
    options->ChangeGraphics(right);
    EXPECT_EQ(Level::GetDeviceRange(), 6);
    EXPECT_EQ(options->graphics->text, "unset");
    // The mark is set even though the level did not move.
    EXPECT_EQ(Level::GetDeviceRangeManual(), 1);
  }
}

TEST_F(OptionsScreen, ResolutionStepsWithLocalisedLabels) {
  struct Case {
    int from;
    bool right;
    int to;
    const char* label;
  };
  // Three levels form the ring here, so right from 2 gives 0 and left from 0 gives 2.
  for (const Case& c : {Case{0, true, 1, "medium (en)"}, Case{1, true, 2, "high (en)"},
                        Case{2, true, 0, "low (en)"}, Case{0, false, 2, "high (en)"},
                        Case{2, false, 1, "medium (en)"}, Case{1, false, 0, "low (en)"}}) {
    store.DeleteKey("resolutionmanual");
    Level::SetResolution(c.from);
    OpenAndShow();
    options->ChangeResolution(c.right);
    EXPECT_EQ(Level::GetResolution(), c.to) << c.from << (c.right ? " right" : " left");
    EXPECT_EQ(options->resolution->text, c.label) << c.from;
    EXPECT_EQ(Level::GetResolutionManual(), 1);
  }
  // Continues on the last screen. 3 is no known resolution, so the step leaves it, yet the deleted
  // mark comes back.
  Level::SetResolution(3);
  store.DeleteKey("resolutionmanual");
  options->ChangeResolution(true);
  EXPECT_EQ(Level::GetResolution(), 3);
  EXPECT_EQ(Level::GetResolutionManual(), 1);
}

TEST_F(OptionsScreen, SpeedUnitAndGearboxToggleWhicheverArrowIsPressed) {
  OpenAndShow();
  // The argument does not matter: two presses of the same arrow go from 0 to 1 and back, where a
  // stepping control would move on.
  options->ChangeMetrics(false);
  EXPECT_EQ(Level::GetSpeed(), 1);
  EXPECT_EQ(options->metrics->text, "MPH");
  EXPECT_EQ(Level::GetMetricsManual(), 1);
  options->ChangeMetrics(false);
  EXPECT_EQ(Level::GetSpeed(), 0);
  EXPECT_EQ(options->metrics->text, "KMH");
  options->ChangeMetrics(true);
  EXPECT_EQ(Level::GetSpeed(), 1);

  Level::SetSpeed(4);  // any unit but km/h counts as not km/h
  options->ChangeMetrics(true);
  EXPECT_EQ(Level::GetSpeed(), 0);
  EXPECT_EQ(options->metrics->text, "KMH");

  options->ChangeGear(true);
  EXPECT_EQ(Level::GetGear(), 1);
  EXPECT_EQ(options->transmission->text, "MANUAL");
  options->ChangeGear(false);
  EXPECT_EQ(Level::GetGear(), 0);
  EXPECT_EQ(options->transmission->text, "AUTO");
  // As with the speed unit, any value other than 0 goes to 0, so -1 becomes automatic rather than
  // staying as an unknown steering mode does.
  Level::SetGear(-1);
  options->ChangeGear(false);
  EXPECT_EQ(Level::GetGear(), 0);
}

TEST_F(OptionsScreen, SwitchesToggleTheirStoredValueAndLooks) {
  // `change` and the two looks are member pointers applied to the open screen, while `get` and
  // `set` are plain functions on the profile. One loop can therefore test all the switches alike.
  struct Switch {
    const char* name;
    void (Options::*change)();
    int (*get)();
    void (*set)(int);
    engine::Ref<engine::GameObject> Options::*on;
    engine::Ref<engine::GameObject> Options::*off;
  };
  const Switch switches[] = {
      {"pedals", &Options::ChangePedals, &Level::GetSliderPedals, &Level::SetSliderPedals,
       &Options::btn_pedals_on, &Options::btn_pedals_off},
      {"mirrors", &Options::ChangeMirrors, &Level::GetRenderMirrors, &Level::SetRenderMirrors,
       &Options::btn_mirrors_on, &Options::btn_mirrors_off},
      {"shadows", &Options::ChangeShadows, &Level::GetShadowsHigh, &Level::SetShadowsHigh,
       &Options::btn_shadows_on, &Options::btn_shadows_off},
      {"antialiasing", &Options::ChangeAntialiasing, &Level::GetAntialiasing,
       &Level::SetAntialiasing, &Options::btn_antialiasing_on, &Options::btn_antialiasing_off},
      {"esp", &Options::ChangeESP, &Level::GetESP, &Level::SetESP, &Options::btn_esp_on,
       &Options::btn_esp_off},
      {"arcader", &Options::ChangeArcader, &Level::GetArcader, &Level::SetArcader,
       &Options::btn_arcader_on, &Options::btn_arcader_off},
  };
  OpenAndShow();
  for (const Switch& s : switches) {
    // The setter only writes the profile; the looks are checked after the change call.
    s.set(0);
    (options->*s.change)();
    EXPECT_EQ(s.get(), 1) << s.name;
    EXPECT_FALSE((options->*s.on)->ActiveSelf()) << s.name;
    EXPECT_TRUE((options->*s.off)->ActiveSelf()) << s.name;
    (options->*s.change)();
    EXPECT_EQ(s.get(), 0) << s.name;
    EXPECT_TRUE((options->*s.on)->ActiveSelf()) << s.name;
    EXPECT_FALSE((options->*s.off)->ActiveSelf()) << s.name;
    // 2 is neither off nor on, so the switch leaves it alone, and the looks stay as the previous
    // change to 0 left them.
    s.set(2);
    (options->*s.change)();
    EXPECT_EQ(s.get(), 2) << s.name;
    EXPECT_TRUE((options->*s.on)->ActiveSelf()) << s.name;
    EXPECT_FALSE((options->*s.off)->ActiveSelf()) << s.name;
  }
}

TEST_F(OptionsScreen, SensitivityAtTheSliderEndsIsHalfAndOneAndAHalf) {
  struct Case {
    float position;
    float stored;
  };
  OpenAndShow();
  auto* sensitivity = options->sensitivity_slider->game_object().GetComponent<SliderSensitivity>();
  ASSERT_NE(sensitivity, nullptr);
  // The stored value is the position plus 0.5, so a quarter of the way along gives 0.75.
  for (const Case& c : {Case{0.0f, 0.5f}, Case{1.0f, 1.5f}, Case{0.25f, 0.75f}}) {
    options->sensitivity_slider->SetValue(c.position);
    sensitivity->OnPress(false);  // stored when the finger lets the slider go
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), c.stored) << c.position;
  }
}

TEST_F(OptionsScreen, VolumeIsStoredAsTheSliderMovesAndClampedToItsRange) {
  OpenAndShow();
  // Moving the slider is enough to store the volume; no release is needed, unlike for the
  // sensitivity.
  for (float position : {0.3f, 0.0f, 1.0f}) {
    options->volume_slider->SetValue(position);
    EXPECT_FLOAT_EQ(Level::GetVolume(), position);
  }
  // The loop ended at 1.0, so the volume moves away first; otherwise a 1.7 that was ignored would
  // pass as one that was clamped.
  options->volume_slider->SetValue(0.5f);
  options->volume_slider->SetValue(1.7f);
  EXPECT_FLOAT_EQ(Level::GetVolume(), 1.0f);
}

TEST_F(OptionsScreen, PagesWrapAtBothEnds) {
  OpenAndShow(3);
  // Reads the tabs afresh at each call, so the whole row is compared and a second visible page
  // would fail the test.
  auto shown = [&] {
    std::vector<bool> v;
    for (const auto& t : options->tabs) v.push_back(t->ActiveSelf());
    return v;
  };
  // The screen opens on page 0, so going left lands on the last page, 2, and going right from
  // there returns to 0.
  options->ChangeTab(false);
  EXPECT_EQ(options->CurrentTab(), 2);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  options->ChangeTab(true);
  EXPECT_EQ(options->CurrentTab(), 0);
  options->ChangeTab(true);
  EXPECT_EQ(options->CurrentTab(), 1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

TEST_F(OptionsScreen, WindowModeTogglesUnderItsOwnKey) {
  OpenAndShow();
  options->ChangeWindowMode();
  // Read straight from the store under the key that Options declares, with 1 for full screen and 0
  // for windowed.
  EXPECT_EQ(store.GetInt(Options::k_window_mode_key), 1);
  EXPECT_EQ(options->window_mode->text, "full screen (en)");
  options->ChangeWindowMode();
  EXPECT_EQ(store.GetInt(Options::k_window_mode_key), 0);
  EXPECT_EQ(options->window_mode->text, "windowed (en)");
}

}  // namespace
