// The widget tree drawn over the scene, on a real OpenGL context: run by the smoke test
// under Xvfb, skipped without a display.
#include "desktop/hud_drawer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/gl_renderer.h"
#include "desktop/window.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace desktop {
namespace {

using engine::Color;

constexpr int kWidth = 320, kHeight = 180;

class GlHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs a display; the smoke test runs it under Xvfb";
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    if (!window.Open(options)) GTEST_SKIP() << window.error();
    std::string error;
    ASSERT_TRUE(renderer.Init(&error)) << error;
    ASSERT_TRUE(hud.Init(&error)) << error;
    world.Device().screen_width = kWidth;
    world.Device().screen_height = kHeight;
  }

  // A widget of `size` pixels whose bottom-left corner is at (x, y) from the screen's
  // bottom left.
  template <class W>
  W& Add(const std::string& name, float x, float y, float w, float h) {
    engine::GameObject& o = world.CreateObject(name);
    auto* widget = o.AddComponent<W>();
    widget->rect().SetAnchoredSize({0, 0}, {w, h}, {x + w / 2, y + h / 2});
    return *widget;
  }

  // Black background, then the HUD; the picture with rows top first.
  Image Frame() {
    renderer.RenderFrame(world, kWidth, kHeight);  // no camera: black
    hud.Draw(world, kWidth, kHeight);
    return renderer.ReadBackBuffer(kWidth, kHeight);
  }
  // (x, y) from the bottom left, as widgets are placed.
  static std::array<int, 3> At(const Image& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
  }
  static int Lit(const Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(img, x, y)[0] > 128) ++n;
    return n;
  }

  Window window;
  GlRenderer renderer;
  HudDrawer hud;
  engine::World world;
};

TEST_F(GlHudTest, ALabelWritesItsTextInsideItsRectangle) {
  auto& label = Add<engine::Label>("val_speed", 100, 100, 120, 40);
  label.text = "88 km/h";
  label.font_size = 30;
  const Image img = Frame();
  EXPECT_GT(Lit(img, 100, 100, 220, 140), 100);
  EXPECT_EQ(Lit(img, 0, 0, 90, 90), 0);  // nothing elsewhere

  label.game_object().SetActive(false);
  EXPECT_EQ(Lit(Frame(), 100, 100, 220, 140), 0);
}

TEST_F(GlHudTest, AProgressBarFillsItsShareInItsDirection) {
  auto& bar = Add<engine::ProgressBar>("rev_bar", 40, 20, 200, 20);
  bar.color = Color(1, 0, 0);
  bar.SetValue(0.5f);
  Image img = Frame();
  EXPECT_GT(At(img, 60, 30)[0], 240);   // filled half
  EXPECT_LT(At(img, 220, 30)[0], 100);  // the rest: the dim track
  bar.direction = engine::FillDirection::RightToLeft;
  img = Frame();
  EXPECT_LT(At(img, 60, 30)[0], 100);
  EXPECT_GT(At(img, 220, 30)[0], 240);
}

TEST_F(GlHudTest, WidgetsAreDrawnInTheirOrderAndOpacity) {
  auto& under = Add<engine::Sprite>("under", 50, 50, 100, 100);
  under.color = Color(1, 0, 0);
  auto& over = Add<engine::Sprite>("over", 100, 50, 100, 100);
  over.color = Color(0, 1, 0);
  Image img = Frame();
  EXPECT_GT(At(img, 75, 100)[0], 240);   // red alone
  EXPECT_GT(At(img, 125, 100)[1], 240);  // green on top where they overlap
  EXPECT_LT(At(img, 125, 100)[0], 20);
  over.alpha = 0.5f;
  img = Frame();
  const auto mixed = At(img, 125, 100);
  EXPECT_NEAR(mixed[0], 128, 20);
  EXPECT_NEAR(mixed[1], 128, 20);
  under.depth = 5;  // now on top
  img = Frame();
  EXPECT_GT(At(img, 125, 100)[0], 240);
}

}  // namespace
}  // namespace desktop
