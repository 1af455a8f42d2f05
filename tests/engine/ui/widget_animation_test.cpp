// Widget clips: the default panel clips, the poses they end on, game time against
// unscaled time, and unknown clips.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// Plays clips on a panel inside a screen-sized parent and reads back its position, scale and
// alpha. Play shows the first pose at once, ticked frames carry the clip on, and the last pose
// stays when the duration is over. Most checks depend on frame counts: with 0.1 s frames, two
// leave a 0.3 s clip running and four finish it.
class WidgetAnimationTest : public UiFixture {
 protected:
  Widget* panel = nullptr;
  WidgetAnimation* anim = nullptr;
  void SetUp() override {
    GameObject& hud = world.CreateObject("hud");
    hud.AddComponent<RectTransform>()->Stretch();  // the screen, 1000 x 500
    panel = Make<Widget>("panel", {600, 0, 400, 500}, &hud.transform());
    anim = panel->game_object().AddComponent<WidgetAnimation>();
  }
  Vec3 Position() const { return panel->transform().LocalPosition(); }
};

TEST_F(WidgetAnimationTest, PanelsHaveTheGamesClipsByDefault) {
  for (const char* name : {"panel_open", "panel_close", "bottom_slide", "bottom_slide_out",
                           "panel_slide_from_right", "panel_slide_to_left", "popup"})
    EXPECT_TRUE(anim->HasClip(name)) << name;
  EXPECT_FLOAT_EQ(anim->Clip("panel_open")->duration, 0.3f);
}

// Poses are local positions, measured from where the panel was placed: (0, 0, 0) is its normal
// place. A panel slid out sideways is 1000 away, the width of its parent, not its own width of
// 400.
struct SlideCase {
  const char* clip;
  Vec3 first;  // the pose shown the moment it is played
  Vec3 last;
};

class Slides : public WidgetAnimationTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Slides, StartAndEndPoses) {
  const SlideCase& c = GetParam();
  ASSERT_TRUE(anim->Play(c.clip));
  EXPECT_EQ(Position(), c.first);
  world.RunFrames(2, 0.1f);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_TRUE(anim->IsPlaying(c.clip));
  world.RunFrames(2, 0.1f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(Position(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, Slides,
    ::testing::Values(SlideCase{"panel_open", {1000, 0, 0}, {0, 0, 0}},
                      SlideCase{"panel_close", {0, 0, 0}, {1000, 0, 0}},
                      SlideCase{"bottom_slide", {0, -500, 0}, {0, 0, 0}},
                      SlideCase{"bottom_slide_out", {0, 0, 0}, {0, -500, 0}},
                      SlideCase{"panel_slide_from_right", {1000, 0, 0}, {0, 0, 0}},
                      SlideCase{"panel_slide_to_left", {0, 0, 0}, {-1000, 0, 0}}),
    [](const auto& info) { return std::string(info.param.clip); });

TEST_F(WidgetAnimationTest, SlidOutPanelIsOffTheScreen) {
  anim->Play("panel_close");
  world.RunFrames(4, 0.1f);
  // The panel rests at x = 600 and the slide adds 1000, so it ends at 1600, past the right edge.
  EXPECT_GE(panel->ScreenRect().x, 1000);
}

TEST_F(WidgetAnimationTest, PopUpGrowsFromNothingAndFadeSetsAlpha) {
  anim->Play("popup");
  EXPECT_NEAR(panel->transform().LocalScale().x, 0, 1e-5f);
  world.RunFrames(4, 0.1f);
  EXPECT_EQ(panel->transform().LocalScale(), (Vec3{1, 1, 1}));
  anim->Play("fade_out");
  EXPECT_FLOAT_EQ(panel->alpha, 1);
  world.RunFrames(4, 0.1f);
  EXPECT_FLOAT_EQ(panel->alpha, 0);
}

struct TimeCase {
  const char* name;
  bool unscaled;
  bool advances;
};

class ClipTime : public WidgetAnimationTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(ClipTime, AtTimeScaleZero) {
  // A copy is changed and added under a new name, so panel_open itself keeps its setting.
  WidgetClip clip = *anim->Clip("panel_open");
  clip.unscaled_time = GetParam().unscaled;
  anim->AddClip("open", clip);
  world.clock().SetTimeScale(0);
  anim->Play("open");
  world.RunFrames(10, 0.1f);
  EXPECT_EQ(anim->IsPlaying(), !GetParam().advances);
  // A clip that stands still keeps the first pose of panel_open, x = 1000, at normalized time 0.
  // One that advances has had 1 s of frames for its 0.3 s and is at the end.
  EXPECT_EQ(Position().x, GetParam().advances ? 0.0f : 1000.0f);
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), GetParam().advances ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Ui, ClipTime,
                         ::testing::Values(TimeCase{"game_time_stands_still", false, false},
                                           TimeCase{"unscaled_goes_on", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetAnimationTest, InactiveObjectDoesNotAdvance) {
  anim->Play("panel_open");
  panel->game_object().SetActive(false);
  world.RunFrames(10, 0.1f);
  // The frames add up to 1 s, more than the clip's 0.3 s, so it would have finished had the hidden
  // object kept advancing.
  EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(WidgetAnimationTest, UnknownClipsAndBadDurationsAreRefused) {
  anim->Play("panel_open");
  world.RunFrames(4, 0.1f);
  ScopedLogCapture capture;
  EXPECT_FALSE(anim->Play("wobble"));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
  // CurrentClip goes on naming the last clip played even after it has finished, and a refused Play
  // changes neither that name nor the pose.
  EXPECT_EQ(anim->CurrentClip(), "panel_open");
  EXPECT_EQ(Position(), (Vec3{0, 0, 0}));
  // A duration of 0 is refused with an error and the clip is not stored, while an unknown name
  // passed to Play is just a warning.
  EXPECT_FALSE(anim->AddClip("slow", {WidgetClip::Kind::FadeIn, Side::Left, 0}));
  EXPECT_FALSE(anim->AddClip("", {}));
  EXPECT_FALSE(anim->HasClip("slow"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace engine
