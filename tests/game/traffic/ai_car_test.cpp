// The AI car on a straight road of the test world: its stops (red heads, railway and
// pedestrian crossings, lane gates, vehicles and pedestrians in front), its lamps (brake
// lamps, signals, hazards, night lights, high-beam flashes), its speed and its return to
// the pool.
#include "game/traffic/ai_car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/road_network_builder.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/check_lane.h"
#include "game/traffic/lane.h"
#include "game/traffic/semafor_part.h"
#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;

bool Shown(const engine::Ref<engine::GameObject>& lamp) { return lamp && lamp->ActiveSelf(); }
bool AllShown(const LampList& lamps, bool shown) {
  for (const auto& l : lamps)
    if (Shown(l) != shown) return false;
  return !lamps.empty();
}
float Speed(const AI_Car& car) { return car.body->Velocity().Length(); }
float Z(const AI_Car& car) { return car.transform().Position().z; }

class AiCarTest : public TrafficWorld {
 protected:
  AiCarTest() { StartTraffic(); }
  // A car at the origin heading down the road (-Z) towards the road's first node.
  AI_Car& CarOnRoad(int nodes = 12) {
    road = Road(nodes);
    return SpawnCar(1, {0, 0, 0}, 0, road.front());
  }
  std::vector<Waypoint*> road;
};

// The stop rules of the zones: the car waits inside the zone, with straight wheels, while
// the zone says so, and drives on once it no longer does.
TEST_F(AiCarTest, WaitsAtARedHeadWithStraightWheelsAndDarkBrakeLampsThenGoesOnGreen) {
  AI_Car& car = CarOnRoad();
  engine::GameObject& zone = Zone(road_tags::kSemaforOff, {0, 1, -40});
  auto* head = zone.AddComponent<SemaforPart>();
  head->SetRed();
  RunTo(14);
  EXPECT_LT(Speed(car), 0.05f);
  EXPECT_GT(Z(car), -42);  // stopped right at the stop line
  EXPECT_LT(Z(car), -36);
  EXPECT_EQ(car.semafor.get(), head);
  EXPECT_NEAR(car.wheel_coll_fl.steerAngle, 0, 1e-6f);
  EXPECT_FALSE(Shown(car.stop0));
  EXPECT_FALSE(Shown(car.stop1));
  const float waited_at = Z(car);
  head->SetGreen();
  RunTo(17);
  EXPECT_LT(Z(car), waited_at - 8);
  EXPECT_FALSE(car.semafor);
}

// From any speed of its zone the car sees the red head down the lane in time, brakes, and
// its front comes to rest inside the head's zone, never through it.
TEST_F(AiCarTest, StopsInsideARedHeadsZoneFromTownAndFromHighwaySpeed) {
  struct Case {
    const char* what;
    int zone;
    float line;  // z of the zone's middle
  };
  for (const Case c : {Case{"town", kZoneNormal, -60}, Case{"highway", kZoneHighway, -300}}) {
    SCOPED_TRACE(c.what);
    // Each case on its own road, 100 m apart: the other's zone is not in its lane.
    road = Road(30, c.zone == kZoneHighway ? 100.0f : 0.0f);
    const float x = road.front()->transform().Position().x;
    engine::GameObject& zone = Zone(road_tags::kSemaforOff, {x, 1, c.line});
    zone.AddComponent<SemaforPart>()->SetRed();
    AI_Car& car = SpawnCar(1, {x, 0, 0}, 0, road.front());
    car.zone = c.zone;
    car.hw_max_speed = 24;
    const float half_length = car.GetComponent<engine::BoxCollider>()->size.z * 0.5f;
    float fastest = 0, farthest = 0;
    const double until = Now() + 40;
    while (Now() < until) {
      world.Tick(kStep);
      fastest = std::max(fastest, Speed(car));
      farthest = std::min(farthest, Z(car) - half_length);
    }
    EXPECT_GT(fastest, c.zone == kZoneHighway ? 20 : 5);
    EXPECT_LT(Speed(car), 0.05f);
    EXPECT_LT(farthest, c.line + 0.5f);  // past the near face
    EXPECT_GT(farthest, c.line - 0.5f);  // short of the far face
    car.KillMe();
  }
}

TEST_F(AiCarTest, WaitsForItsTurnAtALightOfTheMapAndDrivesThroughOnIt) {
  // The builder's light gives its heads 11 s each in turn; the car's head is the second.
  const content::RoadNetwork net = content::BuildRoadNetwork(
      world, {.waypoints = {{.name = "a", .position = {0, 0, -20}, .next = {"b"}},
                            {.name = "b", .position = {0, 0, -60}, .next = {"c"}},
                            {.name = "c", .position = {0, 0, -200}, .next = {"d"}},
                            {.name = "d", .position = {0, 0, -300}, .next = {}}},
              .traffic_lights = {
                  {.name = "light",
                   .position = {0, 0, -40},
                   .heads = {{.name = "cross", .stop_line = {.position = {40, 1, -40}}},
                             {.name = "mine",
                              .stop_line = {.position = {0, 1, -30}, .size = {8, 3, 1}}}}}}});
  ASSERT_EQ(net.faults, 0);
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, net.Get<Waypoint>("a"));
  RunTo(10.5);
  EXPECT_LT(Speed(car), 0.05f);
  EXPECT_GT(Z(car), -32);
  EXPECT_LT(Z(car), -26);
  const float waited_at = Z(car);
  RunTo(14);  // the head's turn began at 11 s: three seconds of pulling away
  EXPECT_LT(Z(car), waited_at - 5);
  EXPECT_GT(Speed(car), 3);
}

TEST_F(AiCarTest, AGreenHeadIsForgottenAtOnceAndTheCarKeepsItsSpeed) {
  AI_Car& car = CarOnRoad();
  engine::GameObject& zone = Zone(road_tags::kSemaforOn, {0, 1, -40}, {8, 3, 6});
  zone.AddComponent<SemaforPart>()->SetGreen();
  int frames_remembered = 0;
  float slowest_inside = 100;
  while (Now() < 12) {
    world.Tick(kStep);
    frames_remembered += car.semafor ? 1 : 0;
    if (std::abs(Z(car) + 40) < 3) slowest_inside = std::min(slowest_inside, Speed(car));
  }
  EXPECT_EQ(frames_remembered, 1);  // met after one step, forgotten in the next
  EXPECT_GT(slowest_inside, 5);
  EXPECT_LT(Z(car), -50);
}

struct ZoneStopCase {
  const char* name;
  // Lays out a closed zone at z = -40 and returns how to open it.
  std::function<std::function<void()>(engine::World&, engine::GameObject&)> close;
  const char* tag;
};

TEST_F(AiCarTest, WaitsAtClosedCrossingsAndOccupiedLanesUntilTheyOpen) {
  const ZoneStopCase cases[] = {
      {"railway crossing",
       [](engine::World& w, engine::GameObject& zone) {
         // The crossing sits on the stop zone's parent.
         engine::GameObject& rails = w.CreateObject("rails");
         zone.transform().SetParent(&rails.transform());
         auto* crossing = rails.AddComponent<CaleFerata>();
         crossing->simple = true;
         crossing->traffic_go = false;
         return std::function<void()>([crossing] { crossing->traffic_go = true; });
       },
       road_tags::kCaleferataStop},
      {"pedestrian crossing in use",
       [](engine::World&, engine::GameObject& zone) {
         return std::function<void()>([&zone] { zone.SetTag(road_tags::kUntagged); });
       },
       road_tags::kTrafficStopTrecere},
      {"occupied lane",
       [](engine::World& w, engine::GameObject& zone) {
         auto* lane = w.CreateObject("lane").AddComponent<Lane>();
         lane->occupied = true;
         zone.AddComponent<CheckLane>()->lane = lane;
         return std::function<void()>([lane] { lane->occupied = false; });
       },
       road_tags::kStartLaneCheck},
  };
  float x = 0;
  for (const ZoneStopCase& c : cases) {
    SCOPED_TRACE(c.name);
    x += 100;  // each case on its own road
    camera->transform().SetPosition({x, 2, 10});
    std::vector<Waypoint*> nodes = Road(12, x);
    AI_Car& car = SpawnCar(1, {x, 0, 0}, 0, nodes.front());
    engine::GameObject& zone = Zone(c.tag, {x, 1, -40});
    const std::function<void()> open = c.close(world, zone);
    RunTo(Now() + 14);
    EXPECT_LT(Speed(car), 0.05f);
    EXPECT_GT(Z(car), -42);
    EXPECT_LT(Z(car), -36);
    EXPECT_NEAR(car.wheel_coll_fl.steerAngle, 0, 1e-6f);
    const float waited_at = Z(car);
    open();
    RunTo(Now() + 3);
    EXPECT_LT(Z(car), waited_at - 8);
    car.KillMe();
  }
}

TEST_F(AiCarTest, ZonesThatAreNotForCarsNeverSlowThem) {
  AI_Car& car = CarOnRoad();
  Zone(road_tags::kLowSpeed, {0, 1, -30}, {8, 3, 4});
  Zone(road_tags::kBarrier, {0, 1, -45}, {8, 3, 4});
  Zone(road_tags::kUntagged, {0, 1, -55}, {8, 3, 4});
  float slowest = 100;
  while (Now() < 14) {
    world.Tick(kStep);
    if (Now() > 6) slowest = std::min(slowest, Speed(car));
  }
  EXPECT_GT(slowest, 5);
  EXPECT_LT(Z(car), -60);
}

// Distance keeping: the car stops short of what is in front, its brake lamps on, and goes
// on once the way is clear.
TEST_F(AiCarTest, StopsShortOfAVehicleOrPedestrianInFrontAndGoesOnWhenItIsGone) {
  const char* tags[] = {road_tags::kTraffic, road_tags::kCar, road_tags::kTrafficHuman};
  float x = 0;
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    x += 100;
    camera->transform().SetPosition({x, 2, 10});
    std::vector<Waypoint*> nodes = Road(12, x);
    AI_Car& car = SpawnCar(1, {x, 0, 0}, 0, nodes.front());
    // A pedestrian moves, so it has a kinematic body; a parked car is plain static.
    engine::GameObject& blocker =
        Blocker(tag, {x, 0, -40}, std::string(tag) == road_tags::kTrafficHuman);
    RunTo(Now() + 12);
    EXPECT_LT(Speed(car), 0.05f);
    const float gap = (Z(car) - 4.3f / 2) - (-40 + 1);  // the car's front to the blocker's back
    EXPECT_GT(gap, 0.2f);
    EXPECT_LT(gap, 5.5f);
    EXPECT_TRUE(car.obstacle);
    EXPECT_TRUE(Shown(car.stop0));
    EXPECT_TRUE(Shown(car.stop1));
    blocker.SetActive(false);
    RunTo(Now() + 3);
    EXPECT_FALSE(car.obstacle);
    EXPECT_FALSE(Shown(car.stop0));
    EXPECT_LT(Z(car), -42);
    car.KillMe();
  }
}

TEST_F(AiCarTest, ACarBehindAnotherKeepsItsWheelAngleWhileItWaits) {
  AI_Car& car = CarOnRoad();
  RunTo(1);
  car.inputSteer = 2;  // as if steering into a bend when the car in front appeared
  Blocker(road_tags::kTraffic, {0, 0, Z(car) - 6}, false);
  RunTo(1.2);
  ASSERT_TRUE(car.obstacle);
  const float held = car.wheel_coll_fl.steerAngle;
  RunTo(4);
  EXPECT_FLOAT_EQ(car.wheel_coll_fl.steerAngle, held);
  EXPECT_FLOAT_EQ(car.wheel_coll_fl.brakeTorque, 50);
  EXPECT_FLOAT_EQ(car.wheel_coll_fl.motorTorque, 0);
}

TEST_F(AiCarTest, OnABendTheSensorNeverTakesItsOwnCarForAnObstacle) {
  // A ring of radius 30 driven anticlockwise, nodes every 10 m: the sensor turns well
  // into the bend all the way round.
  std::vector<Waypoint*> ring;
  for (int i = 0; i < 19; ++i) {
    const float a = 2 * engine::kPi * static_cast<float>(i) / 19;
    ring.push_back(&Node("ring" + std::to_string(i), {30 * std::cos(a), 0, -30 * std::sin(a)}));
  }
  for (std::size_t i = 0; i < ring.size(); ++i) Link(*ring[i], {ring[(i + 1) % ring.size()]});
  camera->transform().SetPosition({0, 2, 0});
  const SpawnPose pose = PrepareSpawnOn(*ring[0]);
  AI_Car& car = SpawnCar(8, pose.position, 0, ring[1]);  // the longest model
  car.body->Teleport(pose.position, pose.rotation);
  int frames_blocked = 0;
  float turned = 0;
  while (Now() < 30) {
    world.Tick(kStep);
    frames_blocked += car.obstacle ? 1 : 0;
    turned = std::max(turned, std::abs(car.inputSteer));
  }
  EXPECT_EQ(frames_blocked, 0);
  EXPECT_GT(turned, 0.5f);
  EXPECT_GT(Speed(car), 4);
  EXPECT_NEAR(engine::Distance(car.transform().Position(), {0, 0, 0}), 30, 4);
}

TEST_F(AiCarTest, TwoCarsInLineNeverTouch) {
  road = Road(12);
  AI_Car& front = SpawnCar(1, {0, 0, -12}, 0, road.front());
  AI_Car& back = SpawnCar(3, {0, 0, 0}, 0, road.front());
  engine::GameObject& zone = Zone(road_tags::kSemaforOff, {0, 1, -60});
  zone.AddComponent<SemaforPart>()->SetRed();
  float closest = 100;
  while (Now() < 20) {
    world.Tick(kStep);
    closest = std::min(closest, (Z(back) - 4.7f / 2) - (Z(front) + 4.3f / 2));
  }
  EXPECT_LT(Speed(back), 0.05f);
  EXPECT_GT(closest, 0.2f);
}

TEST_F(AiCarTest, SpeedFollowsTheZoneAndTheHighwayBendReduction) {
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  car.zone = kZoneHighway;
  car.hw_max_speed = 20;
  car.inputSteer = 0.2f;
  car.inputTorque = 1;
  RunTo(0.1);
  EXPECT_EQ(car.despawn_distance, 350);
  EXPECT_FLOAT_EQ(car.max_speed_allowed, 20);
  EXPECT_FLOAT_EQ(car.maxSpeed_toSet, 15);
  car.zone = kZoneSlow;
  RunTo(0.2);
  EXPECT_EQ(car.despawn_distance, 250);
  EXPECT_FLOAT_EQ(car.max_speed_allowed, 2);
}

// From a stop the car pulls away at once at walking pace: eased up from rest its first
// steps were a few centimetres a second, which a seam of the road's surface swallowed, and
// the car stood there with the throttle open for good.
TEST_F(AiCarTest, AStandingCarPullsAwayAtWalkingPaceInEveryZone) {
  for (int zone : {kZoneNormal, kZoneSlow, kZoneHighway}) {
    SCOPED_TRACE(zone);
    AI_Car& car = SpawnCar(1, {static_cast<float>(zone) * 10, 0, 0}, 0, nullptr);
    car.zone = zone;
    car.inputTorque = 1;
    RunTo(Now() + 0.06);
    const engine::Vec3 v = car.body->Velocity();
    const float along = engine::Dot(v, car.transform().Forward());
    EXPECT_GE(along, 0.45f);
    EXPECT_LE(along, 1.5f);
    car.KillMe();
  }
}

TEST_F(AiCarTest, CruisesAtTheNormalZoneSpeedOnAStraightRoad) {
  AI_Car& car = CarOnRoad();
  RunTo(10);
  EXPECT_NEAR(Speed(car), 5.5f, 0.1f);
  EXPECT_NEAR(car.transform().Position().x, 0, 0.2f);
}

// Signals.
TEST_F(AiCarTest, SignalsTowardsTheBranchItWillTakeAndStopsThreeSecondsAfterTakingIt) {
  // Down the road to a branch at n2: left to (-40, -60), right to (40, -60).
  Waypoint& n0 = Node("n0", {0, 0, -20});
  Waypoint& n1 = Node("n1", {0, 0, -40});
  Waypoint& branch = Node("branch", {0, 0, -60});
  Waypoint& left = Node("left", {-40, 0, -70});
  Waypoint& right = Node("right", {40, 0, -70});
  Waypoint& left_end = Node("left_end", {-80, 0, -70});
  Waypoint& right_end = Node("right_end", {80, 0, -70});
  Link(n0, {&n1});
  Link(n1, {&branch});
  Link(branch, {&left, &right});
  Link(left, {&left_end});
  Link(right, {&right_end});
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, &n0);
  // Passing n0 looks at n1's successor: one way only. Passing n1 draws the branch.
  while (Now() < 20 && car.curr_waypoint.get() != &branch) world.Tick(kStep);
  ASSERT_EQ(car.curr_waypoint.get(), &branch);
  const bool goes_left = car.intersection_next_wp == 0;
  EXPECT_EQ(car.blinking_left, goes_left);
  EXPECT_EQ(car.blinking_right, !goes_left);
  EXPECT_TRUE(car.slowdown_on_intersection);
  // The signal lamps blink while it drives to the branch.
  bool lit = false, dark = false;
  const LampList& side = goes_left ? car.blinkers_left : car.blinkers_right;
  const LampList& other = goes_left ? car.blinkers_right : car.blinkers_left;
  while (Now() < 30 && car.curr_waypoint.get() == &branch) {
    world.Tick(kStep);
    lit = lit || AllShown(side, true);
    dark = dark || AllShown(side, false);
    EXPECT_TRUE(AllShown(other, false));
  }
  EXPECT_TRUE(lit);
  EXPECT_TRUE(dark);
  ASSERT_EQ(car.curr_waypoint.get(), goes_left ? &left : &right);
  const double took = Now();
  EXPECT_TRUE(car.stop_blinking);
  RunTo(took + 2.9);
  EXPECT_TRUE(car.blinking_left || car.blinking_right);
  RunTo(took + 3.1);
  EXPECT_FALSE(car.blinking_left || car.blinking_right);
  EXPECT_FALSE(car.slowdown_on_intersection);
  EXPECT_TRUE(AllShown(car.blinkers_left, false));
  EXPECT_TRUE(AllShown(car.blinkers_right, false));
}

TEST_F(AiCarTest, HintZonesStartASignalAndTheStopZoneEndsItThreeSecondsLater) {
  AI_Car& car = CarOnRoad();
  Zone(road_tags::kTrafficBlinkL, {0, 1, -10});
  Zone(road_tags::kTrafficBlinkR, {0, 1, -25});
  engine::GameObject& stop = Zone(road_tags::kTrafficBlinkStop, {0, 1, -40});
  (void)stop;
  while (Now() < 10 && !car.blinking_left) world.Tick(kStep);
  EXPECT_TRUE(car.blinking_left);
  EXPECT_FALSE(car.blinking_right);
  while (Now() < 10 && !car.blinking_right) world.Tick(kStep);
  EXPECT_FALSE(car.blinking_left);
  EXPECT_TRUE(AllShown(car.blinkers_left, false));  // the old side goes dark at once
  while (Now() < 15 && !car.stop_blinking) world.Tick(kStep);
  ASSERT_TRUE(car.stop_blinking);
  const double met = Now();
  RunTo(met + 2.9);
  EXPECT_TRUE(car.blinking_right);
  RunTo(met + 3.1);
  EXPECT_FALSE(car.blinking_right);
}

TEST_F(AiCarTest, AfterThePlayerHitsItTheCarBlinksAllSignalLampsTogether) {
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  engine::GameObject& player_car = world.CreateObject("player_car");
  player_car.SetTag(road_tags::kCar);
  player_car.transform().SetPosition({6, 0.8f, 0});
  auto* body = player_car.AddComponent<engine::RigidBody>();
  body->mass = 1200;
  player_car.AddComponent<engine::BoxCollider>()->size = {1.8f, 1.4f, 4};
  body->SetVelocity({-6, 0, 0});
  RunTo(2);
  ASSERT_TRUE(car.avarii);
  int lit_frames = 0;
  while (Now() < 5) {
    world.Tick(kStep);
    const bool left = AllShown(car.blinkers_left, true);
    EXPECT_EQ(left, AllShown(car.blinkers_right, true));
    EXPECT_EQ(!left, AllShown(car.blinkers_left, false));
    lit_frames += left;
  }
  EXPECT_GT(lit_frames, 40);  // lit about half of the 0.75 s rhythm
  EXPECT_LT(lit_frames, 110);
}

TEST_F(AiCarTest, ACollisionWithAnotherTrafficCarIsNoHit) {
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  AI_Car& other = SpawnCar(1, {6, 0, 0}, 0, nullptr);
  other.body->SetVelocity({-6, 0, 0});
  RunTo(2);
  EXPECT_FALSE(car.avarii);
}

// Lights and flashes.
TEST_F(AiCarTest, AtNightTheHeadlightsStayOnAndTheCarNeverFlashes) {
  host.night = true;
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  camera->transform().SetRotation(engine::Quat::Euler(0, 180, 0));  // facing the car
  Blocker(road_tags::kTraffic, {0, 0, -7}, false);
  bool flashed = false;
  while (Now() < 25) {
    world.Tick(kStep);
    flashed = flashed || car.flashuri;
    if (Now() > 3.2) {
      EXPECT_TRUE(Shown(car.farL));
      EXPECT_TRUE(Shown(car.poz_spate0));
    }
  }
  EXPECT_FALSE(flashed);
}

TEST_F(AiCarTest, ByDayItFlashesTwiceAtOncomingTrafficAtMostOnceEveryTenSeconds) {
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  camera->transform().SetRotation(engine::Quat::Euler(0, 180, 0));  // facing the car
  Blocker(road_tags::kTraffic, {0, 0, -7}, false);                  // 4 m ahead of the front
  std::vector<double> rises, falls;
  bool was_on = false;
  while (Now() < 25) {
    world.Tick(kStep);
    const bool on = Shown(car.farL);
    EXPECT_EQ(on, Shown(car.farR));
    if (on && !was_on) rises.push_back(Now());
    if (!on && was_on) falls.push_back(Now());
    was_on = on;
  }
  // Two flashes: after 10 s and after 20 s, each on 0.2 s, off 0.8 s, on 0.2 s.
  ASSERT_EQ(rises.size(), 4u);
  ASSERT_EQ(falls.size(), 4u);
  EXPECT_GT(rises[0], 10);
  EXPECT_LT(rises[0], 10.1);
  EXPECT_NEAR(falls[0] - rises[0], 0.2, 0.03);
  EXPECT_NEAR(rises[1] - rises[0], 1.0, 0.03);
  EXPECT_NEAR(falls[1] - rises[1], 0.2, 0.03);
  EXPECT_GT(rises[2] - rises[0], 10 - 1e-3);
  EXPECT_LT(rises[2] - rises[0], 10.2);
}

TEST_F(AiCarTest, NoFlashAtTrafficGoingTheSameWayOrAtNothing) {
  struct Case {
    const char* name;
    float car_yaw, camera_yaw;
    bool blocker;
  };
  const Case cases[] = {
      {"same heading", 0, 0, true},
      {"headings either side of north", 355, 10, true},  // 15 degrees apart, not 345
      {"oncoming, nothing in front", 0, 180, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 100;
    camera->transform().SetPosition({x, 2, 10});
    AI_Car& car = SpawnCar(1, {x, 0, 0}, c.car_yaw, nullptr);
    camera->transform().SetRotation(engine::Quat::Euler(0, c.camera_yaw, 0));
    engine::GameObject* blocker =
        c.blocker ? &Blocker(road_tags::kTraffic,
                             car.transform().Position() + car.transform().Forward() * 7, false)
                  : nullptr;
    bool flashed = false;
    const double until = Now() + 14;
    while (Now() < until) {
      world.Tick(kStep);
      flashed = flashed || car.flashuri;
    }
    EXPECT_FALSE(flashed);
    car.KillMe();
    if (blocker) blocker->SetActive(false);
  }
}

// Despawning and the pool.
TEST_F(AiCarTest, DespawnsBeyondItsDistanceAtTheThreeSecondCheckOnly) {
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  RunTo(1);  // settled on the road
  const Vec3 at = car.transform().Position();
  camera->transform().SetPosition(at + Vec3{250, 0, 0});
  RunTo(9.5);
  EXPECT_TRUE(car.game_object().ActiveSelf());
  EXPECT_EQ(traffic->totalCars, 1);
  camera->transform().SetPosition(at + Vec3{250.1f, 0, 0});
  RunTo(12.5);  // the check after 9.5 s comes at about 12.1 s
  EXPECT_FALSE(car.game_object().ActiveSelf());
  EXPECT_FALSE(Pool().IsSpawned(car.game_object()));
  EXPECT_EQ(traffic->totalCars, 0);
  EXPECT_FALSE(car.go);
}

TEST_F(AiCarTest, ADeadEndGivesTheCarBackAsSoonAsItIsTheTarget) {
  road = Road(2);  // n0 -> n1, a dead end
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, road[0]);
  while (Now() < 10 && car.game_object().ActiveSelf()) world.Tick(kStep);
  EXPECT_FALSE(car.game_object().ActiveSelf());
  // Given back one step after passing n0 (4 m short of it at -20), far from n1 at -40.
  EXPECT_GT(Z(car), -17);
  EXPECT_EQ(traffic->totalCars, 0);
}

TEST_F(AiCarTest, AKilledCarGoesBackToThePoolOnceAndIsReused) {
  road = Road(12);
  AI_Car& car = SpawnCar(4, {0, 0, 0}, 0, road.front());
  engine::GameObject& head_zone = Zone(road_tags::kSemaforOff, {0, 1, -10});
  head_zone.AddComponent<SemaforPart>()->SetRed();
  RunTo(3);
  ASSERT_TRUE(car.semafor);
  car.KillMe();
  car.KillMe();  // a second call (a dead end and a KillAllCars in one frame) counts once
  EXPECT_EQ(traffic->totalCars, 0);
  EXPECT_EQ(Pool().SpawnedCount(), 0);
  EXPECT_EQ(Pool().DespawnedCount(), 1);
  EXPECT_FALSE(car.semafor);
  EXPECT_TRUE(car.obstacles_in_front.empty());
  AI_Car& again = SpawnCar(4, {50, 0, 0}, 0, nullptr);
  EXPECT_EQ(&again, &car);
  EXPECT_EQ(Pool().TotalCount(), 1);
  EXPECT_TRUE(again.go);
  EXPECT_EQ(traffic->totalCars, 1);
}

TEST_F(AiCarTest, AKilledCarGivesItsTrailerBackToo) {
  AI_Car& car = SpawnCar(1, {0, 0, 0}, 0, nullptr);
  engine::GameObject* trailer = Pool().Spawn("traffic7", {0, 0, 8}, {});
  ASSERT_NE(trailer, nullptr);
  car.AttachTraier(*trailer);
  ASSERT_TRUE(car.trailer_joint);
  car.KillMe();
  EXPECT_FALSE(Pool().IsSpawned(*trailer));
  EXPECT_FALSE(car.trailer);
  EXPECT_FALSE(car.trailer_joint);
}

TEST_F(AiCarTest, PauseFreezesDrivingAndTheFrameLogic) {
  AI_Car& car = CarOnRoad();
  RunTo(3);
  host.paused = true;
  const float z = Z(car);
  camera->transform().SetPosition({0, 0, 1000});  // far beyond the despawn distance
  RunTo(12);
  EXPECT_NEAR(Z(car), z, 0.2f);  // at most what it rolls in one step
  EXPECT_TRUE(car.game_object().ActiveSelf());
  host.paused = false;
  const float before_resume = Z(car);
  RunTo(12.1);
  EXPECT_LT(Z(car), before_resume - 0.05f);  // rolling again at its old speed
  RunTo(16);
  EXPECT_FALSE(car.game_object().ActiveSelf());
}


// Turning at a junction: the vehicle keeps to its lane, off the oncoming half of the
// roads it leaves and enters. The junction is a road 10 wide along -Z meeting one 8 wide
// along X, centred at (0, -40), with nodes laid as the maps lay them: the last node of the
// approach 8 before the centre, a corner node where the two lanes meet, the exit's first
// node 8 past the centre. Cars and vans keep their whole body in the lane; the truck, 11
// long, keeps its front and its middle there (its ends still sweep a little wider on a
// tight right turn, inside the junction's reach).
struct TurnCase {
  const char* name;
  int model;
  bool right;       // a right turn, else left
  bool standing;    // from a stop at the junction's edge, else rolling in from down the road
  bool whole_body;  // every corner is checked, else the front's middle and the centre
};

class JunctionTurn : public AiCarTest, public ::testing::WithParamInterface<TurnCase> {
 protected:
  static constexpr float kCentreZ = -40;
  static constexpr float kEntryHalfWidth = 5, kCrossHalfWidth = 4;

  // How far a checked point got across a centre line or past a road's edge, outside the
  // junction's own square, over the whole turn; 0 when it never did.
  struct Excursion {
    float oncoming = 0;
    float off_road = 0;
  };

  static const content::TrafficCarModel& Model(int id) {
    for (const auto& m : content::TrafficCarModels())
      if (m.id == id) return m;
    ADD_FAILURE() << "no model " << id;
    return content::TrafficCarModels().front();
  }

  void Measure(const Vec3& p, float out, Excursion& worst) const {
    if (std::abs(p.x) < kEntryHalfWidth && std::abs(p.z - kCentreZ) < kCrossHalfWidth) return;
    if (p.z > kCentreZ + kCrossHalfWidth && std::abs(p.x) < kEntryHalfWidth + 3) {
      // On the approach: its lane lies between the centre line x = 0 and x = 5.
      worst.oncoming = std::max(worst.oncoming, -p.x);
      worst.off_road = std::max(worst.off_road, p.x - kEntryHalfWidth);
    } else if (out * p.x > kEntryHalfWidth) {
      // On the exit: its lane lies between the centre line and the edge on its right.
      const float across = (p.z - kCentreZ) * out;
      worst.oncoming = std::max(worst.oncoming, -across);
      worst.off_road = std::max(worst.off_road, across - kCrossHalfWidth);
    }
  }

  Excursion Drive(const TurnCase& c, Vec3& end) {
    const float lane_x = kEntryHalfWidth / 2;
    const float exit_z = kCentreZ + (c.right ? 1 : -1) * kCrossHalfWidth / 2;
    const float out = c.right ? 1.0f : -1.0f;  // +X for a right turn
    Waypoint& far = Node("far", {lane_x, 0, -10});
    Waypoint& last = Node("last", {lane_x, 0, kCentreZ + 8});
    last.is_intersection = true;
    Waypoint& corner = Node("corner", {lane_x, 0, exit_z});
    corner.is_intersection = true;
    Link(far, {&last});
    Link(last, {&corner});
    Waypoint* previous = &corner;
    for (int i = 0; i < 5; ++i) {
      Waypoint& n = Node("exit" + std::to_string(i), {out * (8 + 23.2f * i), 0, exit_z});
      Link(*previous, {&n});
      previous = &n;
    }
    Link(*previous, {&Node("beyond", {out * 400, 0, exit_z})});

    const content::TrafficCarModel& m = Model(c.model);
    const float half_len = m.size.z / 2, half_w = m.size.x / 2;
    AI_Car& car =
        c.standing
            ? SpawnCar(c.model, {lane_x, 0, kCentreZ + kCrossHalfWidth + 0.5f + half_len}, 0, &last)
            : SpawnCar(c.model, {lane_x, 0, 30}, 0, &far);
    std::vector<Vec3> points;  // in the car's frame; its front is at -Z
    if (c.whole_body)
      points = {{-half_w, 0, -half_len}, {half_w, 0, -half_len}, {-half_w, 0, half_len},
                {half_w, 0, half_len}};
    else
      points = {{0, 0, -half_len}, {0, 0, 0}};
    Excursion worst;
    while (Now() < 30) {
      world.Tick(kStep);
      for (const Vec3& local : points) Measure(car.transform().TransformPoint(local), out, worst);
    }
    end = car.transform().Position();
    return worst;
  }
};

TEST_P(JunctionTurn, KeepsToItsLaneThroughTheTurn) {
  const TurnCase& c = GetParam();
  Vec3 end;
  const Excursion e = Drive(c, end);
  EXPECT_EQ(e.oncoming, 0);
  EXPECT_EQ(e.off_road, 0);
  // It went round and on down the middle of its lane on the exit.
  EXPECT_GT((c.right ? 1 : -1) * end.x, 60);
  EXPECT_NEAR(end.z, kCentreZ + (c.right ? 1 : -1) * kCrossHalfWidth / 2, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, JunctionTurn,
    ::testing::Values(TurnCase{"TruckRightFromAStop", 8, true, true, false},
                      TurnCase{"TruckLeftFromAStop", 8, false, true, false},
                      TurnCase{"TruckRightRolling", 8, true, false, false},
                      TurnCase{"TruckLeftRolling", 8, false, false, false},
                      TurnCase{"VanRightFromAStop", 7, true, true, true},
                      TurnCase{"VanLeftFromAStop", 7, false, true, true},
                      TurnCase{"CarRightFromAStop", 1, true, true, true},
                      TurnCase{"CarLeftFromAStop", 1, false, true, true},
                      TurnCase{"CarRightRolling", 1, true, false, true},
                      TurnCase{"CarLeftRolling", 1, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// At a fork a car takes any branch alike, but a van or truck keeps to the branches that turn
// gently (a sharp turn swings its body into the oncoming lane); where every branch is sharp
// it takes the widest turn, to the far side of the junction.
class BranchChoice : public TrafficWorld {};

TEST_F(BranchChoice, ALongVehicleKeepsToTheGentleBranches) {
  // Coming along -Z to the fork at the origin: straight on, right and left, each branch a
  // node with the exit lane's next node past it.
  Waypoint& from = Node("from", {0, 0, 20});
  auto branch = [&](const std::string& name, const Vec3& at, const Vec3& on) {
    Waypoint& b = Node(name, at);
    Link(b, {&Node(name + "_on", on)});
    return &b;
  };
  Waypoint& fork = Node("fork", {0, 0, 0});
  Waypoint* straight = branch("straight", {0, 0, -10}, {0, 0, -30});
  Waypoint* right = branch("right", {4, 0, -4}, {20, 0, -4});
  Waypoint* left = branch("left", {-4, 0, -4}, {-20, 0, -4});
  Link(fork, {right, straight, left});
  // A T: a tight right turn to the near side (its corner under 3 m off) and a wide left
  // turn to the far side (over 7 m off).
  Waypoint& tee = Node("tee", {100, 0, 0});
  Waypoint& tee_from = Node("tee_from", {100, 0, 20});
  Waypoint* tee_near = branch("tee_near", {102, 0, -2}, {118, 0, -2});
  Waypoint* tee_far = branch("tee_far", {96, 0, -6}, {80, 0, -6});
  Link(tee, {tee_near, tee_far});

  struct Case {
    const char* name;
    int model;  // 1: a 4.3 m car, 7: a 5.4 m van, 8: an 11 m truck
    Waypoint* from;
    Waypoint* fork;
    std::vector<int> takes;  // the branches it is ever seen to take
  };
  const Case cases[] = {
      {"ACarTakesAnyBranch", 1, &from, &fork, {0, 1, 2}},
      {"AVanGoesStraightOn", 7, &from, &fork, {1}},
      {"ATruckGoesStraightOn", 8, &from, &fork, {1}},
      {"AtATTheTruckTakesTheWiderTurn", 8, &tee_from, &tee, {1}},
      {"AtATACarTakesEither", 1, &tee_from, &tee, {0, 1}},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 50;
    AI_Car& car = SpawnCar(c.model, {x, 0.2f, 200}, 0, nullptr);
    std::mt19937 random(7);
    std::vector<int> taken;
    for (int i = 0; i < 60; ++i) {
      const int b = car.DrawBranch(*c.from, *c.fork, random);
      ASSERT_GE(b, 0);
      ASSERT_LT(b, c.fork->NextCount());
      if (std::find(taken.begin(), taken.end(), b) == taken.end()) taken.push_back(b);
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, c.takes);
  }
}

}  // namespace
