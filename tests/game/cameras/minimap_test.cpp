// The minimap on small hand-made road networks: the route line along the lanes from the
// vehicle icon through the GPS points to the finish, flattened at the minimap's height;
// its replacement and removal; the flat map made from the map's roads; the two zoom
// poses; the vehicle icon following the car; and the radar's light bar.
#include "game/cameras/minimap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/cameras/cam_fixed.h"
#include "game/cameras/look_at_minimap_cam.h"
#include "game/cameras/minimap_path.h"
#include "game/cameras/radar.h"
#include "game/traffic/waypoint.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

// The step of each simulated frame in seconds. At this size a run of 0.5 s is 25 ticks.
constexpr float kFrame = 0.02f;

// Gives each test a fresh world with one Minimap, its vehicle icon and a ready-made model for map
// 7. Tests add nodes and points by hand, call NewDestination and read the resulting line back
// through LinePoints.
class MinimapTest : public ::testing::Test {
 protected:
  engine::World world;
  Minimap* minimap = nullptr;
  engine::Transform* icon = nullptr;

  void SetUp() override {
    minimap = world.CreateObject("Minimap").AddComponent<Minimap>();
    engine::GameObject& truck = world.CreateObject("gps_truck");
    // The x and z of this place are the first point of the lines the tests expect, At(-10, 0). The
    // y of 1010 is the height that PlaceMarker has to preserve.
    truck.transform().SetPosition({-10, 1010, 0});
    icon = &truck.transform();
    minimap->gps_truck = icon;
    // A map model of its own, so no roads are needed.
    world.CreateObject("minimap_map7");
  }

  // Adds a road node to the network the minimap routes over. A node has no neighbours until Link
  // joins it, so two calls alone make two isolated nodes.
  Waypoint* Node(const std::string& name, Vec3 at) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    auto* w = o.AddComponent<Waypoint>();
    minimap->network.push_back(w);
    return w;
  }
  // Joins one way only: a vehicle may go from the first node to the second, not back. A two-way
  // road would need a second call with the arguments swapped.
  static void Link(Waypoint* from, Waypoint* to) { from->waypoints_next->push_back(to); }
  // A bare transform that is not part of the road network, used for GPS points, the finish and the
  // camera poses.
  engine::Transform* Point(const std::string& name, Vec3 at) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    return &o.transform();
  }
  // Null when no line is drawn, and also when the line object carries no renderer, so LinePoints
  // can treat both as an empty route.
  engine::LineRenderer* Line() const {
    engine::GameObject* line = minimap->myLine.get();
    return line ? line->GetComponent<engine::LineRenderer>() : nullptr;
  }
  // Returns a copy, so a test may keep the points after the line has been replaced.
  std::vector<Vec3> LinePoints() const {
    engine::LineRenderer* r = Line();
    return r ? r->points : std::vector<Vec3>{};
  }
};

// Builds an expected line point. The height is always the line's own, so comparing whole vectors
// also proves that the route was flattened.
Vec3 At(float x, float z) { return {x, Minimap::kLineHeight, z}; }

// A road round a corner: A east to B, then north to C.
TEST_F(MinimapTest, TheRouteFollowsTheRoadsFromTheVehicleThroughTheGpsPointsToTheFinish) {
  Waypoint* a = Node("A", {0, 0, 0});
  Waypoint* b = Node("B", {100, 0, 0});
  // Raised to y = 3 on purpose: the expected point is still At(100, -100), which shows that node
  // heights are dropped.
  Waypoint* c = Node("C", {100, 3, -100});
  Link(a, b);
  Link(b, c);
  // The name "7" matches the minimap_map7 object made in SetUp, so the search for roads to copy
  // plays no part here.
  minimap->NewDestination({Point("gps_0", {2, 0, 1}), Point("gps_1", {101, 0, -98})}, "7",
                          Point("finish", {100, 0, -120}));
  // The icon, the first GPS point, the corner nodes, the last GPS point, the finish: all
  // flat at the line's height.
  EXPECT_EQ(LinePoints(), (std::vector<Vec3>{At(-10, 0), At(2, 1), At(0, 0), At(100, 0),
                                             At(100, -100), At(101, -98), At(100, -120)}));
  // The path holds GPS 0, A, B, C and GPS 1. The icon and the finish are added around it, which
  // makes the seven points of the line.
  EXPECT_EQ(minimap->nav_path.size(), 5u);
}

// Each neighbouring pair of GPS points gets its own path, and the paths are joined end to end. The
// second path would begin with g1, which already ended the first, so that one point is skipped.
TEST_F(MinimapTest, LaterPairsDoNotRepeatThePointTheyStartAt) {
  Waypoint* a = Node("A", {0, 0, 0});
  Waypoint* b = Node("B", {50, 0, 0});
  Waypoint* c = Node("C", {100, 0, 0});
  Link(a, b);
  Link(b, c);
  // The GPS points lie exactly on the nodes, so equal points still follow each other. The three at
  // x = 50 are B and g1 from the first pair, then B again from the second.
  minimap->NewDestination(
      {Point("g0", {0, 0, 0}), Point("g1", {50, 0, 0}), Point("g2", {100, 0, 0})}, "7", nullptr);
  // g0, A, B, g1 for the first pair; B, C, g2 for the second without g1 again. No finish.
  EXPECT_EQ(LinePoints(), (std::vector<Vec3>{At(-10, 0), At(0, 0), At(0, 0), At(50, 0), At(50, 0),
                                             At(50, 0), At(100, 0), At(100, 0)}));
}

TEST_F(MinimapTest, OneWayLanesAreFollowedAndAWrongWayOnlyWhenThereIsNoOther) {
  // A one-way street from A straight to B would be shorter back from B to A; the legal
  // way round goes through D.
  Waypoint* a = Node("A", {0, 0, 0});
  // The way back from B to A is 100 units against the street. Through D it is two legs of about
  // 94.3, some 189 in all, so picking the shortest way without regard to direction would fail this
  // test.
  Waypoint* b = Node("B", {100, 0, 0});
  Waypoint* d = Node("D", {50, 0, 80});
  Link(a, b);
  Link(b, d);
  Link(d, a);
  // NetworkPath is called directly, so the points keep their own heights. The start and end are
  // part of the result, which is why B and A each appear twice, once as the place asked for and
  // once as the node there.
  const std::vector<Vec3> legal = NetworkPath({a, b, d}, {100, 0, 0}, {0, 0, 0});
  EXPECT_EQ(legal,
            (std::vector<Vec3>{{100, 0, 0}, {100, 0, 0}, {50, 0, 80}, {0, 0, 0}, {0, 0, 0}}));

  // Without the way round, the street is taken backwards rather than leaving the roads.
  Waypoint* e = Node("E", {0, 0, 200});
  // The only link runs from E to F while the path is asked from F to E, so no legal way exists and
  // the link has to be taken in reverse.
  Waypoint* f = Node("F", {100, 0, 200});
  Link(e, f);
  EXPECT_EQ(NetworkPath({e, f}, {100, 0, 200}, {0, 0, 200}),
            (std::vector<Vec3>{{100, 0, 200}, {100, 0, 200}, {0, 0, 200}, {0, 0, 200}}));
}

TEST_F(MinimapTest, WithNoRoadBetweenTwoPointsTheLineGoesStraight) {
  Node("A", {0, 0, 0});
  Node("B", {100, 0, 0});  // not linked
  // With no nodes at all, the path is just its two ends.
  EXPECT_EQ(NetworkPath({}, {1, 0, 1}, {90, 0, 5}), (std::vector<Vec3>{{1, 0, 1}, {90, 0, 5}}));
  std::vector<Waypoint*> nodes;
  for (const auto& w : minimap->network) nodes.push_back(w.get());
  // Here both nodes exist but nothing joins them. The result must not contain either node, or the
  // line would bend towards roads that lead nowhere.
  EXPECT_EQ(NetworkPath(nodes, {1, 0, 1}, {90, 0, 5}), (std::vector<Vec3>{{1, 0, 1}, {90, 0, 5}}));
}

// A path needs a pair of GPS points. With one there is no pair, so nav_path stays empty and the
// point itself, At(5, 5), is missing from the line too.
TEST_F(MinimapTest, ASingleGpsPointDrawsStraightFromTheVehicleToTheFinish) {
  Node("A", {0, 0, 0});
  minimap->NewDestination({Point("g0", {5, 0, 5})}, "7", Point("finish", {40, 2, -30}));
  EXPECT_EQ(LinePoints(), (std::vector<Vec3>{At(-10, 0), At(40, -30)}));
  EXPECT_TRUE(minimap->nav_path.empty()) << "no path is computed";
}

// Without GPS points and without a finish only the icon's place is left, and one point makes no
// line. No empty line object may be left in the world either.
TEST_F(MinimapTest, NothingToJoinDrawsNoLine) {
  minimap->NewDestination({}, "7", nullptr);
  EXPECT_EQ(minimap->myLine.get(), nullptr);
  EXPECT_EQ(world.Find("MinimapLine"), nullptr);
}

TEST_F(MinimapTest, TheLineIsDrawnForTheMinimapCameraOnly) {
  minimap->line_renderer_mat = std::make_shared<engine::Material>();
  minimap->line_renderer_mat->main_texture = std::make_shared<engine::Texture>();
  minimap->line_renderer_mat->main_texture->name = "route";
  // Set before NewDestination, because the line is given its camera when it is made.
  minimap->unused_top_isometric_camera = world.CreateObject("cam").AddComponent<engine::Camera>();
  // A finish alone is enough for a line: it runs from the icon to it.
  minimap->NewDestination({}, "7", Point("finish", {40, 0, 0}));
  engine::GameObject* line = minimap->myLine.get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Name(), "MinimapLine");
  EXPECT_EQ(line->Layer(), Minimap::kLayer);
  engine::LineRenderer* r = Line();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->width, 15);
  EXPECT_EQ(r->end_cap_length, 10);
  EXPECT_TRUE(r->continuous);
  EXPECT_TRUE(r->repeat_texture);
  EXPECT_EQ(r->texture_scale, 1);
  EXPECT_EQ(r->camera, minimap->unused_top_isometric_camera);
  ASSERT_NE(r->material, nullptr);
  // The line has a material of its own with another shader, but it carries over the texture of
  // line_renderer_mat. Changing the shader on the shared material would alter everything else
  // drawn with it, as the last check guards.
  EXPECT_EQ(r->material->shader, "Unlit/TransparentNoFog");
  EXPECT_EQ(r->material->main_texture->name, "route");
  EXPECT_EQ(minimap->line_renderer_mat->shader, "Standard") << "the shared material is untouched";
}

TEST_F(MinimapTest, ANewDestinationReplacesTheLineAndDestroyLineRemovesIt) {
  minimap->NewDestination({}, "7", Point("finish", {40, 0, 0}));
  // Kept only to compare addresses. The object may be gone after the next tick, so it must not be
  // dereferenced there.
  engine::GameObject* first = minimap->myLine.get();
  minimap->NewDestination({}, "7", Point("finish2", {0, 0, 40}));
  // The old line is counted after a tick, so the test does not demand that it vanish within the
  // call itself.
  world.Tick(kFrame);
  int lines = 0;
  for (engine::LineRenderer* r : world.FindObjectsOfType<engine::LineRenderer>(true)) {
    ++lines;
    EXPECT_NE(&r->game_object(), first);
  }
  EXPECT_EQ(lines, 1);
  // The remaining line ends at the second finish, so it is the new route and not the old one
  // renamed.
  EXPECT_EQ(LinePoints().back(), At(0, 40));

  minimap->DestroyLine();
  world.Tick(kFrame);
  EXPECT_EQ(minimap->myLine.get(), nullptr);
  EXPECT_TRUE(world.FindObjectsOfType<engine::LineRenderer>(true).empty());
  minimap->DestroyLine();  // nothing left to remove
}

// The null in the middle spoils both pairs it belongs to, 0 to 1 and 1 to 2. Each pair warns about
// the same point, hence a count of two, and g0 and g2 do not reach the line because no path is
// left to carry them.
TEST_F(MinimapTest, AMissingGpsPointLeavesItsPairsOutWithAWarning) {
  Node("A", {0, 0, 0});
  // Has to exist before NewDestination, or the warnings would be logged uncaptured.
  engine::ScopedLogCapture log;
  minimap->NewDestination({Point("g0", {0, 0, 0}), nullptr, Point("g2", {30, 0, 0})}, "7",
                          Point("finish", {40, 0, 0}));
  EXPECT_EQ(LinePoints(), (std::vector<Vec3>{At(-10, 0), At(40, 0)}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Minimap: GPS point 1 of map 7 is missing"), 2);
}

TEST_F(MinimapTest, AMapWithoutItsOwnModelGetsAFlatCopyOfItsRoads) {
  // The copy is built from a map object named "Map" plus the map's name, with its roads below a
  // child called "Roads". No minimap_map5 exists here, which is what forces the copy.
  engine::GameObject& map = world.CreateObject("Map5");
  engine::GameObject& roads = world.CreateObject("Roads", &map.transform());
  engine::GameObject& road = world.CreateObject("main_street", &roads.transform());
  // Deliberately not at the origin: x and z must survive the copy, while the height of 0.5 must be
  // replaced by kMapHeight.
  road.transform().SetPosition({3, 0.5f, 4});
  auto* look = road.AddComponent<engine::MeshRenderer>();
  look->mesh = std::make_shared<engine::Mesh>();

  minimap->NewDestination({}, "5", nullptr);
  ASSERT_NE(minimap->map_transform, nullptr);
  engine::GameObject& flat = minimap->map_transform->game_object();
  EXPECT_EQ(flat.Name(), "minimap_map5");
  EXPECT_EQ(flat.Layer(), Minimap::kLayer);
  auto copies = flat.GetComponentsInChildren<engine::MeshRenderer>();
  ASSERT_EQ(copies.size(), 1u);
  // The copy points at the very same mesh object as the road, so the geometry is shared and not
  // duplicated.
  EXPECT_EQ(copies[0]->mesh, look->mesh);
  EXPECT_EQ(copies[0]->game_object().Layer(), Minimap::kLayer);
  const Vec3 p = copies[0]->transform().Position();
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.z, 4);
  EXPECT_NEAR(p.y, Minimap::kMapHeight, 0.01f);

  // The map's own model, when it has one, is used as it is.
  minimap->NewDestination({}, "7", nullptr);
  // Comparing addresses shows that the existing object was taken and that map_transform no longer
  // refers to the copy made for map 5.
  EXPECT_EQ(minimap->map_transform, &world.Find("minimap_map7")->transform());
}

TEST_F(MinimapTest, AMapWithNeitherModelNorRoadsIsReported) {
  engine::ScopedLogCapture log;
  minimap->NewDestination({}, "9", Point("finish", {1, 0, 1}));
  // map_transform can be null after NewDestination, so code that uses it has to check for that.
  EXPECT_EQ(minimap->map_transform, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Minimap: map 9 has no roads"), 1);
  EXPECT_NE(minimap->myLine.get(), nullptr) << "the route is drawn all the same";
}

TEST_F(MinimapTest, TheZoomButtonGoesBetweenTheTwoPosesAndTheCameraFollows) {
  engine::Transform* near = Point("near", {0, 1070, 0});
  engine::Transform* far = Point("far", {0, 1160, 0});
  minimap->cam_zoom_point_0 = near;
  minimap->cam_zoom_point_1 = far;
  auto* cam = world.CreateObject("minimap_camera").AddComponent<CamFixed>();
  minimap->minimap_camera = cam;
  // No press yet: one tick alone must aim the camera at the near pose and put it there.
  world.Tick(kFrame);
  EXPECT_EQ(minimap->zoom, 0);
  EXPECT_EQ(cam->target, near);
  EXPECT_FLOAT_EQ(cam->transform().Position().y, 1070);

  // The third press goes out again after coming back, which shows that the button alternates and
  // does not stop after one round trip.
  const struct {
    int zoom;
    engine::Transform* target;
    float height;
  } presses[] = {{1, far, 1160}, {0, near, 1070}, {1, far, 1160}};
  for (const auto& p : presses) {
    minimap->ChangeZoom();
    world.Tick(kFrame);
    EXPECT_EQ(minimap->zoom, p.zoom);
    EXPECT_EQ(cam->target, p.target);
    EXPECT_FLOAT_EQ(cam->transform().Position().y, p.height);
  }
}

TEST_F(MinimapTest, TheIconTakesTheVehiclesPlaceAndHeadingButKeepsItsHeight) {
  // The height of 3 is the vehicle's own and is ignored. Taking it would drop the icon from 1010
  // down to road level.
  minimap->PlaceMarker({12, 3, -40}, 90);
  EXPECT_EQ(icon->Position(), (Vec3{12, 1010, -40}));
  const Vec3 ahead = icon->Forward();
  // The expected direction comes from the same kind of rotation, so the test does not depend on
  // which way a positive heading turns.
  const Vec3 expected = engine::Quat::Euler(0, 90, 0) * Vec3::Forward();
  EXPECT_NEAR(ahead.x, expected.x, 1e-4f);
  EXPECT_NEAR(ahead.y, 0, 1e-4f);
  EXPECT_NEAR(ahead.z, expected.z, 1e-4f);

  // Again the given height, 99, is dropped, and the 90 degree heading set by the call before must
  // remain.
  minimap->PlaceMarkerAt({-5, 99, 7});
  EXPECT_EQ(icon->Position(), (Vec3{-5, 1010, 7}));
  EXPECT_NEAR(icon->Forward().x, expected.x, 1e-4f) << "a place alone keeps the heading";
}

TEST_F(MinimapTest, TheHudFrameShowsWhateverPictureTheMinimapMaterialHolds) {
  auto* frame = world.CreateObject("frame").AddComponent<engine::Sprite>();
  auto material = std::make_shared<engine::Material>();
  material->main_texture = std::make_shared<engine::Texture>();
  material->main_texture->name = "minimap";
  minimap->screen = frame;
  minimap->screen_material = material;
  world.Tick(kFrame);
  EXPECT_EQ(frame->picture, "minimap");
  auto rear = std::make_shared<engine::Texture>();
  rear->name = "backup_camera";
  // Only the material changes, and the minimap is not told. The next tick must still update the
  // frame, so the texture has to be read again each frame and not just once at the start.
  material->main_texture = rear;
  world.Tick(kFrame);
  EXPECT_EQ(frame->picture, "backup_camera");
}

TEST_F(MinimapTest, MapIconsTurnToFaceTheMinimapCamera) {
  // The camera has to exist before the LookAtMinimapCam is added, since that looks it up by this
  // name as it is made.
  engine::GameObject& cam = world.CreateObject("minimap_camera");
  cam.transform().SetPosition({0, 1100, 0});
  engine::GameObject& bus_stop = world.CreateObject("bus_station_icon");
  bus_stop.transform().SetPosition({30, 1005, -40});
  auto* look = bus_stop.AddComponent<LookAtMinimapCam>();
  EXPECT_EQ(look->target, &cam.transform()) << "found by name when made";
  world.Tick(kFrame);
  // From (30, 1005, -40) to the camera is (-30, 95, 40), about 107 long, so the x of the facing
  // direction is near -0.28.
  const Vec3 to = (cam.transform().Position() - bus_stop.transform().Position()).Normalized();
  const Vec3 f = bus_stop.transform().Forward();
  EXPECT_NEAR(f.x, to.x, 1e-4f);
  EXPECT_NEAR(f.y, to.y, 1e-4f);
  EXPECT_NEAR(f.z, to.z, 1e-4f);
  // The camera moves with the car; the icon keeps facing it.
  cam.transform().SetPosition({100, 1100, 0});
  world.Tick(kFrame);
  // With the camera at x = 100 the direction becomes (70, 95, 40) and its x about 0.56, well above
  // the earlier value.
  EXPECT_GT(bus_stop.transform().Forward().x, to.x);
}

// --- radar ---

class RadarTest : public ::testing::Test {
 protected:
  // Holds a radar wired to five flares that all start dark. They share one name, so tests reach
  // them through the radar's fields, or through the flares list when only the number lit matters.
  engine::World world;
  Radar* radar = nullptr;
  std::vector<engine::GameObject*> flares;

  void SetUp() override {
    radar = world.CreateObject("radar").AddComponent<Radar>();
    // Walks over the addresses of the radar's fields, so that each pass can store a new flare in
    // the field itself.
    for (engine::GameObject** f : {&radar->red_flare0, &radar->red_flare1, &radar->red_flare2,
                                   &radar->blue_flare0, &radar->blue_flare1}) {
      *f = &world.CreateObject("flare");
      (*f)->SetActive(false);
      flares.push_back(*f);
    }
  }
  int Lit() const {
    int n = 0;
    for (engine::GameObject* f : flares) n += f->ActiveSelf() ? 1 : 0;
    return n;
  }
  // Ticks until the given time has passed on the world's clock. The half frame of slack keeps
  // rounding in the summed time from adding one tick too many: 0.5 s gives 25 ticks, not 26.
  void Run(float seconds) {
    const double end = world.clock().Time() + seconds;
    while (world.clock().Time() < end - kFrame / 2) world.Tick(kFrame);
  }
};

TEST_F(RadarTest, AReadingFlashesTheTwoPatternsForFourSeconds) {
  // Asking for the limit also sets off the siren; StartSiren is not called in this test.
  EXPECT_EQ(radar->GetSpeedLimit(), 90);
  world.Tick(kFrame);
  EXPECT_TRUE(radar->start_sirens);
  // First pattern: red 0 and blue 1, the middle red dark the first time round.
  EXPECT_TRUE(radar->red_flare0->ActiveSelf());
  EXPECT_TRUE(radar->blue_flare1->ActiveSelf());
  EXPECT_FALSE(radar->red_flare2->ActiveSelf());
  EXPECT_FALSE(radar->blue_flare0->ActiveSelf());
  Run(0.5f);
  // Second pattern: red 1, red 2 and blue 0.
  EXPECT_FALSE(radar->red_flare0->ActiveSelf());
  EXPECT_TRUE(radar->red_flare1->ActiveSelf());
  EXPECT_TRUE(radar->red_flare2->ActiveSelf());
  EXPECT_TRUE(radar->blue_flare0->ActiveSelf());
  EXPECT_FALSE(radar->blue_flare1->ActiveSelf());
  // Together with the first tick and the 0.5 s this makes 4.12 s, just past the four seconds of
  // flashing.
  Run(3.6f);
  EXPECT_FALSE(radar->start_sirens);
  EXPECT_EQ(Lit(), 0);
}

// The second trigger comes at 3 s, so the end moves from 4 s to 7 s. The checks at 6.9 s and 7.1 s
// lie on either side of it, and the first trigger's own end must not switch the lights off in
// between.
TEST_F(RadarTest, ASecondTriggerFlashesUntilFourSecondsAfterIt) {
  radar->StartSiren();
  Run(3.0f);
  radar->StartSiren();
  Run(3.9f);
  EXPECT_TRUE(radar->start_sirens);
  // Which pattern is showing at this moment does not matter, only that some flare is lit.
  EXPECT_GT(Lit(), 0);
  Run(0.2f);
  EXPECT_FALSE(radar->start_sirens);
  EXPECT_EQ(Lit(), 0);
}

}  // namespace
