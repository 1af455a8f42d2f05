// HUD and menu panels: hiding while paused, where a shown panel sits, when onHide runs,
// the animator-driven pause panel and the camera-facing billboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameplay/custom_panel.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/look_at_cam.h"
#include "game/gameplay/pause_fly_panel.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Exercises the panel components on a bare world, without a running drive. A panel sits on its own
// object and switches a separate body on and off, either at once or when a closing animation has
// ended, so most tests look right after the call and again some frames later. PanelScene builds
// the screen and the body, and the fixtures derived from it add one kind of panel each. At 0.05 s
// a frame, the usual 20 frames make one second, longer than the slides take.
constexpr float kFrame = 0.05f;

// A 1000 x 500 screen with a stretched HUD root holding one panel body on the right.
class PanelScene : public ::testing::Test {
 protected:
  engine::World world;
  GameObject* body = nullptr;

  PanelScene() {
    world.Device().screen_width = 1000;
    world.Device().screen_height = 500;
    GameObject& hud = world.CreateObject("Hud");
    // Stretched over the whole screen, so the full-screen slides can be told by their distance:
    // 1000 units sideways or 500 down.
    hud.AddComponent<engine::RectTransform>()->Stretch();
    body = &world.CreateObject("Dashboard", &hud.transform());
    body->AddComponent<engine::RectTransform>()->SetAnchoredSize({1, 0.5f}, {300, 400});
    body->AddComponent<engine::Widget>();
  }

  // Built as a scene builder would: settings in place before the panel is created.
  template <class T>
  T* MakePanel(const std::function<void(T&)>& settings) {
    // The scope closes when the function returns, after settings has run, so whatever the panel
    // does on creation finds its fields filled in.
    engine::ConstructionScope construction(world);
    T* panel = world.CreateObject("Panel").AddComponent<T>();
    // Resolved at compile time, so a panel type without a main_obj field can use the same builder.
    if constexpr (requires { panel->main_obj; }) panel->main_obj = body;
    // Runs after the body is assigned, which lets a test take the body away again by setting
    // main_obj to null.
    settings(*panel);
    return panel;
  }

  Vec3 BodyPosition() const { return body->transform().LocalPosition(); }
};

class FlyPanelTest : public PanelScene {
 protected:
  FlyPanel* panel = nullptr;
  void SetUp() override {
    panel = MakePanel<FlyPanel>([](FlyPanel&) {});
    // The first frame applies the starting state, so it has to pass before a test calls Show or
    // Hide.
    world.Tick(kFrame);
  }
};

struct HideCase {
  const char* name;
  bool animated;
  float time_scale;
  // The expected result directly after Hide, before a frame has run.
  bool gone_at_once;
};

class FlyPanelHide : public FlyPanelTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(FlyPanelHide, GoesAtOnceUnlessItCanSlide) {
  const HideCase& c = GetParam();
  panel->Show(false);
  // Set after Show and before Hide, because Hide chooses between sliding and vanishing by the
  // clock. At scale 0 a slide would never advance and the panel would stay on screen.
  world.clock().SetTimeScale(c.time_scale);
  panel->Hide(c.animated);
  EXPECT_EQ(body->ActiveSelf(), !c.gone_at_once);
  EXPECT_EQ(panel->active, !c.gone_at_once);
  world.RunFrames(20, kFrame);  // a second: any slide is over (or never advanced)
  EXPECT_FALSE(body->ActiveSelf());
  EXPECT_FALSE(panel->active);
}

INSTANTIATE_TEST_SUITE_P(Panels, FlyPanelHide,
                         ::testing::Values(HideCase{"slides_while_running", true, 1, false},
                                           HideCase{"paused_goes_at_once", true, 0, true},
                                           HideCase{"unanimated_goes_at_once", false, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlyPanelTest, ShowWithoutAnimationStaysWhereTheSlideOutLeftIt) {
  panel->Show(true);
  world.RunFrames(20, kFrame);
  EXPECT_EQ(BodyPosition(), (Vec3{0, 0, 0}));
  panel->Hide(true);
  world.RunFrames(20, kFrame);
  ASSERT_FALSE(body->ActiveSelf());
  const Vec3 slid_out = BodyPosition();
  // The slide-out ends one screen width to the right, and hiding does not move the body back.
  EXPECT_EQ(slid_out, (Vec3{1000, 0, 0}));

  // Only switches the body on: it is active but still at x = 1000, off the screen. The animated
  // Show further down brings it back to 0.
  panel->Show(false);
  world.RunFrames(20, kFrame);
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_TRUE(panel->active);
  EXPECT_EQ(BodyPosition(), slid_out);

  panel->Show(true);
  world.RunFrames(20, kFrame);
  EXPECT_EQ(BodyPosition(), (Vec3{0, 0, 0}));
}

TEST_F(FlyPanelTest, ShowWithAnimationResetsThePositionBeforePlaying) {
  // An opening that does not move the body shows the reset on its own.
  ASSERT_TRUE(panel->anim->AddClip("panel_open", {engine::WidgetClip::Kind::PopIn}));
  // Where a finished slide-out leaves the body.
  body->transform().SetLocalPosition({1000, 0, 0});
  panel->Show(true);
  EXPECT_EQ(BodyPosition(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(panel->anim->IsPlaying("panel_open"));
}

TEST_F(FlyPanelTest, ShownDuringItsSlideOutStaysShown) {
  panel->Show(false);
  panel->Hide(true);
  // 0.1 s into the slide-out, which is still pending when Show is called.
  world.RunFrames(2, kFrame);
  panel->Show(true);
  // Runs past the time at which the abandoned slide-out would have switched the body off.
  world.RunFrames(20, kFrame);
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_TRUE(panel->active);
}

TEST_F(PanelScene, FlyPanelStartsHiddenAndBottomPanelsUseTheBottomSlides) {
  FlyPanel* panel = MakePanel<FlyPanel>([](FlyPanel& p) {
    // Takes effect in the panel's first frame, not on creation, which is why the body is still
    // active before the tick.
    p.start_hidden = true;
    p.bottom_slide = true;
  });
  EXPECT_TRUE(body->ActiveSelf());  // until its first frame
  world.Tick(kFrame);
  EXPECT_FALSE(body->ActiveSelf());
  // The body had no animation: the panel gave it one with the default clips.
  ASSERT_TRUE(panel->anim);
  EXPECT_EQ(&panel->anim->game_object(), body);

  panel->Show(true);
  EXPECT_TRUE(panel->anim->IsPlaying("bottom_slide"));
  world.RunFrames(20, kFrame);
  panel->Hide(true);
  EXPECT_TRUE(panel->anim->IsPlaying("bottom_slide_out"));
  world.RunFrames(20, kFrame);
  // The bottom slide leaves downwards by one screen height.
  EXPECT_EQ(BodyPosition(), (Vec3{0, -500, 0}));
}

TEST_F(PanelScene, PanelsWithoutABodyRefuseWithAnError) {
  // Opened before the panels are created, so that errors from creation and from the first frame
  // are counted too.
  engine::ScopedLogCapture capture;
  FlyPanel* fly = MakePanel<FlyPanel>([](FlyPanel& p) { p.main_obj = nullptr; });
  CustomPanel* menu = MakePanel<CustomPanel>([](CustomPanel& p) { p.main_obj = nullptr; });
  PauseFlyPanel* pause = MakePanel<PauseFlyPanel>([](PauseFlyPanel&) {});
  world.Tick(kFrame);
  fly->Show(true);
  menu->Hide(true);
  pause->Show(true);
  // One from the fly panel's first frame and one from each of the three calls: 1 + 3 = 4.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 4);  // the fly panel's first frame too
  EXPECT_FALSE(fly->active);
}

class CustomPanelTest : public PanelScene {
 protected:
  CustomPanel* panel = nullptr;
  std::vector<std::string> calls;
  void SetUp() override {
    panel = MakePanel<CustomPanel>([this](CustomPanel& p) {
      p.panel_name = "Garage";
      p.start_active = true;
      // The callbacks only record their name, so calls gives both how often and in which order
      // they ran.
      p.onShow.push_back([this] { calls.push_back("show"); });
      p.onHide.push_back([this] { calls.push_back("hide"); });
    });
    world.Tick(kFrame);
  }
};

TEST_F(CustomPanelTest, AnimatedHideReportsOnHideBeforeTheSlideEnds) {
  EXPECT_TRUE(panel->is_active);  // from start_active
  panel->Hide(true);
  // No frame has run since Hide, so onHide was called inside it, while the body is still on
  // screen.
  EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_TRUE(panel->is_active);
  EXPECT_TRUE(panel->anim->IsPlaying("panel_close"));
  world.RunFrames(20, kFrame);
  EXPECT_FALSE(body->ActiveSelf());
  EXPECT_FALSE(panel->is_active);
  // The end of the slide does not report onHide a second time.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CustomPanelTest, ShowRunsOnShowAndUnanimatedHideIsImmediate) {
  panel->Hide(false);
  EXPECT_FALSE(body->ActiveSelf());
  EXPECT_FALSE(panel->is_active);
  // Names the clip that the next animated Show plays.
  panel->anim_show = "popup";
  panel->Show(true);
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_TRUE(panel->is_active);
  EXPECT_TRUE(panel->anim->IsPlaying("popup"));
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));
}

TEST_F(CustomPanelTest, FailingCallbackDoesNotStopTheOthers) {
  // Placed ahead of the recording callback, so "hide" in calls proves that the loop went on after
  // the exception.
  panel->onHide.insert(panel->onHide.begin(), [] { throw std::runtime_error("no garage"); });
  engine::ScopedLogCapture capture;
  panel->Hide(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

class PauseFlyPanelTest : public PanelScene {
 protected:
  PauseFlyPanel* panel = nullptr;
  engine::Animator* animator = nullptr;
  void SetUp() override {
    animator = body->AddComponent<engine::Animator>();
    // This panel is given only the animator and reaches its body through it.
    panel = MakePanel<PauseFlyPanel>([this](PauseFlyPanel& p) { p.anim = animator; });
    // Switched off after the panel is built, so that an active body later on is the work of Show.
    body->SetActive(false);
  }
};

TEST_F(PauseFlyPanelTest, ShowFadesInAndAnimatedHideOnlyFadesOut) {
  panel->Show(true);
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_TRUE(panel->is_active);
  EXPECT_EQ(animator->CurrentState(), "panel_slide_from_right");
  EXPECT_FLOAT_EQ(animator->CrossFadeDuration(), 0.1f);
  panel->Hide(true);
  EXPECT_EQ(animator->CurrentState(), "panel_slide_to_left");
  EXPECT_TRUE(body->ActiveSelf());
  // An animated Hide only starts the fade and leaves the body and is_active as they were.
  // Switching off takes Hide(false) or, as the next test shows, SlideOut.
  EXPECT_TRUE(panel->is_active);
  panel->Hide(false);
  EXPECT_FALSE(body->ActiveSelf());
  EXPECT_FALSE(panel->is_active);
}

TEST_F(PauseFlyPanelTest, SlideOutWaitsWhileTheAnimatorIsInTheHideState) {
  panel->Show(false);
  panel->Hide(true);
  panel->SlideOut();
  // The animator stays in the hide state for all five frames, so SlideOut has to keep waiting.
  world.RunFrames(5, kFrame);
  EXPECT_TRUE(body->ActiveSelf());
  animator->Play("hidden");  // the state machine left the hide state
  // Leaving the hide state is the signal, and the waiting SlideOut then switches the body off
  // within two frames.
  world.RunFrames(2, kFrame);
  EXPECT_FALSE(body->ActiveSelf());
}

struct CameraCase {
  const char* name;
  bool garage_cam;
  const char* faces;
};

class LookAtCamTarget : public ::testing::TestWithParam<CameraCase> {};

TEST_P(LookAtCamTarget, FacesTheCameraItPicked) {
  engine::World world;
  // The two cameras lie in perpendicular directions from the sign, so facing the wrong one would
  // give a dot product near 0 instead of 1.
  world.CreateObject("GarageCamera").transform().SetPosition({0, 0, -10});
  world.CreateObject("MainCamera").transform().SetPosition({10, 0, 0});
  LookAtCam* sign = nullptr;
  {
    // Closed before the checks: the sign picks its target when the scope ends, by which time
    // garage_cam is set.
    engine::ConstructionScope construction(world);
    sign = world.CreateObject("Sign").AddComponent<LookAtCam>();
    sign->garage_cam = GetParam().garage_cam;
  }
  ASSERT_NE(sign->target, nullptr);
  EXPECT_EQ(sign->target->game_object().Name(), GetParam().faces);
  world.Tick(kFrame);
  // The sign stands at the origin, so the target's position is also the direction to it.
  const Vec3 to_target = sign->target->Position().Normalized();
  EXPECT_NEAR(engine::Dot(sign->transform().Forward(), to_target), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Panels, LookAtCamTarget,
                         ::testing::Values(CameraCase{"garage", true, "GarageCamera"},
                                           CameraCase{"main", false, "MainCamera"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LookAtCam, WithoutACameraOrAfterItIsGoneItStaysPut) {
  engine::World world;
  LookAtCam* sign = world.CreateObject("Sign").AddComponent<LookAtCam>();
  EXPECT_EQ(sign->target, nullptr);
  world.Tick(kFrame);

  GameObject& cam = world.CreateObject("Cam");
  cam.transform().SetPosition({10, 0, 0});
  // Assigned by hand, because the sign was created before there was a camera to pick.
  sign->target = &cam.transform();
  world.Tick(kFrame);
  const engine::Quat facing = sign->transform().Rotation();
  world.Destroy(cam);
  world.RunFrames(2, kFrame);
  // The reference clears itself when the camera is destroyed, and the sign keeps its last rotation
  // instead of turning to a default.
  EXPECT_EQ(sign->target, nullptr);
  EXPECT_EQ(sign->transform().Rotation(), facing);
}

}  // namespace
