// The tram on a straight line down -Z in the test world: waiting at a red head without
// turning and lifting clear when it turns green, its obstacle ray, the line's end, staying
// on its rails when knocked, and standing short of a vehicle on its line.
#include "game/traffic/tram.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/traffic/semafor_part.h"
#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;

class TramTest : public TrafficWorld {
 protected:
  Tram& MakeTram(const Vec3& at, std::vector<Vec3> line) {
    engine::GameObject* o = world.Instantiate(content::kTramTemplate, at, {});
    EXPECT_NE(o, nullptr);
    Tram& tram = *o->GetComponent<Tram>();
    tram.waypoints = std::move(line);
    return tram;
  }
  static float Speed(const Tram& t) { return t.body->Velocity().Length(); }
};

TEST_F(TramTest, WaitsAtARedHeadWithoutTurningAndLiftsClearWhenItTurnsGreen) {
  // The line bends away to the right after the light: a tram that turned would show it.
  Tram& tram = MakeTram({0, 0, 0}, {{0, 0, 0}, {0, 0, -500}, {100, 0, -600}});
  engine::GameObject& zone = Zone(road_tags::kSemaforOff, {0, 1.5f, -40}, {8, 4, 1});
  auto* head = zone.AddComponent<SemaforPart>();
  head->SetRed();
  RunTo(20);
  EXPECT_EQ(tram.semafor.get(), head);
  EXPECT_LT(Speed(tram), 0.05f);
  EXPECT_FLOAT_EQ(tram.inputSteer, 0);
  EXPECT_FLOAT_EQ(tram.inputTorque, 0);
  const Vec3 facing = tram.transform().Forward();
  const float rest_y = tram.transform().Position().y;
  const float waited_at = tram.transform().Position().z;
  RunTo(25);
  EXPECT_NEAR(engine::Dot(tram.transform().Forward(), facing), 1, 1e-5f);
  head->SetGreen();
  float highest = rest_y;
  while (Now() < 25.2) {
    world.Tick(kStep);
    highest = std::max(highest, tram.transform().Position().y);
  }
  EXPECT_NEAR(highest - rest_y, 0.3f, 0.05f);
  EXPECT_FALSE(tram.semafor);
  RunTo(29);
  EXPECT_LT(tram.transform().Position().z, waited_at - 5);
}

TEST_F(TramTest, AnObstacleWithinSixMetresTakesTheDriveAndBrakesTheTram) {
  struct Case {
    float ahead;  // from the ray's origin to the obstacle
    bool obstacle;
  };
  float x = 0;
  for (const Case c : {Case{5, true}, Case{7, false}}) {
    SCOPED_TRACE(c.ahead);
    x += 100;
    Tram& tram = MakeTram({x, 0, 0}, {{x, 0, -1000}});
    const float front = -7.55f;
    Blocker(road_tags::kTraffic, {x, 0, front - c.ahead - 1}, false);  // 2 m deep
    RunTo(Now() + 0.04);
    tram.body->SetVelocity({0, 0, -5});
    RunTo(Now() + 0.1);
    EXPECT_EQ(tram.obstacle, c.obstacle);
    if (c.obstacle) {
      EXPECT_LT(Speed(tram), 3);
    } else {
      EXPECT_GT(Speed(tram), 4.5f);
    }
    tram.go = false;
    tram.game_object().SetActive(false);
  }
}

TEST_F(TramTest, DrivesUpToItsCruisingSpeedAndNoFaster) {
  float x = 0;
  for (const float cruise : {5.0f, 9.0f}) {
    SCOPED_TRACE(cruise);
    x += 100;
    Tram& tram = MakeTram({x, 0, 0}, {{x, 0, -2000}});
    tram.maxSpeed_toSet = cruise;
    float fastest = 0;
    const double until = Now() + 30;
    while (Now() < until) {
      world.Tick(kStep);
      fastest = std::max(fastest, Speed(tram));
    }
    EXPECT_LE(fastest, cruise + 0.05f);
    EXPECT_GT(Speed(tram), cruise - 0.1f);
    tram.go = false;
    tram.game_object().SetActive(false);
  }
}

TEST_F(TramTest, AfterItsLastPointTheTramStartsTheLineAgainFromTheFirst) {
  Tram& tram = MakeTram({0, 0, 0}, {{0, 0, 0}, {0, 0, -40}});
  bool back = false;
  float farthest = 0;
  while (Now() < 20 && !back) {
    world.Tick(kStep);
    const Vec3 p = tram.transform().Position();
    farthest = std::min(farthest, p.z);
    back = farthest < -30 && p.z > -1;
    if (back) {
      EXPECT_LT(p.y, 0.5f);  // put on the first point itself
    }
  }
  EXPECT_TRUE(back);
  EXPECT_LT(farthest, -37);  // passed the last point at 2 m
  EXPECT_GT(farthest, -39);
}

TEST_F(TramTest, ComingWithinOneOfItsSecondPointPutsTheTramBackAtTheFirstRaisedByThree) {
  // The second point is passed at 2 m on the way to the third, beyond it on the same line.
  Tram& tram = MakeTram({0, 0, 0}, {{0, 0, 0}, {0, 0, -40}, {0, 0, -200}});
  bool back = false;
  float farthest = 0;
  while (Now() < 20 && !back) {
    world.Tick(kStep);
    const Vec3 p = tram.transform().Position();
    farthest = std::min(farthest, p.z);
    back = farthest < -30 && p.z > -1;
    if (back) {
      EXPECT_NEAR(p.y, 3, 0.3f);
    }
  }
  EXPECT_TRUE(back);
  EXPECT_LT(farthest, -39);
  EXPECT_GT(farthest, -41.5f);
}

TEST_F(TramTest, AKnockFromTheSideDoesNotCarryItOffItsLine) {
  // The line runs down x = 0 from behind the tram; the knock comes as a car hitting its
  // side would give it.
  Tram& tram = MakeTram({0, 0, 0}, {{0, 0, 20}, {0, 0, -1000}});
  tram.currentWaypoint = 1;
  RunTo(6);
  const Vec3 v = tram.body->Velocity();
  tram.body->SetVelocity({v.x + 3, v.y, v.z});
  float widest = 0;
  while (Now() < 14) {
    world.Tick(kStep);
    widest = std::max(widest, std::abs(tram.transform().Position().x));
  }
  EXPECT_LT(widest, 0.5f);
  EXPECT_LT(std::abs(tram.transform().Position().x), 0.2f);
  EXPECT_LT(tram.transform().Position().z, -40);  // and drove on along it
}

TEST_F(TramTest, StandsShortOfAVehicleOnItsLineBeyondItsRayAndGoesWhenItLeaves) {
  // A car stands on the line 30 m ahead of the tram's front: past the 6 m ray, so only the
  // look down the line stops the tram.
  Tram& tram = MakeTram({0, 0, 0}, {{0, 0, -1000}});
  const float front = -7.5f;
  engine::GameObject& car = Blocker(road_tags::kTraffic, {0, 0, front - 31}, false);
  RunTo(20);
  const float gap = (tram.transform().Position().z - 7.5f) - (front - 30);
  EXPECT_GT(gap, 0.2f);
  EXPECT_LT(gap, 6.5f);
  EXPECT_LT(Speed(tram), 0.1f);
  EXPECT_EQ(tram.braking_for.get(), &car);
  EXPECT_NEAR(car.transform().Position().z, front - 31, 0.01f);  // not pushed
  car.SetActive(false);
  RunTo(26);
  EXPECT_FALSE(tram.braking_for);
  EXPECT_GT(Speed(tram), 1);
}

TEST_F(TramTest, PauseHoldsItsControl) {
  Tram& tram = MakeTram({0, 0, 0}, {{0, 0, -1000}});
  host.paused = true;
  RunTo(5);
  EXPECT_LT(Speed(tram), 0.01f);
  host.paused = false;
  RunTo(7);
  EXPECT_GT(Speed(tram), 1);
}

}  // namespace
