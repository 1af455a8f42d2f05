// The pause panel's map in the "Gameplay" scene: its camera looks down into the panel's
// picture and draws only while paused, its markers sit on the vehicle and the
// destination, fingers on the picture zoom and pan it, and the panel's buttons stay
// reachable beside it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/data_paths.h"
#include "content/gameplay_scene.h"
#include "game/cameras/cam_pinch_zoom.h"
#include "game/cameras/minimap.h"
#include "game/controls/input_controller.h"
#include "game/drive_world.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/map.h"
#include "game/gameplay/route.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using drive_world::kFrame;
using Phase = engine::Touch::Phase;

// The braces fill the touch's members by position (id, x, y, phase), so the order here has to
// follow the struct's.
engine::Touch Finger(int id, engine::Vec2 at, Phase phase) { return {id, at.x, at.y, phase}; }

// Fixture for the tests below. SetUp only registers the scenes; Start() loads them and fills the
// pointers, which are null until then. A test that wants another destination must change finish or
// gps before calling Start().
class PauseMapScene : public drive_world::DriveWorld {
 protected:
  CamPinchZoom* map = nullptr;
  engine::Camera* map_cam = nullptr;
  engine::Widget* picture = nullptr;
  // What the level offers as its destination.
  std::optional<engine::Vec3> finish{{120, 0, -80}};
  std::vector<engine::Vec3> gps{{40, 0, -20}, {90, 0, -60}};

  void SetUp() override {
    DriveWorld::SetUp();
    Level::SetDrivingMode(1);
    world.Texts().LoadFolder(content::DataDir() + "/lang");
    RegisterMap3(true);
    // The builder captures this and reads gps and finish when the scene is built, not when it is
    // registered. That is why a test can still replace them after SetUp has run.
    world.RegisterScene("Levels/Map3/Level2", [this](engine::World& w, engine::Scene&) {
      engine::GameObject& o = w.CreateObject("Level2");
      auto* r = o.AddComponent<Route>();
      r->init_spawn = &w.CreateObject("spawn", &o.transform()).transform();
      r->init_spawn->SetPosition({10, 0, 30});
      for (const engine::Vec3& p : gps) {
        engine::GameObject& point = w.CreateObject("gps", &o.transform());
        point.transform().SetPosition(p);
        r->gps_points.push_back(&point.transform());
      }
      // With no finish the route's finish_point is left untouched, so only the gps points can
      // supply a destination.
      if (finish) {
        engine::GameObject& f = w.CreateObject("finish_point", &o.transform());
        f.transform().SetPosition(*finish);
        r->finish_point = &f.transform();
      }
    });
    content::RegisterGameplayScene(world);
  }
  // Both flags are static and outlive the world. Without the reset, a test that ends while paused
  // would hand its paused state to the next test in the same process.
  void TearDown() override {
    MainGameplay::paused = false;
    InputController::restrictPressed = false;
    DriveWorld::TearDown();
  }

  void Start() {
    StartGameplay();  // past the fade-in, which takes every touch while it covers the screen
    // An ASSERT inside StartGameplay leaves only that function, so its failure has to be checked
    // here before the scene is searched.
    if (HasFatalFailure()) return;
    map = world.FindObjectOfType<CamPinchZoom>(true);
    ASSERT_NE(map, nullptr);
    map_cam = map->cam;
    ASSERT_NE(map_cam, nullptr);
    // The picture is inactive while driving, and Start() runs before any pause, so the search has
    // to include inactive objects (the true argument).
    for (engine::Widget* w : world.FindObjectsOfType<engine::Widget>(true))
      if (w->game_object().Name() == "pause_map") picture = w;
    ASSERT_NE(picture, nullptr);
  }
  // Counts frames, not game time: the game's clock stands still while it is paused.
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame. A quotient that lands just under a whole
    // number, such as 4.9999, would otherwise be cut to 4 and lose a frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.Tick(kFrame);
  }
  // Shows the touches to exactly one tick and then clears them, so later ticks see no finger
  // unless a test passes it again. It feeds the raw touch list only; pointer events for the UI are
  // sent separately by the tests.
  void Frame(std::vector<engine::Touch> touches) {
    world.Input().touches = std::move(touches);
    world.Tick(kFrame);
    world.Input().touches.clear();
  }
  // The few frames after the call let the panel and the map react before a test measures them.
  void Pause() {
    main->Pause(true);
    Run(0.1f);
  }
  engine::Vec2 MapCentre() const { return picture->ScreenRect().Center(); }
  engine::Vec3 CarAt() const { return main->vehicle->transform().Position(); }
};

TEST_F(PauseMapScene, TheMapCameraLooksDownOnTheFlatMapIntoThePanelsPicture) {
  Start();
  EXPECT_FALSE(map->orthographic) << "our cameras draw in perspective";
  ASSERT_NE(map_cam->target, nullptr);
  EXPECT_TRUE(picture->transform().IsChildOf(main->Panel_Pause->transform()));
  const auto* icon = picture->game_object().GetComponentInChildren<engine::Sprite>(true);
  ASSERT_NE(icon, nullptr);
  // The sprite finds its image by name, so equal names are what tie the camera's render target to
  // the picture on the panel.
  EXPECT_EQ(icon->picture, map_cam->target->name);
  // Forward has unit length, so y at -1 leaves nothing for x and z: the view has no tilt.
  EXPECT_NEAR(map_cam->transform().Forward().y, -1, 1e-4f) << "straight down";
  EXPECT_TRUE(map_cam->culling_mask & engine::LayerBit(Minimap::kLayer));

  ASSERT_NE(map->gps_vehicle, nullptr);
  ASSERT_NE(map->gps_destination, nullptr);
  EXPECT_EQ(map->gps_vehicle->game_object().Name(), "gps_vehicle");
  EXPECT_EQ(map->gps_destination->game_object().Name(), "gps_destination");
  // The markers are the map's alone: the map camera sees them, the screen's cameras not.
  for (engine::Transform* marker : {map->gps_vehicle, map->gps_destination}) {
    const std::uint32_t bit = engine::LayerBit(marker->game_object().Layer());
    EXPECT_TRUE(map_cam->culling_mask & bit);
    // Cameras with a target of their own draw into a texture and not onto the screen, so they are
    // left out.
    for (engine::Camera* c : world.FindObjectsOfType<engine::Camera>(true))
      if (c != map_cam && !c->target) {
        EXPECT_FALSE(c->culling_mask & bit)
            << c->game_object().Name() << " sees " << marker->game_object().Name();
      }
  }
}

TEST_F(PauseMapScene, TheMapDrawsAndShowsOnlyWhilePaused) {
  Start();
  const struct {
    const char* what;
    bool paused;
  } steps[] = {{"driving", false}, {"paused", true}, {"resumed", false}, {"paused again", true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // Pause is called only when the state changes; the first step expects driving and makes no
    // call at all.
    if (s.paused != MainGameplay::paused) main->Pause(s.paused);
    Run(0.5f);
    EXPECT_EQ(map_cam->enabled(), s.paused);
    EXPECT_EQ(picture->game_object().ActiveInHierarchy(), s.paused);
    if (s.paused) {
      // It opens over the vehicle, high above the flat map.
      EXPECT_NEAR(map_cam->transform().Position().x, CarAt().x, 0.01f);
      EXPECT_NEAR(map_cam->transform().Position().z, CarAt().z, 0.01f);
      EXPECT_FLOAT_EQ(map_cam->transform().Position().y, CamPinchZoom::k_height);
      EXPECT_GT(map->gps_vehicle->LocalScale().x, 0.5f);
    } else {
      // While driving the marker is back at its fixed scale of 5, whatever size the paused map
      // gave it.
      EXPECT_FLOAT_EQ(map->gps_vehicle->LocalScale().x, 5);
    }
  }
}

struct DestinationCase {
  const char* what;
  std::optional<engine::Vec3> finish;
  std::vector<engine::Vec3> gps;
  std::optional<engine::Vec3> marked;  // none: no destination marker
};

// Runs the same scene once for each destination case.
class PauseMapDestination : public PauseMapScene,
                            public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(PauseMapDestination, TheMarkersSitOnTheVehicleAndTheDestination) {
  // These must be set before Start(), because the level's builder reads them while the scene
  // loads.
  finish = GetParam().finish;
  gps = GetParam().gps;
  Start();
  Pause();
  const engine::Vec3 car = CarAt();
  EXPECT_NEAR(map->gps_vehicle->Position().x, car.x, 0.01f);
  EXPECT_NEAR(map->gps_vehicle->Position().z, car.z, 0.01f);
  // Above the flat map, under the camera.
  EXPECT_GT(map->gps_vehicle->Position().y, Minimap::kMapHeight);
  EXPECT_LT(map->gps_vehicle->Position().y, CamPinchZoom::k_height);
  engine::GameObject& dest = map->gps_destination->game_object();
  // Fatal on a mismatch, so the position is compared only when the marker's visibility is as
  // expected.
  ASSERT_EQ(dest.ActiveInHierarchy(), GetParam().marked.has_value());
  if (GetParam().marked) {
    EXPECT_FLOAT_EQ(map->gps_destination->Position().x, GetParam().marked->x);
    EXPECT_FLOAT_EQ(map->gps_destination->Position().z, GetParam().marked->z);
  }
}

// The first case has both sources and expects the finish at (120, -80), not the gps point at (40,
// -20). The second has no finish and expects the last of two points, (90, -60). The third has
// neither, and the marker must be inactive.
INSTANTIATE_TEST_SUITE_P(
    Levels, PauseMapDestination,
    ::testing::Values(
        DestinationCase{
            "finish", engine::Vec3{120, 0, -80}, {{40, 0, -20}}, engine::Vec3{120, 0, -80}},
        DestinationCase{
            "last gps point", std::nullopt, {{40, 0, -20}, {90, 0, -60}}, engine::Vec3{90, 0, -60}},
        DestinationCase{"nowhere to go", std::nullopt, {}, std::nullopt}),
    [](const auto& info) {
      // GoogleTest rejects spaces in parameter names, so "last gps point" becomes
      // "last_gps_point".
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(PauseMapScene, APinchOnTheMapZoomsIt) {
  Start();
  Pause();
  // Half a degree of view for each pixel of spread: 40 pixels apart narrows the view by 20, 10
  // pixels together widens it by 5.
  const struct {
    float spread;  // pixels the fingers move apart (negative: together)
    float fov_change;
  } cases[] = {{40, -20}, {-40, 20}, {-10, 5}};
  // Each pinch gets two new ids (1 and 2, then 3 and 4), so no finger is taken for one from the
  // pinch before.
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spread);
    // Read again for each case, since the zoom carries over from one pinch to the next.
    const float fov = map_cam->field_of_view;
    const float size = map->orthographicSize;
    const engine::Vec2 m = MapCentre();
    const engine::Vec2 a0{m.x - 50, m.y}, b0{m.x + 50, m.y};
    // Each finger takes half the spread. For 40, they go from 50 to 70 pixels either side of the
    // centre, so the gap grows from 100 to 140.
    const engine::Vec2 a1{a0.x - c.spread / 2, m.y}, b1{b0.x + c.spread / 2, m.y};
    const int a = ++id, b = ++id;
    // The UI hears of the press before the tick that carries the same fingers as raw touches. Each
    // later phase keeps that order.
    world.Ui().PointerDown(a, a0.x, a0.y);
    world.Ui().PointerDown(b, b0.x, b0.y);
    Frame({Finger(a, a0, Phase::Began), Finger(b, b0, Phase::Began)});
    world.Ui().PointerMove(a, a1.x, a1.y);
    world.Ui().PointerMove(b, b1.x, b1.y);
    Frame({Finger(a, a1, Phase::Moved), Finger(b, b1, Phase::Moved)});
    world.Ui().PointerUp(a, a1.x, a1.y);
    world.Ui().PointerUp(b, b1.x, b1.y);
    Frame({Finger(a, a1, Phase::Ended), Finger(b, b1, Phase::Ended)});
    // Measured after the fingers have lifted, so the release itself must not change the zoom
    // either.
    EXPECT_NEAR(map_cam->field_of_view, fov + c.fov_change, 1e-3f);
    // The markers and the pan follow the view: a closer view, smaller markers.
    EXPECT_EQ(map->orthographicSize < size, c.fov_change < 0);
  }
}

TEST_F(PauseMapScene, AFingerPansTheMapOnlyFromThePicture) {
  Start();
  Pause();
  const engine::Rect pr = picture->ScreenRect();
  // The panel's background rectangle, needed to find a spot that is on the panel but outside the
  // picture. The second case takes the middle of the strip between their y edges: with panel.y at
  // 20 and pr.y at 60 the finger would land at y 40.
  const engine::Rect panel =
      main->Panel_Pause->main_obj->GetComponent<engine::Sprite>()->ScreenRect();
  const struct {
    const char* what;
    engine::Vec2 from;
    bool pans;
  } cases[] = {
      {"on the map", pr.Center(), true},
      {"on the panel beside it", {pr.x + pr.width / 2, (panel.y + pr.y) / 2}, false},
  };
  int id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    const engine::Vec3 before = map_cam->transform().Position();
    const engine::Vec2 to{c.from.x + 20, c.from.y};
    world.Ui().PointerDown(id, c.from.x, c.from.y);
    Frame({Finger(id, c.from, Phase::Began)});
    world.Ui().PointerMove(id, to.x, to.y);
    Frame({Finger(id, to, Phase::Moved)});
    // A frame with the finger down but still; the pan is expected to keep running through it.
    Frame({Finger(id, to, Phase::Stationary)});
    world.Ui().PointerUp(id, to.x, to.y);
    Frame({Finger(id, to, Phase::Ended)});
    const engine::Vec3 after = map_cam->transform().Position();
    if (c.pans) {
      // A finger slid right runs the camera west, on for as long as it stays down.
      EXPECT_LT(after.x, before.x - 5);
    } else {
      EXPECT_FLOAT_EQ(after.x, before.x);
    }
    // The finger moves only along x, so z must stay put in both cases.
    EXPECT_FLOAT_EQ(after.z, before.z);
    // One more tick without touches, to show that no drift is left after the release.
    Frame({});
    EXPECT_FLOAT_EQ(map_cam->transform().Position().x, after.x) << "lifted, it stops";
  }
}

TEST_F(PauseMapScene, ThePauseButtonsStayTheTopmostHitBesideTheMap) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}, {2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    world.Device().screen_width = w;
    world.Device().screen_height = h;
    // Only the first pass loads the scene, with its screen size already set. Later passes resize
    // the running game, so the layout has to follow the new size.
    if (!main) Start();
    Pause();
    const engine::Rect pr = picture->ScreenRect();
    for (const char* name : {"btn_resume", "btn_restart", "btn_flip_vehicle", "btn_main_menu"}) {
      SCOPED_TRACE(name);
      engine::Widget* button = nullptr;
      for (engine::Button* b : world.FindObjectsOfType<engine::Button>(true))
        if (b->game_object().Name() == name) button = b;
      ASSERT_NE(button, nullptr);
      const engine::Rect r = button->ScreenRect();
      // Tests the button's centre only; the rectangle check below covers the rest of its area.
      const engine::Widget* hit = world.Ui().HitTest(r.Center().x, r.Center().y);
      EXPECT_EQ(hit, button) << (hit ? hit->game_object().Name() : "nothing");
      // Two rectangles are apart if one ends before the other begins on either axis. Shared edges
      // count as apart: a button ending at x 300 passes beside a picture starting at 300.
      EXPECT_TRUE(r.XMax() <= pr.x || pr.XMax() <= r.x || r.YMax() <= pr.y || pr.YMax() <= r.y)
          << "the map covers it";
    }
    // Resuming closes the panel, so the next size opens it afresh.
    main->Pause(false);
    Run(0.5f);
  }
}

}  // namespace
