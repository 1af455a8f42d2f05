// The car spawner in the test world: the maximum by detail range, the first fill round
// the player, the periodic pass in its band with its clearance and heading tests, the
// models by map, pause, and the pool's cars coming back and being reused.
#include "game/traffic/ai_traffic.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;

class AiTrafficTest : public TrafficWorld {
 protected:
  AiTrafficTest() { camera->transform().SetPosition({0, 0, 0}); }

  // A road from `from` in steps of `step`, `count` nodes, each leading to the next; the
  // spawner lists every node.
  std::vector<Waypoint*> ListedRoad(const std::string& name, const Vec3& from, const Vec3& step,
                                    int count) {
    std::vector<Waypoint*> nodes;
    for (int i = 0; i < count; ++i)
      nodes.push_back(&Node(name + std::to_string(i), from + step * static_cast<float>(i)));
    for (int i = 0; i + 1 < count; ++i) Link(*nodes[i], {nodes[i + 1]});
    for (Waypoint* n : nodes) traffic->waypoints.emplace_back(n);
    return nodes;
  }

  std::vector<AI_Car*> LiveCars() {
    std::vector<AI_Car*> cars;
    for (AI_Car* c : Pool().game_object().GetComponentsInChildren<AI_Car>()) cars.push_back(c);
    return cars;
  }
  // Runs to `seconds`, reporting every car the frame it appears (still on its spawn pose).
  template <class F>
  void RunWatchingSpawns(double seconds, F&& on_spawn) {
    std::set<AI_Car*> seen;
    for (AI_Car* c : LiveCars()) seen.insert(c);
    while (Now() < seconds - kStep / 2) {
      world.Tick(kStep);
      std::set<AI_Car*> now;
      for (AI_Car* c : LiveCars()) {
        now.insert(c);
        if (!seen.count(c)) on_spawn(*c);
      }
      seen = now;
      EXPECT_EQ(traffic->totalCars, Pool().SpawnedCount());
    }
  }
};

TEST_F(AiTrafficTest, TheMaximumFollowsTheDetailRange) {
  const std::pair<int, int> cases[] = {{-1, 5}, {0, 10}, {1, 25}, {2, 30}, {3, 35}, {7, 2}};
  for (const auto& [range, expected] : cases) {
    Level::SetDeviceRange(range);
    traffic->maxCars = 2;
    StartTraffic();
    EXPECT_EQ(traffic->maxCars, expected) << "range " << range;
  }
}

TEST_F(AiTrafficTest, TheFirstFillUsesTheOpenBandRoundThePlayerAndEveryQualifyingNode) {
  // Away from the player along -Z, a node every 5 m from 5 m to 60 m: nodes at 15 and 50
  // are on the band's edges.
  ListedRoad("away", {0, 0, -5}, {0, 0, -5}, 12);
  Level::SetDeviceRange(3);
  std::vector<float> distances;
  StartTraffic();
  for (AI_Car* car : LiveCars())
    distances.push_back(engine::Distance(car->transform().Position(), {0, 0.2f, 0}));
  ASSERT_FALSE(distances.empty());
  for (float d : distances) {
    EXPECT_GT(d, 15);
    EXPECT_LT(d, 50);
  }
  EXPECT_EQ(traffic->totalCars, static_cast<int>(distances.size()));
  // A spawned car blocks the nodes within 15 of it: at most one car per 15 m and a bit.
  EXPECT_LE(distances.size(), 3u);
}

TEST_F(AiTrafficTest, ACarIsNeverSpawnedNextToAnotherTrafficVehicle) {
  // Two roads leading away inside the first-fill band: a town road with a parked traffic
  // car 10 m or less from each node, and a highway with one 16 to 28 m from each node.
  ListedRoad("town", {30, 0, -20}, {0, 0, -3}, 6);
  std::vector<Waypoint*> highway = ListedRoad("hw", {-30, 0, -20}, {0, 0, -3}, 5);
  for (Waypoint* n : highway) n->highway_start = true;
  engine::GameObject& town_car = Blocker(road_tags::kTraffic, {30, 0, -30}, false);
  engine::GameObject& highway_car = Blocker(road_tags::kTraffic, {-30, 0, -3}, false);
  Level::SetDeviceRange(3);
  for (int i = 0; i < 20; ++i) StartTraffic();  // twenty fills, twenty tosses per node
  EXPECT_EQ(Pool().TotalCount(), 0);
  EXPECT_EQ(traffic->totalCars, 0);
  // Without the parked cars the same nodes take cars on both roads.
  town_car.SetActive(false);
  highway_car.SetActive(false);
  for (int i = 0; i < 5; ++i) StartTraffic();
  bool town = false, on_highway = false;
  for (AI_Car* car : LiveCars()) (car->transform().Position().x > 0 ? town : on_highway) = true;
  EXPECT_TRUE(town);
  EXPECT_TRUE(on_highway);
}

TEST_F(AiTrafficTest, WithThePlayerStillThePassSpawnsOnlyInsideItsBand) {
  // Roads both ways from the player out to 400 m.
  ListedRoad("out", {3, 0, -5}, {0, 0, -10}, 40);
  ListedRoad("in", {-3, 0, -395}, {0, 0, 10}, 40);
  Level::SetDeviceRange(3);
  StartTraffic();
  int spawned_later = 0;
  RunWatchingSpawns(40, [&](AI_Car& car) {
    ++spawned_later;
    const float d = engine::Distance(car.transform().Position(), {0, 0, 0});
    EXPECT_GT(d, 150);
    EXPECT_LT(d, 300.5f);
    // The toss decides which way it faces; either way its road leads on from there.
    ASSERT_TRUE(car.curr_waypoint);
  });
  EXPECT_GT(spawned_later, 0);
}

TEST_F(AiTrafficTest, TheCarHeadsTowardsOrAwayFromThePlayerAlongItsRoad) {
  ListedRoad("out", {3, 0, -5}, {0, 0, -10}, 40);
  ListedRoad("in", {-3, 0, -395}, {0, 0, 10}, 40);
  Level::SetDeviceRange(3);
  StartTraffic();
  int towards = 0, away = 0;
  RunWatchingSpawns(60, [&](AI_Car& car) {
    // Placed 0.2 above its node, turned to face the node's first successor.
    const Waypoint& node = *car.curr_waypoint;
    const Vec3 at = node.transform().Position();
    EXPECT_NEAR(engine::Distance(car.transform().Position(), at + Vec3{0, 0.2f, 0}), 0, 1e-3f);
    const Vec3 to_next = (node.Next(0)->transform().Position() - at).Normalized();
    EXPECT_NEAR(engine::Dot(car.transform().Forward(), to_next), 1, 1e-3f);
    (at.x < 0 ? towards : away) += 1;
  });
  EXPECT_GT(towards, 0);
  EXPECT_GT(away, 0);
}

TEST_F(AiTrafficTest, ThePassStopsAtTheMaximum) {
  ListedRoad("out", {3, 0, -155}, {0, 0, -16}, 9);
  ListedRoad("in", {-3, 0, -290}, {0, 0, 16}, 9);
  Level::SetDeviceRange(-1);  // at most 5
  StartTraffic();
  int most = 0;
  RunWatchingSpawns(30, [&](AI_Car&) { most = std::max(most, traffic->totalCars); });
  EXPECT_EQ(most, 5);
  EXPECT_LE(traffic->totalCars, 5);
  EXPECT_LE(Pool().SpawnedCount(), 5);
}

TEST_F(AiTrafficTest, OnMapsNineToTwelveModelsZeroAndTwoAreTakenByTwelve) {
  std::mt19937 random{5};
  for (int map : {9, 10, 12}) {
    std::map<int, int> counts;
    for (int i = 0; i < 9000; ++i) counts[AI_Traffic::DrawModel(map, random)] += 1;
    EXPECT_EQ(counts.count(0), 0u);
    EXPECT_EQ(counts.count(2), 0u);
    EXPECT_NEAR(counts[12], 2000, 200);  // twice the chance of any other model
    EXPECT_NEAR(counts[5], 1000, 150);
  }
  std::map<int, int> counts;
  for (int i = 0; i < 9000; ++i) counts[AI_Traffic::DrawModel(8, random)] += 1;
  EXPECT_EQ(counts.count(12), 0u);
  EXPECT_NEAR(counts[0], 1000, 150);
}

TEST_F(AiTrafficTest, MapTenNeverShowsModelsZeroAndTwo) {
  Level::SetMap(10);
  ListedRoad("out", {3, 0, -5}, {0, 0, -10}, 40);
  ListedRoad("in", {-3, 0, -395}, {0, 0, 10}, 40);
  Level::SetDeviceRange(3);
  StartTraffic();
  std::set<std::string> models;
  RunWatchingSpawns(60, [&](AI_Car& car) { models.insert(car.game_object().Name()); });
  EXPECT_FALSE(models.empty());
  EXPECT_EQ(models.count("traffic0"), 0u);
  EXPECT_EQ(models.count("traffic2"), 0u);
}

TEST_F(AiTrafficTest, PauseStopsSpawning) {
  ListedRoad("out", {3, 0, -5}, {0, 0, -10}, 40);
  ListedRoad("in", {-3, 0, -395}, {0, 0, 10}, 40);
  Level::SetDeviceRange(3);
  StartTraffic();
  const int after_fill = traffic->totalCars;
  host.paused = true;
  int spawned = 0;
  RunWatchingSpawns(30, [&](AI_Car&) { ++spawned; });
  EXPECT_EQ(spawned, 0);
  EXPECT_EQ(traffic->totalCars, after_fill);
  host.paused = false;
  RunWatchingSpawns(40, [&](AI_Car&) { ++spawned; });
  EXPECT_GT(spawned, 0);
}

TEST_F(AiTrafficTest, CarsComeBackToThePoolAndAreReusedNeverLeaked) {
  ListedRoad("out", {3, 0, -5}, {0, 0, -10}, 40);
  ListedRoad("in", {-3, 0, -395}, {0, 0, 10}, 40);
  Level::SetDeviceRange(0);  // at most 10
  StartTraffic();
  // The most cars of each model alive at once: with reuse, the pool never holds more.
  std::map<std::string, int> most_alive;
  int spawns = 0;
  auto watch = [&](double until) {
    RunWatchingSpawns(until, [&](AI_Car&) { ++spawns; });
    std::map<std::string, int> alive;
    for (AI_Car* car : LiveCars()) alive[car->game_object().Name()] += 1;
    for (const auto& [model, count] : alive) most_alive[model] = std::max(most_alive[model], count);
  };
  // The player jumps away and back: the cars despawn by distance and are spawned again.
  for (int round = 0; round < 4; ++round) {
    camera->transform().SetPosition({0, 0, 0});
    for (int i = 0; i < 30; ++i) watch(Now() + 1);
    camera->transform().SetPosition({5000, 0, 0});
    watch(Now() + 8);
    EXPECT_EQ(traffic->totalCars, 0);
    EXPECT_EQ(Pool().SpawnedCount(), 0);
  }
  std::map<std::string, int> made;
  for (AI_Car* car : Pool().game_object().GetComponentsInChildren<AI_Car>(true))
    made[car->game_object().Name()] += 1;
  int total_made = 0;
  for (const auto& [model, count] : made) {
    EXPECT_LE(count, most_alive[model]) << model;
    total_made += count;
  }
  EXPECT_GT(spawns, 2 * total_made);  // most spawns were reused objects
}

TEST_F(AiTrafficTest, KillAllCarsAndChangeTargetReachEveryCarUnderThePool) {
  ListedRoad("out", {3, 0, -5}, {0, 0, -5}, 12);
  ListedRoad("in", {-3, 0, -60}, {0, 0, 5}, 12);
  Level::SetDeviceRange(3);
  StartTraffic();
  ASSERT_GT(traffic->totalCars, 0);
  engine::GameObject& other = world.CreateObject("other_camera");
  traffic->ChangeTarget(&other);
  EXPECT_EQ(traffic->player.get(), &other);
  for (AI_Car* car : LiveCars()) EXPECT_EQ(car->player.get(), &other);
  traffic->KillAllCars();
  EXPECT_EQ(traffic->totalCars, 0);
  EXPECT_EQ(Pool().SpawnedCount(), 0);
}

TEST_F(AiTrafficTest, AModelWithoutADriverCostsNoCount) {
  world.RegisterTemplate("traffic4", [](engine::World& w) { return &w.CreateObject("not a car"); });
  for (int m = 0; m <= 8; ++m)
    if (m != 4)
      world.RegisterTemplate("traffic" + std::to_string(m),
                             [](engine::World& w) { return &w.CreateObject("not a car"); });
  ListedRoad("out", {3, 0, -5}, {0, 0, -5}, 12);
  Level::SetDeviceRange(3);
  StartTraffic();
  RunTo(10);
  EXPECT_EQ(traffic->totalCars, 0);
  EXPECT_EQ(Pool().SpawnedCount(), 0);
}

TEST_F(AiTrafficTest, ACarSpawnedBeyondTheTownDespawnDistanceGoesAtItsFirstCheck) {
  // Nodes between 260 and 290 from the player, away from it; none on the highway.
  ListedRoad("far", {0, 0, -260}, {0, 0, -10}, 4);
  Level::SetDeviceRange(3);
  StartTraffic();
  std::vector<std::pair<AI_Car*, double>> spawned;
  RunWatchingSpawns(12, [&](AI_Car& car) { spawned.emplace_back(&car, Now()); });
  ASSERT_FALSE(spawned.empty());
  RunTo(spawned.front().second + 3.2);
  EXPECT_FALSE(spawned.front().first->game_object().ActiveSelf());
}

}  // namespace
