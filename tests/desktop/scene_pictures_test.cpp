// What the picture shows beyond meshes and plain widgets: HUD controls drawn as controls,
// the camera drag area drawn as nothing, mirror images showing their camera's picture,
// number plates written in the scene and the route line in the minimap's picture. On a
// real OpenGL context under Xvfb; skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "desktop/block_font.h"
#include "desktop/gl_renderer.h"
#include "desktop/hud_drawer.h"
#include "desktop/scene_extras.h"
#include "desktop/window.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/render.h"
#include "platform/ui.h"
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

engine::MeshRef Box(float half) {
  auto m = std::make_shared<engine::Mesh>();
  m->vertices = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

class ScenePicturesTest : public ::testing::Test {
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
    hud.SetRenderer(&renderer);
    world.Device().screen_width = kWidth;
    world.Device().screen_height = kHeight;
    world.CreateObject("Sky").AddComponent<engine::WeatherSky>()->SetHour(0);
  }

  engine::Camera& Camera(const std::string& name, const Vec3& at, const engine::Quat& turn,
                         const Color& background) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform().SetPositionAndRotation(at, turn);
    auto* cam = o.AddComponent<engine::Camera>();
    cam->clear = engine::Camera::Clear::SolidColor;
    cam->background = background;
    return *cam;
  }
  engine::Camera& Mirror(const std::string& target, const Vec3& at, const engine::Quat& turn) {
    engine::Camera& cam = Camera(target + "_camera", at, turn, Color(0.2f, 0.2f, 0.2f));
    cam.target = std::make_shared<engine::RenderTarget>();
    cam.target->name = target;
    cam.target->width = 64;
    cam.target->height = 64;
    return cam;
  }
  void Glowing(const Vec3& at, const Color& color, float half = 2, int layer = 0) {
    engine::GameObject& o = world.CreateObject("block");
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->mesh = Box(half);
    auto m = std::make_shared<engine::Material>();
    m->color = color;
    m->emission = 1;
    r->materials = {m};
  }
  template <class W>
  W& Widget(const std::string& name, float x, float y, float w, float h) {
    engine::GameObject& o = world.CreateObject(name);
    auto* widget = o.AddComponent<W>();
    widget->rect().SetAnchoredSize({0, 0}, {w, h}, {x + w / 2, y + h / 2});
    return *widget;
  }

  Image Frame() {
    renderer.RenderFrame(world, kWidth, kHeight);
    hud.Draw(world, kWidth, kHeight);
    return renderer.ReadBackBuffer(kWidth, kHeight);
  }
  // (x, y) from the bottom left, as widgets are placed.
  static Rgb At(const Image& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
  }
  template <class Test>
  static int Count(const Image& img, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (test(At(img, x, y))) ++n;
    return n;
  }
  static bool Red(const Rgb& p) { return p.r > 180 && p.g < 80 && p.b < 80; }
  static bool Blue(const Rgb& p) { return p.b > 180 && p.r < 80 && p.g < 120; }
  static bool Bright(const Rgb& p) { return p.r + p.g + p.b > 450; }

  Window window;
  GlRenderer renderer;
  HudDrawer hud;
  engine::World world;
};

// The mirror camera looks back (turned round), a red block stands behind it; the HUD's
// mirror image names the camera's target and shows the block, not a white box.
TEST_F(ScenePicturesTest, AMirrorImageShowsWhatItsCameraSeesBehindTheCar) {
  Camera("MainCamera", {0, 0, 0}, engine::Quat::Identity(), Color::Black());
  Mirror("mirror_l", {0, 0, 0}, engine::Quat::Euler(0, 180, 0));
  Glowing({0, 0, 10}, Color::Red(), 4);  // behind: +z, the main camera does not see it
  auto& image = Widget<engine::Sprite>("mirror_left_image", 100, 60, 120, 60);
  image.picture = "mirror_l";
  const Image img = Frame();
  EXPECT_GT(Count(img, 130, 75, 190, 105, Red), 1500) << "the mirror image lacks the red block";
  EXPECT_EQ(Count(img, 0, 0, 90, 50, Red), 0) << "the block leaked onto the screen";

  // A picture named after a target that has not been drawn yet is dark, not white.
  image.picture = "mirror_r";
  Mirror("mirror_r", {0, 0, 0}, engine::Quat::Euler(0, 180, 0)).SetEnabled(false);
  EXPECT_EQ(Count(Frame(), 100, 60, 220, 120, Bright), 0);
}

// Behind the car on the driver's left (-x) stands a red block. A camera turned round to
// look back sees it on its right; a mirror shows it on the left, as the driver would see
// it in the glass. The backup camera's picture is the camera's own view.
TEST_F(ScenePicturesTest, MirrorImagesAreFlippedLeftToRightAndOtherPicturesAreNot) {
  Camera("MainCamera", {0, 0, 0}, engine::Quat::Identity(), Color::Black());
  const engine::Quat back = engine::Quat::Euler(0, 180, 0);
  Mirror("mirror_l", {0, 0, 0}, back);
  Mirror("backup_camera", {0, 0, 0}, back);
  Glowing({-3, 0, 10}, Color::Red(), 1.5f, 4);
  Widget<engine::Sprite>("mirror_left_image", 20, 60, 120, 60).picture = "mirror_l";
  Widget<engine::Sprite>("backup_screen", 180, 60, 120, 60).picture = "backup_camera";
  const Image img = Frame();
  EXPECT_GT(Count(img, 20, 60, 80, 120, Red), 300) << "the mirror lacks the block on its left";
  EXPECT_EQ(Count(img, 80, 60, 140, 120, Red), 0) << "the mirror shows the camera's own view";
  EXPECT_GT(Count(img, 240, 60, 300, 120, Red), 300) << "the backup picture lacks the block";
  EXPECT_EQ(Count(img, 180, 60, 240, 120, Red), 0) << "the backup picture was flipped";
}

// A glass in the scene whose material names the mirror's target: the picture lies on it,
// flipped as a mirror shows the road (red on the driver's left, blue on the right). A
// material naming no drawn target keeps its own look.
TEST_F(ScenePicturesTest, AMaterialNamingATargetShowsThatPictureOnItsMesh) {
  Camera("MainCamera", {0, 0, 0}, engine::Quat::Identity(), Color::Black()).culling_mask =
      ~(1u << 4);
  Mirror("mirror_l", {100, 0, 0}, engine::Quat::Euler(0, 180, 0)).culling_mask = 1u << 4;
  Glowing({97, 0, 10}, Color::Red(), 1.5f, 4);
  Glowing({103, 0, 10}, Color(0, 0, 1), 1.5f, 4);
  engine::GameObject& glass = world.CreateObject("mirror_glass");
  glass.transform().SetPosition({0, 0, -6});
  auto* r = glass.AddComponent<engine::MeshRenderer>();
  auto mesh = std::make_shared<engine::Mesh>();
  // A thin box, as content makes glass: 4 x 3 m, 2 cm deep.
  for (float z : {-0.01f, 0.01f})
    for (const auto& [x, y] : {std::pair{-2.0f, -1.5f}, {2.0f, -1.5f}, {2.0f, 1.5f}, {-2.0f, 1.5f}})
      mesh->vertices.push_back({x, y, z});
  mesh->indices = {4, 5, 6, 4, 6, 7};
  mesh->RecalculateNormals();
  r->mesh = mesh;
  auto material = std::make_shared<engine::Material>();
  material->main_texture = std::make_shared<engine::Texture>();
  material->main_texture->name = "mirror_l";
  r->materials = {material};

  // The glass spans about x 108..212 and y 51..129 of the 320 x 180 window.
  Image img = Frame();
  img = Frame();  // the target's picture from the frame before is there in any case
  EXPECT_GT(Count(img, 112, 60, 158, 120, Red), 500) << "no red on the glass's left";
  EXPECT_EQ(Count(img, 112, 60, 158, 120, Blue), 0);
  EXPECT_GT(Count(img, 162, 60, 208, 120, Blue), 500) << "no blue on the glass's right";
  EXPECT_EQ(Count(img, 162, 60, 208, 120, Red), 0);
  EXPECT_EQ(Count(img, 0, 0, 100, kHeight, [](const Rgb& p) { return Red(p) || Blue(p); }), 0)
      << "the picture spilled off the glass";

  material->main_texture->name = "no_such_target";
  material->color = Color(0, 1, 0);
  material->emission = 1;
  img = Frame();
  EXPECT_EQ(Count(img, 112, 60, 208, 120, [](const Rgb& p) { return Red(p) || Blue(p); }), 0);
  EXPECT_GT(Count(img, 112, 60, 208, 120, [](const Rgb& p) { return p.g > 180 && p.r < 80; }),
            2000)
      << "the glass lost its own colour";
}

TEST_F(ScenePicturesTest, AFullScreenDragAreaDrawsNothingAndAControlIsAPanelWithItsIcon) {
  Camera("MainCamera", {0, 0, 0}, engine::Quat::Identity(), Color(0, 0, 1));
  // As the gameplay scene makes it: a white button over the whole screen, nothing on it.
  auto& area = Widget<engine::Button>("restrict_cam", 0, 0, kWidth, kHeight);
  area.depth = -10;
  Image img = Frame();
  EXPECT_EQ(Count(img, 0, 0, kWidth, kHeight, [](const Rgb& p) { return !Blue(p); }), 0)
      << "the drag area covered the scene";

  // A control: a see-through panel (the scene shows through) with a white pause icon.
  auto& pause = Widget<engine::Button>("btn_pause", 20, 20, 80, 80);
  auto* icon = world.CreateObject("icon", &pause.transform()).AddComponent<engine::Sprite>();
  icon->rect().Stretch();
  icon->picture = "pause";
  icon->depth = 1;
  img = Frame();
  const int icon_white = Count(img, 20, 20, 100, 100, Bright);
  EXPECT_GT(icon_white, 300) << "no icon";
  EXPECT_LT(icon_white, 80 * 80 / 2) << "a white box, not an icon";
  EXPECT_GT(At(img, 60, 60).b, 40) << "the bars' gap shows the panel over the scene";
  EXPECT_LT(At(img, 60, 60).r, 200);
}

TEST_F(ScenePicturesTest, ANumberPlatesTextIsWrittenOnTheCar) {
  // Close behind the plate, which reads from its +z side as a rear plate does.
  Camera("MainCamera", {0, 0, 0.6f}, engine::Quat::Identity(), Color::Black());
  engine::GameObject& plate = world.CreateObject("plate");
  auto* text = plate.AddComponent<engine::TextMesh>();
  text->text = "QR 123";
  text->color = Color(1, 1, 0);
  const auto yellow = [](const Rgb& p) { return p.r > 180 && p.g > 180 && p.b < 80; };
  Image img = Frame();
  int lit = 0, x0 = kWidth, x1 = 0, y0 = kHeight, y1 = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (yellow(At(img, x, y))) {
        ++lit;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GT(lit, 400) << "no plate text";
  EXPECT_NEAR((x0 + x1) / 2, kWidth / 2, 3) << "the text is centred on the plate";
  EXPECT_GT(x1 - x0, 3 * (y1 - y0)) << "six characters side by side";
  // Block letters, not a filled box: much of the text's own extent stays dark.
  EXPECT_LT(lit, (x1 - x0 + 1) * (y1 - y0 + 1) * 3 / 4);
  text->text.clear();
  img = Frame();
  EXPECT_EQ(Count(img, 0, 0, kWidth, kHeight, yellow), 0);
}

TEST_F(ScenePicturesTest, TheRouteLineIsDrawnIntoTheMinimapsPictureOnly) {
  Camera("MainCamera", {0, 0, 0}, engine::Quat::Identity(), Color::Black());
  engine::Camera& top = Mirror("minimap", {0, 1078, 0},
                               engine::Quat::LookRotation({0, -1, 0}, Vec3::Forward()));
  top.culling_mask = 1u << 18;  // the minimap layer only
  engine::GameObject& o = world.CreateObject("line");
  o.SetLayer(18);
  auto* line = o.AddComponent<engine::LineRenderer>();
  line->points = {{-30, 1008, 0}, {0, 1008, 0}, {0, 1008, -30}};
  line->width = 6;
  line->material = std::make_shared<engine::Material>();
  line->material->color = Color(0.2f, 0.55f, 1);
  line->camera = &top;
  auto& map = Widget<engine::Sprite>("minimap", 200, 40, 100, 100);
  map.picture = "minimap";
  const Image img = Frame();
  const auto route = [](const Rgb& p) { return p.b > 180 && p.r < 120; };
  EXPECT_GT(Count(img, 200, 40, 300, 140, route), 60) << "no route in the minimap";
  EXPECT_EQ(Count(img, 0, 0, 190, kHeight, route), 0) << "the main camera drew the route";
  // The route's strip keeps its pixel width whatever the camera's height.
  const std::vector<FlatBatch>& drawn = renderer.LastPlan().views.front().flat_opaque;
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, FlatBatch::Kind::Line);
}

// The geometry behind the pictures, without a context.
TEST(SceneExtras, LinesKeepTheirPixelWidthAndOddInputDrawsNothing) {
  engine::World world;
  auto* cam = world.CreateObject("cam").AddComponent<engine::Camera>();
  CameraView view;
  view.camera = cam;
  view.height = 200;
  engine::LineRenderer line;
  line.width = 10;
  const auto half_width = [&](float distance) {
    view.eye = {0, 0, distance};
    const FlatBatch b = LineStrip(line, view);
    return b.vertices.empty() ? 0.0f : engine::Distance(b.vertices[0], b.vertices[5]) * 0.5f;
  };
  line.points = {{-1, 0, 0}, {1, 0, 0}};
  // Half of 10 pixels at the first point's distance, near or far: as many pixels wide.
  for (const float d : {10.0f, 40.0f})
    EXPECT_NEAR(half_width(d), 5 * WorldPerPixel(view, std::sqrt(1 + d * d)), 1e-4) << d;
  EXPECT_NEAR(WorldPerPixel(view, 40) / WorldPerPixel(view, 10), 4, 1e-4);
  struct Case {
    const char* what;
    std::vector<Vec3> points;
    float width;
  };
  for (const Case& c : std::vector<Case>{{"one point", {{0, 0, 0}}, 10},
                                          {"no width", {{0, 0, 0}, {1, 0, 0}}, 0},
                                          {"width not a number", {{0, 0, 0}, {1, 0, 0}}, NAN},
                                          {"repeated point", {{0, 0, 0}, {0, 0, 0}}, 10}}) {
    line.points = c.points;
    line.width = c.width;
    EXPECT_TRUE(LineStrip(line, view).vertices.empty()) << c.what;
  }
}

TEST(SceneExtras, TextIsCentredAndUnknownCharactersStillShow) {
  const FlatBatch one = TextQuads("1", Mat4::Identity(), 0.7f, Color::White());
  const FlatBatch unknown = TextQuads("#", Mat4::Identity(), 0.7f, Color::White());
  EXPECT_FALSE(one.vertices.empty());
  EXPECT_EQ(unknown.vertices.size(), 6u * kGlyphColumns * kGlyphRows) << "a filled box";
  float lo = 1e9f, hi = -1e9f;
  for (const Vec3& v : TextQuads("AB", Mat4::Identity(), 0.7f, Color::White()).vertices) {
    lo = std::min(lo, v.x);
    hi = std::max(hi, v.x);
  }
  EXPECT_NEAR(lo, -hi, 1e-4f);
  EXPECT_TRUE(TextQuads("", Mat4::Identity(), 0.7f, Color::White()).vertices.empty());
  EXPECT_TRUE(TextQuads("A", Mat4::Identity(), 0, Color::White()).vertices.empty());
}

}  // namespace
}  // namespace desktop
