// The pedestrian crossing: zone tags following the walker, box zones laid at an angle,
// the walker knocked down and staying down, and missing parts; with the stop zones laid
// before the crossing, the cars held while the walker steps on and the walker held at the
// kerb for a car that can no longer stop.
#include "game/traffic/trecere_pietoni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/bullet_physics.h"
#include "game/traffic/path_mover.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/zone_bounds.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

// The road runs along X; the crossing goes across it along Z, from z = -6 to z = 6. Traffic
// of each direction stops at its own box on its half of the road.
class TrecerePietoniTest : public ::testing::Test {
 protected:
  engine::World world;
  TrecerePietoni* crossing = nullptr;
  engine::GameObject* human = nullptr;
  engine::RigidBody* torso = nullptr;
  engine::RigidBody* leg = nullptr;
  engine::CapsuleCollider* body_collider = nullptr;
  PathMover* walk = nullptr;
  engine::Animator* animator = nullptr;

  void SetUp() override {
    engine::GameObject& root = world.CreateObject("zebra");
    crossing = root.AddComponent<TrecerePietoni>();
    human = &world.CreateObject("walker", &root.transform());
    animator = human->AddComponent<engine::Animator>();
    walk = human->AddComponent<PathMover>();
    walk->points = {{0, 0, -8}, {0, 0, 8}};
    walk->speed = 2;
    engine::GameObject& chest = world.CreateObject("chest", &human->transform());
    chest.SetTag(road_tags::kHumanTrecere);
    torso = chest.AddComponent<engine::RigidBody>();
    body_collider = chest.AddComponent<engine::CapsuleCollider>();
    leg = world.CreateObject("leg", &chest.transform()).AddComponent<engine::RigidBody>();
    crossing->human = human;
    crossing->anim = animator;
    crossing->path_script = walk;
    crossing->main_human_collider = body_collider;
    crossing->trigger_masini = Zone(root, "crossing_area", {0, 0, 0}, {3, 2, 12});
    crossing->trigger_om = Zone(root, "rule_zone", {0, 0, 0}, {3, 2, 14});
    // The two stop boxes overlap by a metre along the middle line.
    crossing->traffic_stop_0 = Zone(root, "stop_east", {0, 0, -2.75f}, {3, 2, 6.5f});
    crossing->traffic_stop_1 = Zone(root, "stop_west", {0, 0, 2.75f}, {3, 2, 6.5f});
    crossing->trigger_masini->game_object().SetTag("crossing");  // cleared at start
  }
  engine::BoxCollider* Zone(engine::GameObject& root, const std::string& name, const Vec3& at,
                            const Vec3& size) {
    engine::GameObject& o = world.CreateObject(name, &root.transform());
    o.transform().SetPosition(at);
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->is_trigger = true;
    box->size = size;
    return box;
  }
  // The three tags as one line: rule zone, stop east, stop west (U for "Untagged").
  std::string Tags() const {
    auto t = [](const engine::BoxCollider* z) {
      const std::string& tag = z->game_object().Tag();
      return tag == road_tags::kUntagged ? std::string("U") : tag;
    };
    return t(crossing->trigger_om.get()) + " " + t(crossing->traffic_stop_0.get()) + " " +
           t(crossing->traffic_stop_1.get());
  }
};

TEST_F(TrecerePietoniTest, StartsAnimatedWithItsCrossingAreaUntagged) {
  torso->SetKinematic(false);
  world.Tick(0.02f);
  EXPECT_TRUE(torso->IsKinematic());
  EXPECT_TRUE(leg->IsKinematic());
  EXPECT_TRUE(crossing->trigger_masini->game_object().CompareTag(road_tags::kUntagged));
}

struct WalkerCase {
  const char* name;
  Vec3 at;
  const char* tags;
};

class TagsFollowTheWalker : public TrecerePietoniTest,
                            public ::testing::WithParamInterface<WalkerCase> {};

TEST_P(TagsFollowTheWalker, EachFrame) {
  const WalkerCase& c = GetParam();
  walk->Pause();
  world.Tick(0.02f);
  human->transform().SetPosition(c.at);
  world.Tick(0.02f);
  EXPECT_EQ(Tags(), c.tags);
}

INSTANTIATE_TEST_SUITE_P(
    Places, TagsFollowTheWalker,
    ::testing::Values(WalkerCase{"OnThePavement", {0, 0, -7.5f}, "U U U"},
                      // The rule zone follows the crossing area, not its own (longer) box.
                      WalkerCase{"InTheRuleZoneOnly", {0, 0, -6.5f}, "U U U"},
                      WalkerCase{"EastHalf", {0, 0, -2}, "trecere_pietoni traffic_stop_trecere U"},
                      WalkerCase{
                          "WestHalf", {0.5f, 0, 4}, "trecere_pietoni U traffic_stop_trecere"},
                      WalkerCase{"OnTheMiddleLine",
                                 {0, 0, 0},
                                 "trecere_pietoni traffic_stop_trecere "
                                 "traffic_stop_trecere"},
                      WalkerCase{"BesideTheStripes", {2, 0, 0}, "U U U"},
                      WalkerCase{"AboveTheRoad", {0, 5, 0}, "U U U"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrecerePietoniTest, AWalkAcrossTagsTheZonesInTurn) {
  std::vector<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    world.Tick(0.02f);
    if (seen.empty() || seen.back() != Tags()) seen.push_back(Tags());
    if (!walk->Outbound()) break;  // across once
  }
  const std::vector<std::string> expected = {
      "U U U", "trecere_pietoni traffic_stop_trecere U",
      "trecere_pietoni traffic_stop_trecere traffic_stop_trecere",
      "trecere_pietoni U traffic_stop_trecere", "U U U"};
  EXPECT_EQ(seen, expected);
}

TEST_F(TrecerePietoniTest, BoxZonesAtAnAngleTestTheirOwnBox) {
  engine::BoxCollider* zone = crossing->traffic_stop_0.get();
  zone->transform().SetPositionAndRotation({10, 0, 10}, engine::Quat::Euler(0, 45, 0));
  zone->size = {2, 2, 10};
  zone->center = {0, 0, 1};
  // Along the box's own long axis, which now runs diagonally.
  const Vec3 axis = zone->transform().Forward();
  EXPECT_TRUE(BoxZoneContains(*zone, Vec3{10, 0, 10} + axis * 3.5f));
  EXPECT_TRUE(BoxZoneContains(*zone, Vec3{10, 0, 10} - axis * 5.5f));  // centre offset
  EXPECT_FALSE(BoxZoneContains(*zone, Vec3{10, 0, 10} + axis * 4.5f));
  // Inside the box's axis-aligned bounds, but beside the box itself.
  EXPECT_FALSE(BoxZoneContains(*zone, {13, 0, 10}));
  EXPECT_FALSE(BoxZoneContains(*zone, Vec3{10, 0, 10} - axis * 11.5f));
  zone->transform().SetLocalScale({1, 1, 2});  // twice as long, centre offset too
  EXPECT_TRUE(BoxZoneContains(*zone, Vec3{10, 0, 10} - axis * 11.5f));
}

TEST_F(TrecerePietoniTest, AHitWalkerFallsAndStaysDown) {
  world.RunFrames(200, 0.02f);  // 4 s: 8 m along the walk
  const Vec3 at = human->transform().Position();
  crossing->Hit();
  EXPECT_TRUE(crossing->WasHit());
  EXPECT_FALSE(body_collider->enabled());
  EXPECT_FALSE(torso->IsKinematic());
  EXPECT_FALSE(leg->IsKinematic());
  EXPECT_TRUE(walk->IsPaused());
  EXPECT_FALSE(animator->enabled());
  world.RunFrames(500, 0.02f);
  EXPECT_TRUE(human->transform().Position() == at);
  EXPECT_EQ(Tags(), "trecere_pietoni traffic_stop_trecere traffic_stop_trecere");
  // The tags keep following wherever it lies.
  human->transform().SetPosition({0, 0, 4});
  world.Tick(0.02f);
  EXPECT_EQ(Tags(), "trecere_pietoni U traffic_stop_trecere");
}

TEST_F(TrecerePietoniTest, MissingPartsAreReportedAndNothingBreaks) {
  engine::ScopedLogCapture capture;
  crossing->traffic_stop_1 = nullptr;
  crossing->path_script = nullptr;
  crossing->anim = nullptr;
  world.RunFrames(100, 0.02f);
  crossing->Hit();
  world.DestroyImmediate(*human);
  world.RunFrames(10, 0.02f);
  crossing->Hit();
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "TrecerePietoni 'zebra' is missing one of its"),
            1);
}

// The layout of the maps: the road runs along X, the crossing area covers it from z = -4
// to z = 4, the walker stands 2 m off each side, and each direction's stop zone lies 6 m
// before the crossing in its own lane, so the walker never sets foot in one.
class CrossingWithStopZonesAhead : public TrecerePietoniTest {
 protected:
  static constexpr float kStep = 0.02f;

  CrossingWithStopZonesAhead() { engine::InstallPhysics(world); }

  void SetUp() override {
    TrecerePietoniTest::SetUp();
    walk->points = {{0, 0, -6}, {0, 0, 6}};
    walk->speed = 1.2f;
    walk->pause_at_ends = 4;
    engine::GameObject& root = crossing->game_object();
    crossing->trigger_masini = Zone(root, "crossing_area", {0, 0, 0}, {3, 2, 8});
    crossing->trigger_om = Zone(root, "rule_zone", {0, 0, 0}, {3, 2, 8});
    crossing->traffic_stop_0 = Zone(root, "stop_east", {-6, 0, -2}, {1, 2, 3.8f});
    crossing->traffic_stop_1 = Zone(root, "stop_west", {6, 0, 2}, {1, 2, 3.8f});
  }

  // A car: a solid box tagged "Traffic" gliding at `velocity`, clear of any ground.
  engine::GameObject& Car(const Vec3& at, const Vec3& velocity) {
    engine::GameObject& car = world.CreateObject("car");
    car.SetTag(road_tags::kTraffic);
    car.transform().SetPosition(at);
    auto* body = car.AddComponent<engine::RigidBody>();
    body->use_gravity = false;
    car.AddComponent<engine::BoxCollider>()->size = {4, 1.5f, 2};
    body->SetVelocity(velocity);
    return car;
  }
  bool CarOverCrossing(const engine::GameObject& car) const {
    return std::fabs(car.transform().Position().x) < 1.5f + 2;
  }
  float WalkerZ() const { return human->transform().Position().z; }
};

struct StepCase {
  const char* name;
  float from_z, to_z;  // the walker's last two places along the crossing
  const char* tags;
};

TEST_F(CrossingWithStopZonesAhead, TheStopZonesHoldTrafficWhileTheWalkerStepsOnAndCrosses) {
  const StepCase cases[] = {
      {"standing on the pavement", -6, -6, "U U U"},
      {"walking up to the kerb", -5.8f, -5.5f, "U U U"},
      {"a step from the crossing, walking to it", -5.2f, -4.6f,
       "U traffic_stop_trecere traffic_stop_trecere"},
      {"on the crossing", -1, 0,
       "trecere_pietoni traffic_stop_trecere traffic_stop_trecere"},
      {"stepped off the far side, walking away", 3.9f, 4.5f, "U U U"},
      {"a step from the crossing, coming back", 5.1f, 4.7f,
       "U traffic_stop_trecere traffic_stop_trecere"},
  };
  walk->Pause();
  world.Tick(kStep);
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    human->transform().SetPosition({0, 0, c.from_z});
    world.Tick(kStep);
    human->transform().SetPosition({0, 0, c.to_z});
    world.Tick(kStep);
    EXPECT_EQ(Tags(), c.tags);
  }
}

TEST_F(CrossingWithStopZonesAhead, TheWalkerWaitsAtTheKerbForACarTooCloseToStopThenCrosses) {
  // The walker sets off from its end, 2 m off the crossing, with the car 7.5 m off it and
  // driving on: too close to stop.
  engine::GameObject& car = Car({-9, 1, -2}, {6, 0, 0});
  bool held = false, untagged_while_held = true;
  for (int i = 0; i < 300; ++i) {  // 6 s
    world.Tick(kStep);
    if (CarOverCrossing(car)) {
      EXPECT_LT(WalkerZ(), -4.3f) << "on the crossing with the car";
    }
    if (crossing->Holding()) {
      held = true;
      EXPECT_LT(WalkerZ(), -5.2f);  // clear of the crossing for drivers too
      untagged_while_held &= Tags() == "U U U";  // waiting, it holds no traffic
    }
  }
  EXPECT_TRUE(held);
  EXPECT_TRUE(untagged_while_held);
  EXPECT_FALSE(crossing->Holding());
  EXPECT_FALSE(walk->IsPaused());
  EXPECT_GT(car.transform().Position().x, 3.5f);  // gone past
  EXPECT_GT(WalkerZ(), -2);                       // and the walker on its way across
}

TEST_F(CrossingWithStopZonesAhead, ACarStandingAtItsStopZoneDoesNotHoldTheWalker) {
  Car({-8, 1, -2}, {0, 0, 0});
  for (int i = 0; i < 250; ++i) {  // 5 s: 6 m at 1.2 m/s
    world.Tick(kStep);
    EXPECT_FALSE(crossing->Holding());
  }
  EXPECT_GT(WalkerZ(), -1);
}

TEST_F(CrossingWithStopZonesAhead, AWalkerKnockedDownWhileWaitingIsNotSentOnAfterTheCar) {
  engine::GameObject& car = Car({-9, 1, -2}, {6, 0, 0});
  while (!crossing->Holding() && world.clock().Time() < 3) world.Tick(kStep);
  ASSERT_TRUE(crossing->Holding());
  crossing->Hit();
  world.RunFrames(200, kStep);
  EXPECT_GT(car.transform().Position().x, 3.5f);
  EXPECT_TRUE(walk->IsPaused());
  EXPECT_FALSE(crossing->Holding());
}

}  // namespace
