// Windscreen drops: the wet picture when rain starts, one wipe sequence at a time, the
// clean glass staying clean until the rain starts again.
#include <gtest/gtest.h>

#include <memory>

#include "game/vehicle/water_drops_animator.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

using engine::TextureRef;

// Steps a small world in quarter-second frames to check how the windscreen overlay moves from wet
// through half wiped to clean. The fixture builds one object with a renderer and the animator,
// then runs a frame, so its tests start with the clock at 0.25 s. Tests call Init for rain and
// WipeWater for a wipe, advance time, then compare the state and the texture on the overlay's
// current material.
class WaterDropsTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.25f;
  engine::World world;
  engine::MaterialRef glass = std::make_shared<engine::Material>();
  engine::MeshRenderer* overlay = nullptr;
  WaterDropsAnimator* drops = nullptr;
  TextureRef wet = Picture("wet"), wiping = Picture("wiping"), clean = Picture("clean");

  static TextureRef Picture(const char* name) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    return t;
  }
  void SetUp() override {
    engine::GameObject& obj = world.CreateObject("windscreen");
    overlay = obj.AddComponent<engine::MeshRenderer>();
    // The same material pointer stays in glass, so a test can tell the overlay's own copy from the
    // shared original.
    overlay->materials = {glass};
    drops = obj.AddComponent<WaterDropsAnimator>();
    drops->water_textures = {wet, wiping, clean};
    world.Tick(kFrame);
  }
  // The cast drops any fraction of a frame, so pass multiples of kFrame: 0.75 runs 3 frames, but
  // 0.3 would run only 1. A quarter is exact in binary, which lets tests land exactly on a
  // threshold.
  void Advance(float seconds) { world.RunFrames(static_cast<int>(seconds / kFrame), kFrame); }
  TextureRef Shown() const { return overlay->SharedMaterial()->main_texture; }
};

TEST_F(WaterDropsTest, TheOverlayGetsItsOwnMaterialAndRainShowsTheWetPicture) {
  EXPECT_NE(overlay->SharedMaterial(), glass.get());
  drops->Init();
  EXPECT_EQ(Shown(), wet);
  EXPECT_EQ(overlay->SharedMaterial()->color, engine::Color(1, 1, 1, 0.75f));
  EXPECT_EQ(drops->state, WaterDropsAnimator::kWet);
  EXPECT_EQ(glass->main_texture, nullptr) << "the shared glass is left alone";
}

TEST_F(WaterDropsTest, AWipeShowsTheNextPicturesStrictlyAfterOneAndTwoSeconds) {
  drops->Init();
  drops->WipeWater();
  EXPECT_EQ(drops->state, WaterDropsAnimator::kWiping);
  EXPECT_FLOAT_EQ(drops->last_update_wiped, 0.25f);
  Advance(1.0f);  // exactly 1 s after the wipe
  EXPECT_EQ(drops->state, WaterDropsAnimator::kWiping);
  EXPECT_EQ(Shown(), wet);
  // The clock goes from 1.25 to 1.5, so 1.25 s have passed since the wipe at 0.25.
  Advance(kFrame);
  EXPECT_EQ(drops->state, WaterDropsAnimator::kHalfWiped);
  EXPECT_EQ(Shown(), wiping);
  Advance(0.75f);  // exactly 2 s
  EXPECT_EQ(drops->state, WaterDropsAnimator::kHalfWiped);
  Advance(kFrame);
  EXPECT_EQ(drops->state, WaterDropsAnimator::kClean);
  EXPECT_EQ(Shown(), clean);
}

TEST_F(WaterDropsTest, WipingTwiceStartsOneSequenceAndCleanGlassWaitsForRain) {
  drops->Init();
  drops->WipeWater();
  Advance(0.5f);
  drops->WipeWater();  // within 1 s: still wiping
  // The second call comes at 0.75; a restarted sequence would have stored that time instead.
  EXPECT_FLOAT_EQ(drops->last_update_wiped, 0.25f);
  Advance(1.0f);
  ASSERT_EQ(drops->state, WaterDropsAnimator::kHalfWiped);
  drops->WipeWater();  // within 2 s: half wiped
  EXPECT_EQ(drops->state, WaterDropsAnimator::kHalfWiped);
  EXPECT_FLOAT_EQ(drops->last_update_wiped, 0.25f);
  // Brings the clock to 2.75, 2.5 s after the first wipe.
  Advance(1.0f);
  ASSERT_EQ(drops->state, WaterDropsAnimator::kClean);

  Advance(5.0f);
  drops->WipeWater();
  Advance(3.0f);
  EXPECT_EQ(drops->state, WaterDropsAnimator::kClean);
  EXPECT_EQ(Shown(), clean);
  EXPECT_FLOAT_EQ(drops->last_update_wiped, 0.25f);

  drops->Init();  // rain starts again
  EXPECT_EQ(Shown(), wet);
  drops->WipeWater();
  EXPECT_EQ(drops->state, WaterDropsAnimator::kWiping);
}

TEST_F(WaterDropsTest, APausedGameHoldsTheWipe) {
  drops->Init();
  drops->WipeWater();
  // Frames still run at scale zero, but game time stands still, so the 20 frames below add nothing
  // to the wipe's age.
  world.clock().SetTimeScale(0);
  Advance(5.0f);
  EXPECT_EQ(drops->state, WaterDropsAnimator::kWiping);
}

TEST(WaterDrops, AnOverlayAssignedAfterCreationIsCopiedBeforeTheFirstFrame) {
  engine::World world;
  auto glass = std::make_shared<engine::Material>();
  auto* overlay = world.CreateObject("screen").AddComponent<engine::MeshRenderer>();
  overlay->materials = {glass};
  auto* drops = world.CreateObject("vehicle").AddComponent<WaterDropsAnimator>();
  // Set after AddComponent but before the first Tick, so a copy made while the component is being
  // added would miss this overlay.
  drops->mesh_renderer = overlay;
  world.Tick(0.25f);
  EXPECT_NE(overlay->SharedMaterial(), glass.get());
}

TEST(WaterDrops, WithoutAnOverlayItReportsOnceAndKeepsCounting) {
  engine::World world;
  auto* drops = world.CreateObject("vehicle").AddComponent<WaterDropsAnimator>();
  engine::ScopedLogCapture capture;
  drops->Init();
  drops->WipeWater();
  // Twelve frames make 3 s, past both thresholds, so the state must advance with nothing to draw
  // on.
  world.RunFrames(12, 0.25f);
  EXPECT_EQ(drops->state, WaterDropsAnimator::kClean);
  // The single error covers Init, WipeWater and all the frames together.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "WaterDropsAnimator on 'vehicle'"), 1);
}

}  // namespace
