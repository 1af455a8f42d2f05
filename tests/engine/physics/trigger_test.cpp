// Trigger zones: entered once, nothing while inside, left once; left also when either side
// is switched off or destroyed; the layer matrix, two triggers and static pairs give nothing;
// overlap is by shape, not by bounding box; only active, enabled components hear.
#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>

#include "physics_fixture.h"
#include "platform/log.h"

namespace engine::testing {
namespace {

class TriggerTest : public PhysicsTest {
 protected:
  // A 6 m zone at the origin and a ball of radius 0.5 flying through it along +X at 2 m/s,
  // starting clear of it: in at about frame 13, out at about frame 188.
  void SetUpPass() {
    zone = &TriggerBox("zone", {0, 0, 0}, {6, 6, 6});
    zone_log = zone->AddComponent<EventLog>();
    ball = &DynamicSphere("ball", {-4, 0, 0});
    ball_log = ball->AddComponent<EventLog>();
    auto* body = ball->GetComponent<RigidBody>();
    body->use_gravity = false;
    body->SetVelocity({2, 0, 0});
  }
  void ExpectCounts(int entered, int left) {
    EXPECT_EQ(zone_log->entered.size(), static_cast<std::size_t>(entered));
    EXPECT_EQ(ball_log->entered.size(), static_cast<std::size_t>(entered));
    EXPECT_EQ(zone_log->left.size(), static_cast<std::size_t>(left));
    EXPECT_EQ(ball_log->left.size(), static_cast<std::size_t>(left));
  }

  GameObject* zone = nullptr;
  GameObject* ball = nullptr;
  EventLog* zone_log = nullptr;
  EventLog* ball_log = nullptr;
};

TEST_F(TriggerTest, EnteredOnceQuietInsideLeftOnce) {
  SetUpPass();
  Frames(10);
  ExpectCounts(0, 0);
  Frames(10);
  ExpectCounts(1, 0);
  EXPECT_EQ(zone_log->entered[0], "ball");
  EXPECT_EQ(ball_log->entered[0], "zone");
  Frames(100);  // inside all along
  ExpectCounts(1, 0);
  Frames(100);
  ExpectCounts(1, 1);
  EXPECT_EQ(zone_log->left[0], "ball");
  EXPECT_EQ(ball_log->left[0], "zone");
  Frames(50);
  ExpectCounts(1, 1);
}

TEST_F(TriggerTest, EventsArriveAfterThePhysicsStepOfTheirFrame) {
  SetUpPass();
  std::vector<std::string> stages;
  world.SetStageObserver([&](std::string_view stage) {
    if (stage == "physics") stages.push_back("physics " + std::to_string(zone_log->entered.size()));
    if (stage == "physics-events")
      stages.push_back("events " + std::to_string(zone_log->entered.size()));
  });
  Frames(20);
  // The first entered event shows up in the events stage, never in the step.
  const auto first = std::find(stages.begin(), stages.end(), "events 1");
  ASSERT_NE(first, stages.end());
  EXPECT_EQ(*(first - 1), "physics 0");
}

struct SwitchOffCase {
  const char* name;
  void (*switch_off)(World&, GameObject& zone, GameObject& ball);
  bool zone_hears;  // the zone's own components are still active and enabled
  bool ball_hears;
};

class SwitchingOff : public TriggerTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchingOff, WhileInsideSendsLeftToWhoIsStillThere) {
  std::vector<std::string> journal;  // outlives a destroyed side
  SetUpPass();
  zone_log->journal = &journal;
  ball_log->journal = &journal;
  Frames(60);
  ExpectCounts(1, 0);
  journal.clear();
  GetParam().switch_off(world, *zone, *ball);
  Frames(21);  // once, not again
  std::vector<std::string> expected;
  if (GetParam().zone_hears) expected.push_back("zone left ball");
  if (GetParam().ball_hears) expected.push_back("ball left zone");
  EXPECT_THAT(journal, ::testing::UnorderedElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchingOff,
    ::testing::Values(
        SwitchOffCase{"DeactivateZone",
                      [](World&, GameObject& z, GameObject&) { z.SetActive(false); }, false, true},
        SwitchOffCase{"DisableZoneCollider",
                      [](World&, GameObject& z, GameObject&) {
                        z.GetComponent<BoxCollider>()->SetEnabled(false);
                      },
                      true, true},
        SwitchOffCase{"DestroyZone", [](World& w, GameObject& z, GameObject&) { w.Destroy(z); },
                      false, true},
        SwitchOffCase{"DeactivateBall",
                      [](World&, GameObject&, GameObject& b) { b.SetActive(false); }, true, false},
        SwitchOffCase{"DestroyBall", [](World& w, GameObject&, GameObject& b) { w.Destroy(b); },
                      true, false},
        SwitchOffCase{"DestroyBallNow",
                      [](World& w, GameObject&, GameObject& b) { w.DestroyImmediate(b); }, true,
                      false},
        SwitchOffCase{"DisableBallBody",
                      // Its collider stays, as a static one: static against a static zone
                      // does not count.
                      [](World&, GameObject&, GameObject& b) {
                        b.GetComponent<RigidBody>()->SetEnabled(false);
                      },
                      true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ZoneSwitchedBackOnAroundTheBallEntersAgain) {
  SetUpPass();
  Frames(60);
  zone->SetActive(false);
  Frames(1);
  zone->SetActive(true);
  Frames(1);
  EXPECT_EQ(ball_log->entered.size(), 2u);
  EXPECT_EQ(ball_log->left.size(), 1u);
  EXPECT_EQ(zone_log->entered.size(), 2u);
}

TEST_F(TriggerTest, LayerMatrixSwitchedOffGivesNoEvents) {
  zone = &TriggerBox("zone", {0, 0, 0}, {6, 6, 6});
  zone->SetLayer(5);
  zone_log = zone->AddComponent<EventLog>();
  ball = &DynamicSphere("ball", {-4, 0, 0});
  ball->SetLayer(3);
  ball_log = ball->AddComponent<EventLog>();
  ball->GetComponent<RigidBody>()->use_gravity = false;
  ball->GetComponent<RigidBody>()->SetVelocity({2, 0, 0});
  physics->SetLayerCollision(3, 5, false);
  EXPECT_FALSE(physics->LayersCollide(5, 3));
  Frames(250);
  ExpectCounts(0, 0);
}

TEST_F(TriggerTest, LayerMatrixSwitchedOffWhileInsideSendsLeft) {
  SetUpPass();
  zone->SetLayer(5);
  Frames(60);
  ExpectCounts(1, 0);
  physics->SetLayerCollision(0, 5, false);
  Frames(1);
  ExpectCounts(1, 1);
  physics->SetLayerCollision(0, 5, true);
  Frames(1);
  ExpectCounts(2, 1);
}

TEST_F(TriggerTest, TwoTriggersAndTwoStaticsDoNotTriggerEachOther) {
  TriggerBox("zone a", {0, 0, 0}, {4, 4, 4}).AddComponent<EventLog>();
  // A trigger on a kinematic body sweeping through the zone.
  GameObject& sensor = TriggerBox("sensor", {-5, 0, 0}, {1, 1, 1});
  sensor.AddComponent<RigidBody>()->SetKinematic(true);
  auto* sensor_log = sensor.AddComponent<EventLog>();
  // A static solid lying inside the zone.
  auto* rock_log = StaticBox("rock", {0, 0, 0}, {1, 1, 1}).AddComponent<EventLog>();
  auto* zone_events = world.Find("zone a")->GetComponent<EventLog>();
  for (int i = 0; i < 100; ++i) {
    sensor.transform().Translate({0.1f, 0, 0});
    Frames(1);
  }
  EXPECT_TRUE(zone_events->entered.empty());
  EXPECT_TRUE(sensor_log->entered.empty() == false);  // it met the rock (a solid)
  EXPECT_EQ(sensor_log->entered, std::vector<std::string>{"rock"});
  EXPECT_EQ(rock_log->entered, std::vector<std::string>{"sensor"});
}

TEST_F(TriggerTest, KinematicBodyDrivenByItsTransformEntersAndLeaves) {
  GameObject& zone_object = TriggerBox("zone", {0, 0, 0}, {2, 2, 2});
  auto* log = zone_object.AddComponent<EventLog>();
  GameObject& car = world.CreateObject("car");
  car.transform().SetPosition({-3, 0, 0});
  car.AddComponent<RigidBody>()->SetKinematic(true);
  car.AddComponent<BoxCollider>();
  for (int i = 0; i < 60; ++i) {
    car.transform().Translate({0.1f, 0, 0});
    Frames(1);
  }
  EXPECT_EQ(log->entered, std::vector<std::string>{"car"});
  EXPECT_EQ(log->left, std::vector<std::string>{"car"});
}

TEST_F(TriggerTest, SensorOnAChildOfABodySpeaksForTheBody) {
  GameObject& wall = StaticBox("wall", {5, 0, 0}, {1, 4, 4});
  auto* wall_log = wall.AddComponent<EventLog>();
  GameObject& car = world.CreateObject("car");
  auto* body = car.AddComponent<RigidBody>();
  body->use_gravity = false;
  car.AddComponent<BoxCollider>();
  auto* car_log = car.AddComponent<EventLog>();
  GameObject& sensor = world.CreateObject("sensor", &car.transform());
  sensor.transform().SetLocalPosition({2, 0, 0});
  auto* box = sensor.AddComponent<BoxCollider>();
  box->is_trigger = true;
  auto* sensor_log = sensor.AddComponent<EventLog>();
  body->SetVelocity({1, 0, 0});
  Frames(120);  // the sensor's front reaches the wall at 2 s; the car's own box not yet
  EXPECT_EQ(car_log->entered, std::vector<std::string>{"wall"});
  EXPECT_EQ(wall_log->entered, std::vector<std::string>{"car"});
  EXPECT_TRUE(sensor_log->entered.empty());  // the body's object hears, not the collider's
  EXPECT_TRUE(car_log->collisions.empty());
}

TEST_F(TriggerTest, OverlapIsByShapeNotByBoundingBox) {
  GameObject& zone_object = TriggerBox("zone", {0, 0, 0}, {6, 6, 6});
  auto* log = zone_object.AddComponent<EventLog>();
  GameObject& ball_object = world.CreateObject("ball");
  ball_object.AddComponent<RigidBody>()->SetKinematic(true);
  ball_object.AddComponent<SphereCollider>()->radius = 0.5f;
  // Off the zone's corner: the bounding boxes overlap, the shapes (0.57 m apart) do not.
  ball_object.transform().SetPosition({3.4f, 3.4f, 0});
  Frames(5);
  EXPECT_TRUE(log->entered.empty());
  ball_object.transform().SetPosition({3.3f, 3.3f, 0});  // 0.42 m from the corner
  Frames(2);
  EXPECT_EQ(log->entered, std::vector<std::string>{"ball"});
}

struct Shy : EventLog {};

TEST_F(TriggerTest, OnlyActiveEnabledComponentsHear) {
  SetUpPass();
  auto* shy = zone->AddComponent<Shy>();
  shy->SetEnabled(false);
  Frames(30);
  EXPECT_EQ(zone_log->entered.size(), 1u);
  EXPECT_TRUE(shy->entered.empty());
}

struct Thrower : Component {
  void OnTriggerEntered(GameObject&) override { throw std::runtime_error("boom"); }
};

TEST_F(TriggerTest, AThrowingHandlerIsReportedAndTheOthersStillHear) {
  ScopedLogCapture capture;
  SetUpPass();
  zone->AddComponent<Thrower>();
  auto* late_log = zone->AddComponent<EventLog>();
  Frames(30);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Exception in"), 1);
  EXPECT_EQ(late_log->entered.size(), 1u);
  EXPECT_EQ(ball_log->entered.size(), 1u);
}

// A zone that switches itself off when something comes in.
struct Slammer : Component {
  void OnTriggerEntered(GameObject&) override { game_object().SetActive(false); }
};

TEST_F(TriggerTest, AHandlerSwitchingTheZoneOffSendsLeftAfterEntered) {
  SetUpPass();
  zone->AddComponent<Slammer>();
  Frames(30);
  EXPECT_EQ(ball_log->entered, std::vector<std::string>{"zone"});
  EXPECT_EQ(ball_log->left, std::vector<std::string>{"zone"});
  EXPECT_FALSE(zone->ActiveSelf());
}

}  // namespace
}  // namespace engine::testing
