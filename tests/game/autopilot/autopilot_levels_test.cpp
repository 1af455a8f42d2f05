// The autopilot drives every level of the test map (registered as map 0) in the real gameplay scene, traffic and
// all, and wins each by the rules.
#include <gtest/gtest.h>

#include <string>

#include "content/data_paths.h"
#include "content/game_content.h"
#include "data/test_map_scenes.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/autopilot/autopilot.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;

struct LevelCase {
  int route;
  const char* what;
  // The steering mode the profile already holds (its choice made in an earlier drive);
  // negative: a new profile.
  int driving_mode = -1;
};

class AutopilotDrive : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;

  void SetUp() override {
    Level::UseStore(&store);
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::loadGame = 1;
    Level::SetMap(0);
    world.clock().SetFixedDeltaTime(kFrame);
    engine::InstallPhysics(world);
    content::RegisterGameContent(world, content::DataDir());
    ASSERT_TRUE(test_data::RegisterTestMap(world));
  }
  void TearDown() override { Level::UseStore(nullptr); }

  // Runs the drive with the autopilot on the player's car until the result, at most
  // `limit` seconds of game time.
  MainGameplay* DriveLevel(int route, int driving_mode, double limit = 400) {
    Level::route = route;
    if (driving_mode >= 0) {
      Level::SetDrivingMode(driving_mode);
      Level::SetSetDrivingPopup(1);
    }
    world.LoadScene("Gameplay");
    MainGameplay* main = nullptr;
    for (int i = 0; i < 500 && !(main && main->go); ++i) {
      world.Tick(kFrame);
      main = MainGameplay::Instance();
    }
    if (!main || !main->go || !main->vehicle) return nullptr;
    autopilot = main->vehicle->game_object().AddComponent<Autopilot>();
    const double end = world.clock().Time() + limit;
    int shown = 0;
    while (!main->jobcomplete && world.clock().Time() < end) {
      world.Tick(kFrame);
      if (main->popup && main->popup->ShownCount() != shown) {
        shown = main->popup->ShownCount();
        messages += main->popup->Shown() + " | ";
      }
    }
    // The last red messages still queued would count too.
    for (int i = 0; i < 300 && main->popup && !main->popup->Queue().empty(); ++i) {
      world.Tick(kFrame);
      if (main->popup->ShownCount() != shown) {
        shown = main->popup->ShownCount();
        messages += main->popup->Shown() + " | ";
      }
    }
    return main;
  }

  std::string Where(const MainGameplay& m) const {
    const engine::Vec3 p = m.vehicle->transform().Position();
    return "at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ") waiting for '" +
           autopilot->WaitingFor() + "', messages: " + messages;
  }

  Autopilot* autopilot = nullptr;
  std::string messages;
};

class AutopilotLevels : public AutopilotDrive, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AutopilotLevels, WinsTheLevelWithoutAMistake) {
  const LevelCase c = GetParam();
  MainGameplay* main = DriveLevel(c.route, c.driving_mode);
  ASSERT_NE(main, nullptr) << "the drive did not start";
  ASSERT_TRUE(main->jobcomplete) << c.what << ": no result, " << Where(*main);
  EXPECT_TRUE(main->drive_won) << Where(*main);
  EXPECT_EQ(main->tot_mistakes, 0) << Where(*main);
  EXPECT_GE(main->drive_medal, 1) << "points " << main->xp_points;
  EXPECT_EQ(Level::GetLevelInfo(0, c.route), 2);
  // Nothing was left in the queue to count later.
  EXPECT_TRUE(main->popup && main->popup->Queue().empty()) << Where(*main);
  EXPECT_EQ(main->tot_mistakes, 0) << Where(*main);
}

TEST_F(AutopilotDrive, BacksIntoTheFinishWhereTheLessonAsksForIt) {
  MainGameplay* main = DriveLevel(2, -1);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->drive_won) << Where(*main);
  EXPECT_TRUE(autopilot->ReverseParking());
  EXPECT_TRUE(main->gear_reverse) << "it reached the finish in reverse";
  EXPECT_NE(messages.find(world.Texts().Get("parkreverse")), std::string::npos) << messages;
}

INSTANTIATE_TEST_SUITE_P(
    TestMap, AutopilotLevels,
    ::testing::Values(LevelCase{0, "introduction, hints, steering choice, bus-stop hint"},
                      LevelCase{1, "right turn at the lights, railway crossing"},
                      LevelCase{2, "fog, walker on the crossing, reverse parking"},
                      LevelCase{3, "night, left turn, tunnel"}, LevelCase{4, "exam straight north"},
                      // The on-screen wheel shown from the start writes its own steering.
                      LevelCase{1, "right turn with the on-screen wheel", 2}),
    [](const ::testing::TestParamInfo<LevelCase>& info) {
      return "Level" + std::to_string(info.param.route) +
             (info.param.driving_mode >= 0 ? "Mode" + std::to_string(info.param.driving_mode) : "");
    });

}  // namespace
