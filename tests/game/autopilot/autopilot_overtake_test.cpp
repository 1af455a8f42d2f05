// The autopilot and a slower car moving along its lane: on a long straight it passes the
// car by the other lane when that lies free for the whole pass; it stays behind while a
// car comes the other way too near, a solid line runs between the lanes or a junction
// crosses the road where it would pass; and a car that comes the other way once it has
// pulled out makes it drop back behind the slow car. On a road with two lanes each way it
// passes by the second lane of its own way, whatever comes along the far lanes, and not
// while a car comes up fast behind it in that lane.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "autopilot_scene.h"
#include "content/traffic_car_models.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/waypoint.h"
#include "platform/object_pool.h"

namespace {

using autopilot_scene::AutopilotScene;
using autopilot_scene::kFrame;

// The route runs north (-z) along x = 0 from z = 150 to the finish at z = -180; the other
// lane's line is 3.8 m to its left (the map drives on the right).
constexpr float kStartZ = 150, kFinishZ = -180;
constexpr float kOtherLaneX = -3.8f;
constexpr float kSlowSpeed = 4;  // m/s, the car in front

class AutopilotOvertake : public AutopilotScene {
 protected:
  AI_Car* slow = nullptr;
  AI_Car* oncoming = nullptr;
  // The car's lowest x while the oncoming car was still ahead of it (in the other lane
  // means far below 0), and the closest it came to the oncoming car.
  float leftmost_before_oncoming = 0;
  float leftmost = 0;
  float closest_to_oncoming = 1e9f;
  bool overtook = false, abandoned = false;

  void SetUp() override {
    AutopilotScene::SetUp();
    content::RegisterTrafficCarTemplates(world);
    lesson.gps = {{0, 0.5f, kStartZ}, {0, 0.5f, kFinishZ}};
    lesson.finish = {{0, 1, kFinishZ}, {6, 4, 4}};
  }

  // A lane of nodes every 20 m along x from `from_z` to `to_z`, the last a dead end.
  std::vector<Waypoint*> Lane(const std::string& name, float x, float from_z, float to_z) {
    std::vector<Waypoint*> nodes;
    const float step = to_z < from_z ? -20.0f : 20.0f;
    for (float z = from_z; (to_z - z) * step >= 0; z += step) {
      engine::GameObject& o = world.CreateObject(name + std::to_string(nodes.size()));
      o.transform().SetPosition({x, 0, z});
      nodes.push_back(o.AddComponent<Waypoint>());
    }
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
      nodes[i]->waypoints_next = std::vector<engine::Ref<Waypoint>>{nodes[i + 1]};
    if (!nodes.empty()) nodes.back()->waypoints_next = std::vector<engine::Ref<Waypoint>>{};
    return nodes;
  }

  // A traffic car on a lane from `from_z` to `to_z` along x, held to `speed`.
  AI_Car* Car(const std::string& name, float x, float from_z, float to_z, float speed) {
    auto* traffic = world.FindObjectOfType<AI_Traffic>();
    if (!traffic) traffic = world.CreateObject("AI_Traffic").AddComponent<AI_Traffic>();
    const std::vector<Waypoint*> lane = Lane(name, x, from_z, to_z);
    const float yaw = to_z < from_z ? 0.0f : 180.0f;
    engine::GameObject* o =
        world.GetOrCreatePool(AI_Traffic::kPoolName)
            .Spawn("traffic1", {x, 0.2f, from_z}, engine::Quat::Euler(0, yaw, 0));
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    auto* car = o->GetComponent<AI_Car>();
    traffic->totalCars += 1;
    car->Initiate(traffic, lane.size() > 1 ? lane[1] : lane[0], &main->vehicle->game_object(),
                  false);
    car->normal_max_speed = car->max_speed_allowed = speed;
    return car;
  }

  // Starts the drive with a slow car 30 m ahead in the lane; `before_pass` runs on every
  // frame until the result.
  template <typename EachFrame>
  void DriveBehindASlowCar(EachFrame each_frame, double seconds = 150) {
    world.LoadScene("Gameplay");
    for (int i = 0; i < 100 && !(main && main->go); ++i) world.Tick(kFrame);
    ASSERT_TRUE(main && main->go && main->vehicle);
    slow = Car("slow", 0, kStartZ - 30, -198, kSlowSpeed);
    ASSERT_NE(slow, nullptr);
    autopilot = main->vehicle->game_object().AddComponent<Autopilot>();
    const double end = world.clock().Time() + seconds;
    while (!main->jobcomplete && world.clock().Time() < end) {
      world.Tick(kFrame);
      const engine::Vec3 me = main->vehicle->transform().Position();
      leftmost = std::min(leftmost, me.x);
      overtook = overtook || autopilot->Overtaking();
      abandoned = abandoned || autopilot->OvertakeAbandoned();
      if (oncoming && oncoming->game_object().ActiveInHierarchy()) {
        const engine::Vec3 o = oncoming->transform().Position();
        if (o.z < me.z) leftmost_before_oncoming = std::min(leftmost_before_oncoming, me.x);
        closest_to_oncoming = std::min(closest_to_oncoming, engine::Distance(o, me));
      }
      if (Popup* popup = main->popup; popup && popup->ShownCount() != shown_) {
        shown_ = popup->ShownCount();
        messages.push_back(popup->Shown());
      }
      each_frame();
    }
  }

  void ExpectWonCleanly() {
    ASSERT_TRUE(main->jobcomplete)
        << "no result; waiting for '" << autopilot->WaitingFor() << "', messages: " << Messages();
    EXPECT_TRUE(main->drive_won) << Messages();
    EXPECT_EQ(main->tot_mistakes, 0) << Messages();
  }

 private:
  int shown_ = 0;
};

TEST_F(AutopilotOvertake, PassesASlowCarOnAClearStraight) {
  ASSERT_NO_FATAL_FAILURE(DriveBehindASlowCar([] {}));
  ExpectWonCleanly();
  EXPECT_TRUE(overtook);
  EXPECT_LT(leftmost, kOtherLaneX + 1) << "it never got into the other lane";
  // It reached the finish ahead of the slow car, back in its own lane.
  const engine::Vec3 me = main->vehicle->transform().Position();
  EXPECT_LT(me.z, slow->transform().Position().z - 10);
  EXPECT_NEAR(me.x, 0, 1.0f);
}

struct HoldBackCase {
  const char* what;
  float oncoming_from_z;  // where a car coming the other way starts; above kStartZ: none
  bool solid_line;        // a solid line between the lanes all along the straight
  float junction_z;       // where a junction crosses the straight; above kStartZ: none
};

void PrintTo(const HoldBackCase& c, std::ostream* out) { *out << c.what; }

class AutopilotHoldsBack : public AutopilotOvertake,
                           public ::testing::WithParamInterface<HoldBackCase> {};

TEST_P(AutopilotHoldsBack, StaysBehindWhilePassingIsNotSafeOrAllowed) {
  const HoldBackCase c = GetParam();
  if (c.solid_line) lesson.zones = {{"linie_continua", {{-1.9f, 1, -15}, {0.3f, 4, 330}}}};
  if (c.junction_z < kStartZ)
    lesson.network.waypoints = {
        {.name = "junction", .position = {-1.9f, 0, c.junction_z}, .is_intersection = true}};
  bool placed = false;
  float leftmost_in_junction = 0;
  ASSERT_NO_FATAL_FAILURE(DriveBehindASlowCar([&] {
    const engine::Vec3 me = main->vehicle->transform().Position();
    if (std::fabs(me.z - c.junction_z) < 12)
      leftmost_in_junction = std::min(leftmost_in_junction, me.x);
    if (placed || c.oncoming_from_z > kStartZ) return;
    placed = true;
    oncoming = Car("oncoming", kOtherLaneX, c.oncoming_from_z, 198, 5.5f);
  }));
  ExpectWonCleanly();
  EXPECT_FALSE(Shown("Crashed!\n-150 XP")) << Messages();
  if (c.solid_line) {
    EXPECT_FALSE(overtook);
    EXPECT_GT(leftmost, -1.0f) << "it crossed the solid line";
  } else if (c.junction_z < kStartZ) {
    EXPECT_GT(leftmost_in_junction, -1.0f) << "it passed in the junction";
  } else {
    EXPECT_GT(leftmost_before_oncoming, -1.0f) << "it pulled out with the car coming";
    EXPECT_GT(closest_to_oncoming, 2.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotHoldsBack,
    ::testing::Values(
        // 110 m ahead of the slow car when the drive starts: still too near when the car
        // comes up behind the slow one, at the speeds of all three.
        HoldBackCase{"OncomingTooNear", 10, false, kStartZ + 1},
        HoldBackCase{"SolidLine", kStartZ + 1, true, kStartZ + 1},
        // Across the road where the pass would run: it passes before or beyond it only.
        HoldBackCase{"Junction", kStartZ + 1, false, 60}),
    [](const ::testing::TestParamInfo<HoldBackCase>& info) {
      return std::string(info.param.what);
    });

TEST_F(AutopilotOvertake, DropsBackWhenACarComesTheOtherWayAfterItPulledOut) {
  bool placed = false;
  float z_at_abort = 0;
  ASSERT_NO_FATAL_FAILURE(DriveBehindASlowCar([&] {
    if (!placed && autopilot->Overtaking()) {
      // Round a bend in the road ahead, as it were: there all at once, 90 m off.
      placed = true;
      const float z = main->vehicle->transform().Position().z;
      oncoming = Car("oncoming", kOtherLaneX, z - 90, 198, 5.5f);
    }
    if (autopilot->OvertakeAbandoned() && z_at_abort == 0)
      z_at_abort = main->vehicle->transform().Position().z;
  }));
  ASSERT_TRUE(placed) << "it never began to pass";
  ExpectWonCleanly();
  EXPECT_TRUE(abandoned);
  EXPECT_FALSE(Shown("Crashed!\n-150 XP")) << Messages();
  EXPECT_GT(closest_to_oncoming, 2.5f);
  // Back in its lane behind the slow car as the other one went by.
  EXPECT_GT(leftmost_before_oncoming, kOtherLaneX + 1.5f);
}

// Two lanes each way: the car's own at x = 0, the second of its way (the inner lane) at
// -3.75, the oncoming lanes beyond at -7.5 and -11.25. Only the network tells the inner lane
// from an oncoming one.
constexpr float kInnerLaneX = -3.75f, kFarInnerLaneX = -7.5f;

struct TwoLaneCase {
  const char* what;
  float oncoming_x;        // a car coming the other way from z = 10 in this lane; 0: none
  float fast_from_behind;  // m behind the start a car comes up the inner lane at 15 m/s; 0: none
};

void PrintTo(const TwoLaneCase& c, std::ostream* out) { *out << c.what; }

class AutopilotOnTwoLanes : public AutopilotOvertake,
                            public ::testing::WithParamInterface<TwoLaneCase> {
 protected:
  void SetUp() override {
    AutopilotOvertake::SetUp();
    // The inner lane's nodes, every 20 m northwards along the whole straight.
    for (int i = 0; i <= 20; ++i) {
      content::WaypointSpec w{.name = "inner" + std::to_string(i),
                              .position = {kInnerLaneX, 0, kStartZ + 30 - 20.0f * i}};
      if (i < 20) w.next = {"inner" + std::to_string(i + 1)};
      lesson.network.waypoints.push_back(w);
    }
  }
};

TEST_P(AutopilotOnTwoLanes, PassesByTheInnerLaneOnlyWhenNothingComesUpInIt) {
  const TwoLaneCase c = GetParam();
  AI_Car* fast = nullptr;
  bool placed = false;
  float leftmost_with_fast_behind = 0, closest_to_fast = 1e9f;
  ASSERT_NO_FATAL_FAILURE(DriveBehindASlowCar([&] {
    const engine::Vec3 me = main->vehicle->transform().Position();
    if (!placed) {
      placed = true;
      if (c.oncoming_x != 0) oncoming = Car("oncoming", c.oncoming_x, 10, 198, 5.5f);
      if (c.fast_from_behind > 0) {
        // Coming at its speed already, not pulling away from rest.
        fast = Car("fast", kInnerLaneX, kStartZ + c.fast_from_behind, -198, 15);
        if (fast) fast->current_speed = 15;
      }
    }
    if (fast && fast->game_object().ActiveInHierarchy()) {
      const engine::Vec3 f = fast->transform().Position();
      if (f.z > me.z - 5) leftmost_with_fast_behind = std::min(leftmost_with_fast_behind, me.x);
      closest_to_fast = std::min(closest_to_fast, engine::Distance(f, me));
    }
  }));
  EXPECT_NEAR(autopilot->SecondLaneAt(20), kInnerLaneX, 0.2f) << "the inner lane was not found";
  ExpectWonCleanly();
  EXPECT_FALSE(Shown("Crashed!\n-150 XP")) << Messages();
  // Passed by the inner lane, and never out into the oncoming lanes.
  EXPECT_TRUE(overtook);
  EXPECT_LT(leftmost, kInnerLaneX + 1);
  EXPECT_GT(leftmost, kInnerLaneX - 1.2f) << "it went into the oncoming lanes";
  const engine::Vec3 me = main->vehicle->transform().Position();
  EXPECT_LT(me.z, slow->transform().Position().z - 10);
  if (c.fast_from_behind > 0) {
    EXPECT_GT(leftmost_with_fast_behind, -1.0f) << "it pulled out in front of the fast car";
    EXPECT_GT(closest_to_fast, 2.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotOnTwoLanes,
    ::testing::Values(
        // As near as the car that holds it back on a road of one lane each way, but in the
        // oncoming inner lane, beyond the one it passes by.
        TwoLaneCase{"OncomingInTheFarLanes", kFarInnerLaneX, 0},
        // Behind the car as it starts, and fast enough to be alongside before a pass is done.
        TwoLaneCase{"FastCarComingUpTheInnerLane", 0, 45}),
    [](const ::testing::TestParamInfo<TwoLaneCase>& info) {
      return std::string(info.param.what);
    });

TEST_F(AutopilotOvertake, FindsNoSecondLaneOnARoadOfOneLaneEachWay) {
  // The lanes of the slow car and of a car coming the other way are the only ones.
  ASSERT_NO_FATAL_FAILURE(DriveBehindASlowCar([&] {
    if (!oncoming) oncoming = Car("oncoming", kOtherLaneX, kFinishZ - 10, 198, 5.5f);
  }, 1));
  EXPECT_EQ(autopilot->SecondLaneAt(20), 0);
  EXPECT_EQ(autopilot->SecondLaneAt(100), 0);
}

}  // namespace
