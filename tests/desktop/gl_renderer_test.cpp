// The renderer on a real OpenGL context. These need a display: the smoke test runs them
// under Xvfb (Mesa's software renderer); elsewhere they are skipped.
#include "desktop/gl_renderer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "desktop/window.h"
#include "platform/game_object.h"
#include "platform/render.h"
#include "platform/weather.h"
#include "platform/world.h"

namespace desktop {
namespace {

using engine::Color;
using engine::Vec3;

constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
  int r, g, b;
};

// A wall facing the camera at the origin: x from -`half` to `half`, y from `bottom` to
// `top`, at z = -10.
engine::MeshRef Wall(float bottom, float top, float half = 10) {
  // The distance is in the vertices and the object stays at the origin, so culling has to go by
  // the mesh's bounds, not by the object's position. Seen from the camera the corners run
  // anticlockwise.
  auto m = std::make_shared<engine::Mesh>();
  m->vertices = {{-half, bottom, -10}, {half, bottom, -10}, {half, top, -10}, {-half, top, -10}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// Opens a small window and gives each test its own renderer and world at midnight, where unlit
// things stay dark and glowing walls keep their colour. A test adds a camera and walls, renders
// with Frame and probes single pixels, with thresholds that leave room for small differences in
// shading.
class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here also keeps the test body from running, so tests can rely on an open window and a
    // ready renderer.
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs a display; the smoke test runs it under Xvfb";
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    if (!window.Open(options)) GTEST_SKIP() << window.error();
    std::string error;
    // Must follow the window's opening, which provides the GL context the renderer works on.
    ASSERT_TRUE(renderer.Init(&error)) << error;
    sky = world.CreateObject("Sky").AddComponent<engine::WeatherSky>();
    sky->SetHour(0);  // dark: only what glows shows
  }

  engine::Camera& ScreenCamera(engine::Camera::Clear clear = engine::Camera::Clear::SolidColor) {
    auto* cam = world.CreateObject("MainCamera").AddComponent<engine::Camera>();
    cam->clear = clear;
    cam->background = Color::Black();
    return *cam;
  }

  // Full emission makes the wall show its colour without any light, so a probe depends on whether
  // it was drawn and not on the hour.
  engine::MeshRenderer& Glowing(const engine::MeshRef& mesh, const Color& color, int layer = 0) {
    engine::GameObject& o = world.CreateObject("wall");
    o.SetLayer(layer);
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    auto m = std::make_shared<engine::Material>();
    m->color = color;
    m->emission = 1;
    r->materials = {m};
    return *r;
  }

  // Row 0 is the top and a pixel takes four bytes: in a 320 wide image (160, 5) starts at (5 * 320
  // + 160) * 4 = 7040. Nothing checks the range, so x and y must lie inside the image.
  static Rgb At(const Image& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
  }

  Image Frame() {
    renderer.RenderFrame(world, kWidth, kHeight);
    return renderer.ReadBackBuffer(kWidth, kHeight);
  }

  // Members are destroyed in reverse order, so the renderer goes before the window it draws in.
  Window window;
  GlRenderer renderer;
  engine::World world;
  engine::WeatherSky* sky = nullptr;
};

// The wall's lower edge is at the camera's height, so it ends at the middle row. Row 5 must be
// green and row 175 black; a picture read bottom first would swap them.
TEST_F(GlRendererTest, RowsComeOutTopFirst) {
  ScreenCamera();
  Glowing(Wall(0, 8), Color::Green());  // the upper half of the view only
  const Image img = Frame();
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);
  const Rgb top = At(img, kWidth / 2, 5), bottom = At(img, kWidth / 2, kHeight - 5);
  EXPECT_GT(top.g, 200);
  EXPECT_LT(top.r, 40);
  EXPECT_LT(bottom.g, 20);
}

TEST_F(GlRendererTest, AnObjectBeyondItsLayersViewDistanceIsNotDrawn) {
  engine::Camera& cam = ScreenCamera();
  // Small, so that its bounding sphere lies wholly beyond 5.
  Glowing(Wall(-2, 2, 2), Color::Red(), 17);
  EXPECT_GT(At(Frame(), kWidth / 2, kHeight / 2).r, 200);
  // The wall's corners are about 2.83 from its centre, so its sphere begins some 7.17 away, clear
  // of the limit. The default half width of 10 would give a sphere that reaches the camera.
  cam.layer_cull_distances[17] = 5;  // the wall stands 10 away
  EXPECT_LT(At(Frame(), kWidth / 2, kHeight / 2).r, 20);
  // The layer's limit is put to zero first, so that the far clip is what hides the wall in the
  // last frame.
  cam.layer_cull_distances[17] = 0;
  cam.far_clip = 5;
  EXPECT_LT(At(Frame(), kWidth / 2, kHeight / 2).r, 20);
}

TEST_F(GlRendererTest, ACameraWithATargetDrawsIntoItsTextureNotTheScreen) {
  ScreenCamera();
  auto* mirror = world.CreateObject("mirror").AddComponent<engine::Camera>();
  mirror->clear = engine::Camera::Clear::SolidColor;
  mirror->background = Color(0, 0, 1);
  mirror->target = std::make_shared<engine::RenderTarget>();
  mirror->target->width = 64;
  mirror->target->height = 32;
  mirror->depth = 10;  // would be drawn last if it went to the screen
  const Image screen = Frame();
  EXPECT_LT(At(screen, kWidth / 2, kHeight / 2).b, 20) << "the mirror drew over the screen";
  EXPECT_EQ(mirror->target->frames_rendered, 1);
  const GLuint texture = renderer.TargetTexture(mirror->target.get());
  ASSERT_NE(texture, 0u);
  // Has to hold the whole 64 by 32 texture at four bytes a pixel, 8192 in all, because
  // glGetTexImage writes the full level.
  std::vector<unsigned char> pixels(64 * 32 * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The middle pixel, at row 16 and column 32, starts at byte 4224; adding 2 gives its blue.
  EXPECT_GT(pixels[(16 * 64 + 32) * 4 + 2], 240);
  EXPECT_LT(pixels[(16 * 64 + 32) * 4 + 0], 10);

  mirror->SetEnabled(false);  // a throttled mirror between its frames
  Frame();
  // The second frame passed over the disabled camera, so the count stays at 1.
  EXPECT_EQ(mirror->target->frames_rendered, 1);
}

TEST_F(GlRendererTest, TheSkyIsDrawnByTheHour) {
  ScreenCamera(engine::Camera::Clear::Skybox);
  sky->SetHour(12);
  const Rgb noon = At(Frame(), kWidth / 2, 2);
  EXPECT_GT(noon.b, 150);
  EXPECT_GT(noon.b, noon.r + 30);
  sky->SetHour(23);
  const Rgb night = At(Frame(), kWidth / 2, 2);
  EXPECT_LT(night.r + night.g + night.b, 60);
}

TEST_F(GlRendererTest, AScaledSceneStillFillsTheWindow) {
  ScreenCamera();
  Glowing(Wall(-8, 8), Color::Red());
  world.Render().render_scale = 0.5f;
  const Image img = Frame();
  // At half scale the scene is 160 by 90. Were it copied without stretching, it could not reach
  // both the left and right probes, at x 20 and 300.
  for (const auto& [x, y] : {std::pair{kWidth / 2, kHeight / 2}, std::pair{20, kHeight / 2},
                             std::pair{kWidth - 20, kHeight / 2}, std::pair{kWidth / 2, 10}})
    EXPECT_GT(At(img, x, y).r, 200) << x << "," << y;
}

TEST_F(GlRendererTest, ScreenshotWritesTheWindowAsAPng) {
  ScreenCamera();
  Glowing(Wall(0, 8), Color::Green());
  renderer.RenderFrame(world, kWidth, kHeight);
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillrun-gl-shot.png").string();
  std::string error;
  ASSERT_TRUE(renderer.Screenshot(path, kWidth, kHeight, &error)) << error;
  int w = 0, h = 0, channels = 0;
  // Asks for three channels whatever the file holds, hence the factor of 3 in the index below.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_GT(data[(5 * w + w / 2) * 3 + 1], 200);  // green at the top
  stbi_image_free(data);
  std::remove(path.c_str());
  // A folder that does not exist makes the write fail, and the message must name the path.
  EXPECT_FALSE(renderer.Screenshot("/nonexistent-folder/x.png", kWidth, kHeight, &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
}  // namespace desktop
