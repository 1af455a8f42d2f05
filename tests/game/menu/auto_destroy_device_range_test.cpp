// The detail-range gate: an object is removed as it is made on the ranges it is not for.
#include "game/menu/auto_destroy_device_range.h"

#include <gtest/gtest.h>

#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "platform/world.h"

namespace {

// Each case stores a detail range, makes one gated object, runs one frame and asks whether the
// object is still there. The store is a member and Level is pointed at it only while a test runs,
// so a range set in one test cannot reach the next.
class DeviceRangeGate : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;

  void SetUp() override { Level::UseStore(&store); }
  void TearDown() override { Level::UseStore(nullptr); }

  // Whether an object carrying the gate is still there after the frame it was made in.
  bool Survives(int range, bool if_lower, int device_range, bool defaults = false) {
    Level::SetDeviceRange(range);
    engine::Ref<engine::GameObject> object;
    {
      // The gate's fields are filled in while the scope is open, and the frame runs only once it
      // has closed, so the gate meets the frame with the case's values.
      engine::ConstructionScope scope(world);
      engine::GameObject& o = world.CreateObject("gated");
      auto* gate = o.AddComponent<AutoDestroyDeviceRange>();
      if (!defaults) {
        gate->if_lower = if_lower;
        gate->device_range = device_range;
      }
      // The Ref outlives the scope and turns false once the object is destroyed, which is how the
      // result is read after the tick.
      object = &o;
    }
    world.Tick(0.02f);
    return static_cast<bool>(object);
  }
};

TEST_F(DeviceRangeGate, KeepsObjectsOnlyOnTheRangesTheyAreFor) {
  struct Case {
    bool if_lower;
    int device_range;
    bool survives[5];  // on ranges -1, 0, 1, 2, 3
  };
  // With if_lower the ranges below device_range are removed, without it those above. For {true, 2}
  // the ranges -1, 0 and 1 go while 2 and 3 stay; for {false, 1} only 2 and 3 go. The threshold
  // itself survives either way.
  for (const Case& c : {Case{true, 2, {false, false, false, true, true}},
                        Case{true, 1, {false, false, true, true, true}},
                        Case{false, 1, {true, true, true, false, false}},
                        Case{false, -1, {true, false, false, false, false}}}) {
    for (int range = -1; range <= 3; ++range)
      EXPECT_EQ(Survives(range, c.if_lower, c.device_range), c.survives[range + 1])
          << "if_lower " << c.if_lower << " device_range " << c.device_range << " on " << range;
  }
}

TEST_F(DeviceRangeGate, DefaultsKeepFromMediumUp) {
  const bool expected[] = {false, false, true, true, true};
  for (int range = -1; range <= 3; ++range)
    EXPECT_EQ(Survives(range, true, 1, /*defaults=*/true), expected[range + 1]) << range;
}

TEST_F(DeviceRangeGate, AFreshProfileIsLowSoDefaultsRemove) {
  // With no stored range the default gate, which keeps from 1 up, must still remove the object, so
  // an unset range has to read as less than 1.
  store.DeleteKey("devicerange");
  engine::Ref<engine::GameObject> object;
  {
    engine::ConstructionScope scope(world);
    engine::GameObject& o = world.CreateObject("gated");
    o.AddComponent<AutoDestroyDeviceRange>();
    object = &o;
  }
  world.Tick(0.02f);
  EXPECT_FALSE(object);
}

}  // namespace
