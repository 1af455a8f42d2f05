// The parked car's alarm: set off by the player's vehicle on about half of the bumps, by
// nothing else.
#include "game/traffic/parked_car.h"

#include <gtest/gtest.h>

#include "traffic_world_fixture.h"

namespace {

// Counts how often a parked car's alarm plays. Two tests hand OnCollision a collision made by
// hand, with only the other object's tag set, and so need no physics; the last one drives a tagged
// body into the car and lets the engine report the contact.
class ParkedCarTest : public TrafficWorld {
 protected:
  ParkedCar& MakeParkedCar() {
    engine::GameObject* o = world.Instantiate(content::kParkedCarTemplate, {0, 0, 0}, {});
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<ParkedCar>();
  }
  engine::GameObject& Bumper(const char* tag) {
    engine::GameObject& o = world.CreateObject(std::string(tag) + "_bumper");
    o.SetTag(tag);
    return o;
  }
};

TEST_F(ParkedCarTest, BumpsByThePlayerSoundTheAlarmAboutHalfTheTime) {
  ParkedCar& car = MakeParkedCar();
  RunTo(0.1);
  engine::Collision bump;
  bump.other = &Bumper(road_tags::kCar);
  for (int i = 0; i < 200; ++i) car.OnCollision(bump);
  // Half of 200 is 100, and the 30 on either side leave room for chance. No frame passes between
  // the bumps, so an alarm that is already sounding must not keep the next one from counting.
  EXPECT_GT(car.alarm->PlayCount(), 70);
  EXPECT_LT(car.alarm->PlayCount(), 130);
}

TEST_F(ParkedCarTest, OtherVehiclesAndPeopleNeverSetItOff) {
  ParkedCar& car = MakeParkedCar();
  RunTo(0.1);
  for (const char* tag : {road_tags::kTraffic, road_tags::kTrafficHuman, road_tags::kUntagged}) {
    engine::Collision bump;
    bump.other = &Bumper(tag);
    for (int i = 0; i < 20; ++i) car.OnCollision(bump);
  }
  EXPECT_EQ(car.alarm->PlayCount(), 0);
}

TEST_F(ParkedCarTest, ThePlayersCarDrivingIntoItIsABump) {
  MakeParkedCar();
  ParkedCar& car = *world.FindObjectOfType<ParkedCar>();
  car.seed = 1;
  int plays = 0;
  // Several runs into it; each starts from a fresh contact.
  for (int run = 0; run < 8; ++run) {
    engine::GameObject& player = world.CreateObject("player");
    player.SetTag(road_tags::kCar);
    // At 5 m/s the 1.5 s run is worth 7.5 m, more than the 5 m to the parked car's position, so
    // the contact happens within it.
    player.transform().SetPosition({5, 0.8f, 0});
    auto* body = player.AddComponent<engine::RigidBody>();
    body->mass = 1200;
    player.AddComponent<engine::BoxCollider>()->size = {1.8f, 1.4f, 4};
    body->SetVelocity({-5, 0, 0});
    RunTo(Now() + 1.5);
    world.Destroy(player);
    RunTo(Now() + 0.1);
    // The count adds up over the runs, so the last value is the total for all eight.
    plays = car.alarm->PlayCount();
  }
  EXPECT_GT(plays, 0);
  EXPECT_LT(plays, 8);
}

}  // namespace
