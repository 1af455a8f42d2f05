// The policeman: his stop pose and animated body at start, the walk to a vehicle and the
// turn to checking once at the path's end, and the ragdoll.
#include "game/traffic/police.h"

#include <gtest/gtest.h>

#include "traffic_world_fixture.h"

namespace {

using engine::Vec3;

class PoliceTest : public TrafficWorld {
 protected:
  Police& MakePolice() {
    engine::GameObject* o = world.Instantiate(content::kPoliceTemplate, {0, 0, 0}, {});
    EXPECT_NE(o, nullptr);
    Police& p = *o->GetComponent<Police>();
    p.path_follow->points = {{0, 0, 0}, {0, 0, -4}};
    p.last_point = {0, 0, -4};  // the path's end, as the map authors it
    return p;
  }
  static bool AllKinematic(const Police& p, bool kinematic) {
    const auto parts = p.policeman->GetComponentsInChildren<engine::RigidBody>(true);
    for (const engine::RigidBody* b : parts)
      if (b->IsKinematic() != kinematic) return false;
    return !parts.empty();
  }
};

TEST_F(PoliceTest, StandsInHisStopPoseWithAnAnimatedBody) {
  Police& p = MakePolice();
  p.SetRagdoll(true);  // whatever the template left, the start switches it off
  RunTo(1);
  EXPECT_EQ(p.anim->CurrentState(), Police::kStopClip);
  EXPECT_TRUE(AllKinematic(p, true));
  EXPECT_FALSE(p.done_once);
  EXPECT_NEAR(engine::Distance(p.transform().Position(), {0, 0, 0}), 0, 1e-4f);
}

TEST_F(PoliceTest, WalksToTheVehicleAndTurnsToCheckingItOnce) {
  Police& p = MakePolice();
  RunTo(0.5);
  p.MoveToVehicle({3, 0, -4});
  EXPECT_EQ(p.anim->CurrentState(), Police::kWalkClip);
  RunTo(2);
  EXPECT_FALSE(p.done_once);
  RunTo(8);
  EXPECT_TRUE(p.done_once);
  EXPECT_EQ(p.anim->CurrentState(), Police::kCheckingClip);
  EXPECT_NEAR(engine::Distance(p.transform().Position(), {3, 0, -4}), 0, 0.1f);
  // Once only: a later state is not overridden.
  p.anim->Play(Police::kStopClip);
  RunTo(9);
  EXPECT_EQ(p.anim->CurrentState(), Police::kStopClip);
}

TEST_F(PoliceTest, TheRagdollSimulatesEveryBodyPart) {
  Police& p = MakePolice();
  RunTo(0.1);
  p.SetRagdoll(true);
  EXPECT_TRUE(AllKinematic(p, false));
  p.SetRagdoll(false);
  EXPECT_TRUE(AllKinematic(p, true));
}

}  // namespace
