// The pedestrian crossing: zone tags following the walker, box zones laid at an angle,
// the walker knocked down and staying down, and missing parts.
#include "game/traffic/trecere_pietoni.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
