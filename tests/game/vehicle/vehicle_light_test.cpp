// The lamp switch: which material slots a lamp gets, cockpit lamps tinted on their own
// copy, halos left alone, flares following the lamp.
#include "game/vehicle/vehicle_light.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MaterialRef;

// The names let Slots report materials as readable text, so a failed comparison shows which
// material ended up in which slot.
MaterialRef Named(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

class VehicleLightTest : public ::testing::Test {
 protected:
  engine::World world;
  MaterialRef glass = Named("glass"), chrome = Named("chrome");
  MaterialRef lit = Named("lit"), unlit = Named("unlit");
  engine::MeshRenderer* renderer = nullptr;
  VehicleLight* lamp = nullptr;

  // Starts with glass in the only slot, a material that is neither of the lamp's two, so an
  // untouched slot can be told from one the lamp has filled.
  void SetUp() override {
    engine::GameObject& obj = world.CreateObject("stop_left");
    renderer = obj.AddComponent<engine::MeshRenderer>();
    renderer->materials = {glass};
    lamp = obj.AddComponent<VehicleLight>();
    lamp->matOn = lit;
    lamp->matOff = unlit;
  }
  // Lists the slots in order, with an empty one shown as "(none)", so one comparison covers both
  // the number of slots and their contents.
  std::vector<std::string> Slots() const {
    std::vector<std::string> names;
    for (const auto& m : renderer->materials) names.push_back(m ? m->name : "(none)");
    return names;
  }
};

struct SlotCase {
  const char* name;
  bool double_mat;
  bool halo;
  int slots_before;  // 1: glass, 2: glass and chrome
  bool on;
  std::vector<std::string> slots;
};

class LampSlots : public VehicleLightTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(LampSlots, TakesTheLookOfItsState) {
  const SlotCase& c = GetParam();
  lamp->doubleMat = c.double_mat;
  lamp->halo = c.halo;
  // SetUp has already filled the first slot with glass, so only the two-slot cases need another
  // material added.
  if (c.slots_before == 2) renderer->materials.push_back(chrome);
  lamp->TurnLight(c.on);
  EXPECT_EQ(Slots(), c.slots);
}

// A plain lamp replaces the first slot and keeps the rest. With doubleMat it ends with two slots
// holding the same material, even when it started with one. The halo flag protects the slots only
// while doubleMat is off, as the last two cases show.
INSTANTIATE_TEST_SUITE_P(
    Lamps, LampSlots,
    ::testing::Values(SlotCase{"OneSlotLit", false, false, 1, true, {"lit"}},
                      SlotCase{"OneSlotDark", false, false, 1, false, {"unlit"}},
                      SlotCase{
                          "OneSlotKeepsItsOtherSlots", false, false, 2, true, {"lit", "chrome"}},
                      SlotCase{"TwoSlotsLitBoth", true, false, 1, true, {"lit", "lit"}},
                      SlotCase{"TwoSlotsDarkBoth", true, false, 2, false, {"unlit", "unlit"}},
                      SlotCase{"HaloUntouched", false, true, 1, true, {"glass"}},
                      SlotCase{"TwoSlotHaloStillTakesBoth", true, true, 1, true, {"lit", "lit"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(VehicleLightTest, ACockpitLampTintsItsOwnMaterialCopyOnly) {
  engine::MeshRenderer* other = world.CreateObject("dash").AddComponent<engine::MeshRenderer>();
  // Both renderers start out sharing glass. Writing the colour straight into it would tint this
  // second object too, which is why the lamp must work on a copy.
  other->materials = {glass};
  lamp->interior_light = true;
  lamp->interior_color_on = {1, 0.5f, 0, 1};
  lamp->interior_color_normal = {0.1f, 0.1f, 0.1f, 1};

  lamp->TurnLight(true);
  ASSERT_EQ(renderer->materials.size(), 1u);
  EXPECT_NE(renderer->SharedMaterial(), glass.get()) << "not the shared material";
  EXPECT_NE(renderer->SharedMaterial(), lit.get()) << "a cockpit lamp changes colour only";
  EXPECT_EQ(renderer->SharedMaterial()->color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(glass->color, Color::White());
  // Switching off puts interior_color_normal into the lamp's material, not the white that glass
  // started with.
  lamp->TurnLight(false);
  EXPECT_EQ(renderer->SharedMaterial()->color, Color(0.1f, 0.1f, 0.1f, 1));
}

TEST_F(VehicleLightTest, FlaresFollowTheLampOnlyWhenItHasThem) {
  engine::GameObject& flare = world.CreateObject("flare");
  // The null entry stands for an unfilled place in the list. Switching the flares has to step over
  // it and still reach the real one.
  lamp->flares = {&flare, nullptr};
  lamp->TurnLight(false);
  EXPECT_TRUE(flare.ActiveSelf()) << "without has_flares the flares are not the lamp's";

  lamp->has_flares = true;
  lamp->TurnLight(false);
  EXPECT_FALSE(flare.ActiveSelf());
  lamp->TurnLight(true);
  EXPECT_TRUE(flare.ActiveSelf());
}

TEST_F(VehicleLightTest, MissingPartsAreReportedOnceAndTheFlaresStillSwitch) {
  engine::GameObject& flare = world.CreateObject("flare");
  lamp->has_flares = true;
  lamp->flares = {&flare};
  // Without its lit material the lamp cannot change the renderer, so the slot keeps glass. The
  // second call below meets the same problem but must not log it again.
  lamp->matOn = nullptr;
  engine::ScopedLogCapture capture;
  lamp->TurnLight(true);
  lamp->TurnLight(true);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "VehicleLight on 'stop_left'"), 1);
  EXPECT_EQ(Slots(), std::vector<std::string>{"glass"});
  EXPECT_TRUE(flare.ActiveSelf());

  // This object has no MeshRenderer, so the lamp has nothing to draw on. Its error appears
  // although another lamp has already logged one, because the once-only rule is kept for each
  // lamp.
  auto* bare = world.CreateObject("bare").AddComponent<VehicleLight>();
  bare->matOn = lit;
  // Drops the lines logged so far, so the next count covers this lamp's call alone.
  capture.Clear();
  bare->TurnLight(true);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "VehicleLight on 'bare'"), 1);
}

}  // namespace
