// The scripted-drive input file: what each kind of line becomes, and that every bad line
// is refused with its file, line number and reason.
#include "app/drive_script.h"

#include <gtest/gtest.h>

#include <string>

#include "game/controls/input_controller.h"

namespace {

using app::ControlInput;
using app::ParseDriveScript;
using app::StepKind;

// Each row is parsed as a whole script of its own, so exactly one step comes out and its line
// number is 1. Fields a kind has no use for are expected at their plain values: an empty name and
// 0. The rows also fix the edges: blanks and tabs may surround and separate words, a key name
// comes back in its canonical spelling, and 86400 is still a valid time.
TEST(DriveScript, EachKindOfLineBecomesItsStep) {
  struct Case {
    std::string line;
    double t;
    StepKind kind;
    std::string name;
    ControlInput input;
    float value;
  } cases[] = {
      {"0 press seatbelt", 0, StepKind::Press, "seatbelt", ControlInput::Gas, 0},
      {"1.5 release accelerate", 1.5, StepKind::Release, "accelerate", ControlInput::Gas, 0},
      {"  2\tpress   blink_left  ", 2, StepKind::Press, "blink_left", ControlInput::Gas, 0},
      {"3 key down W", 3, StepKind::KeyDown, "W", ControlInput::Gas, 0},
      {"3 key up escape", 3, StepKind::KeyUp, "Escape", ControlInput::Gas, 0},  // any case
      {"4 set gas 0.5", 4, StepKind::Set, "", ControlInput::Gas, 0.5f},
      {"4 set brake 1", 4, StepKind::Set, "", ControlInput::Brake, 1},
      {"4 set steer -1", 4, StepKind::Set, "", ControlInput::Steer, -1},
      {"4 set clutch 0", 4, StepKind::Set, "", ControlInput::Clutch, 0},
      {"5 tilt -0.25", 5, StepKind::Tilt, "", ControlInput::Gas, -0.25f},
      {"60 end", 60, StepKind::End, "", ControlInput::Gas, 0},
      {"86400 end", 86400, StepKind::End, "", ControlInput::Gas, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const app::ParsedDriveScript p = ParseDriveScript(c.line, "s.txt");
    ASSERT_TRUE(p.ok()) << p.error;
    // Fatal, because steps[0] is read next and would be out of bounds on an empty list.
    ASSERT_EQ(p.script.steps.size(), 1u);
    const app::DriveStep& s = p.script.steps[0];
    EXPECT_DOUBLE_EQ(s.t, c.t);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.name, c.name);
    // Only Set steps select an input; the Gas in the other rows just fills the column and is not
    // compared.
    if (c.kind == StepKind::Set) {
      EXPECT_EQ(s.input, c.input);
    }
    EXPECT_FLOAT_EQ(s.value, c.value);
    EXPECT_EQ(s.line, 1);
  }
}

// Walks the flag list twice over: every name has to parse in a press line, and has to lead to a
// member of its own in the controller.
TEST(DriveScript, EveryControlFlagCanBePressed) {
  const auto& flags = InputController::FlagNames();
  // The count is pinned, so adding or removing a flag fails here until the number is changed too.
  ASSERT_EQ(flags.size(), 51u);  // one per action flag of the HUD controls
  for (std::string_view flag : flags) {
    const std::string line = "1 press " + std::string(flag);
    const app::ParsedDriveScript p = ParseDriveScript(line, "s.txt");
    ASSERT_TRUE(p.ok()) << p.error;
    // The name reaches the member it names, and only that one.
    InputController control;
    bool* member = InputController::Flag(control, flag);
    // Stops the test before the write through the pointer below.
    ASSERT_NE(member, nullptr) << flag;
    *member = true;
    // Exactly one flag may read true on the fresh controller after that single write. If two names
    // shared a member, or another flag started out true, the sum would be 2.
    int set = 0;
    for (std::string_view other : flags) set += *InputController::Flag(control, other) ? 1 : 0;
    EXPECT_EQ(set, 1) << flag;
  }
  InputController control;
  EXPECT_EQ(InputController::Flag(control, "seat_belt"), nullptr);
  // The sum above cannot notice two names swapped with each other, so two of them are compared
  // with the members' addresses directly.
  EXPECT_EQ(&control.accelerate, InputController::Flag(control, "accelerate"));
  EXPECT_EQ(&control.share_fb, InputController::Flag(control, "share_fb"));
}

TEST(DriveScript, CommentsAndBlankLinesAreSkippedAndStepsRunInTimeOrder) {
  const app::ParsedDriveScript p = ParseDriveScript(
      "# a lesson\r\n"
      "\n"
      "   # indented comment\n"
      "5 release accelerate\r\n"
      "2 press accelerate\n"
      "2 press seatbelt\n"
      "   \t \n"
      "30 end\n"
      "20 end\n",
      "lesson.txt");
  ASSERT_TRUE(p.ok()) << p.error;
  // The two end lines are steps as well: three actions plus two ends.
  ASSERT_EQ(p.script.steps.size(), 5u);
  EXPECT_EQ(p.script.steps[0].name, "accelerate");  // same time: line order
  EXPECT_EQ(p.script.steps[0].line, 5);
  EXPECT_EQ(p.script.steps[1].name, "seatbelt");
  // The release at 5 s was written first but sorts behind both presses at 2 s, and it keeps its
  // source line.
  EXPECT_EQ(p.script.steps[2].line, 4);
  EXPECT_EQ(p.script.steps[2].kind, StepKind::Release);
  ASSERT_TRUE(p.script.end_time.has_value());
  EXPECT_DOUBLE_EQ(*p.script.end_time, 20);  // the earliest end

  // An empty script is valid: no error, no steps and no end time.
  const app::ParsedDriveScript empty = ParseDriveScript("", "empty.txt");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.script.steps.empty());
  EXPECT_FALSE(empty.script.end_time.has_value());
}

TEST(DriveScript, ABadLineIsRefusedWithItsLineNumberAndReason) {
  struct Case {
    std::string line;
    std::string reason;
  } cases[] = {
      {"press seatbelt", "'press' is not a time in seconds"},
      {"1,5 press seatbelt", "'1,5' is not a time in seconds"},
      {"nan press seatbelt", "'nan' is not a time in seconds"},
      {"inf end", "'inf' is not a time in seconds"},
      {"-1 press seatbelt", "time -1 is out of range (0 to 86400 s)"},
      {"86401 end", "time 86401 is out of range (0 to 86400 s)"},
      {"3", "the time is not followed by an action"},
      {"3 jump", "unknown action 'jump' (press, release, key, set, tilt or end)"},
      {"3 Press seatbelt", "unknown action 'Press'"},
      {"3 press", "press needs a control flag"},
      {"3 release seat_belt", "unknown control flag 'seat_belt'"},
      {"3 press Accelerate", "unknown control flag 'Accelerate'"},
      {"3 press seatbelt now", "unexpected 'now' after the step"},
      {"3 key W", "key needs down or up and a key name"},
      {"3 key down", "key needs down or up and a key name"},
      {"3 key press W", "key needs down or up and a key name"},
      {"3 key down Q", "unknown key 'Q' (the game reads W A S D Escape)"},
      {"3 key up W W", "unexpected 'W' after the step"},
      {"3 set gas", "set needs gas, brake, steer or clutch and a value"},
      {"3 set throttle 1", "unknown input 'throttle' (gas, brake, steer or clutch)"},
      {"3 set gas full", "'full' is not a number"},
      {"3 set gas 1.5", "value 1.5 for gas is out of range (0 to 1)"},
      {"3 set brake -0.1", "value -0.1 for brake is out of range (0 to 1)"},
      {"3 set steer -1.01", "value -1.01 for steer is out of range (-1 to 1)"},
      {"3 set clutch 2", "value 2 for clutch is out of range (0 to 1)"},
      {"3 tilt", "tilt needs the sideways tilt in g"},
      {"3 tilt left", "'left' is not a number"},
      {"3 tilt 1.5", "tilt 1.5 is out of range (-1 to 1 g)"},
      {"3 end now", "unexpected 'now' after the step"},
      {"3 press seatbelt # fasten", "unexpected '#' after the step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Good lines before and after: the error names the bad line, and nothing is kept.
    const std::string text = "# drive\n0 press seatbelt\n\n" + c.line + "\n9 end\n";
    const app::ParsedDriveScript p = ParseDriveScript(text, "drive.txt");
    ASSERT_FALSE(p.ok());
    // rfind with position 0 matches only at the start, so this is a prefix test. A row may
    // therefore give just the beginning of a reason, as the 'Press' row does by leaving out the
    // list of actions.
    EXPECT_EQ(p.error.rfind("drive.txt:4: " + c.reason, 0), 0u) << p.error;
    EXPECT_TRUE(p.script.steps.empty());
    EXPECT_FALSE(p.script.end_time.has_value());
  }
}

TEST(DriveScript, TheHelpNamesTheFormatTheKeysAndEveryFlag) {
  const std::string help = app::DriveScriptHelp();
  // These are literal pieces of the help text, so rewording the help means updating them.
  for (const char* part : {"press <flag>", "key down|up", "set gas|brake|clutch", "tilt", "end",
                           "starting with # are comments", "W A S D Escape"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  // Taken from the flag list itself, so a new flag must appear in the help without this test being
  // edited. The leading space keeps a name from matching in the middle of a longer one.
  for (std::string_view flag : InputController::FlagNames())
    EXPECT_NE(help.find(" " + std::string(flag)), std::string::npos) << flag;
}

}  // namespace
