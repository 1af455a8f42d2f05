// Holds between AI cars that wait for each other: where two cars each stand for the other
// in their sensors and neither can pass, the one with room behind it backs up a little and
// the other drives off past it; a car that merely queues behind another does neither.
#include "game/traffic/agent_look_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

// Whether two cars' shells overlap on the ground (separating axes of the two rectangles).
bool Touch(const AI_Car& a, const AI_Car& b) {
  struct Rect {
    Vec3 c, u, v;
    float hu, hv;
  };
  auto rect = [](const AI_Car& car) {
    const auto* shell = car.GetComponent<engine::BoxCollider>();
    const engine::Transform& t = car.transform();
    const Vec3 u = Flat(t.Forward()).Normalized();
    return Rect{Flat(t.Position()), u, {-u.z, 0, u.x}, shell->size.z * 0.5f, shell->size.x * 0.5f};
  };
  const Rect p = rect(a), q = rect(b);
  const Vec3 d = q.c - p.c;
  for (const Vec3& axis : {p.u, p.v, q.u, q.v}) {
    const float rp =
        p.hu * std::fabs(engine::Dot(p.u, axis)) + p.hv * std::fabs(engine::Dot(p.v, axis));
    const float rq =
        q.hu * std::fabs(engine::Dot(q.u, axis)) + q.hv * std::fabs(engine::Dot(q.v, axis));
    if (std::fabs(engine::Dot(d, axis)) > rp + rq) return false;
  }
  return true;
}

class HoldTest : public TrafficWorld {
 protected:
  HoldTest() {
    StartTraffic();
    camera->transform().SetPosition({0, 2, 0});
  }
  // A car of model 1 (1.8 x 4.3) at `at` heading `heading`, driving to `to` and on 20 m
  // further; standing where it is without a `to`.
  AI_Car& Car(const std::string& name, const Vec3& at, const Vec3& heading,
              std::optional<Vec3> to = std::nullopt) {
    Waypoint* first = nullptr;
    if (to) {
      first = &Node(name + "_a", *to);
      Link(*first, {&Node(name + "_b", *to + Flat(*to - at).Normalized() * 20)});
    }
    AI_Car& car = SpawnCar(1, at, 0, first);
    car.body->Teleport(at, engine::Quat::LookRotation(heading.Normalized()));
    car.game_object().SetName(name);
    return car;
  }
  // Runs until `seconds`, noting whether any two of `cars` touched and how far each one
  // got back against its first heading at most.
  struct Run {
    bool touched = false;
    std::vector<float> backed;
  };
  Run RunCars(const std::vector<AI_Car*>& cars, double seconds) {
    Run run;
    std::vector<Vec3> start, heading;
    for (const AI_Car* c : cars) {
      start.push_back(c->transform().Position());
      heading.push_back(Flat(c->transform().Forward()).Normalized());
    }
    run.backed.assign(cars.size(), 0);
    while (Now() < seconds - kStep / 2) {
      world.Tick(kStep);
      for (std::size_t i = 0; i < cars.size(); ++i) {
        const float along = engine::Dot(cars[i]->transform().Position() - start[i], heading[i]);
        run.backed[i] = std::max(run.backed[i], -along);
        for (std::size_t j = i + 1; j < cars.size(); ++j)
          run.touched = run.touched || Touch(*cars[i], *cars[j]);
      }
    }
    return run;
  }
  static float Moved(const AI_Car& car, const Vec3& from) {
    return engine::Distance(Flat(car.transform().Position()), Flat(from));
  }
};

// A car turning out of a side road has stopped across the lane of a car coming along it,
// its sensor grazing that car's front corner; each holds the other in its sensor, and
// driving on, the turning car would clip the other's corner.
TEST_F(HoldTest, WhereNeitherCanPassTheOneWithRoomBehindBacksUpAndTheOtherDrivesOff) {
  const Vec3 turning_at{-5.33f, 0, -0.72f}, waiting_at{-0.81f, 0, -1.71f};
  AI_Car& turning = Car("turning", turning_at, {0.61f, 0, -0.79f}, Vec3{5.24f, 0, -11.18f});
  AI_Car& waiting = Car("waiting", waiting_at, {-1, 0, 0.01f}, Vec3{-17, 0, -1.75f});
  const Run run = RunCars({&turning, &waiting}, 20);
  EXPECT_FALSE(run.touched);
  EXPECT_GT(run.backed[1], 0.5f) << "the waiting car made room";
  EXPECT_LT(run.backed[1], 6.5f);
  EXPECT_LT(run.backed[0], 0.1f) << "the turning car never backed";
  EXPECT_GT(Moved(turning, turning_at), 10);
  EXPECT_GT(Moved(waiting, waiting_at), 10) << "and then it went on too";
}

// The same, with a car standing close behind the waiting car: it has no room to back
// into, so it does not; the turning car has room behind it and makes room instead.
TEST_F(HoldTest, ACarWithACarCloseBehindItNeverBacksIntoIt) {
  AI_Car& turning =
      Car("turning", {-5.33f, 0, -0.72f}, {0.61f, 0, -0.79f}, Vec3{5.24f, 0, -11.18f});
  AI_Car& waiting = Car("waiting", {-0.81f, 0, -1.71f}, {-1, 0, 0.01f}, Vec3{-17, 0, -1.75f});
  AI_Car& behind = Car("behind", {4.4f, 0, -1.76f}, {-1, 0, 0.01f});
  const Run run = RunCars({&turning, &waiting, &behind}, 20);
  EXPECT_FALSE(run.touched);
  EXPECT_LT(run.backed[1], 0.1f);
  EXPECT_GT(run.backed[0], 0.5f);
  EXPECT_LT(run.backed[2], 0.1f);
}

// A queue is no hold: a car standing behind a car that stands for something else neither
// backs up nor drives on into it.
TEST_F(HoldTest, ACarQueuingBehindAnotherNeitherBacksNorDrivesOn) {
  AI_Car& front = Car("front", {0, 0, -8}, {0, 0, -1});
  front.obstacles_in_front.emplace_back(&Blocker(road_tags::kTraffic, {0, 0, -13}, false));
  AI_Car& queued = Car("queued", {0, 0, 0}, {0, 0, -1}, Vec3{0, 0, -40});
  const Run run = RunCars({&front, &queued}, 15);
  EXPECT_FALSE(run.touched);
  EXPECT_LT(run.backed[1], 0.1f);
  EXPECT_TRUE(queued.obstacle);
  EXPECT_GT(queued.transform().Position().z, -3.5f);
}

// What a standing car may leave out of what it stands for: only a car backing up to make
// room for it that waits for it, lying clear of the way it drives off.
struct LeaveOutCase {
  const char* name;
  Vec3 other_at;
  bool other_waits;  // the other holds the car in its sensor
  bool making_room;  // the other backs up to make room for the car
  bool left_out;
};

class LeavesOut : public HoldTest, public ::testing::WithParamInterface<LeaveOutCase> {};

TEST_P(LeavesOut, OnlyACarMakingRoomForItAndClearOfItsWay) {
  const LeaveOutCase& c = GetParam();
  // The car stands at the origin heading -Z, its route straight on; the other lies across
  // the way, 4.3 m long along x.
  AI_Car& car = Car("car", {0, 0, 0}, {0, 0, -1}, Vec3{0, 0, -20});
  AI_Car& other = Car("other", c.other_at, {-1, 0, 0});
  world.Tick(kStep);
  other.obstacles_in_front.clear();
  if (c.other_waits) other.obstacles_in_front.emplace_back(&car.game_object());
  if (c.making_room) other.making_room_for = engine::Ref<engine::GameObject>(&car.game_object());
  EXPECT_EQ(agent_look_ahead::LeavesOut(car, other.game_object()), c.left_out);
}

INSTANTIATE_TEST_SUITE_P(
    HoldTest, LeavesOut,
    ::testing::Values(
        LeaveOutCase{"making room, clear of its way", {3.5f, 0, -5}, true, true, true},
        LeaveOutCase{"clear of its way, only waiting", {3.5f, 0, -5}, true, false, false},
        LeaveOutCase{"making room, waiting for nothing", {3.5f, 0, -5}, false, true, false},
        LeaveOutCase{"making room, still across its way", {1.5f, 0, -6}, true, true, false},
        LeaveOutCase{"making room, within a hand of its way", {3.25f, 0, -5}, true, true, false},
        LeaveOutCase{"making room, straight ahead", {0, 0, -9}, true, true, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
