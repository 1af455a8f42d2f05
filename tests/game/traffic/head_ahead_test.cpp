// Heads seen from an approaching agent: which head lies ahead in the lane (and which do
// not: other lanes, other approaches, heads behind), and the braking it asks for at red,
// at a closing yellow the agent can or cannot stop for, and at an opening yellow.
#include "game/traffic/head_ahead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/traffic/semafor.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

// A light at the origin whose head's stop line crosses the lane x = -2 at z = 8: its
// traffic drives towards the light, along -Z.
class HeadAheadTest : public ::testing::Test {
 protected:
  HeadAheadTest() {
    engine::GameObject& root = world.CreateObject("light");
    root.AddComponent<Semafor>();
    head = &AddHead(root, "mine", {-2, 1, 8});
  }
  // The zone is 4 wide, 3 high and 1 deep around the given point. For the head at (-2, 1, 8) that
  // is x from -4 to 0, y from -0.5 to 2.5 and z from 7.5 to 8.5, so traffic driving along -Z meets
  // the near face at z = 8.5. Each head also joins the list that the tests hand to Find.
  SemaforPart& AddHead(engine::GameObject& root, const std::string& name, const Vec3& at) {
    engine::GameObject& o = world.CreateObject(name, &root.transform());
    o.transform().SetLocalPosition(at);
    auto* zone = o.AddComponent<engine::BoxCollider>();
    zone->size = {4, 3, 1};
    zone->is_trigger = true;
    auto* part = o.AddComponent<SemaforPart>();
    heads.emplace_back(part);
    return *part;
  }

  engine::World world;
  SemaforPart* head = nullptr;
  std::vector<engine::Ref<SemaforPart>> heads;
};

// The distance runs from the agent's front to the zone's near face and is negative once the front
// is inside: at z = 8.2 it is 8.2 - 8.5 = -0.3.
struct FindCase {
  const char* what;
  Vec3 front, heading;
  float look_ahead;
  std::optional<float> distance;  // to the near face; none: no head ahead
};

TEST_F(HeadAheadTest, FindsOnlyTheHeadOfItsOwnLaneAndApproachAhead) {
  // From z = 20 the near face is 20 - 8.5 = 11.5 away, within a look-ahead of 20 but not of 10.
  // Each miss fails for one reason: x = 2 is outside the zone's -4 to 0, z = 6 is already past the
  // far face at 7.5, and y = 8 is above its top at 2.5. The agents coming from z = 0 and from the
  // side do have the zone in front of them and are refused only for their direction.
  const FindCase cases[] = {
      {"ahead in the lane", {-2, 0.5f, 20}, {0, 0, -1}, 20, 11.5f},
      {"a little off the lane's middle", {-0.5f, 0.5f, 20}, {0, 0, -1}, 20, 11.5f},
      {"beyond the look-ahead", {-2, 0.5f, 20}, {0, 0, -1}, 10, std::nullopt},
      {"in the next lane", {2, 0.5f, 20}, {0, 0, -1}, 20, std::nullopt},
      {"its front inside the zone", {-2, 0.5f, 8.2f}, {0, 0, -1}, 20, -0.3f},
      {"through it and gone", {-2, 0.5f, 6}, {0, 0, -1}, 20, std::nullopt},
      {"crossing its line the other way", {-2, 0.5f, 0}, {0, 0, 1}, 20, std::nullopt},
      {"driving across the lane", {-6, 0.5f, 8}, {1, 0, 0}, 20, std::nullopt},
      {"on a bridge above it", {-2, 8, 20}, {0, 0, -1}, 20, std::nullopt},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<HeadAhead> found =
        head_ahead::Find(heads, c.front, c.heading.Normalized(), c.look_ahead);
    // Fatal on purpose: past this line a found head also means that the expected distance has a
    // value to read.
    ASSERT_EQ(found.has_value(), c.distance.has_value());
    if (!found) continue;
    EXPECT_EQ(found->head, head);
    EXPECT_NEAR(found->distance, *c.distance, 1e-4f);
    // The depth is the zone's size along the agent's heading, here its Z size.
    EXPECT_FLOAT_EQ(found->depth, 1);
  }
}

TEST_F(HeadAheadTest, OfTwoHeadsDownTheLaneTheNearerOneCounts) {
  engine::GameObject& far_light = world.CreateObject("far_light");
  // This puts the far head at z = -92 in the same lane, its near face 131.5 m from the agent. Both
  // heads lie within the look-ahead of 200, so only the distance decides.
  far_light.transform().SetPosition({0, 0, -100});
  far_light.AddComponent<Semafor>();
  AddHead(far_light, "far", {-2, 1, 8});
  const std::optional<HeadAhead> found = head_ahead::Find(heads, {-2, 0.5f, 40}, {0, 0, -1}, 200);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->head, head);
  EXPECT_NEAR(found->distance, 31.5f, 1e-4f);
}

TEST_F(HeadAheadTest, AHeadWithoutALightCannotTellItsApproachAndHoldsEitherWay) {
  engine::GameObject& loose = world.CreateObject("loose");
  auto* part = loose.AddComponent<SemaforPart>();
  EXPECT_TRUE(head_ahead::DrivesThrough(*part, {0, 0, 1}));
  EXPECT_TRUE(head_ahead::DrivesThrough(*part, {0, 0, -1}));
  EXPECT_TRUE(head_ahead::DrivesThrough(*head, {0, 0, -1}));
  EXPECT_FALSE(head_ahead::DrivesThrough(*head, {0, 0, 1}));
}

enum class Shows { Red, OpeningYellow, ClosingYellow, Green };

// Goes means no cap at all, Brakes a cap above 0 but below the current speed, Stops a cap of
// exactly 0.
struct CapCase {
  const char* what;
  Shows shows;
  double red_in;  // seconds from now; infinity: no red coming
  float distance, speed;
  enum { Goes, Brakes, Stops } expect;
};

TEST_F(HeadAheadTest, BrakesForRedAndForAYellowItCanStopForAndGoesOtherwise) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  constexpr float dt = 0.02f;
  // The closing yellows at 2 m turn on time. At 5.5 m/s the front reaches the near face after
  // about 0.36 s and the far face, 1 m deeper, after about 0.55 s. A red in 2 s comes when it is
  // through, a red in 0.5 s while it is still in the zone, so there it has to brake although it
  // cannot stop in time.
  const CapCase cases[] = {
      {"green", Shows::Green, kNever, 3, 5.5f, CapCase::Goes},
      {"opening yellow", Shows::OpeningYellow, kNever, 3, 5.5f, CapCase::Goes},
      {"red far ahead: not braking yet", Shows::Red, kNever, 30, 5.5f, CapCase::Goes},
      {"red near: braking", Shows::Red, kNever, 5, 5.5f, CapCase::Brakes},
      {"red at highway speed, far", Shows::Red, kNever, 70, 20, CapCase::Brakes},
      {"red, front already in the zone", Shows::Red, kNever, -0.5f, 1, CapCase::Stops},
      {"closing yellow it can stop for", Shows::ClosingYellow, 2, 5, 5.5f, CapCase::Brakes},
      {"closing yellow too close to stop, clears it", Shows::ClosingYellow, 2, 2, 5.5f,
       CapCase::Goes},
      {"closing yellow too close to stop, would meet the red", Shows::ClosingYellow, 0.5, 2,
       5.5f, CapCase::Brakes},
      {"yellow of a lone head, too close to stop", Shows::ClosingYellow, kNever, 2, 5.5f,
       CapCase::Goes},
  };
  const double now = 100;
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.what);
    switch (c.shows) {
      case Shows::Red:
        head->SetRed();
        break;
      case Shows::OpeningYellow:
        head->SetYellow();
        // Yellow alone does not tell whether red or green follows; this flag does, and it decides
        // whether the agent brakes at all.
        head->closing = false;
        break;
      case Shows::ClosingYellow:
        head->SetYellow();
        head->closing = true;
        break;
      case Shows::Green:
        head->SetGreen();
        break;
    }
    // An absolute time on the same clock as now; infinity plus 100 stays infinity, so no red is
    // ever due.
    head->red_at = now + c.red_in;
    const std::optional<float> cap =
        head_ahead::SpeedCap({head, c.distance, 1}, c.speed, dt, now);
    switch (c.expect) {
      case CapCase::Goes:
        EXPECT_FALSE(cap);
        break;
      case CapCase::Brakes:
        ASSERT_TRUE(cap);
        EXPECT_LT(*cap, c.speed);
        EXPECT_GT(*cap, 0);
        break;
      case CapCase::Stops:
        ASSERT_TRUE(cap);
        EXPECT_EQ(*cap, 0);
        break;
    }
  }
}

// Braking step by step as the cap asks, from any speed, the front comes to rest inside the
// zone: past its near face, short of its far face.
TEST_F(HeadAheadTest, FollowingTheCapTheFrontComesToRestInsideTheZone) {
  head->SetRed();
  for (const float start_speed : {2.0f, 5.5f, 11.0f, 20.0f, 24.0f}) {
    SCOPED_TRACE(start_speed);
    const float dt = 0.02f;
    // Starts just inside the look-ahead, the first point where an agent at this speed would find
    // the head. This also checks that LookAhead reaches far enough to brake in.
    float distance = head_ahead::LookAhead(start_speed) - 0.1f, speed = start_speed;
    // The limit of 5000 steps, 100 s, ends the loop if the cap never brings the speed to 0; the
    // check after it then fails.
    for (int step = 0; step < 5000 && speed > 0; ++step) {
      // No cap means keep the speed. The speed is never raised again, so braking too early would
      // leave the front short of the zone.
      if (const auto cap = head_ahead::SpeedCap({head, distance, 1}, speed, dt, 0))
        speed = std::min(speed, *cap);
      distance -= speed * dt;
    }
    EXPECT_EQ(speed, 0);
    EXPECT_LT(distance, 0.1f);
    // The zone is 1 m deep, so -1 is its far face. At the near side 0.1 m of tolerance is allowed.
    EXPECT_GT(distance, -1);
  }
}

}  // namespace
