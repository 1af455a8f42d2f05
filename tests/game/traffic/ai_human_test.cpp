// The pedestrian: walking its segment back and forth, the strict turn-back distance,
// turning aside from another pedestrian, keeping clear of standing and moving cars, knocked down by the player and cleared away once
// the player is far, walking again in a later life of its pooled object, and pausing.
#include "game/traffic/ai_human.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/traffic/ai_traffic_humans.h"
#include "game/traffic/road_tags.h"
#include "people_scene.h"
#include "platform/animation.h"

namespace {

using engine::Vec3;

class HumanTest : public PeopleScene {
 protected:
  AI_TrafficHumans* spawner = nullptr;

  HumanTest() {
    spawner = world.CreateObject("AI_TrafficHumans").AddComponent<AI_TrafficHumans>();
    player->transform().SetPosition({40, 0, 0});
  }

  // A pedestrian of the pool on the segment a-b, walking towards end `toward`.
  AI_Human& Walker(const Vec3& at, const Vec3& a, const Vec3& b, int toward, float yaw = 0) {
    engine::GameObject* o = Pool().Spawn("TrafficHuman0", at, engine::Quat::Euler(0, yaw, 0));
    EXPECT_NE(o, nullptr);
    auto* human = o->GetComponent<AI_Human>();
    ++spawner->totalHumans;
    human->Initiate(spawner, a, b, player);
    human->curr_wp = toward;
    return *human;
  }
  static Vec3 At(const AI_Human& h) { return h.transform().Position(); }
  static std::vector<engine::Collider*> PartColliders(const AI_Human& h) {
    return h.human->GetComponentsInChildren<engine::Collider>(true);
  }
};

TEST_F(HumanTest, WalksToTheFarEndAndBackWithinTheSegment) {
  AI_Human& h = Walker({0, 0, -5}, {0, 0, 0}, {0, 0, -10}, 1);
  float nearest_far_end = 100, farthest_back = -100;
  bool turned = false;
  for (int i = 0; i < 500; ++i) {  // 10 s: one way is 5 m at 2 m/s
    Frames(1);
    nearest_far_end = std::min(nearest_far_end, At(h).z);
    if (h.curr_wp == 0) turned = true;
    if (turned) farthest_back = std::max(farthest_back, At(h).z);
  }
  EXPECT_TRUE(turned);
  EXPECT_LT(nearest_far_end, -9.4f);  // got within 0.5 (and a step) of the end
  EXPECT_GT(nearest_far_end, -10.2f);
  EXPECT_GT(farthest_back, -1);  // and walked back most of the way
  EXPECT_NEAR(At(h).y, 0, 1e-4f);
}

struct EndCase {
  const char* name;
  float distance;
  int expected_target;
};

TEST_F(HumanTest, TurnsBackOnlyWhenStrictlyCloserThanHalfAMetre) {
  const EndCase cases[] = {
      {"exactly 0.5 keeps walking towards it", 0.5f, 1},
      {"0.49 turns back", 0.49f, 0},
      {"1 keeps walking towards it", 1.0f, 1},
  };
  float x = 0;
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 end{x, 0, -10};
    AI_Human& h = Walker({x, 0, -10 + c.distance}, {x, 0, 0}, end, 1);
    h.speed = 0;  // measure where it stands
    Frames(1);
    EXPECT_EQ(h.curr_wp, c.expected_target);
    x += 10;
  }
}

TEST_F(HumanTest, TwoPedestriansFacingEachOtherTurnRightWhileCloseThenHeadForTheirEnds) {
  // A walks north (-Z) to z = -20, B south to z = 20, on the same line.
  AI_Human& a = Walker({0, 0, 0}, {0, 0, 20}, {0, 0, -20}, 1);
  AI_Human& b = Walker({0, 0, -6}, {0, 0, -20}, {0, 0, 20}, 1, 180);
  bool a_avoided = false, b_avoided = false;
  for (int i = 0; i < 60; ++i) {  // 1.2 s: they come within reach of each other
    Frames(1);
    a_avoided |= a.avoid_human;
    b_avoided |= b.avoid_human;
  }
  EXPECT_TRUE(a_avoided);
  EXPECT_TRUE(b_avoided);
  RunFor(3);
  // Each went off to its own right: A (facing -Z) towards +X, B (facing +Z) towards -X.
  EXPECT_FALSE(a.avoid_human);
  EXPECT_FALSE(b.avoid_human);
  EXPECT_GT(At(a).x, 0.3f);
  EXPECT_LT(At(b).x, -0.3f);
  // And now they look towards their ends again.
  const Vec3 a_to_end = (Vec3{0, 0, -20} - At(a)).Normalized();
  const Vec3 b_to_end = (Vec3{0, 0, 20} - At(b)).Normalized();
  EXPECT_GT(engine::Dot(a.transform().Forward(), a_to_end), 0.95f);
  EXPECT_GT(engine::Dot(b.transform().Forward(), b_to_end), 0.95f);
}

// Walkers meeting head-on on one line pass each other without their bodies (upright
// capsules of radius 0.3) touching, from either side of the other's line.
TEST_F(HumanTest, TwoPedestriansMeetingHeadOnPassWithoutTouching) {
  for (const float offset : {0.0f, 0.2f, -0.2f}) {
    SCOPED_TRACE(offset);
    const float x = offset * 100;  // a lane of its own for each case
    AI_Human& a = Walker({x, 0, 0}, {x, 0, 20}, {x, 0, -20}, 1);
    AI_Human& b = Walker({x + offset, 0, -8}, {x + offset, 0, -20}, {x + offset, 0, 20}, 1, 180);
    float closest = 100;
    for (int i = 0; i < 200; ++i) {  // 4 s: they meet after 2 and are well apart after
      Frames(1);
      const Vec3 d = At(a) - At(b);
      closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    EXPECT_GT(closest, 0.6f);
    a.KillMe();
    b.KillMe();
  }
}

// With two others in its sensor, the first to leave does not end the turning aside; one
// given back to the pool inside the sensor does not hold it for good.
TEST_F(HumanTest, KeepsTurningAsideWhileAnyPedestrianIsInItsWay) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 20}, {0, 0, -20}, 1);
  AI_Human& first = Walker({30, 0, 0}, {30, 0, 20}, {30, 0, -20}, 1);
  AI_Human& second = Walker({-30, 0, 0}, {-30, 0, 20}, {-30, 0, -20}, 1);
  h.SensorEntered(first.game_object());
  h.SensorEntered(second.game_object());
  h.SensorLeft(first.game_object());
  Frames(1);
  EXPECT_TRUE(h.avoid_human);
  second.KillMe();
  Frames(1);
  EXPECT_FALSE(h.avoid_human);
}

// How far the walker's body (radius 0.3) keeps from an upright box, on the ground.
float Clearance(const Vec3& walker, const engine::GameObject& box) {
  const Vec3 c = box.transform().Position();
  const Vec3 half = box.GetComponent<engine::BoxCollider>()->size * 0.5f;
  const float dx = std::max(std::fabs(walker.x - c.x) - half.x, 0.0f);
  const float dz = std::max(std::fabs(walker.z - c.z) - half.z, 0.0f);
  return std::sqrt(dx * dx + dz * dz) - 0.3f;
}

struct StandingCarCase {
  const char* name;
  Vec3 at;          // the car's centre; the walker goes from z = 0 to z = -30 along x = 0
  const char* tag;  // a traffic car or the player's
};

// The walker goes round a car standing in its way, on whichever side, without touching it,
// and gets to the far end of its segment. The car alongside is the kind pushed onto the
// kerb of a pavement.
TEST_F(HumanTest, GoesRoundAStandingCarWithoutTouchingIt) {
  const StandingCarCase cases[] = {
      {"square in its way", {0, 0.75f, -6}, road_tags::kTraffic},
      {"a little to its left", {-0.8f, 0.75f, -6}, road_tags::kTraffic},
      {"a little to its right", {0.8f, 0.75f, -6}, road_tags::kTraffic},
      {"alongside, its side a hand from the walker's line", {1.15f, 0.75f, -6}, road_tags::kTraffic},
      {"the player's, square in its way", {0, 0.75f, -6}, road_tags::kCar},
  };
  float x = 0;
  for (const StandingCarCase& c : cases) {
    SCOPED_TRACE(c.name);
    AI_Human& h = Walker({x, 0, 0}, {x, 0, 5}, {x, 0, -30}, 1);
    engine::GameObject& car = Box("car", c.at + Vec3{x, 0, 0}, c.tag, {2, 1.5f, 4});
    float closest = 100;
    bool kept = false;
    for (int i = 0; i < 500 && At(h).z > -12; ++i) {  // up to 10 s
      Frames(1);
      closest = std::min(closest, Clearance(At(h), car));
      for (const auto& o : h.obstacles_in_front) kept |= o.get() == &car;
    }
    EXPECT_GT(closest, 0.1f);
    EXPECT_LT(At(h).z, -12);  // round it and on its way
    EXPECT_TRUE(kept);        // the sensor still lists what is in front
    h.KillMe();
    world.DestroyImmediate(car);
    x += 30;
  }
}

TEST_F(HumanTest, WalksStraightPastACarThatIsNotInItsWay) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 5}, {0, 0, -30}, 1);
  Box("car", {2.6f, 0.75f, -6}, road_tags::kTraffic, {2, 1.5f, 4});  // its side 1.6 m off
  float widest = 0;
  for (int i = 0; i < 300; ++i) {  // 6 s: 12 m
    Frames(1);
    widest = std::max(widest, std::fabs(At(h).x));
    EXPECT_FALSE(h.waiting_for_vehicle);
  }
  EXPECT_LT(widest, 0.05f);
  EXPECT_LT(At(h).z, -11);
}

// A car driving across its way: the walker lets it pass, never touching it, then goes on.
TEST_F(HumanTest, LetsACarDrivingAcrossItsWayPassThenGoesOn) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 5}, {0, 0, -30}, 1);
  // It would meet the walker 3 m ahead after 1.5 s.
  engine::GameObject& car = world.CreateObject("car");
  car.SetTag(road_tags::kTraffic);
  car.transform().SetPosition({-9, 1, -3});
  auto* body = car.AddComponent<engine::RigidBody>();
  body->use_gravity = false;
  car.AddComponent<engine::BoxCollider>()->size = {4, 1.5f, 2};
  body->SetVelocity({6, 0, 0});
  float closest = 100;
  for (int i = 0; i < 400; ++i) {  // 8 s
    Frames(1);
    closest = std::min(closest, Clearance(At(h), car));
  }
  EXPECT_GT(car.transform().Position().x, 20);  // it drove on
  EXPECT_GT(closest, 0.1f);
  EXPECT_LT(At(h).z, -8);  // and the walker went on after it
}

// A tram or car standing on the end it walks to: it turns back there instead of circling
// round the vehicle for good.
TEST_F(HumanTest, TurnsBackWhereAVehicleStandsOnItsEnd) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 12}, {0, 0, -8}, 1);
  engine::GameObject& tram = Box("tram", {0, 1, -9}, road_tags::kTraffic, {2.5f, 2, 10});
  float closest = 100, farthest_back = -100;
  bool turned = false;
  for (int i = 0; i < 400; ++i) {  // 8 s
    Frames(1);
    closest = std::min(closest, Clearance(At(h), tram));
    if (h.curr_wp == 0) turned = true;
    if (turned) farthest_back = std::max(farthest_back, At(h).z);
  }
  EXPECT_TRUE(turned);
  EXPECT_GT(closest, 0.1f);
  EXPECT_GT(farthest_back, 8);  // walked most of the way back to its other end
}

// A long vehicle standing across its way: after a while of trying to get round, it turns
// back rather than wander along the vehicle.
TEST_F(HumanTest, TurnsBackWhenAVehicleBarsItsWayForAWhile) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 10}, {0, 0, -10}, 1);
  engine::GameObject& bus = Box("bus", {0, 1, -4}, road_tags::kTraffic, {24, 2, 2.5f});
  float closest = 100, widest = 0;
  bool turned = false;
  for (int i = 0; i < 500; ++i) {  // 10 s
    Frames(1);
    closest = std::min(closest, Clearance(At(h), bus));
    widest = std::max(widest, std::fabs(At(h).x));
    turned |= h.curr_wp == 0;
  }
  EXPECT_TRUE(turned);
  EXPECT_GT(closest, 0.1f);
  EXPECT_LT(widest, 9);  // gave up well before the bus's end
}

TEST_F(HumanTest, WaitsWhenEveryWayOnRunsIntoACar) {
  // Boxed in: a car on each side and one ahead, all standing.
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 5}, {0, 0, -30}, 1);
  Box("ahead", {0, 0.75f, -1.6f}, road_tags::kTraffic, {4, 1.5f, 2});
  Box("left", {-1.8f, 0.75f, 1}, road_tags::kTraffic, {2, 1.5f, 4});
  Box("right", {1.8f, 0.75f, 1}, road_tags::kTraffic, {2, 1.5f, 4});
  Box("behind", {0, 0.75f, 3.6f}, road_tags::kTraffic, {4, 1.5f, 2});
  RunFor(2);
  EXPECT_TRUE(h.waiting_for_vehicle);
  EXPECT_LT(engine::Distance(At(h), {0, 0, 0}), 0.05f);
}

TEST_F(HumanTest, TurnsAsideFromTheWalkerOfACrossing) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 20}, {0, 0, -20}, 1);
  engine::GameObject& walker = Box("crossing walker", {0, 0.9f, -2}, road_tags::kHumanTrecere,
                                   {0.6f, 1.8f, 0.6f}, true);
  Frames(5);
  EXPECT_TRUE(h.avoid_human);
  h.SensorLeft(walker);
  Frames(1);
  EXPECT_FALSE(h.avoid_human);
}

TEST_F(HumanTest, HitItFallsStaysDownAndIsClearedOnlyOnceThePlayerIsFar) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 10}, {0, 0, -30}, 1);
  RunFor(0.5f);
  const float z_at_hit = At(h).z;
  h.Hit();
  EXPECT_TRUE(h.hit);
  EXPECT_FALSE(h.animator->enabled());
  EXPECT_FALSE(h.main_collider->enabled());
  EXPECT_FALSE(h.body->IsKinematic());
  for (engine::Collider* part : PartColliders(h)) EXPECT_TRUE(part->enabled());

  RunFor(2);
  EXPECT_LT(h.transform().Up().y, 0.5f);  // lying, not standing
  EXPECT_GT(At(h).z, z_at_hit - 1.5f);    // no longer walking its 2 m/s
  EXPECT_LT(At(h).y, 1);                  // on the ground, not flying off
  const Vec3 fallen = At(h);

  // The player 249 away: it stays through several checks.
  player->transform().SetPosition(fallen + Vec3{249, 0, 0});
  RunFor(7);
  EXPECT_TRUE(h.go);
  EXPECT_TRUE(Pool().IsSpawned(h.game_object()));
  EXPECT_EQ(spawner->totalHumans, 1);
  // 251 away: gone at the next check, at most 3 s later.
  player->transform().SetPosition(At(h) + Vec3{251, 0, 0});
  RunFor(3.1f);
  EXPECT_FALSE(h.go);
  EXPECT_FALSE(Pool().IsSpawned(h.game_object()));
  EXPECT_EQ(spawner->totalHumans, 0);
}

TEST_F(HumanTest, APedestrianKnockedDownInAnEarlierLifeWalksAgain) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 10}, {0, 0, -30}, 1);
  Frames(5);
  h.Hit();
  RunFor(1);
  h.KillMe();
  Frames(1);

  AI_Human& again = Walker({50, 0, 0}, {50, 0, 10}, {50, 0, -30}, 1);
  ASSERT_EQ(&again, &h);  // the pool gave the same object back
  EXPECT_EQ(Pool().TotalCount(), 1);
  EXPECT_FALSE(again.hit);
  EXPECT_TRUE(again.main_collider->enabled());
  EXPECT_TRUE(again.body->IsKinematic());
  EXPECT_TRUE(again.animator->enabled());
  for (engine::Collider* part : PartColliders(again)) EXPECT_FALSE(part->enabled());
  RunFor(1);
  EXPECT_NEAR(At(again).z, -2, 0.1f);
  EXPECT_NEAR(again.transform().Up().y, 1, 1e-3f);
}

TEST_F(HumanTest, PausedItStandsStill) {
  AI_TrafficHumans& started = *spawner;
  started.Go(host, player, 150, 250);  // no segments: spawns nothing, but knows the driver
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 10}, {0, 0, -30}, 1);
  host->paused = true;
  RunFor(1);
  EXPECT_NEAR(At(h).z, 0, 1e-5f);
  host->paused = false;
  RunFor(1);
  EXPECT_NEAR(At(h).z, -2, 0.1f);
}

TEST_F(HumanTest, GivesItsPlaceOnTheCountBackOnce) {
  AI_Human& h = Walker({0, 0, 0}, {0, 0, 10}, {0, 0, -30}, 1);
  ASSERT_EQ(spawner->totalHumans, 1);
  h.KillMe();
  h.KillMe();
  EXPECT_EQ(spawner->totalHumans, 0);
  EXPECT_EQ(Pool().SpawnedCount(), 0);
}

}  // namespace
