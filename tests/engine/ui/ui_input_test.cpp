// Pointer routing: fingers held on different buttons at once, releases without clicks
// for fingers that slid off, disabled buttons, sliders under a finger, the topmost
// widget taking the finger, scripted presses by name and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/log.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Drives the UI through pointer, scripted and text calls, then compares return values, widget
// state, logged errors and the strings that the fixture's buttons append to `events`. A finger is
// bound to the widget it goes down on, and later moves and lifts go to that widget wherever the
// finger is. A click follows a release when the lift is over the same, still enabled button. Whole
// vectors are compared, so both the order and the number of callbacks matter; the slider and text
// fixtures add vectors of their own for on_change and on_submit.
class UiInputTest : public UiFixture {};

TEST_F(UiInputTest, TwoFingersHoldTwoButtonsAtOnce) {
  Button* gas = MakeButton("gas", {800, 0, 200, 200});
  Button* brake = MakeButton("brake", {0, 0, 200, 200});
  EXPECT_TRUE(ui().PointerDown(0, 900, 100));
  EXPECT_TRUE(ui().PointerDown(1, 100, 100));
  EXPECT_TRUE(gas->IsHeldBy(0));
  EXPECT_TRUE(brake->IsHeldBy(1));
  EXPECT_EQ(ui().HeldFingerCount(), 2);

  // Lifting one finger leaves the other button held.
  EXPECT_TRUE(ui().PointerUp(1, 100, 100));
  EXPECT_TRUE(gas->IsPressed());
  EXPECT_FALSE(brake->IsPressed());
  EXPECT_TRUE(ui().PointerUp(0, 900, 100));
  EXPECT_EQ(events, (Events{"gas press 0", "brake press 1", "brake release 1", "brake click 1",
                            "gas release 0", "gas click 0"}));
}

TEST_F(UiInputTest, FingerThatSlidesOffGetsReleaseButNoClick) {
  Button* horn = MakeButton("horn", {0, 0, 100, 100});
  ui().PointerDown(3, 50, 50);
  ui().PointerMove(3, 150, 50);  // off the button: it still owns the finger
  ui().PointerUp(3, 150, 50);
  // The drag and the release reach horn although x = 150 lies outside its 0 to 100 range; without
  // the release it would stay pressed.
  EXPECT_EQ(events, (Events{"horn press 3", "horn drag 3", "horn release 3"}));
  EXPECT_FALSE(horn->IsPressed());
}

TEST_F(UiInputTest, FingerThatSlidesOffAndBackStillClicks) {
  MakeButton("horn", {0, 0, 100, 100});
  ui().PointerDown(3, 50, 50);
  ui().PointerMove(3, 150, 50);
  ui().PointerMove(3, 60, 50);
  ui().PointerUp(3, 60, 50);
  EXPECT_EQ(events.back(), "horn click 3");
}

TEST_F(UiInputTest, SecondFingerSlidingOntoAHeldButtonDoesNotTakeIt) {
  Button* a = MakeButton("a", {0, 0, 100, 100});
  MakeButton("b", {200, 0, 100, 100});
  ui().PointerDown(0, 50, 50);
  ui().PointerDown(1, 250, 50);
  ui().PointerMove(1, 50, 50);  // now over a, still b's finger
  ui().PointerUp(1, 50, 50);
  // b gets no click because the lift was outside it, and a gets none because finger 1 never
  // pressed it. a sees no drag either: a move goes to the finger's owner, not to what lies under
  // it.
  EXPECT_EQ(events, (Events{"a press 0", "b press 1", "b drag 1", "b release 1"}));
  EXPECT_TRUE(a->IsHeldBy(0));
  EXPECT_FALSE(a->IsHeldBy(1));
}

TEST_F(UiInputTest, DisabledButtonIgnoresPressesAndStillBlocks) {
  Button* under = MakeButton("under", {0, 0, 100, 100});
  // Made second with the same rectangle and depth, so it lies on top of `under`.
  Button* locked = MakeButton("locked", {0, 0, 100, 100});
  locked->is_enabled = false;
  EXPECT_TRUE(ui().PointerDown(0, 50, 50));  // taken by the disabled button on top
  ui().PointerUp(0, 50, 50);
  EXPECT_FALSE(ui().Press("locked"));
  EXPECT_FALSE(ui().Click("locked"));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(under->IsPressed());
}

TEST_F(UiInputTest, ButtonDisabledWhileHeldReleasesWithoutClick) {
  Button* b = MakeButton("b", {0, 0, 100, 100});
  ui().PointerDown(0, 50, 50);
  b->is_enabled = false;
  ui().PointerUp(0, 50, 50);
  EXPECT_EQ(events, (Events{"b press 0", "b release 0"}));
}

TEST_F(UiInputTest, HiddenWhileHeldReleasesAtOnceAndTheLaterLiftDoesNothing) {
  GameObject& panel = world.CreateObject("panel");
  MakeButton("gas", {0, 0, 100, 100}, &panel.transform());
  ui().PointerDown(0, 50, 50);
  // Hiding the parent is enough to end the hold: the release is checked right after this call,
  // with no frame ticked and no lift in between.
  panel.SetActive(false);
  EXPECT_EQ(events, (Events{"gas press 0", "gas release 0"}));
  panel.SetActive(true);
  // Showing the panel again does not give the finger back, so this lift finds no owner and adds no
  // third event.
  EXPECT_FALSE(ui().PointerUp(0, 50, 50));
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiInputTest, TopmostByDepthThenNewestTakesTheFinger) {
  MakeButton("low", {0, 0, 100, 100})->depth = 5;
  MakeButton("high", {0, 0, 100, 100})->depth = 1;
  MakeButton("high2", {0, 0, 100, 100})->depth = 5;  // same depth as "low", newer
  EXPECT_EQ(ui().HitTest(50, 50)->game_object().Name(), "high2");
  // Widgets that are not raycast targets neither take nor block a finger.
  Make<Sprite>("overlay", {0, 0, 1000, 500})->depth = 9;
  EXPECT_EQ(ui().HitTest(50, 50)->game_object().Name(), "high2");
  auto* blocker = Make<Sprite>("blocker", {0, 0, 1000, 500});
  blocker->depth = 9;
  blocker->raycast_target = true;
  EXPECT_TRUE(ui().PointerDown(0, 50, 50));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(ui().PointerDown(1, 2000, 50));  // nothing there
}

TEST_F(UiInputTest, ScriptedPressesHoldButtonsByNameAndReleaseClicks) {
  Button* gas = MakeButton("gas", {800, 0, 200, 200});
  Button* brake = MakeButton("brake", {0, 0, 200, 200});
  EXPECT_TRUE(ui().Press("gas"));
  EXPECT_TRUE(ui().Press("brake"));
  EXPECT_TRUE(gas->IsPressed());
  EXPECT_TRUE(brake->IsPressed());
  EXPECT_TRUE(ui().Release("gas"));
  EXPECT_FALSE(gas->IsPressed());
  EXPECT_TRUE(brake->IsPressed());
  EXPECT_FALSE(ui().Release("gas"));  // not held any more
  // Two presses, then the release and the click of gas. Just the start of each string is compared,
  // so the test does not depend on the finger ids that scripted presses use.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].substr(0, 11), "gas release");
  EXPECT_EQ(events[3].substr(0, 9), "gas click");

  events.clear();
  // A click is a press, a release and a click, hence three events. The earlier Press is still in
  // force afterwards, which is why one finger remains rather than none.
  EXPECT_TRUE(ui().Click("brake"));  // held already: a second scripted finger
  EXPECT_EQ(brake->FingerCount(), 1);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(UiInputTest, BadInputIsRefusedWithAMessage) {
  MakeButton("b", {0, 0, 100, 100});
  world.CreateObject("not_a_button");
  ScopedLogCapture capture;
  EXPECT_FALSE(ui().Press("missing"));
  EXPECT_FALSE(ui().Click("not_a_button"));
  EXPECT_FALSE(ui().Release("missing"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);

  capture.Clear();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ui().PointerDown(-4, 50, 50));  // scripted ids are not for real fingers
  EXPECT_FALSE(ui().PointerDown(0, nan, 50));
  // Finger 0 is not held, and moving such a finger is otherwise silent, so the third error shows
  // that the coordinates are checked before the owner is looked up.
  EXPECT_FALSE(ui().PointerMove(0, 50, std::numeric_limits<float>::infinity()));
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);
  // A finger never pressed: nothing happens, quietly (a mouse moves without pressing).
  EXPECT_FALSE(ui().PointerMove(7, 50, 50));
  EXPECT_FALSE(ui().PointerUp(7, 50, 50));
  ui().PointerCancel(7);
  EXPECT_TRUE(events.empty());
}

TEST_F(UiInputTest, FingerDownTwiceWithoutLiftCancelsTheFirstPress) {
  MakeButton("a", {0, 0, 100, 100});
  MakeButton("b", {200, 0, 100, 100});
  ui().PointerDown(0, 50, 50);
  ui().PointerDown(0, 250, 50);
  // The second down at x = 250 means the lift from a never came: a gets its release, without a
  // click, before b is pressed.
  EXPECT_EQ(events, (Events{"a press 0", "a release 0", "b press 0"}));
  EXPECT_EQ(ui().HeldFingerCount(), 1);
}

TEST_F(UiInputTest, HandlerThatDestroysItsButtonEndsTheRoutingSafely) {
  Button* b = MakeButton("b", {0, 0, 100, 100});
  // MakeButton adds its recording handlers first and handlers run in the order they were added, so
  // the release is in `events` before the button goes. After this handler has run, b must not be
  // used; the checks below look at `events` alone.
  b->on_release.push_back(
      [this, b](const PointerEvent&) { world.DestroyImmediate(b->game_object()); });
  b->on_press.push_back([](const PointerEvent&) { throw std::runtime_error("broken handler"); });
  ScopedLogCapture capture;
  ui().PointerDown(0, 50, 50);
  // The exception is caught and logged instead of reaching the test, and the button stays held,
  // since the later lift still gives it a release.
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  ui().PointerUp(0, 50, 50);
  EXPECT_EQ(events, (Events{"b press 0", "b release 0"}));  // no click from a dead button
  world.FlushDestroyed();
}

// Places a slider over x 100 to 300 and y 100 to 140. With the direction left at its default, a
// finger at x gives (x - 100) / 200, so 150 reads as 0.25 and 250 as 0.75.
class SliderTest : public UiFixture {
 protected:
  Slider* slider = nullptr;
  std::vector<float> changes;
  void SetUp() override {
    slider = Make<Slider>("volume", {100, 100, 200, 40});
    slider->on_change.push_back([this](float v) { changes.push_back(v); });
  }
};

TEST_F(SliderTest, DragSetsTheValueAndFiresOnChange) {
  EXPECT_TRUE(ui().PointerDown(2, 150, 120));
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  EXPECT_TRUE(slider->IsDragged());
  ui().PointerMove(2, 250, 300);  // the height does not matter while dragging
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
  ui().PointerMove(2, 900, 120);  // past the end
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  ui().PointerMove(2, 950, 120);  // still at the end: no change to report
  ui().PointerUp(2, 950, 120);
  EXPECT_FALSE(slider->IsDragged());
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(SliderTest, OnlyTheFirstFingerDrivesIt) {
  ui().PointerDown(0, 150, 120);
  ui().PointerDown(1, 290, 120);
  // Finger 1 at x = 280 would give 0.9, and its press at 290 would have given 0.95; the value
  // stays at the 0.25 of finger 0, which is still down.
  ui().PointerMove(1, 280, 120);
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
}

TEST_F(SliderTest, VerticalSliderReadsHeight) {
  slider->direction = FillDirection::TopToBottom;
  // The value grows downwards from the top edge at y = 140: (140 - 130) / 40 = 0.25. Read from the
  // bottom it would be 0.75.
  ui().PointerDown(0, 150, 130);
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
}

TEST_F(SliderTest, AbsurdValuesAreClampedOrRefused) {
  // A finite value past the end is accepted and clamped to 1, with one on_change. NaN has no
  // nearest valid value, so it is refused and leaves both the value and `changes` alone.
  EXPECT_TRUE(slider->SetValue(7));
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  ScopedLogCapture capture;
  EXPECT_FALSE(slider->SetValue(std::nanf("")));
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_EQ(changes, (std::vector<float>{1.0f}));
}

TEST_F(SliderTest, DisabledSliderDoesNotMove) {
  slider->is_enabled = false;
  ui().PointerDown(0, 150, 120);
  EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
  EXPECT_TRUE(changes.empty());
}

class TextInputTest : public UiFixture {
 protected:
  TextInput* input = nullptr;
  std::vector<std::string> submitted;
  void SetUp() override {
    input = Make<TextInput>("name", {0, 0, 300, 50});
    input->max_length = 5;
    input->on_submit.push_back([this](const std::string& t) { submitted.push_back(t); });
  }
};

TEST_F(TextInputTest, PressFocusesTypingStopsAtMaxLengthInCharacters) {
  EXPECT_FALSE(ui().TypeText("x"));  // not focused yet
  ui().PointerDown(0, 10, 10);
  ui().PointerUp(0, 10, 10);
  EXPECT_TRUE(input->IsFocused());
  // The limit counts characters, not bytes: "Şofer" is five characters but six bytes in UTF-8, so
  // a byte limit would cut off the last letter.
  EXPECT_TRUE(ui().TypeText("Şo\nfer"));  // the new line is dropped, five characters fit
  EXPECT_EQ(input->Text(), "Şofer");
  EXPECT_FALSE(ui().TypeText("!"));
  EXPECT_TRUE(ui().Backspace());
  EXPECT_TRUE(ui().Backspace());
  EXPECT_TRUE(ui().Backspace());
  EXPECT_TRUE(ui().Backspace());
  EXPECT_EQ(input->Text(), "Ş");  // a two-byte character removed whole
  EXPECT_TRUE(ui().SubmitText());
  EXPECT_EQ(submitted, (std::vector<std::string>{"Ş"}));

  ui().PointerDown(0, 900, 400);  // a press elsewhere takes the focus away
  EXPECT_FALSE(input->IsFocused());
}

TEST_F(TextInputTest, SetTextCutsToLengthAndRefusesBrokenUtf8) {
  // Too much text is no error: it is cut to its first five characters and the call returns true.
  EXPECT_TRUE(input->SetText("Bucureşti"));
  EXPECT_EQ(input->Text(), "Bucur");
  ScopedLogCapture capture;
  // C3 opens a two-byte sequence whose second byte is absent. The text is refused whole, so even
  // the valid "ab" in front does not replace the old text.
  EXPECT_FALSE(input->SetText("ab\xC3"));
  EXPECT_FALSE(input->Type("\xE0\x80\xAF"));  // an overlong '/'
  EXPECT_EQ(input->Text(), "Bucur");
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace engine
