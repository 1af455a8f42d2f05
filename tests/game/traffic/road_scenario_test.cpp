// Road scenarios with the Bullet physics delivering the trigger events: a train running
// through its crossing, the player's car stretching a green light, and a small agent
// following the route of a network laid out with the builder, waiting at a red light.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "content/road_network_builder.h"
#include "engine/physics/bullet_physics.h"
#include "game/traffic/barrier.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/route_agent.h"
#include "game/traffic/semafor.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/waypoint.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using content::BuildRoadNetwork;
using content::RoadNetwork;
using engine::Vec3;

constexpr float kStep = 0.02f;  // one fixed step per frame

class RoadScenario : public ::testing::Test {
 protected:
  RoadScenario() { world.clock().SetFixedDeltaTime(kStep); }
  void RunTo(double seconds) {
    while (world.clock().Time() < seconds - kStep / 2) world.Tick(kStep);
  }
  engine::World world;
  engine::BulletPhysics& physics = engine::InstallPhysics(world);
};

TEST_F(RoadScenario, ATrainOpensItsCrossingOnceThroughAndIsGoneAfter) {
  // Rails along X through a crossing zone 6 m wide; a 20 m train from 200 m away at 10 m/s
  // started at 1 s reaches the zone at about 19.7 s and has left it at about 22.3 s.
  const RoadNetwork net = BuildRoadNetwork(
      world, {.railway_crossings = {{.name = "rails",
                                     .zone = {.position = {0, 1, 0}, .size = {6, 4, 12}},
                                     .train_start = {-200, 1, 0},
                                     .target_train_pos = {400, 1, 0},
                                     .train_yaw = 90,
                                     .start_trigger = {.position = {0, 1, 50}},
                                     .stop0 = {.position = {0, 1, 10}},
                                     .stop1 = {.position = {0, 1, -10}},
                                     .barrier0 = {4, 0, 8},
                                     .barrier1 = {-4, 0, -8}}}});
  auto* crossing = net.Get<CaleFerata>("rails");
  ASSERT_NE(crossing, nullptr);
  RunTo(1);
  crossing->Initiate();
  RunTo(19);  // 18 s of running: the train's nose is still short of the zone
  EXPECT_FALSE(crossing->traffic_go);
  EXPECT_TRUE(net.Object("rails/stop0")->CompareTag(road_tags::kCaleferataStop));
  RunTo(22.1);  // the train is still on the road: the crossing stays closed
  EXPECT_FALSE(crossing->traffic_go);
  EXPECT_TRUE(net.Object("rails/stop0")->CompareTag(road_tags::kCaleferataStop));
  RunTo(22.6);  // it has left the crossing's zone
  EXPECT_TRUE(crossing->traffic_go);
  EXPECT_TRUE(net.Object("rails/stop0")->CompareTag(road_tags::kUntagged));
  EXPECT_TRUE(crossing->bariera0->anim->IsPlaying(Barrier::kBoomOpen));
  EXPECT_FALSE(crossing->bell->IsPlaying());
  RunTo(25);
  EXPECT_FALSE(crossing->train_go);
  EXPECT_FALSE(crossing->train);  // destroyed, sound and all
}

// Stands in for the player's zone handling: asks the light for more time on entering a
// head's "semaforOn" zone and keeps the tag each zone shows as the car leaves it.
struct PlayerZones : engine::Component {
  std::vector<std::string> left_tags;
  void OnTriggerEntered(engine::GameObject& zone) override {
    if (!zone.CompareTag(road_tags::kSemaforOn)) return;
    if (engine::Transform* parent = zone.transform().Parent())
      if (auto* light = parent->game_object().GetComponent<Semafor>()) light->LungesteTimp();
  }
  void OnTriggerLeft(engine::GameObject& zone) override { left_tags.push_back(zone.Tag()); }
};

TEST_F(RoadScenario, ThePlayerCrossingAtGreenStretchesTheTurnAndLeavesOnGreen) {
  const RoadNetwork net = BuildRoadNetwork(
      world,
      {.traffic_lights = {
           {.name = "light",
            .heads = {
                {.name = "south", .stop_line = {.position = {0, 1, 0}, .size = {6, 2, 1}}},
                {.name = "west", .stop_line = {.position = {-9, 1, -9}, .size = {1, 2, 6}}}}}}});
  engine::GameObject& car = world.CreateObject("player");
  car.SetTag(road_tags::kCar);
  car.transform().SetPosition({0, 1, 20});
  car.AddComponent<engine::RigidBody>()->SetKinematic(true);
  car.AddComponent<engine::BoxCollider>()->size = {1.8f, 1.4f, 4};
  auto* zones = car.AddComponent<PlayerZones>();
  // At 4 m/s the car's front reaches the stop line at about 4.4 s and its back leaves it
  // at about 5.6 s: well inside the green of the first head's turn.
  while (world.clock().Time() < 12) {
    car.transform().Translate({0, 0, -4 * kStep});
    world.Tick(kStep);
  }
  EXPECT_EQ(zones->left_tags, std::vector<std::string>{road_tags::kSemaforOn});
  // Without the extension the turn would have ended at 11 s.
  EXPECT_TRUE(net.Object("south")->CompareTag(road_tags::kSemaforOn));
  EXPECT_TRUE(net.Object("west")->CompareTag(road_tags::kSemaforOff));
  RunTo(16.5);
  EXPECT_TRUE(net.Object("south")->CompareTag(road_tags::kSemaforOff));
  EXPECT_TRUE(net.Object("west")->CompareTag(road_tags::kSemaforOn));
}

// A small kinematic agent: route following, one stop rule (a head that is not on), a
// steady speed and a turn rate proportional to the steering input.
struct LightAwareAgent : engine::Component, RouteAgent {
  engine::Ref<SemaforPart> semafor;
  std::vector<std::string> targets;  // every node it took as a target, in order
  bool go = true;
  bool despawned = false;
  std::mt19937 random{3};

  engine::Transform& RouteFrame() override { return transform(); }
  void KillMe() override { despawned = true; }
  void ApplyStopRules() override {
    if (semafor) {
      go = semafor->isOn;
      if (go) semafor.reset();  // drives on, and forgets the head
    } else {
      go = true;
    }
  }
  void OnTriggerEntered(engine::GameObject& zone) override {
    if (zone.CompareTag(road_tags::kSemaforOn) || zone.CompareTag(road_tags::kSemaforOff))
      semafor = zone.GetComponent<SemaforPart>();
  }
  void OnFixedUpdate() override {
    if (despawned) return;
    const Waypoint* before = curr_waypoint.get();
    FollowRoute(kCarPassingRadii, random);
    if (curr_waypoint.get() != before && curr_waypoint)
      targets.push_back(curr_waypoint->game_object().Name());
    if (despawned || !go) return;
    const float dt = world().clock().FixedDeltaTime();
    // A positive input steers right, which is a negative yaw.
    transform().Rotate({0, -inputSteer / 5 * 90 * dt, 0});
    transform().Translate(transform().Forward() * 6.0f * dt);
  }
};

TEST_F(RoadScenario, AnAgentWaitsAtRedGoesOnItsOpeningYellowAndDrivesToTheEnd) {
  // Southwards to a light, then right, left and right again to a dead end. The agent's
  // head has the second turn: red for the first 11 s.
  const RoadNetwork net = BuildRoadNetwork(
      world,
      {.waypoints = {{.name = "n0", .position = {0, 0, 20}, .next = {"n1"}},
                     {.name = "n1", .position = {0, 0, 0}, .next = {"n2"}, .is_intersection = true},
                     {.name = "n2", .position = {-20, 0, -10}, .next = {"n3"}},
                     {.name = "n3", .position = {-40, 0, -10}, .next = {"n4"}},
                     {.name = "n4", .position = {-60, 0, -30}, .next = {"end"}},
                     {.name = "end", .position = {-60, 0, -60}, .next = {}}},
       .traffic_lights = {{.name = "light",
                           .heads = {{.name = "east", .stop_line = {.position = {30, 0, 30}}},
                                     {.name = "mine",
                                      .stop_line = {.position = {0, 0, 8}, .size = {6, 2, 1}}}}}}});
  ASSERT_EQ(net.faults, 0);
  engine::GameObject& car = world.CreateObject("traffic_car");
  car.SetTag(road_tags::kTraffic);
  car.transform().SetPosition({0, 0, 30});
  car.AddComponent<engine::RigidBody>()->SetKinematic(true);
  car.AddComponent<engine::BoxCollider>()->size = {1.8f, 1.4f, 4};
  auto* agent = car.AddComponent<LightAwareAgent>();
  agent->curr_waypoint = net.Get<Waypoint>("n0");

  RunTo(6);
  const float waiting_at = car.transform().Position().z;
  EXPECT_GT(waiting_at, 8);  // stopped at the stop line, short of the crossing
  EXPECT_LT(waiting_at, 12);
  RunTo(10.9);
  EXPECT_FLOAT_EQ(car.transform().Position().z, waiting_at);
  RunTo(11.5);  // the head's opening yellow
  EXPECT_LT(car.transform().Position().z, waiting_at);
  RunTo(40);
  EXPECT_TRUE(agent->despawned);
  EXPECT_EQ(agent->targets, (std::vector<std::string>{"n1", "n2", "n3", "n4", "end"}));
}

}  // namespace
