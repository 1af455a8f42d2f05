// Display widgets: labels that follow the language, floating texts that rise, fade and
// switch themselves off, text lists with a line limit, fill values kept in range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// Checks display widgets against the text tables, the clock and the object tree. A label with a
// key takes its text from the current language, but the text changes on Refresh, on a ticked frame
// or when the object is shown again, so a test must do one of these before reading it. Floating
// texts are driven by RunFrames, where elapsed time is frames times step. Fill and progress values
// are clamped when finite and refused with a logged error when not.
class LabelTest : public UiFixture {
 protected:
  void SetUp() override {
    world.Texts().SetTable("English", {{"pause", "Paused"}, {"fuel", "Fuel"}});
    world.Texts().SetTable("German", {{"pause", "Pausiert"}});
  }
};

TEST_F(LabelTest, TextByKeyFollowsTheLanguage) {
  auto* label = world.CreateObject("title").AddComponent<Label>();
  label->key = "pause";
  label->Refresh();
  EXPECT_EQ(label->text, "Paused");
  world.Texts().SetLanguage("German");
  world.Tick(0.02f);
  EXPECT_EQ(label->text, "Pausiert");
  world.Texts().SetLanguage("English");
  world.Tick(0.02f);
  EXPECT_EQ(label->text, "Paused");
}

TEST_F(LabelTest, KeyMissingInTheLanguageFallsBackAndPlainTextStays) {
  GameObject& o = world.CreateObject("fuel");
  auto* keyed = o.AddComponent<Label>();
  keyed->key = "fuel";
  auto* plain = world.CreateObject("speed").AddComponent<Label>();
  plain->text = "88 km/h";
  world.Texts().SetLanguage("German");
  world.Tick(0.02f);
  EXPECT_EQ(keyed->text, "Fuel");  // English, the default
  EXPECT_EQ(plain->text, "88 km/h");
}

TEST_F(LabelTest, HiddenLabelCatchesUpWhenShownAgain) {
  GameObject& o = world.CreateObject("title");
  auto* label = o.AddComponent<Label>();
  label->key = "pause";
  label->Refresh();
  o.SetActive(false);
  world.Texts().SetLanguage("German");
  world.Tick(0.02f);
  EXPECT_EQ(label->text, "Paused");  // no late pass while inactive
  // No tick follows, so activation alone has to bring the text up to date.
  o.SetActive(true);
  EXPECT_EQ(label->text, "Pausiert");
}

TEST_F(LabelTest, LabelBuiltInASceneReadsItsKeyWhenCreated) {
  Label* label = nullptr;
  // The callback runs during LoadScene, so `label` can be used once that returns. Neither Refresh
  // nor a tick follows, so creation itself must look the key up.
  world.RegisterScene("Hud", [&](World& w, Scene&) {
    label = w.CreateObject("title").AddComponent<Label>();
    label->key = "pause";  // set after AddComponent, before creation
  });
  world.LoadScene("Hud");
  EXPECT_EQ(label->text, "Paused");
}

// Prepares an inactive object at (10, 20) whose text is to rise 100 in 1 s. Position and settings
// are in place before Show activates it, because the rise starts from that position and returns to
// it.
class FloatingTextTest : public UiFixture {
 protected:
  FloatingText* text = nullptr;
  void SetUp() override {
    GameObject& o = world.CreateObject("coin_text");
    o.SetActive(false);
    text = o.AddComponent<FloatingText>();
    text->duration = 1.0f;
    text->rise = 100;
    o.transform().SetLocalPosition({10, 20, 0});
  }
};

TEST_F(FloatingTextTest, RisesFadesAndDeactivatesAfterItsDuration) {
  text->Show("+50");
  EXPECT_TRUE(text->game_object().ActiveSelf());
  EXPECT_EQ(text->text, "+50");
  world.RunFrames(5, 0.15f);  // 0.75 s
  // After 0.75 of the duration the text has climbed 0.75 * 100 = 75. Alpha is then 0.5 and not
  // 0.25, so the fade is not spread evenly over the whole second.
  EXPECT_NEAR(text->transform().LocalPosition().y, 20 + 75, 1e-3f);
  EXPECT_NEAR(text->alpha, 0.5f, 1e-5f);
  EXPECT_TRUE(text->game_object().ActiveSelf());
  world.RunFrames(2, 0.15f);  // past 1 s
  EXPECT_FALSE(text->game_object().ActiveSelf());
  // Back at the start for its next showing.
  EXPECT_EQ(text->transform().LocalPosition(), (Vec3{10, 20, 0}));
  EXPECT_FLOAT_EQ(text->alpha, 1.0f);
}

TEST_F(FloatingTextTest, ShownAgainWhileRisingStartsOver) {
  text->Show("+50");
  world.RunFrames(5, 0.15f);
  text->Show("+60");
  world.RunFrames(5, 0.15f);
  EXPECT_TRUE(text->game_object().ActiveSelf());
  // The two runs add up to 1.5 s, so without a restart the text would be off by now. The height is
  // 20 + 75 = 95 again, not 95 + 75 = 170: the second showing starts from the original position,
  // not from where the first had got to.
  EXPECT_NEAR(text->transform().LocalPosition().y, 95, 1e-3f);
}

struct ClockCase {
  const char* name;
  bool unscaled;
  bool active_after;  // after 2 s of real time at time scale 0
};

class FloatingTextClock : public FloatingTextTest,
                          public ::testing::WithParamInterface<ClockCase> {};

TEST_P(FloatingTextClock, GameTimeOrRealTime) {
  text->unscaled_time = GetParam().unscaled;
  text->Show("+5");
  world.clock().SetTimeScale(0);
  // 20 * 0.1 = 2 s is twice the duration, but at time scale 0 none of it counts as game time.
  world.RunFrames(20, 0.1f);
  EXPECT_EQ(text->game_object().ActiveSelf(), GetParam().active_after);
}

INSTANTIATE_TEST_SUITE_P(Ui, FloatingTextClock,
                         ::testing::Values(ClockCase{"game_time_waits", false, true},
                                           ClockCase{"unscaled_goes_on", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingTextTest, NoDurationMeansGoneOnTheFirstFrame) {
  // A comparison such as elapsed >= NaN is false, so a plain check against this duration would
  // never end the showing.
  text->duration = std::nanf("");
  text->Show("!");
  world.Tick(0.02f);
  EXPECT_FALSE(text->game_object().ActiveSelf());
}

class WidgetValues : public UiFixture {};

TEST_F(WidgetValues, TextListKeepsTheNewestLines) {
  auto* list = world.CreateObject("log").AddComponent<TextList>();
  list->max_lines = 3;
  for (int i = 1; i <= 5; ++i) list->Add("line " + std::to_string(i));
  EXPECT_EQ(list->Lines(), (std::deque<std::string>{"line 3", "line 4", "line 5"}));
  list->Clear();
  EXPECT_TRUE(list->Lines().empty());

  // A limit of 0 behaves as 1: the newest line is kept.
  list->max_lines = 0;
  ScopedLogCapture capture;
  list->Add("a");
  list->Add("b");
  EXPECT_EQ(list->Lines(), (std::deque<std::string>{"b"}));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);  // said once, not per line
}

TEST_F(WidgetValues, FillAndProgressStayInRange) {
  auto* sprite = world.CreateObject("fuel_bar").AddComponent<Sprite>();
  auto* bar = world.CreateObject("loading").AddComponent<ProgressBar>();
  EXPECT_TRUE(sprite->SetFillAmount(-2));
  EXPECT_FLOAT_EQ(sprite->FillAmount(), 0);
  EXPECT_TRUE(bar->SetValue(0.4f));
  ScopedLogCapture capture;
  // Infinity is refused rather than clamped to the end, unlike the finite -2 above, and the
  // earlier 0.4 stays.
  EXPECT_FALSE(bar->SetValue(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(sprite->SetFillAmount(std::nanf("")));
  EXPECT_FLOAT_EQ(bar->Value(), 0.4f);
  EXPECT_FLOAT_EQ(sprite->FillAmount(), 0);
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST_F(WidgetValues, VisibleFollowsTheObjectAndTheComponent) {
  GameObject& panel = world.CreateObject("panel");
  auto* w = world.CreateObject("icon", &panel.transform()).AddComponent<Sprite>();
  EXPECT_TRUE(w->visible());
  panel.SetActive(false);
  EXPECT_FALSE(w->visible());
  panel.SetActive(true);
  w->SetEnabled(false);
  EXPECT_FALSE(w->visible());
  // The panel is active again here, so the disabled component alone keeps the sprite out of the
  // draw order.
  const auto order = ui().DrawOrder();
  EXPECT_EQ(std::find(order.begin(), order.end(), w), order.end());
}

TEST_F(WidgetValues, CopiedButtonDoesNotInheritHeldFingers) {
  Button* b = MakeButton("gas", {0, 0, 100, 100});
  ui().PointerDown(0, 50, 50);
  GameObject* copy = world.Clone(b->game_object());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<Button>();
  // Finger 0 belongs to the original. A copy that took over the hold would look pressed, yet the
  // lift would go to the original.
  EXPECT_FALSE(copied->IsPressed());
  EXPECT_EQ(copied->on_click.size(), 1u);  // the wiring is copied
}

}  // namespace
}  // namespace engine
