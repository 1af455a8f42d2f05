// The AI bike on a straight road north (-Z): riding the route at the zone's speed and
// giving itself back at the dead end, stopping at each kind of stop (red head, closed
// railway crossing, pedestrian in the crossing's stop zone, something in front) and going
// on when it clears, barriers, the despawn distance, the lamps at night, highway speeds
// and the detail range's start-up.
#include "game/traffic/ai_bike.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/road_network_builder.h"
#include "game/traffic/ai_traffic_bikes.h"
#include "game/traffic/barrier.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/waypoint.h"
#include "people_scene.h"
#include "platform/animation.h"

namespace {

using content::BuildRoadNetwork;
using content::RoadNetwork;
using content::RoadNetworkSpec;
using engine::Vec3;

class BikeTest : public PeopleScene {
 protected:
  AI_TrafficBikes* spawner = nullptr;
  RoadNetwork net;

  BikeTest() {
    spawner = world.CreateObject("AI_TrafficBike").AddComponent<AI_TrafficBikes>();
    // Started with no room for bikes of its own: the tests place them.
    spawner->Go(host, player, 150, 300, 0);
    player->transform().SetPosition({30, 0, -50});
  }

  // n0 .. n3 every 40 m northwards; n3 is a dead end.
  void Road(bool highway_from_n1 = false) {
    RoadNetworkSpec spec;
    for (int i = 0; i < 4; ++i) {
      content::WaypointSpec w{.name = "n" + std::to_string(i),
                              .position = {0, 0, -40.0f * static_cast<float>(i)}};
      if (i < 3) w.next = {"n" + std::to_string(i + 1)};
      w.highway_start = highway_from_n1 && i == 1;
      spec.waypoints.push_back(w);
    }
    net = BuildRoadNetwork(world, spec);
  }
  Waypoint& Node(int i) { return *net.waypoints[static_cast<std::size_t>(i)]; }

  AI_Bike& Ride(int model = 0) {
    const SpawnPose pose = PrepareSpawnOn(Node(0));
    engine::GameObject* o =
        Pool().Spawn("bike" + std::to_string(model), pose.position, pose.rotation);
    EXPECT_NE(o, nullptr);
    auto* bike = o->GetComponent<AI_Bike>();
    ++spawner->totalBikes;
    bike->Initiate(spawner, &Node(0), player);
    return *bike;
  }
  static Vec3 At(const AI_Bike& b) { return b.transform().Position(); }
  static std::string RiderState(const AI_Bike& b) { return b.driver_animator->CurrentState(); }
};

TEST_F(BikeTest, RidesTheRouteAtTheNormalSpeedAndGivesItselfBackAtTheDeadEnd) {
  Road();
  AI_Bike& bike = Ride();
  RunFor(8);
  EXPECT_EQ(bike.curr_waypoint.get(), &Node(1));
  EXPECT_NEAR(bike.current_speed, 5.5f, 0.2f);
  EXPECT_NEAR(At(bike).x, 0, 0.3f);
  EXPECT_LT(At(bike).y, 0.25f);  // on the road, not floating on its spawn height
  EXPECT_EQ(RiderState(bike), AI_Bike::kRide);
  EXPECT_EQ(bike.wheel_coll_r.motorTorque, 5000);
  // Passing n2 makes the dead end its target: it is gone in the next step.
  RunFor(12);
  EXPECT_FALSE(bike.go);
  EXPECT_FALSE(Pool().IsSpawned(bike.game_object()));
  EXPECT_EQ(spawner->totalBikes, 0);
  EXPECT_LT(At(bike).z, -76);
  EXPECT_GT(At(bike).z, -82);
}

class BikeStopTest : public BikeTest {
 protected:
  // Lays the stop at z = -30 and returns how to clear it.
  std::function<void()> Lay(int kind) {
    switch (kind) {
      case 0: {  // a red head
        engine::GameObject& z = Zone("head", {0, 1, -30}, road_tags::kSemaforOff);
        auto* head = z.AddComponent<SemaforPart>();
        return [head, &z] {
          head->isOn = true;
          z.SetTag(road_tags::kSemaforOn);
        };
      }
      case 1: {  // a railway crossing with its barriers down
        RoadNetworkSpec spec{.name = "Rails"};
        spec.railway_crossings.push_back({.name = "rails",
                                          .zone = {.position = {0, 1, -36}, .size = {8, 4, 4}},
                                          .train_start = {-900, 1, -36},
                                          .target_train_pos = {900, 1, -36},
                                          .train_yaw = 90,
                                          .start_trigger = {.position = {200, 1, 200}},
                                          .stop0 = {.position = {0, 1, -30}, .size = {6, 3, 1}},
                                          .stop1 = {.position = {0, 1, -42}, .size = {6, 3, 1}},
                                          .barrier0 = {4, 0, -30},
                                          .barrier1 = {-4, 0, -42}});
        const RoadNetwork rails = BuildRoadNetwork(world, spec);
        CaleFerata* crossing = rails.Get<CaleFerata>("rails");
        Frames(1);
        crossing->Initiate();
        return [crossing] { crossing->traffic_go = true; };
      }
      default: {  // a pedestrian in the crossing's stop zone
        engine::GameObject& z = Zone("stop", {0, 1, -30}, road_tags::kTrafficStopTrecere);
        return [&z] { z.SetTag(road_tags::kUntagged); };
      }
    }
  }
};

TEST_F(BikeStopTest, WaitsAtEachKindOfStopWithStraightWheelsAndGoesOnOnceItClears) {
  const char* names[] = {"red head", "closed railway crossing", "pedestrian on the crossing"};
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(names[kind]);
    Road();
    const std::function<void()> release = Lay(kind);
    AI_Bike& bike = Ride();
    RunFor(12);
    EXPECT_LT(bike.current_speed, 0.05f);
    EXPECT_GT(At(bike).z, -34);
    EXPECT_LT(At(bike).z, -27);
    EXPECT_EQ(bike.inputSteer, 0);
    EXPECT_EQ(bike.inputTorque, 0);
    EXPECT_EQ(bike.wheel_coll_r.brakeTorque, 200);
    release();
    RunFor(4);
    EXPECT_GT(bike.current_speed, 2);
    EXPECT_LT(At(bike).z, -36);
    bike.KillMe();
    world.Destroy(*net.root);
    for (engine::GameObject* o : {world.Find("head"), world.Find("stop"), world.Find("Rails")})
      if (o) world.Destroy(*o);
    Frames(1);
  }
}

TEST_F(BikeTest, AtARedLightTheRiderPutsAFootDownOnceBelowOneMetrePerSecond) {
  Road();
  engine::GameObject& z = Zone("head", {0, 1, -30}, road_tags::kSemaforOff);
  z.AddComponent<SemaforPart>();
  AI_Bike& bike = Ride();
  // Setting off, the rider rides once at 1 m/s.
  for (int i = 0; i < 100 && bike.current_speed < 3; ++i) Frames(1);
  ASSERT_EQ(RiderState(bike), AI_Bike::kRide);
  float speed_when_switched = -1;
  for (int i = 0; i < 600 && speed_when_switched < 0; ++i) {
    Frames(1);
    if (RiderState(bike) == AI_Bike::kHalt) speed_when_switched = bike.current_speed;
  }
  ASSERT_GE(speed_when_switched, 0);
  EXPECT_LT(speed_when_switched, AI_Bike::kRideSpeed);
  EXPECT_EQ(bike.driver_animator->CrossFadeDuration(), 0.1f);
  EXPECT_LT(At(bike).z, -20);  // it was riding up to the light, not standing at the start
}

struct ObstacleCase {
  const char* tag;
};

// From a stop with nothing down the road the bike pulls away at once at walking pace:
// eased up from rest its first steps were a few centimetres a second, which a seam of
// the road's surface swallowed, and it stood there with the throttle open for good.
// Something close in front it still eases up to, not to ride into it.
TEST_F(BikeTest, AStandingBikePullsAwayAtOnceUnlessSomethingIsCloseInFront) {
  struct Case {
    const char* what;
    float box_z;  // 0: nothing
    int frames;
    float slowest, fastest;
  };
  for (const Case& c : {Case{"nothing ahead", 0, 3, 0.45f, 1.5f},
                        Case{"a box in its sensor", -3, 25, 0, 0.1f}}) {
    SCOPED_TRACE(c.what);
    Road();
    engine::GameObject* in_front =
        c.box_z != 0 ? &Box("in_front", {0, 0.75f, c.box_z}, road_tags::kTraffic, {2, 1.5f, 2}, true)
                     : nullptr;
    AI_Bike& bike = Ride();
    Frames(c.frames);
    const float along = engine::Dot(bike.body->Velocity(), bike.transform().Forward());
    EXPECT_GE(along, c.slowest);
    EXPECT_LE(along, c.fastest);
    bike.KillMe();
    if (in_front) world.Destroy(*in_front);
    world.Destroy(*net.root);
    Frames(1);
  }
}

TEST_F(BikeTest, BrakesBehindWhatIsInFrontWithItsBrakeLampOnAndRidesOnOnceItIsGone) {
  const ObstacleCase cases[] = {
      {road_tags::kTraffic}, {road_tags::kCar}, {road_tags::kTrafficHuman}};
  for (const ObstacleCase& c : cases) {
    SCOPED_TRACE(c.tag);
    Road();
    engine::GameObject& in_front = Box("in_front", {0, 0.75f, -30}, c.tag, {2, 1.5f, 2}, true);
    AI_Bike& bike = Ride();
    RunFor(10);
    EXPECT_TRUE(bike.obstacle);
    EXPECT_LT(bike.current_speed, 0.05f);
    EXPECT_GT(At(bike).z, -30);
    EXPECT_TRUE(bike.stop->ActiveSelf());
    world.Destroy(in_front);
    RunFor(4);
    EXPECT_FALSE(bike.obstacle);
    EXPECT_FALSE(bike.stop->ActiveSelf());
    EXPECT_GT(bike.current_speed, 2);
    bike.KillMe();
    world.Destroy(*net.root);
    Frames(1);
  }
}

TEST_F(BikeTest, OnlyItsSensorFindsObstaclesNotItsBody) {
  Road();
  AI_Bike& bike = Ride();
  engine::GameObject& car = world.CreateObject("car");
  car.SetTag(road_tags::kTraffic);
  // Another car's sensor touching the bike's body reaches the bike as a body event.
  bike.ZoneEntered(car, false);
  EXPECT_TRUE(bike.obstacles_in_front.empty());
  bike.ZoneEntered(car, true);
  bike.ZoneEntered(car, true);  // met by both of its colliders: still one obstacle
  EXPECT_EQ(bike.obstacles_in_front.size(), 1u);
  bike.ZoneLeft(car, true);
  EXPECT_TRUE(bike.obstacles_in_front.empty());
}

TEST_F(BikeTest, OpensTheBarrierItRidesIntoAndClosesItBehindItself) {
  Road();
  RoadNetworkSpec spec{.name = "Yard"};
  spec.barriers.push_back({.name = "gate",
                           .position = {4, 0, -30},
                           .is_gate = false,
                           .zone = {.position = {0, 1, -30}, .size = {6, 3, 2}}});
  const RoadNetwork yard = BuildRoadNetwork(world, spec);
  Barrier* gate = yard.Get<Barrier>("gate");
  ASSERT_NE(gate, nullptr);
  Ride();
  bool opened = false;
  for (int i = 0; i < 400 && !opened; ++i) {
    Frames(1);
    opened = gate->anim->IsPlaying(Barrier::kBoomOpen);
  }
  EXPECT_TRUE(opened);
  bool closed = false;
  for (int i = 0; i < 100 && !closed; ++i) {  // 2 s: its 1.8 m have crossed the 2 m zone
    Frames(1);
    closed = gate->anim->IsPlaying(Barrier::kBoomClose);
  }
  EXPECT_TRUE(closed);
}

TEST_F(BikeTest, IsGivenBackOnlyWhenBeyondItsDistanceAtA3sCheck) {
  Road();
  engine::GameObject& z = Zone("head", {0, 1, -30}, road_tags::kSemaforOff);
  z.AddComponent<SemaforPart>();
  AI_Bike& bike = Ride();
  RunFor(10);  // waiting at the light
  ASSERT_LT(bike.current_speed, 0.05f);
  player->transform().SetPosition(At(bike) + Vec3{250, 0, 0});
  RunFor(7);
  EXPECT_TRUE(bike.go);
  player->transform().SetPosition(At(bike) + Vec3{250.1f, 0, 0});
  RunFor(3.1f);
  EXPECT_FALSE(bike.go);
  EXPECT_EQ(spawner->totalBikes, 0);
}

TEST_F(BikeTest, ItsLampsFollowTheNightAtThe3sCheck) {
  Road();
  AI_Bike& bike = Ride();
  RunFor(3.1f);
  EXPECT_FALSE(bike.far->ActiveSelf());
  host->night = true;
  RunFor(3.1f);
  EXPECT_TRUE(bike.lights);
  EXPECT_TRUE(bike.far->ActiveSelf());
  EXPECT_TRUE(bike.poz_spate->ActiveSelf());
}

TEST_F(BikeTest, OnTheHighwayItRidesAtItsDrawnSpeedAndGoesFartherBeforeItIsGivenBack) {
  Road(/*highway_from_n1=*/true);
  AI_Bike& bike = Ride();
  EXPECT_GE(bike.hw_max_speed, 15);
  EXPECT_LE(bike.hw_max_speed, 24);
  EXPECT_EQ(bike.hw_max_speed, std::floor(bike.hw_max_speed));
  RunFor(5);  // n1 is behind it by now
  EXPECT_EQ(bike.zone, kZoneHighway);
  EXPECT_EQ(bike.max_speed_allowed, bike.hw_max_speed);
  EXPECT_EQ(bike.despawn_distance, 350);
  EXPECT_EQ(bike.wheel_coll_r.motorTorque, 15000);
  EXPECT_GT(bike.current_speed, 6);
}

struct RangeCase {
  int range;
  bool shadow_kept;
  bool engine_heard;
};

TEST_F(BikeTest, TheDetailRangeDecidesShadowAndEngineAtStartUp) {
  const RangeCase cases[] = {
      {3, true, true}, {2, false, true}, {1, false, true}, {0, false, false}};
  int model = 0;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.range);
    Level::SetDeviceRange(c.range);
    engine::GameObject* o =
        world.Instantiate("bike" + std::to_string(model % 3), {10.0f * model, 0, 50});
    auto* bike = o->GetComponent<AI_Bike>();
    Frames(2);
    EXPECT_EQ(static_cast<bool>(bike->shadow), c.shadow_kept);
    EXPECT_EQ(bike->engine_sound->IsPlaying(), c.engine_heard);
    ++model;
  }
}

}  // namespace
