// The traffic monitor on small hand-made scenes: pool cars moved by hand through a head's
// stop-line zone, pushed into each other and held still, with the monitor polled after
// every frame as the soak polls it.
#include "app/traffic_monitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "content/traffic_car_models.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor_part.h"
#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;

class TrafficMonitorTest : public ::testing::Test {
 protected:
  TrafficMonitorTest() {
    Level::UseStore(&store);
    world.clock().SetFixedDeltaTime(kStep);
    content::RegisterTrafficCarTemplates(world);
    engine::GameObject& ground = world.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>()->size = {1000, 1, 1000};
    camera = &world.CreateObject("camera");
    camera->transform().SetPosition({0, 2, 10});
  }
  ~TrafficMonitorTest() override { Level::UseStore(nullptr); }

  engine::SpawnPool& Pool() { return world.GetOrCreatePool(AI_Traffic::kPoolName); }

  // A pool car with no route: it stands where it is put (driving, with nothing to follow).
  // Held by hand, it goes only where the test moves it.
  AI_Car& Car(const Vec3& at, float yaw = 0, bool by_hand = true) {
    engine::GameObject* o = Pool().Spawn("traffic1", at, engine::Quat::Euler(0, yaw, 0));
    EXPECT_NE(o, nullptr);
    auto* car = o->GetComponent<AI_Car>();
    car->Initiate(nullptr, nullptr, camera, false);
    if (by_hand) car->body->SetKinematic(true);
    return *car;
  }
  static void Put(AI_Car& car, const Vec3& at, float yaw = 0) {
    car.body->Teleport(at, engine::Quat::Euler(0, yaw, 0));
  }
  // A head whose 4 m wide, 1 m deep stop-line zone lies across the road at `at`.
  SemaforPart& Head(const Vec3& at, bool red) {
    engine::GameObject& o = world.CreateObject("head");
    o.transform().SetPosition(at);
    auto* zone = o.AddComponent<engine::BoxCollider>();
    zone->size = {4, 4, 1};
    zone->is_trigger = true;
    zone->Rebuild();
    auto* head = o.AddComponent<SemaforPart>();
    red ? head->SetRed() : head->SetGreen();
    return *head;
  }
  void Frame() {
    world.Tick(kStep);
    monitor.Observe();
  }
  void RunFor(double seconds) {
    const double end = world.clock().Time() + seconds - kStep / 2;
    while (world.clock().Time() < end) Frame();
  }
  // Drives the car by hand along -Z at 5 m/s until its centre is at `z`.
  void DriveTo(AI_Car& car, float z) {
    Vec3 at = car.transform().Position();
    while (at.z > z) {
      at.z = std::max(z, at.z - 5 * kStep);
      Put(car, at);
      Frame();
    }
  }

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::BulletPhysics& physics = engine::InstallPhysics(world);
  engine::GameObject* camera = nullptr;
  app::TrafficMonitor monitor{world};
};

// The car's front is 2.15 m ahead of its centre; the zone spans z = -19.5 .. -20.5.
struct LineCase {
  const char* name;
  bool red;
  float stop_at;  // where the car's centre ends
  int passes;
};

TEST_F(TrafficMonitorTest, CountsAFrontLeavingARedHeadsZoneOnTheFarSideOnly) {
  const LineCase cases[] = {
      {"through a red head", true, -40, 1},
      {"through a green head", false, -40, 0},
      {"stopping inside the zone, past its middle", true, -20.3f + 2.15f, 0},
      {"stopping before the zone", true, -15, 0},
  };
  float x = 0;
  int expected = 0;
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    x += 20;  // each case on a road of its own
    Head({x, 1, -20}, c.red);
    AI_Car& car = Car({x, 0.2f, 0});
    Frame();
    DriveTo(car, c.stop_at);
    RunFor(1);
    expected += c.passes;
    ASSERT_EQ(static_cast<int>(monitor.Tally().red_light_passes.size()), expected);
    if (c.passes) {
      const app::RedLightPass& p = monitor.Tally().red_light_passes.back();
      EXPECT_EQ(p.head, "head");
      EXPECT_EQ(p.kind, "car");
      EXPECT_NEAR(p.at.z, -20.5f, 0.05f);
      EXPECT_NEAR(p.speed, 5, 0.1f);
    }
  }
}

TEST_F(TrafficMonitorTest, ALineIsNotRunByACarPlacedOverItOrBackingOverIt) {
  Head({0, 1, -20}, true);
  AI_Car& placed = Car({0, 0.2f, 0});
  Frame();
  Put(placed, {0, 0.2f, -30});  // the pool's placement of a new life, not a drive
  RunFor(1);
  AI_Car& backing = Car({20, 0.2f, -30});  // facing -Z, the way it came
  Head({20, 1, -20}, true);
  Frame();
  for (float z = -30; z < 0; z += 0.1f) {  // backs up, across the line
    Put(backing, {20, 0.2f, z});
    Frame();
  }
  EXPECT_TRUE(monitor.Tally().red_light_passes.empty());
}

TEST_F(TrafficMonitorTest, TwoCarsPushedIntoEachOtherCountOneCollisionPerContact) {
  AI_Car& a = Car({0, 0.2f, 0});
  AI_Car& b = Car({0, 0.2f, -10});
  RunFor(1);
  EXPECT_TRUE(monitor.Tally().collisions.empty());
  // b backs onto a's front bumper and stays there: one contact, however long it lasts.
  for (float z = -10; z <= -3.8f; z += 0.1f) {
    Put(b, {0, 0.2f, z});
    Frame();
  }
  RunFor(2);
  ASSERT_EQ(monitor.Tally().collisions.size(), 1u);
  const app::AgentCollision& hit = monitor.Tally().collisions[0];
  EXPECT_NE(hit.first.find("traffic1"), std::string::npos);
  // Two cars of one model are told apart, and the log says how fast each went.
  EXPECT_NE(hit.first, hit.second);
  EXPECT_NE(hit.first_doing.find("m/s"), std::string::npos) << hit.first_doing;
  EXPECT_NE(hit.second_doing.find("m/s"), std::string::npos) << hit.second_doing;
  // Apart, then together again: a second contact.
  Put(b, {0, 0.2f, -8});
  RunFor(1);
  Put(b, {0, 0.2f, -4});
  RunFor(1);
  EXPECT_EQ(monitor.Tally().collisions.size(), 2u);
  (void)a;
}

TEST(BoxOverlapTest, UsesTheBoxesOrientationsNotTheirBounds) {
  auto box = [](const Vec3& at, float yaw) {
    const engine::Quat r = engine::Quat::Euler(0, yaw, 0);
    return app::OrientedBox{
        at, {r * Vec3{1, 0, 0}, r * Vec3{0, 1, 0}, r * Vec3{0, 0, 1}}, {1, 1, 1}};
  };
  // Diagonal neighbours: their bounding boxes overlap, the turned box does not reach.
  EXPECT_LT(app::BoxOverlap(box({0, 0, 0}, 0), box({2.3f, 0, 2.3f}, 45)), 0);
  EXPECT_GT(app::BoxOverlap(box({0, 0, 0}, 0), box({2.3f, 0, 0}, 45)), 0);
  EXPECT_NEAR(app::BoxOverlap(box({0, 0, 0}, 0), box({1.5f, 0, 0}, 0)), 0.5f, 1e-5f);
  EXPECT_NEAR(app::BoxOverlap(box({0, 0, 0}, 0), box({2.5f, 0, 0}, 0)), -0.5f, 1e-5f);
}

// Pedestrians are upright capsules of radius 0.3 (1.7 m tall); a car is a 1.8 x 1.4 x 4.3 box.
app::BodyShape Walker(const Vec3& feet, float yaw = 0) {
  const engine::Quat r = engine::Quat::Euler(0, yaw, 0);
  app::BodyShape s;
  s.box = {feet + Vec3{0, 0.85f, 0},
           {r * Vec3{1, 0, 0}, {0, 1, 0}, r * Vec3{0, 0, 1}},
           {0.3f, 0.85f, 0.3f}};
  s.round = true;
  s.radius = 0.3f;
  s.tip0 = feet + Vec3{0, 0.3f, 0};
  s.tip1 = feet + Vec3{0, 1.4f, 0};
  return s;
}
app::BodyShape CarBody(const Vec3& centre, float yaw = 0) {
  const engine::Quat r = engine::Quat::Euler(0, yaw, 0);
  app::BodyShape s;
  s.box = {centre, {r * Vec3{1, 0, 0}, {0, 1, 0}, r * Vec3{0, 0, 1}}, {0.9f, 0.7f, 2.15f}};
  return s;
}

struct BodyCase {
  const char* name;
  app::BodyShape a, b;
  float overlap;
};

TEST(BodyOverlapTest, MeasuresWalkersByTheirRoundBodies) {
  const BodyCase cases[] = {
      // Turned towards each other 45 degrees, their boxes' corners would overlap by 0.15.
      {"walkers passing 0.7 apart", Walker({0, 0, 0}, 45), Walker({0.7f, 0, 0}, -45), -0.1f},
      {"walkers shoulder to shoulder", Walker({0, 0, 0}), Walker({0.5f, 0, 0}), 0.1f},
      {"walkers on the diagonal", Walker({0, 0, 0}), Walker({0.5f, 0, 0.5f}), 0.6f - 0.7071f},
      {"walker at a car's side", Walker({1.1f, 0, 0}), CarBody({0, 0.9f, 0}), 0.1f},
      {"car first, walker second", CarBody({0, 0.9f, 0}), Walker({1.1f, 0, 0}), 0.1f},
      // Beside the corner: the box's bounds reach it, its rounded distance does not.
      {"walker off a car's corner", Walker({1.2f, 0, 2.45f}), CarBody({0, 0.9f, 0}),
       0.3f - std::sqrt(0.3f * 0.3f + 0.3f * 0.3f)},
      {"walker inside a car", Walker({0.5f, 0, 0}), CarBody({0, 0.9f, 0}), 0.3f + 0.4f},
      {"two cars nose to tail", CarBody({0, 0.9f, 0}), CarBody({0, 0.9f, 4.2f}), 0.1f},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(app::BodyOverlap(c.a, c.b), c.overlap, 0.01f);
  }
}

// A car that stands with nothing to wait for is stuck after 60 s; one waiting for a red
// head, or behind a vehicle that is still there, is not.
TEST_F(TrafficMonitorTest, ACarStandingStillIsStuckOnlyAfterAMinuteWithNothingToWaitFor) {
  AI_Car& free_road = Car({0, 0.2f, 0}, 0, false);
  Head({20, 1, 0}, true);
  AI_Car& at_red = Car({20, 0.2f, 0}, 0, false);
  AI_Car& queued = Car({40, 0.2f, 0}, 0, false);
  engine::GameObject& ahead = world.CreateObject("parked");  // inside the car's sensor
  ahead.transform().SetPosition({40, 0.75f, -5});
  ahead.AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 2};
  queued.obstacles_in_front.emplace_back(&ahead);
  RunFor(59);
  EXPECT_TRUE(monitor.Tally().stuck.empty());
  EXPECT_TRUE(at_red.semafor) << "the car has met the red head's zone";
  EXPECT_FALSE(queued.obstacles_in_front.empty());
  RunFor(2);
  ASSERT_EQ(monitor.Tally().stuck.size(), 1u);
  EXPECT_EQ(monitor.Tally().stuck[0].agent, free_road.game_object().Name());
  EXPECT_NEAR(monitor.Tally().stuck[0].t, 60, 0.1);
  RunFor(60);  // still standing: the same episode, not a new one
  EXPECT_EQ(monitor.Tally().stuck.size(), 1u);
  // Moving on ends the episode; standing another minute is a new one.
  Put(free_road, {0, 0.2f, -5});
  RunFor(61);
  EXPECT_EQ(monitor.Tally().stuck.size(), 2u);
  EXPECT_TRUE(queued.obstacles_in_front.size() == 1 && at_red.semafor);
}

// A car that keeps out of a junction stands in the queue on its exit for as long as the
// body it keeps out for is there, and is stuck like any other once that body has gone.
TEST_F(TrafficMonitorTest, ACarKeepingOutOfAJunctionWaitsForTheBodyOnItsExit) {
  AI_Car& keeping = Car({0, 0.2f, 0}, 0, false);
  engine::GameObject& exit_body = world.CreateObject("on_the_exit");
  exit_body.transform().SetPosition({0, 0.75f, -20});
  exit_body.AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 2};
  auto stand_for = [&](double seconds) {
    const double end = world.clock().Time() + seconds;
    while (world.clock().Time() < end) {
      world.Tick(kStep);
      // Set after the car's own step, as the look would leave them.
      keeping.yielding_to = engine::Ref<engine::GameObject>(&exit_body);
      keeping.keeping_out = true;
      monitor.Observe();
    }
  };
  stand_for(61);
  EXPECT_TRUE(monitor.Tally().stuck.empty());
  exit_body.SetActive(false);
  stand_for(61);
  ASSERT_EQ(monitor.Tally().stuck.size(), 1u);
  EXPECT_NE(monitor.Tally().stuck[0].doing.find("keeping out of the junction for on_the_exit"),
            std::string::npos)
      << monitor.Tally().stuck[0].doing;
}

// A queue whose head stands for a body that is not an agent (the player's parked vehicle)
// waits behind it for as long as it stands there, the cars down the queue as much as the
// head; once it has gone, the queue stands for nothing. A queue that comes back round onto
// itself is stuck however long.
TEST_F(TrafficMonitorTest, AQueueBehindAParkedBodyWaitsForItButARingDoesNot) {
  AI_Car& tail = Car({0, 0.2f, 0}, 0, false);
  AI_Car& head = Car({0, 0.2f, -10}, 0, false);
  engine::GameObject& parked = world.CreateObject("parked");
  parked.transform().SetPosition({0, 0.75f, -20});
  parked.AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 2};
  AI_Car& ring_a = Car({60, 0.2f, 0}, 0, false);
  AI_Car& ring_b = Car({60, 0.2f, -10}, 0, false);
  auto stand_for = [&](double seconds) {
    const double end = world.clock().Time() + seconds;
    while (world.clock().Time() < end) {
      world.Tick(kStep);
      // Set after the cars' own step: what they wait for as the monitor reads it.
      tail.braking_for = engine::Ref<engine::GameObject>(&head.game_object());
      head.braking_for = engine::Ref<engine::GameObject>(&parked);
      ring_a.braking_for = engine::Ref<engine::GameObject>(&ring_b.game_object());
      ring_b.braking_for = engine::Ref<engine::GameObject>(&ring_a.game_object());
      monitor.Observe();
    }
  };
  auto stuck = [&](const AI_Car& car) {
    const auto& all = monitor.Tally().stuck;
    return std::any_of(all.begin(), all.end(), [&](const app::StuckAgent& s) {
      return s.agent == car.game_object().Name() &&
             engine::Distance(s.at, car.transform().Position()) < 1;
    });
  };
  stand_for(61);
  EXPECT_FALSE(stuck(tail));
  EXPECT_FALSE(stuck(head));
  EXPECT_TRUE(stuck(ring_a));
  EXPECT_TRUE(stuck(ring_b));
  parked.SetActive(false);
  stand_for(61);
  EXPECT_TRUE(stuck(tail));
  EXPECT_TRUE(stuck(head));
}

// A stuck car's log follows the queue it stands in to its head, and says when the queue
// comes back round onto itself: through what the head brakes for, or through what its
// sensor holds when it brakes for nothing.
TEST_F(TrafficMonitorTest, AStuckCarsLogFollowsItsQueueToTheHead) {
  enum class Back { No, Braking, Sensor };
  struct Case {
    const char* name;
    Back back;  // how the head waits for the stuck car in turn
    const char* ends_with;
  };
  const Case cases[] = {
      {"open", Back::No, " m/s"},
      {"round by braking", Back::Braking, "in turn"},
      {"round by the sensor", Back::Sensor, "in turn"},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 60;  // each on a road of its own, all well within the cars' despawn distance
    AI_Car& stuck = Car({x, 0.2f, 0}, 0, false);
    AI_Car& middle = Car({x, 0.2f, -10}, 0, false);
    AI_Car& head = Car({x, 0.2f, -20}, 0, false);
    middle.game_object().SetName("middle");
    head.game_object().SetName("head");
    const std::size_t before = monitor.Tally().stuck.size();
    const double end = world.clock().Time() + 61;
    while (world.clock().Time() < end) {
      world.Tick(kStep);
      // Set after the cars' own step: what they wait for as the monitor reads it.
      stuck.braking_for = engine::Ref<engine::GameObject>(&middle.game_object());
      middle.yielding_to = engine::Ref<engine::GameObject>(&head.game_object());
      head.braking_for = c.back == Back::Braking
                             ? engine::Ref<engine::GameObject>(&stuck.game_object())
                             : engine::Ref<engine::GameObject>();
      head.obstacles_in_front.clear();
      if (c.back == Back::Sensor) head.obstacles_in_front.emplace_back(&stuck.game_object());
      head.obstacle = !head.obstacles_in_front.empty();
      monitor.Observe();
    }
    const auto& all = monitor.Tally().stuck;
    const auto it = std::find_if(all.begin() + before, all.end(), [&](const app::StuckAgent& s) {
      return s.agent == stuck.game_object().Name() && std::abs(s.at.x - x) < 1;
    });
    ASSERT_NE(it, all.end());
    const std::string& log = it->doing;
    const std::size_t at_middle = log.find("ahead " + middle.game_object().Name() + " at (");
    const std::size_t at_head = log.find("ahead " + head.game_object().Name() + " at (");
    ASSERT_NE(at_middle, std::string::npos) << log;
    ASSERT_NE(at_head, std::string::npos) << log;
    EXPECT_LT(at_middle, at_head) << log;
    EXPECT_NE(log.find("giving way to " + head.game_object().Name(), at_middle), std::string::npos)
        << log;
    const std::size_t tail = log.rfind(c.ends_with);
    ASSERT_NE(tail, std::string::npos) << log;
    EXPECT_GT(tail, at_head) << log;
    EXPECT_EQ(log.find("in turn") != std::string::npos, c.back != Back::No) << log;
    if (c.back != Back::No) {
      // The car the queue comes back to is named, and told apart by where it stands.
      const Vec3 at = stuck.transform().Position();
      char back_to[96];
      std::snprintf(back_to, sizeof back_to, "waits for %s at (%.1f, %.1f) in turn",
                    stuck.game_object().Name().c_str(), at.x, at.z);
      EXPECT_NE(log.find(back_to), std::string::npos) << log;
    }
  }
}

TEST_F(TrafficMonitorTest, KeepsTheBooksOfThePoolAndFindsAnAgentThatStoppedWithoutGoingBack) {
  AI_Car& first = Car({0, 0.2f, 0});
  AI_Car& second = Car({20, 0.2f, 0});
  Frame();
  EXPECT_EQ(monitor.Tally().spawned.at("car"), 2);
  EXPECT_EQ(monitor.Tally().live, 2);
  first.KillMe();
  Frame();
  const app::TrafficTally& t = monitor.Tally();
  EXPECT_EQ(t.returned.at("car"), 1);
  EXPECT_EQ(t.returned.at("bike"), 0);
  EXPECT_EQ(t.live, 1);
  EXPECT_EQ(t.in_pool, 1);
  EXPECT_EQ(t.Leaked(), 0);
  // The pool's next car is the one given back: a new life counts as a new spawn.
  AI_Car& again = Car({0, 0.2f, 0});
  Frame();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(monitor.Tally().spawned.at("car"), 3);
  // A car that stops driving but is never given back is lost to the pool.
  second.go = false;
  Frame();
  EXPECT_EQ(monitor.Tally().live, 1);
  EXPECT_EQ(monitor.Tally().Leaked(), 1);
}

}  // namespace
