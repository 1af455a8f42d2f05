// The traffic light's timetable: each head's turn of opening yellow, green and closing
// yellow, red while the others have theirs, the player's phase extension, the published
// state (lamps, isOn, zone tag), pauses, and lights authored wrongly.
#include "game/traffic/semafor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.25f;  // exact in binary, so whole seconds fall on frames

class SemaforTest : public ::testing::Test {
 protected:
  engine::World world;
  Semafor* light = nullptr;
  std::vector<SemaforPart*> heads;

  // A light of `count` heads, each with two lamps per colour (the lamp and its glow).
  void Build(int count, int green_time = 11) {
    engine::GameObject& root = world.CreateObject("crossroads_light");
    light = root.AddComponent<Semafor>();
    light->greenTime = green_time;
    for (int i = 0; i < count; ++i) {
      engine::GameObject& h = world.CreateObject("head" + std::to_string(i), &root.transform());
      auto* head = h.AddComponent<SemaforPart>();
      for (const char* colour : {"green", "yellow", "red"})
        for (const char* part : {"_lamp", "_glow"}) {
          engine::GameObject& lamp = world.CreateObject(std::string(colour) + part, &h.transform());
          LampList& list = colour[0] == 'g'   ? head->greens
                           : colour[0] == 'y' ? head->yellows
                                              : head->reds;
          list.push_back(&lamp);
        }
      light->semafoare.push_back(head);
      heads.push_back(head);
    }
  }
  void RunTo(double seconds) {
    while (world.clock().Time() < seconds) world.Tick(kFrame);
  }
  // The colour a head shows, checked against its flag and its zone's tag: G, Y, R, or ?
  // when the lamps, the flag and the tag disagree.
  static char Shown(const SemaforPart& head) {
    auto all = [](const LampList& lamps, bool shown) {
      for (const auto& l : lamps)
        if (l->ActiveSelf() != shown) return false;
      return true;
    };
    const bool on_tag = head.game_object().CompareTag(road_tags::kSemaforOn);
    const bool off_tag = head.game_object().CompareTag(road_tags::kSemaforOff);
    if (all(head.greens, true) && all(head.yellows, false) && all(head.reds, false) && head.isOn &&
        on_tag)
      return 'G';
    if (all(head.greens, false) && all(head.yellows, true) && all(head.reds, false) && head.isOn &&
        on_tag)
      return 'Y';
    if (all(head.greens, false) && all(head.yellows, false) && all(head.reds, true) && !head.isOn &&
        off_tag)
      return 'R';
    return '?';
  }
  // What each head shows in the middle of each whole second from `from` to `to`
  // (exclusive), running the light that far; `at_second` runs before each sample.
  std::vector<std::string> Sample(int from, int to,
                                  const std::function<void(int)>& at_second = {}) {
    std::vector<std::string> shown(heads.size());
    for (int s = from; s < to; ++s) {
      RunTo(s + 0.5);
      if (at_second) at_second(s);
      for (std::size_t i = 0; i < heads.size(); ++i) shown[i] += Shown(*heads[i]);
    }
    return shown;
  }
};

TEST_F(SemaforTest, TwoHeadsTakeTurnsOfElevenSeconds) {
  Build(2);
  const std::vector<std::string> shown = Sample(0, 33);
  //                           second: 0         1         2         3
  //                                   012345678901234567890123456789012
  EXPECT_EQ(shown[0], std::string("YGGGGGGGGYYRRRRRRRRRRRYGGGGGGGGYY"));
  EXPECT_EQ(shown[1], std::string("RRRRRRRRRRRYGGGGGGGGYYRRRRRRRRRRR"));
}

TEST_F(SemaforTest, ALightWithOneHeadNeverShowsRed) {
  Build(1);
  const std::vector<std::string> shown = Sample(0, 34);
  // Green for 8 s, then yellow for 3 s: the closing two and the next opening one.
  EXPECT_EQ(shown[0], std::string("YGGGGGGGGYYYGGGGGGGGYYYGGGGGGGGYYY"));
}

TEST_F(SemaforTest, WithFourHeadsEachIsRedThirtyThreeSecondsBetweenTurns) {
  Build(4);
  const std::vector<std::string> shown = Sample(0, 56);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& s = shown[i];
    const std::size_t turn = 11 * i;
    EXPECT_EQ(s.substr(turn, 11), "YGGGGGGGGYY") << "head " << i;
    // After its turn: 33 s of red, then its next turn opens with yellow.
    const std::size_t red_from = turn + 11;
    if (red_from + 34 <= s.size()) {
      EXPECT_EQ(s.substr(red_from, 33), std::string(33, 'R')) << "head " << i;
      EXPECT_EQ(s[red_from + 33], 'Y') << "head " << i;
    }
  }
}

TEST_F(SemaforTest, TheFirstYellowLastsOnlyToTheNextWholeSecond) {
  RunTo(3.5);
  Build(1);
  world.Tick(kFrame);  // it starts in this frame, late in second 3
  EXPECT_EQ(Shown(*heads[0]), 'Y');
  world.Tick(kFrame);
  EXPECT_EQ(Shown(*heads[0]), 'G');  // at 4.0 it is one second into its turn
  const std::vector<std::string> shown = Sample(4, 16);
  EXPECT_EQ(shown[0], std::string("GGGGGGGGYYYG"));
}

struct ExtensionCase {
  const char* name;
  std::vector<int> extend_in_seconds;  // seconds of the turn in which the player enters
  std::string first_head;              // seconds 0 to 22
};

class PhaseExtension : public SemaforTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(PhaseExtension, EachEntryMovesTheTurnFiveSecondsLater) {
  const ExtensionCase& c = GetParam();
  Build(2);
  const std::vector<std::string> shown = Sample(0, 23, [&](int second) {
    for (int s : c.extend_in_seconds)
      if (s == second) light->LungesteTimp();
  });
  EXPECT_EQ(shown[0], c.first_head);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PhaseExtension,
    ::testing::Values(
        //                                         0         1         2
        //                                         01234567890123456789012
        ExtensionCase{"None", {}, "YGGGGGGGGYYRRRRRRRRRRRY"},
        // Entering at second 8: green to 13, yellow 14 and 15, red from 16.
        ExtensionCase{"DuringGreen", {8}, "YGGGGGGGGGGGGGYYRRRRRRR"},
        // During the closing yellow the count falls back, and the head stays yellow.
        ExtensionCase{"DuringClosingYellow", {9}, "YGGGGGGGGYYYYYYYRRRRRRR"},
        ExtensionCase{"AtTheLastSecond", {10}, "YGGGGGGGGYYYYYYYRRRRRRR"},
        // During the opening yellow the green comes five seconds later.
        ExtensionCase{"DuringOpeningYellow", {0}, "YYYYYYGGGGGGGGYYRRRRRRR"},
        ExtensionCase{"TwiceAddsTen", {3, 6}, "YGGGGGGGGGGGGGGGGGGYYRR"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SemaforTest, APausedGameFreezesTheTimetable) {
  Build(2);
  RunTo(5.5);
  world.clock().SetTimeScale(0);
  world.RunFrames(200, kFrame);  // 50 s of real time
  EXPECT_EQ(Shown(*heads[0]), 'G');
  EXPECT_EQ(Shown(*heads[1]), 'R');
  world.clock().SetTimeScale(1);
  const std::vector<std::string> shown = Sample(6, 13);
  EXPECT_EQ(shown[0], std::string("GGGYYRR"));
}

TEST_F(SemaforTest, ALightSwitchedOffForAWhileTakesUpItsTimetableAgain) {
  Build(2);
  RunTo(5.5);
  light->game_object().SetActive(false);
  RunTo(40.5);
  light->game_object().SetActive(true);
  world.Tick(kFrame);
  // Its turn ended long ago: the next head takes over at once rather than never.
  EXPECT_EQ(Shown(*heads[0]), 'R');
  EXPECT_EQ(Shown(*heads[1]), 'Y');
  const std::vector<std::string> shown = Sample(41, 52);
  EXPECT_EQ(shown[1], std::string("GGGGGGGGYYR"));
}

TEST_F(SemaforTest, ALightWithoutHeadsSaysSoAndShowsNothing) {
  engine::ScopedLogCapture capture;
  Build(0);
  RunTo(30);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Semafor 'crossroads_light' has no heads"), 1);
}

TEST_F(SemaforTest, AnUnsetHeadIsReportedAndTheOthersStillTakeTurns) {
  engine::ScopedLogCapture capture;
  Build(2);
  light->semafoare.insert(light->semafoare.begin() + 1, nullptr);
  const std::vector<std::string> shown = Sample(0, 34);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Semafor 'crossroads_light': head 1 is not set"),
            1);
  // The empty slot keeps its 11 s: both real heads are red through it.
  EXPECT_EQ(shown[0], std::string("YGGGGGGGGYYRRRRRRRRRRRRRRRRRRRRRRY"));
  EXPECT_EQ(shown[1], std::string("RRRRRRRRRRRRRRRRRRRRRRYGGGGGGGGYYR"));
}

TEST_F(SemaforTest, ATurnTooShortToRunFallsBackToElevenSeconds) {
  engine::ScopedLogCapture capture;
  Build(2, 1);
  const std::vector<std::string> shown = Sample(0, 12);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Semafor 'crossroads_light': a turn of 1 s"), 1);
  EXPECT_EQ(light->greenTime, 11);
  EXPECT_EQ(shown[1], std::string("RRRRRRRRRRRY"));
}

}  // namespace

namespace {

// What approaching traffic reads besides the colour: whether a yellow closes the turn, and
// when the red comes (a lengthened phase moves it; a lone head has none coming).
TEST_F(SemaforTest, AYellowKnowsWhetherItClosesTheTurnAndWhenTheRedComes) {
  Build(2);
  RunTo(0.5);  // the opening yellow
  EXPECT_FALSE(heads[0]->closing);
  RunTo(9.5);  // the closing yellow
  EXPECT_TRUE(heads[0]->isOn);
  EXPECT_TRUE(heads[0]->closing);
  EXPECT_DOUBLE_EQ(heads[0]->red_at, 11);
  light->LungesteTimp();
  RunTo(10.5);
  EXPECT_TRUE(heads[0]->closing);
  EXPECT_DOUBLE_EQ(heads[0]->red_at, 16);
  RunTo(16.5);  // the other head's turn
  EXPECT_FALSE(heads[0]->closing);
  EXPECT_FALSE(heads[1]->closing);
  EXPECT_DOUBLE_EQ(heads[1]->red_at, 27);
}

TEST_F(SemaforTest, ALoneHeadsYellowHasNoRedComing) {
  Build(1);
  RunTo(9.5);
  EXPECT_TRUE(heads[0]->closing);
  EXPECT_TRUE(std::isinf(heads[0]->red_at));
}

}  // namespace
