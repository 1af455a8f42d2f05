// The touch controls where the game's HUD puts them, worked by fingers on the screen: the
// wheel of wheel mode, the slider pedals and the H-shifter of realistic mode.
#include <gtest/gtest.h>

#include <cmath>

#include "game/controls/h_shifter.h"
#include "game/controls/hud_drive_fixture.h"
#include "game/controls/ui_steering_wheel.h"
#include "platform/ui.h"

namespace {

using engine::Vec2;
using hud_drive::kFrame;

// Adds the two helpers that the finger tests share: finding where a named HUD object lies on
// screen, and dragging a finger for one frame.
class HudControls : public hud_drive::HudDrive {
 protected:
  // A missing object fails the test but still returns the zero vector, since a fatal assertion
  // can't be used in a function that returns a value.
  Vec2 CenterOf(const std::string& name) {
    engine::GameObject* o = world.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? engine::ScreenRectOf(*o).Center() : Vec2{};
  }
  // The frame after the move lets the components act on the new finger position before the test
  // reads them.
  void Move(int finger, Vec2 at) {
    world.Ui().PointerMove(finger, at.x, at.y);
    world.Tick(kFrame);
  }
};

TEST_F(HudControls, InWheelModeAFingerTurnsTheWheelAndSteersAndLetGoItCentres) {
  Level::SetDrivingMode(2);
  Start();
  ASSERT_TRUE(main->steering_wheel->ActiveInHierarchy());
  auto* wheel = main->steering_wheel->GetComponent<UISteeringWheel>();
  ASSERT_NE(wheel, nullptr);
  const Vec2 c = CenterOf("steering_wheel");
  // A point 100 units from the wheel's centre, with 0 degrees along +y and angles growing towards
  // +x.
  auto around = [c](float degrees) {
    const float r = degrees * engine::kDegToRad;
    return Vec2{c.x + 100 * std::sin(r), c.y + 100 * std::cos(r)};
  };
  const Vec2 start = around(5);
  ASSERT_TRUE(world.Ui().PointerDown(4, start.x, start.y));
  EXPECT_EQ(world.Ui().Captured(4)->game_object().Name(), "steering_wheel");
  Move(4, around(65));
  // The wheel turns by the finger's travel, not to its absolute angle: grabbed at 5 degrees and
  // dragged to 65, it reads 60. Steering is that angle over 500, so 0.12.
  EXPECT_NEAR(wheel->wheelAngle, 60, 0.05f);
  EXPECT_NEAR(vc().steer, 60.0f / 500, 1e-3f);
  world.Ui().PointerUp(4, around(65).x, around(65).y);
  Run(0.3f);
  EXPECT_FLOAT_EQ(wheel->wheelAngle, 0);
  EXPECT_FLOAT_EQ(vc().steer, 0);
}

TEST_F(HudControls, TheSliderPedalsDriveAndSpringBack) {
  Level::SetSliderPedals(1);
  Start();
  engine::GameObject* gas = world.Find("slider_gas");
  ASSERT_NE(gas, nullptr);
  ASSERT_TRUE(gas->ActiveInHierarchy());
  const engine::Rect r = engine::ScreenRectOf(*gas);
  // The pedal's slider rests at 1 and gas is what it lacks from 1, so a touch 0.2 of the way along
  // its height gives gas 0.8.
  const Vec2 at{r.x + r.width / 2, r.y + r.height * 0.2f};
  ASSERT_TRUE(world.Ui().PointerDown(5, at.x, at.y));
  world.Tick(kFrame);
  EXPECT_NEAR(vc().gas, 0.8f, 0.01f);
  world.Ui().PointerUp(5, at.x, at.y);
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(vc().gas, 0);
  EXPECT_FLOAT_EQ(gas->GetComponent<engine::Slider>()->Value(), 1);
}

TEST_F(HudControls, InRealisticModeTheKnobDroppedInTheThirdSlotAsksForThirdGear) {
  Level::SetDrivingMode(3);
  Start();
  ASSERT_TRUE(main->gearbox_hshifter->ActiveInHierarchy());
  ASSERT_NE(main->hshifter, nullptr);
  const Vec2 knob = CenterOf("hshifter_knob");
  const Vec2 slot = CenterOf("gear_3");
  auto drop = [&](Vec2 from, Vec2 to) {
    ASSERT_TRUE(world.Ui().PointerDown(6, from.x, from.y));
    Move(6, to);
    world.Ui().PointerUp(6, to.x, to.y);
    world.Tick(kFrame);
  };
  // The clutch has to be down for a drop to count; it stays down through the return to neutral as
  // well.
  vc().clutch = 1;
  drop(knob, slot);
  // Gear numbers run one above the slot names: slot 3 asks for 4 and neutral for 1.
  EXPECT_EQ(vc().gear_to_change, 4);
  EXPECT_NEAR(CenterOf("hshifter_knob").x, slot.x, 0.01f);
  // Back to neutral, then the same drop without the clutch.
  drop(slot, CenterOf("gear_n"));
  EXPECT_EQ(vc().gear_to_change, 1);
  vc().clutch = 0;
  // The request stays at neutral's 1, which shows that the slot alone doesn't change gear.
  drop(CenterOf("hshifter_knob"), slot);
  EXPECT_EQ(vc().gear_to_change, 1);
}

}  // namespace
