// The pedestrian and bike spawners: where they place their agents (inside the band, on
// the segment, clear of others), their maxima, the 2 s pass and its random skips, pause,
// and their agents reused from the "Traffic" pool, never leaked, and counted only when
// they really are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/road_network_builder.h"
#include "game/traffic/ai_bike.h"
#include "game/traffic/ai_human.h"
#include "game/traffic/ai_traffic_bikes.h"
#include "game/traffic/ai_traffic_humans.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/waypoint.h"
#include "people_scene.h"
#include "platform/log.h"

namespace {

using engine::Vec3;

// ---------------------------------------------------------------- pedestrians

class HumanSpawnerTest : public PeopleScene {
 protected:
  AI_TrafficHumans* spawner = nullptr;

  HumanSpawnerTest() {
    spawner = world.CreateObject("AI_TrafficHumans").AddComponent<AI_TrafficHumans>();
  }
  // A segment 8 long running along +Z from a first end `d` east of the origin.
  void Segment(float d, float length = 8) {
    spawner->waypoints.push_back({d, 0, 0});
    spawner->waypoints.push_back({d, 0, length});
  }
  std::vector<AI_Human*> Walking() const {
    std::vector<AI_Human*> out;
    for (AI_Human* h : world.FindObjectsOfType<AI_Human>())
      if (h->go) out.push_back(h);
    return out;
  }
};

TEST_F(HumanSpawnerTest, TheFirstFillUsesOnlySegmentsWhoseFirstEndIsStrictlyInsideItsBand) {
  // First ends at 10 (too near), 15 and 50 (on the edges), 15.5 and 30 (inside), 60.
  for (float d : {10.0f, 15.0f, 15.5f, 30.0f, 50.0f, 60.0f}) Segment(d);
  spawner->waypoints.push_back({20, 0, 0});  // a trailing end without its partner
  spawner->Go(host, player, 150, 250);
  EXPECT_EQ(spawner->totalHumans, 2);
  std::vector<float> first_ends;
  for (AI_Human* h : Walking()) {
    first_ends.push_back(h->waypoints[0].x);
    const Vec3 at = h->transform().Position();
    // On its own segment, between its ends.
    EXPECT_FLOAT_EQ(at.x, h->waypoints[0].x);
    EXPECT_GE(at.z, 0);
    EXPECT_LE(at.z, 8);
    EXPECT_EQ(h->trafficScript.get(), spawner);
    EXPECT_EQ(h->player.get(), player);
    EXPECT_TRUE(h->game_object().CompareTag(road_tags::kTrafficHuman));
    EXPECT_EQ(h->game_object().Layer(), 11);
  }
  std::sort(first_ends.begin(), first_ends.end());
  EXPECT_EQ(first_ends, (std::vector<float>{15.5f, 30}));
}

TEST_F(HumanSpawnerTest, NoPedestrianIsPlacedWithin5OfAnother) {
  // Segments of no length: the spawn point is the first end. 20 and 23 are 3 apart;
  // 30 is 7 from 23.
  for (float d : {20.0f, 23.0f, 30.0f}) Segment(d, 0);
  spawner->Go(host, player, 150, 250);
  EXPECT_EQ(spawner->totalHumans, 2);
  // Again, with pooled pedestrians coming back from where their earlier lives ended.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    spawner->KillAllCars();
    Frames(1);
    spawner->ChangeTarget(player);
    player->transform().SetPosition({0, 0, 0});
    spawner->minimumDistance = 15;
    spawner->maximumDistance = 50;
    RunFor(2.1f);
    EXPECT_EQ(spawner->totalHumans, 2);
    std::vector<float> xs;
    for (AI_Human* h : Walking()) xs.push_back(h->waypoints[0].x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{20, 30}));
  }
}

struct RangeCase {
  int range;
  int max_humans;
};

TEST_F(HumanSpawnerTest, TheMaximumFollowsTheDetailRange) {
  const RangeCase cases[] = {{-1, 2}, {0, 2}, {1, 2}, {2, 10}, {3, 15}, {7, 2}};
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.range);
    Level::SetDeviceRange(c.range);
    auto* s = world.CreateObject("spawner").AddComponent<AI_TrafficHumans>();
    s->Go(host, player, 150, 250);
    EXPECT_EQ(s->maxHumans, c.max_humans);
  }
}

TEST_F(HumanSpawnerTest, EveryTwoSecondsItTopsUpInsideItsBandAndStopsAtTheMaximum) {
  Level::SetDeviceRange(2);                                                      // at most 10
  for (int i = 0; i < 14; ++i) Segment(160.0f + 12.0f * static_cast<float>(i));  // 160 .. 316
  spawner->Go(host, player, 150, 250);
  EXPECT_EQ(spawner->totalHumans, 0);  // nothing near the player for the first fill
  RunTo(2);
  EXPECT_EQ(spawner->totalHumans, 0);  // not yet more than 2 s
  RunTo(2.1);
  // 160 .. 244 are in the band: eight of them.
  EXPECT_EQ(spawner->totalHumans, 8);
  for (AI_Human* h : Walking()) EXPECT_LT(h->waypoints[0].x, 250);
  player->transform().SetPosition({100, 0, 0});  // now 160 .. 340 lie in the band
  RunTo(4.2);
  EXPECT_EQ(spawner->totalHumans, 10);
  EXPECT_EQ(static_cast<int>(Walking().size()), 10);
}

TEST_F(HumanSpawnerTest, OnePlacedBeyondItsDespawnDistanceIsGoneAtItsFirstCheck) {
  // The driver's band reaches 300, a pedestrian's despawn distance only 250.
  Segment(280, 0);
  spawner->Go(host, player, 150, 300);
  RunTo(2.1);
  ASSERT_EQ(spawner->totalHumans, 1);
  AI_Human* h = Walking().front();
  RunFor(3.1f);
  EXPECT_FALSE(h->go);
  EXPECT_FALSE(Pool().IsSpawned(h->game_object()));
  EXPECT_EQ(spawner->totalHumans, 0);
}

TEST_F(HumanSpawnerTest, PausedItSpawnsNothingAndThoseOutStayWhereTheyAre) {
  for (int i = 0; i < 4; ++i) Segment(160.0f + 12.0f * static_cast<float>(i));
  Segment(20);
  spawner->Go(host, player, 150, 250);
  ASSERT_EQ(spawner->totalHumans, 1);
  host->paused = true;
  RunFor(10);
  EXPECT_EQ(spawner->totalHumans, 1);
  EXPECT_EQ(Walking().size(), 1u);
  host->paused = false;
  RunFor(0.1f);  // more than 2 s have long passed: the first frame runs a pass
  EXPECT_EQ(spawner->totalHumans, 5);
}

TEST_F(HumanSpawnerTest, PedestriansComeFromThePoolAndGoBackToItNeverLeaked) {
  Level::SetDeviceRange(2);
  for (int i = 0; i < 12; ++i) Segment(18.0f + 6.0f * static_cast<float>(i % 5), 0.0f);
  for (int i = 0; i < 10; ++i) Segment(160.0f + 6.0f * static_cast<float>(i));
  spawner->Go(host, player, 150, 250);
  for (int round = 0; round < 10; ++round) {
    spawner->KillAllCars();
    EXPECT_EQ(spawner->totalHumans, 0);
    EXPECT_EQ(Pool().SpawnedCount(), 0);
    RunFor(2.1f);
    EXPECT_EQ(spawner->totalHumans, 10);
    EXPECT_EQ(Pool().SpawnedCount(), 10);
  }
  // Six models, at most ten of each out at once.
  EXPECT_LE(Pool().TotalCount(), AI_TrafficHumans::kModelCount * 10);
  EXPECT_EQ(static_cast<int>(world.FindObjectsOfType<AI_Human>(true).size()), Pool().TotalCount());
}

TEST_F(HumanSpawnerTest, ANewTargetReachesEveryPedestrianOut) {
  Segment(20);
  Segment(30);
  spawner->Go(host, player, 150, 250);
  engine::GameObject& other = world.CreateObject("other camera");
  spawner->ChangeTarget(&other);
  EXPECT_EQ(spawner->player.get(), &other);
  for (AI_Human* h : Walking()) EXPECT_EQ(h->player.get(), &other);
}

TEST_F(HumanSpawnerTest, AModelWithoutItsPedestrianIsGivenBackAndNotCounted) {
  for (int m = 0; m < AI_TrafficHumans::kModelCount; ++m)
    world.RegisterTemplate("TrafficHuman" + std::to_string(m),
                           [](engine::World& w) { return &w.CreateObject("statue"); });
  Segment(20);
  engine::ScopedLogCapture log;
  spawner->Go(host, player, 150, 250);
  EXPECT_EQ(spawner->totalHumans, 0);
  EXPECT_EQ(Pool().SpawnedCount(), 0);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines().back().text.find("has no AI_Human"), std::string::npos);
}

// ---------------------------------------------------------------- bikes

class BikeSpawnerTest : public PeopleScene {
 protected:
  AI_TrafficBikes* spawner = nullptr;
  content::RoadNetwork net;

  BikeSpawnerTest() {
    spawner = world.CreateObject("AI_TrafficBike").AddComponent<AI_TrafficBikes>();
  }
  // Nodes every `spacing` along +X from `from`, each leading on to the next; the last one
  // leads nowhere. All of them are the spawner's list.
  void Line(float from, int count, float spacing) {
    content::RoadNetworkSpec spec;
    for (int i = 0; i < count; ++i) {
      content::WaypointSpec w{.name = "n" + std::to_string(i),
                              .position = {from + spacing * static_cast<float>(i), 0, 0}};
      if (i + 1 < count) w.next = {"n" + std::to_string(i + 1)};
      spec.waypoints.push_back(w);
    }
    net = content::BuildRoadNetwork(world, spec);
    spawner->waypoints = net.waypoints;
  }
  std::vector<AI_Bike*> Riding() const {
    std::vector<AI_Bike*> out;
    for (AI_Bike* b : world.FindObjectsOfType<AI_Bike>())
      if (b->go) out.push_back(b);
    return out;
  }
};

TEST_F(BikeSpawnerTest, GoStartsWithNoFillAndTheFirstPassComesAfterTwoSeconds) {
  Line(20, 10, 4);  // right round the player: the band of a first fill
  spawner->Go(host, player, 15, 60, 5);
  EXPECT_EQ(spawner->maxBikes, 5);
  EXPECT_EQ(spawner->minimumDistance, 15);
  EXPECT_EQ(spawner->maximumDistance, 60);
  EXPECT_EQ(spawner->totalBikes, 0);
  RunTo(2);
  EXPECT_EQ(spawner->totalBikes, 0);
  RunTo(2.1);
  EXPECT_GT(spawner->totalBikes, 0);
  for (AI_Bike* b : Riding()) {
    EXPECT_EQ(b->trafficScript.get(), spawner);
    EXPECT_EQ(b->player.get(), player);
    EXPECT_TRUE(b->game_object().CompareTag(road_tags::kTraffic));
    EXPECT_EQ(b->game_object().Layer(), 11);
  }
}

TEST_F(BikeSpawnerTest, BikesAppearOnlyInsideTheBandAndNeverBeyondTheMaximum) {
  Line(100, 60, 5);  // 100 .. 395 from the player
  spawner->Go(host, player, 150, 300, 3);
  std::vector<const AI_Bike*> seen;
  int spawned = 0;
  for (int frame = 0; frame < 1500; ++frame) {  // 30 s
    Frames(1);
    EXPECT_LE(spawner->totalBikes, 3);
    for (const AI_Bike* b : Riding()) {
      if (std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
      // Seen at the end of the frame it was put on its node, before it moved.
      seen.push_back(b);
      ++spawned;
      const float d = engine::Distance(b->transform().Position(), player->transform().Position());
      EXPECT_GT(d, 150);
      EXPECT_LT(d, 300);
    }
    if (frame % 100 == 99) {  // make room again, and forget who was out
      spawner->KillAllCars();
      EXPECT_EQ(spawner->totalBikes, 0);
      seen.clear();
    }
  }
  EXPECT_GT(spawned, 10);
  EXPECT_LE(Pool().TotalCount(), AI_TrafficBikes::kModelCount * 3);
}

TEST_F(BikeSpawnerTest, APassStopsAtOnceWhenTheMaximumIsReached) {
  Line(160, 80, 1.5f);  // dense: many nodes qualify in one pass
  spawner->Go(host, player, 150, 300, 1);
  RunTo(2.1);
  EXPECT_EQ(spawner->totalBikes, 1);
  EXPECT_EQ(Riding().size(), 1u);
  EXPECT_EQ(Pool().TotalCount(), 1);
}

TEST_F(BikeSpawnerTest, NoBikeIsPutWithin15OfATrafficVehicle) {
  Line(200, 4, 10);  // candidates at 200, 210 and 220; 230 is the end of the road
  engine::GameObject& car = Box("car", {215, 0.75f, 5}, road_tags::kTraffic);
  spawner->Go(host, player, 150, 300, 5);
  RunFor(20);
  EXPECT_EQ(spawner->totalBikes, 0);
  car.transform().SetPosition({215, 0.75f, 40});  // over 30 from every candidate
  bool spawned = false;
  for (int i = 0; i < 1000 && !spawned; ++i) {
    Frames(1);
    spawned = spawner->totalBikes > 0;
  }
  EXPECT_TRUE(spawned);
}

TEST_F(BikeSpawnerTest, PausedItSpawnsNothing) {
  Line(160, 30, 4);
  spawner->Go(host, player, 150, 300, 5);
  host->paused = true;
  RunFor(10);
  EXPECT_EQ(spawner->totalBikes, 0);
  EXPECT_EQ(Pool().TotalCount(), 0);
  host->paused = false;
  RunFor(2.1f);
  EXPECT_GT(spawner->totalBikes, 0);
}

TEST_F(BikeSpawnerTest, BikesGoBackToThePoolAndAreReused) {
  Line(160, 30, 4);
  spawner->Go(host, player, 150, 300, 5);
  int most = 0;
  for (int round = 0; round < 10; ++round) {
    RunFor(2.02f);
    most = std::max(most, spawner->totalBikes);
    EXPECT_EQ(Pool().SpawnedCount(), spawner->totalBikes);
    spawner->KillAllCars();
    EXPECT_EQ(Pool().SpawnedCount(), 0);
  }
  EXPECT_GT(most, 0);
  EXPECT_LE(Pool().TotalCount(), AI_TrafficBikes::kModelCount * 5);
  EXPECT_EQ(static_cast<int>(world.FindObjectsOfType<AI_Bike>(true).size()), Pool().TotalCount());
}

TEST_F(BikeSpawnerTest, AModelWithoutItsBikeIsGivenBackAndNotCounted) {
  for (int m = 0; m < AI_TrafficBikes::kModelCount; ++m)
    world.RegisterTemplate("bike" + std::to_string(m),
                           [](engine::World& w) { return &w.CreateObject("cardboard bike"); });
  Line(160, 30, 4);
  spawner->Go(host, player, 150, 300, 5);
  engine::ScopedLogCapture log;
  RunFor(10);
  EXPECT_EQ(spawner->totalBikes, 0);
  EXPECT_EQ(Pool().SpawnedCount(), 0);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines().back().text.find("has no AI_Bike"), std::string::npos);
}

}  // namespace
