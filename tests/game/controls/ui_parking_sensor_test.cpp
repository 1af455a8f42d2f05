// The parking-sensor displays: LEDs lit by proximity level and the distance readout, on
// their own and on the game's HUD fed by the car's back bar with a real obstacle behind it.
#include "game/controls/ui_parking_sensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/controls/hud_drive_fixture.h"
#include "game/controls/parking_sensor.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace {

using hud_drive::kFrame;

// Checks the parking display at two levels. The first fixture builds a bare display with ten LED
// sprites and a label, then sets levels and distances on it by hand. The second starts a full
// drive, switches the car's sensors on and puts a wall behind the back bar, so a reading has to
// travel from the sensor ray to the LEDs, the readout and the beeps. Both write a row of LEDs as a
// string of stars and dots, which makes a failed comparison show the whole pattern.
class Display : public ::testing::Test {
 protected:
  engine::World world;
  UIParkingSensor* ui = nullptr;
  engine::GameObject* root = nullptr;

  void SetUp() override {
    root = &world.CreateObject("display");
    ui = root->AddComponent<UIParkingSensor>();
    // Holds the addresses of the display's pointer fields, so the loop below fills the fields
    // themselves and not copies of them.
    engine::Widget** leds[] = {&ui->led_l_1, &ui->led_l_2, &ui->led_l_3, &ui->led_l_4,
                               &ui->led_l_5, &ui->led_r_1, &ui->led_r_2, &ui->led_r_3,
                               &ui->led_r_4, &ui->led_r_5};
    for (engine::Widget** led : leds)
      *led = world.CreateObject("led").AddComponent<engine::Sprite>();
    ui->val_sensor = world.CreateObject("val").AddComponent<engine::Label>();
  }
  std::string Lit(bool left) const {
    std::string s;
    for (int i = 1; i <= 5; ++i) s += ui->IsLit(left, i) ? '*' : '.';
    return s;
  }
};

TEST_F(Display, HidesItselfWhenCreatedAndShowsAndHidesAsAWhole) {
  EXPECT_FALSE(root->ActiveSelf());
  ui->Show();
  EXPECT_TRUE(root->ActiveSelf());
  ui->Hide();
  EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(Display, LightsTheFirstLevelLedsOfEachHalf) {
  // The rows share one display, so their order matters: 0 after 5 proves that lit LEDs go out
  // again, and 6 and -1 must leave the four lit by the row before them.
  const struct {
    int level;
    const char* lit;
  } cases[] = {{1, "*...."}, {3, "***.."}, {5, "*****"}, {0, "....."},
               {4, "****."}, {6, "****."}, {-1, "****."}};  // out of range: unchanged
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ui->SetLevel_L(c.level);
    EXPECT_EQ(Lit(true), c.lit);
    EXPECT_EQ(Lit(false), ".....") << "the right half is its own";
  }
  EXPECT_EQ(ui->level_l, 4);
  ui->SetLevel_R(2);
  EXPECT_EQ(Lit(false), "**...");
  EXPECT_EQ(ui->level_r, 2);
  EXPECT_EQ(Lit(true), "****.");
}

TEST_F(Display, TheReadoutShowsOneDecimalOrNoReading) {
  // 1.8 is still shown while 2 is not, so the cut-off lies between them. NAN needs its own row
  // because every ordered comparison with it is false, and a plain range check could let it
  // through.
  const struct {
    float v;
    const char* text;
  } cases[] = {{0.3f, "0.3"}, {1.8f, "1.8"}, {1.04f, "1.0"}, {0.0f, "0.0"},
               {5, "-.-"},    {2, "-.-"},    {NAN, "-.-"}};
  for (const auto& c : cases) {
    ui->SetVal(c.v);
    EXPECT_EQ(ui->val_sensor->text, c.text) << c.v;
  }
}

// --- on the HUD, fed by the car's sensors ---

class ParkingDrive : public hud_drive::HudDrive {
 protected:
  ParkingSensor* back = nullptr;
  engine::GameObject* obstacle = nullptr;

  void StartSensors() {
    Start();
    for (ParkingSensor* s : car().parking_sensors)
      if (s && s->back_sensor) back = s;
    ASSERT_NE(back, nullptr);
    ASSERT_NE(main->ui_parking_sensor_top, nullptr);
    ASSERT_NE(main->ui_parking_sensor_bottom, nullptr);
    // This call toggles: the first one here turns the sensors on, and a second one turns them off.
    car().SwitchParkingSensors();
    world.Tick(kFrame);
  }
  // A thin wall `distance` behind the back bar's outer left ray only.
  void WallBehindLeft(float distance) {
    // The previous wall goes first, so the ray meets only the new one.
    if (obstacle) world.DestroyImmediate(*obstacle);
    const engine::Transform& ray = *back->sensor_L_0;
    obstacle = &world.CreateObject("wall");
    obstacle->SetLayer(4);
    // The box is 0.1 deep and placed by its centre, so half the depth is added: for 0.3 the centre
    // sits at 0.35 and the near face at 0.3.
    obstacle->transform().SetPositionAndRotation(
        ray.Position() + ray.Forward() * (distance + 0.05f), ray.Rotation());
    obstacle->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.4f, 0.1f};
    Run(0.3f);
  }
  UIParkingSensor& Bottom() { return *main->ui_parking_sensor_bottom; }
  std::string Lit(UIParkingSensor& d, bool left) const {
    std::string s;
    for (int i = 1; i <= 5; ++i) s += d.IsLit(left, i) ? '*' : '.';
    return s;
  }
  std::vector<bool> BackBeeps() const {
    // Ordered from the farthest band to the nearest: a wall at 1.5 plays the first sound, one at
    // 0.15 the fourth.
    return {
        main->sound_parking_sensor_B_1->IsPlaying(), main->sound_parking_sensor_B_2->IsPlaying(),
        main->sound_parking_sensor_B_3->IsPlaying(), main->sound_parking_sensor_B_4->IsPlaying()};
  }
};

TEST_F(ParkingDrive, AnObstacleBehindLightsTheBottomDisplayByDistance) {
  StartSensors();
  EXPECT_TRUE(main->parking_display_top->ActiveInHierarchy());
  EXPECT_TRUE(main->parking_display_bottom->ActiveInHierarchy());
  EXPECT_EQ(Bottom().val_sensor->text, "-.-");

  WallBehindLeft(0.3f);
  EXPECT_EQ(Lit(Bottom(), true), "****.");
  EXPECT_EQ(Lit(Bottom(), false), ".....");
  EXPECT_EQ(Bottom().val_sensor->text, "0.3");
  // There are four sounds but five LEDs, so the numbers differ: 0.3 lights four LEDs yet plays the
  // third sound.
  EXPECT_EQ(BackBeeps(), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(Lit(*main->ui_parking_sensor_top, true), ".....") << "the front bar sees nothing";

  WallBehindLeft(0.15f);
  EXPECT_EQ(Lit(Bottom(), true), "*****");
  EXPECT_EQ(BackBeeps(), (std::vector<bool>{false, false, false, true}));

  WallBehindLeft(1.5f);
  EXPECT_EQ(Lit(Bottom(), true), "*....");
  EXPECT_EQ(BackBeeps(), (std::vector<bool>{true, false, false, false}));

  WallBehindLeft(1.8f);
  EXPECT_EQ(Lit(Bottom(), true), ".....");
  EXPECT_EQ(Bottom().val_sensor->text, "1.8") << "read, though too far to beep";
  EXPECT_EQ(BackBeeps(), (std::vector<bool>{false, false, false, false}));

  world.DestroyImmediate(*obstacle);
  // Cleared because WallBehindLeft would otherwise destroy the same object again.
  obstacle = nullptr;
  Run(0.2f);
  EXPECT_EQ(Lit(Bottom(), true), ".....");
  EXPECT_EQ(Bottom().val_sensor->text, "-.-");
}

TEST_F(ParkingDrive, SwitchingTheSensorsOffHidesBothDisplaysAndSilencesTheBeeps) {
  StartSensors();
  WallBehindLeft(0.3f);
  // The beep must be sounding beforehand, or the silence checked below would prove nothing.
  ASSERT_TRUE(main->sound_parking_sensor_B_3->IsPlaying());
  car().SwitchParkingSensors();
  world.Tick(kFrame);
  EXPECT_FALSE(main->parking_display_top->ActiveInHierarchy());
  EXPECT_FALSE(main->parking_display_bottom->ActiveInHierarchy());
  EXPECT_EQ(BackBeeps(), (std::vector<bool>{false, false, false, false}));
}

}  // namespace
