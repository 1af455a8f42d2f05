/*
 * Checks what the frame planner decides to draw, with no window or GL context: a test fills a
 * small world with cameras, quads and lights, calls Plan with a screen size and inspects the
 * views, lights and sky that come back. The fixture's helpers build the scene and reduce a plan to
 * names that are easy to compare. Cameras stand at the origin looking along -z unless a test moves
 * them, so a z of -100 means 100 ahead. Planning also uses up a manual camera's request, so there
 * the number of Plan calls matters.
 */
#include "desktop/frame_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/game_object.h"
#include "platform/render.h"
#include "platform/weather.h"
#include "platform/world.h"

namespace desktop {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vec3;

// A flat 2 by 2 square in the xz plane, centred on its origin, so an object's position is also the
// middle of what it draws. The two triangles share the diagonal from corner 0 to corner 2.
engine::MeshRef Quad() {
  auto m = std::make_shared<engine::Mesh>();
  m->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

class FramePlanTest : public ::testing::Test {
 protected:
  // Returns the renderer so that a test can alter it, or reach its object, in the same statement.
  // Without a material the renderer's list is left as it was created.
  engine::MeshRenderer& Thing(const std::string& name, const Vec3& at, int layer,
                              engine::MaterialRef material = nullptr) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    o.SetLayer(layer);
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->mesh = quad;
    if (material) r->materials = {material};
    return *r;
  }
  Camera& Cam(const std::string& name, int depth = 0) {
    GameObject& o = world.CreateObject(name);
    auto* c = o.AddComponent<Camera>();
    c->depth = depth;
    return *c;
  }
  // Joins both lists and sorts the names, so it tells what is drawn but not in which order;
  // expected lists must be alphabetical. Tests about order read the view's lists directly.
  static std::vector<std::string> Drawn(const CameraView& v) {
    std::vector<std::string> out;
    for (const DrawItem& i : v.opaque) out.push_back(i.renderer->game_object().Name());
    for (const DrawItem& i : v.transparent) out.push_back(i.renderer->game_object().Name());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Keeps the plan's own order, unlike Drawn, because the order of the views is what its callers
  // check.
  static std::vector<std::string> Cameras(const FramePlan& plan) {
    std::vector<std::string> out;
    for (const CameraView& v : plan.views) out.push_back(v.camera->game_object().Name());
    return out;
  }

  engine::World world;
  engine::MeshRef quad = Quad();
  FramePlanner planner;
};

// Each limit is tried from both sides: on layer 17 the road at 100 is within 150 and the one at
// 200 is not; on layer 11, 100 is within 110 and 120 is not. Layer 4 is given no limit, so the far
// clip of 400 decides: 390 stays and 420 goes.
TEST_F(FramePlanTest, PerLayerViewDistancesCullWhatTheMainCameraDraws) {
  Camera& cam = Cam("MainCamera");
  cam.far_clip = 400;
  cam.layer_cull_distances[17] = 150;  // roads
  cam.layer_cull_distances[11] = 110;  // traffic
  Thing("near road", {0, 0, -100}, 17);
  Thing("far road", {0, 0, -200}, 17);
  Thing("near car", {0, 0, -100}, 11);
  Thing("far car", {0, 0, -120}, 11);
  Thing("far house", {0, 0, -390}, 4);
  Thing("beyond the far clip", {0, 0, -420}, 4);
  const FramePlan plan = planner.Plan(world, 640, 360);
  ASSERT_EQ(plan.views.size(), 1u);
  EXPECT_EQ(Drawn(plan.views[0]), (std::vector<std::string>{"far house", "near car", "near road"}));
}

// All six objects stand at the same spot in view, so only their own state can keep one out of the
// plan.
TEST_F(FramePlanTest, HiddenObjectsAndRenderersAreNotDrawn) {
  Cam("MainCamera");
  Thing("shown", {0, 0, -5}, 0);
  Thing("switched off", {0, 0, -5}, 0).SetEnabled(false);
  Thing("invisible", {0, 0, -5}, 0).visible = false;
  Thing("inactive", {0, 0, -5}, 0).game_object().SetActive(false);
  Thing("no mesh", {0, 0, -5}, 0).mesh = nullptr;
  Thing("empty mesh", {0, 0, -5}, 0).mesh = std::make_shared<engine::Mesh>();
  const FramePlan plan = planner.Plan(world, 640, 360);
  ASSERT_EQ(plan.views.size(), 1u);
  EXPECT_EQ(Drawn(plan.views[0]), (std::vector<std::string>{"shown"}));
}

TEST_F(FramePlanTest, SeeThroughMaterialsAreDrawnLastFromBackToFront) {
  Cam("MainCamera");
  auto glass = std::make_shared<engine::Material>();
  glass->color.a = 0.5f;
  // The near pane is created first, so a plan that merely kept creation order would fail.
  Thing("near glass", {0, 0, -5}, 0, glass);
  Thing("far glass", {0, 0, -50}, 0, glass);
  Thing("wall", {0, 0, -20}, 0);
  const FramePlan plan = planner.Plan(world, 640, 360);
  const CameraView& v = plan.views.at(0);
  ASSERT_EQ(v.opaque.size(), 1u);
  ASSERT_EQ(v.transparent.size(), 2u);
  EXPECT_EQ(v.transparent[0].renderer->game_object().Name(), "far glass");
  EXPECT_EQ(v.transparent[1].renderer->game_object().Name(), "near glass");
}

// The mirror has the highest depth, 9, and still comes first, since having a target outranks
// depth. The overlay is created before the main camera, so their order can only come from depths 0
// and 5.
TEST_F(FramePlanTest, TargetCamerasComeFirstThenScreenCamerasByDepth) {
  Cam("overlay", 5);
  Cam("MainCamera", 0);
  Camera& mirror = Cam("mirror", 9);
  mirror.target = std::make_shared<engine::RenderTarget>();
  mirror.target->width = 300;
  mirror.target->height = 100;
  Cam("off").SetEnabled(false);
  Cam("gone").game_object().SetActive(false);
  const FramePlan plan = planner.Plan(world, 640, 360);
  EXPECT_EQ(Cameras(plan), (std::vector<std::string>{"mirror", "MainCamera", "overlay"}));
  EXPECT_EQ(plan.views[0].width, 300);
  EXPECT_EQ(plan.views[0].height, 100);
  // A screen camera takes the size passed to Plan, while the mirror above takes its target's.
  EXPECT_EQ(plan.views[1].width, 640);
  EXPECT_EQ(plan.views[1].target, nullptr);
}

// A camera turned round to look back, as a car's mirror cameras are, with a point on its
// own left: a mirror shows that point on the right of its picture; every other picture
// keeps it on the left.
TEST_F(FramePlanTest, OnlyMirrorPicturesAreFlippedLeftToRight) {
  struct Case {
    std::string target;  // empty: the screen
    bool flipped;
  };
  const Case cases[] = {{"mirror_l", true}, {"mirror_r", true},       {"mirror_c", true},
                        {"minimap", false}, {"backup_camera", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.empty() ? "the screen" : c.target);
    // A fresh world for each case keeps the earlier cameras out, so the plan holds exactly one
    // view.
    engine::World w;
    GameObject& o = w.CreateObject("eye");
    o.transform().SetPosition({0, 1, 0});
    // Half a turn about y makes the camera look along +z and puts its own left at +x.
    o.transform().SetRotation(engine::Quat::Euler(0, 180, 0));
    auto* cam = o.AddComponent<Camera>();
    if (!c.target.empty()) {
      cam->target = std::make_shared<engine::RenderTarget>();
      cam->target->name = c.target;
    }
    const FramePlan plan = FramePlanner().Plan(w, 64, 64);
    ASSERT_EQ(plan.views.size(), 1u);
    const CameraView& v = plan.views[0];
    EXPECT_EQ(v.mirrored, c.flipped);
    // The camera's left, 10 m ahead of it: in the world, at +x and +z.
    const Vec3 left_ahead = o.transform().Position() + o.transform().Rotation() * Vec3{-3, 0, -10};
    // The offset (-3, 0, -10) turns into (3, 0, 10), so with the camera at (0, 1, 0) the point is
    // (3, 1, 10). A positive x here is the right half of the picture, where only a mirror may show
    // it.
    const Vec3 ndc = (v.projection * v.view).TransformPoint(left_ahead);
    EXPECT_EQ(ndc.x > 0, c.flipped) << "x in the picture " << ndc.x;
    // Without this bound, a point outside the picture could still pass the sign check above.
    EXPECT_LT(std::abs(ndc.x), 1.0f) << "not in the picture at all";
  }
}

TEST_F(FramePlanTest, ManualCamerasRenderOncePerRequest) {
  Camera& snapshot = Cam("snapshot");
  snapshot.manual_render = true;
  snapshot.SetEnabled(false);  // a still image is asked for even of a switched-off camera
  // Being manual with no request pending, the camera gives no view.
  EXPECT_TRUE(planner.Plan(world, 64, 64).views.empty());
  snapshot.RenderOnce();
  EXPECT_EQ(Cameras(planner.Plan(world, 64, 64)), (std::vector<std::string>{"snapshot"}));
  // Plan itself took the request, which is why the same call on the next line finds nothing to
  // draw.
  EXPECT_EQ(snapshot.PendingRenders(), 0);
  EXPECT_TRUE(planner.Plan(world, 64, 64).views.empty());
}

TEST_F(FramePlanTest, OversizedTargetsAreClampedToWhatCanBeDrawn) {
  Camera& c = Cam("minimap");
  c.target = std::make_shared<engine::RenderTarget>();
  c.target->width = 100000;
  c.target->height = -3;
  const FramePlan plan = planner.Plan(world, 64, 64);
  ASSERT_EQ(plan.views.size(), 1u);
  // Each side is limited on its own: 100000 comes down to 4096 and -3 goes up to 1.
  EXPECT_EQ(plan.views[0].width, 4096);
  EXPECT_EQ(plan.views[0].height, 1);
}

TEST_F(FramePlanTest, GlowingLampsLightTheNightOnly) {
  Cam("MainCamera");
  auto lamp = std::make_shared<engine::Material>();
  lamp->emission = 1;
  Thing("street lamp", {0, 6, -10}, 15, lamp);
  auto* sky = world.CreateObject("Sky").AddComponent<engine::WeatherSky>();

  sky->SetHour(13);
  EXPECT_TRUE(planner.Plan(world, 64, 64).views.at(0).lights.empty());
  sky->SetHour(23);
  const FramePlan night = planner.Plan(world, 64, 64);
  ASSERT_EQ(night.views.at(0).lights.size(), 1u);
  // The light sits at the lamp object's position, which is the centre of its quad.
  EXPECT_EQ(night.views[0].lights[0].position, (Vec3{0, 6, -10}));
  EXPECT_GT(night.sky.lamp_strength, 0.9f);

  // A lit wall of windows glows but lights nothing.
  Thing("lit facade", {0, 5, -30}, 4, lamp).game_object().transform().SetLocalScale({20, 1, 8});
  // Still only the street lamp's light: the facade shares its material, but is on layer 4 and
  // scaled to 40 by 16.
  EXPECT_EQ(planner.Plan(world, 64, 64).views.at(0).lights.size(), 1u);
}

// Lamp i stands 10 * i ahead, and there are eight more lamps than slots, plus one directional
// light. That light is created last yet must take slot 0, leaving kMaxViewLights - 1 slots for the
// lamps.
TEST_F(FramePlanTest, TheNearestLampsWinTheLightSlots) {
  Cam("MainCamera");
  for (int i = 0; i < kMaxViewLights + 8; ++i) {
    GameObject& o = world.CreateObject("lamp" + std::to_string(i));
    o.transform().SetPosition({0, 0, -10.0f * static_cast<float>(i)});
    o.AddComponent<engine::Light>()->range = 5;
  }
  GameObject& sun = world.CreateObject("moon");
  sun.AddComponent<engine::Light>()->kind = engine::Light::Kind::Directional;
  // Copies the list, because the plan it belongs to is a temporary that ends with this statement.
  const std::vector<LightItem> lights = planner.Plan(world, 64, 64).views.at(0).lights;
  ASSERT_EQ(lights.size(), static_cast<std::size_t>(kMaxViewLights));
  EXPECT_EQ(lights[0].kind, LightItem::Kind::Directional);
  // Starts at 1 to pass over the directional light, whose position says nothing about nearness.
  for (std::size_t i = 1; i < lights.size(); ++i)
    EXPECT_GT(lights[i].position.z, -10.0f * kMaxViewLights) << i;
}

TEST_F(FramePlanTest, HeadlightBeamsAreSpotLightsWhileSwitchedOn) {
  Cam("MainCamera");
  GameObject& beam = world.CreateObject("projection_light");
  beam.AddComponent<engine::Projector>();
  const FramePlan on = planner.Plan(world, 64, 64);
  ASSERT_EQ(on.views.at(0).lights.size(), 1u);
  EXPECT_EQ(on.views[0].lights[0].kind, LightItem::Kind::Spot);
  // Switching off the whole object, not the projector, must be enough to put the beam out.
  beam.SetActive(false);
  EXPECT_TRUE(planner.Plan(world, 64, 64).views.at(0).lights.empty());
}

TEST_F(FramePlanTest, TheSkyComesFromTheScenesWeather) {
  Cam("MainCamera");
  EXPECT_EQ(planner.Plan(world, 64, 64).weather, nullptr);
  EXPECT_GT(planner.Plan(world, 64, 64).sky.daylight, 0.9f);  // no weather: a clear noon
  auto* sky = world.CreateObject("Sky").AddComponent<engine::WeatherSky>();
  sky->SetHour(2);
  const FramePlan plan = planner.Plan(world, 64, 64);
  // The plan points at the scene's own component rather than at a copy, so the world must outlive
  // the plan's use.
  EXPECT_EQ(plan.weather, sky);
  EXPECT_LT(plan.sky.daylight, 0.05f);
}

}  // namespace
}  // namespace desktop
