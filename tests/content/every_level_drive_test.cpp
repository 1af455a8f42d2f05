// The autopilot drives every level of every committed map in the real gameplay scene,
// traffic on: the four lessons and the exam of each map and the ten runs of the challenge
// chain. Every drive is won; a lesson earns a medal. One case per drive, so that CTest
// runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "content/data_paths.h"
#include "content/game_content.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/autopilot/autopilot.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/popup.h"
#include "game/profile/level.h"
#include "game/traffic/ai_car.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;
// Game time a drive may take; the longest exams need about half of it.
constexpr double kDriveLimit = 600;
// A car that has stood this long is stuck for good (the longest red head is far shorter).
constexpr double kStuckLimit = 120;

struct LevelCase {
  int map;
  int route;
  int challenge = 0;  // the challenge type; 0 for a lesson or exam
  // The vehicle driven; negative: the profile's first car. The speed runs need one whose
  // power class can reach their targets.
  int vehicle = -1;
};

std::string CaseName(const LevelCase& c) {
  char name[64];
  if (c.challenge > 0)
    std::snprintf(name, sizeof name, "Challenge%02d_Map%02dLevel%d", c.challenge, c.map, c.route);
  else if (c.route == 4)
    std::snprintf(name, sizeof name, "Map%02dExam", c.map);
  else
    std::snprintf(name, sizeof name, "Map%02dLesson%d", c.map, c.route);
  return name;
}

void PrintTo(const LevelCase& c, std::ostream* out) { *out << CaseName(c); }

// The levels, every one of which must be won.
std::vector<LevelCase> Levels() {
  std::vector<LevelCase> all;
  for (int map = 0; map < 20; ++map)
    for (int route = 0; route < 5; ++route) all.push_back({map, route});
  // The chain: type, map, level scene; the speed runs in the fastest car of the catalogue.
  const int fast = 88;
  // The mile runs judge the time against the car's power class; a light car near the top
  // of its class reaches its targets where the fastest car, held by its grip, cannot.
  const int light = 52;
  const LevelCase chain[] = {
      {0, 3, 1, fast},  {4, 3, 2},          {3, 2, 3},  {8, 3, 4, fast},    {5, 1, 5},
      {16, 3, 6, fast}, {13, 99, 7, light}, {14, 1, 8}, {11, 99, 9, light}, {18, 2, 10}};
  for (const LevelCase& c : chain) all.push_back(c);
  return all;
}

class EveryLevel : public ::testing::TestWithParam<LevelCase> {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  Autopilot* autopilot = nullptr;
  std::string messages;

  void SetUp() override {
    Level::UseStore(&store);
    Level::freeride = 0;
    Level::multiplayer = 0;
    Level::loadGame = 1;
    world.clock().SetFixedDeltaTime(kFrame);
    engine::InstallPhysics(world);
    const content::ContentReport content = content::RegisterGameContent(world, content::DataDir());
    ASSERT_TRUE(content.ok()) << content.faults.front();
  }
  void TearDown() override { Level::UseStore(nullptr); }

  MainGameplay* Drive(LevelCase c) {
    Level::SetMap(c.map);
    Level::route = c.route;
    Level::SetChallengeType(c.challenge);
    if (c.vehicle >= 0) {
      Level::SetPurchasedVehicle(c.vehicle, 1);
      Level::SetVehicle(c.vehicle);
    }
    world.LoadScene("Gameplay");
    MainGameplay* main = nullptr;
    for (int i = 0; i < 500 && !(main && main->go); ++i) {
      world.Tick(kFrame);
      main = MainGameplay::Instance();
    }
    if (!main || !main->go || !main->vehicle) return nullptr;
    autopilot = main->vehicle->game_object().AddComponent<Autopilot>();
    const double end = world.clock().Time() + kDriveLimit;
    engine::Vec3 still_at = main->vehicle->transform().Position();
    double still_since = world.clock().Time();
    while (!main->jobcomplete && world.clock().Time() < end) {
      Frame(*main);
      const engine::Vec3 p = main->vehicle->transform().Position();
      if (std::hypot(p.x - still_at.x, p.z - still_at.z) > 2) {
        still_at = p;
        still_since = world.clock().Time();
      } else if (world.clock().Time() - still_since > kStuckLimit) {
        break;
      }
    }
    // Red messages still queued would count too.
    for (int i = 0; i < 300 && main->popup && !main->popup->Queue().empty(); ++i) Frame(*main);
    return main;
  }

  // What holds a held traffic car in turn, down the chain of waits (`depth` links at most).
  static std::string HeldBy(const engine::GameObject& o, int depth) {
    const AI_Car* car = o.GetComponent<AI_Car>();
    if (!car || !car->obstacle || depth == 0) return "";
    std::string out = " (held by";
    for (const auto& held : car->obstacles_in_front)
      if (held) out += " " + held->Name() + HeldBy(*held, depth - 1);
    return out + ")";
  }

  // Where the car stood and what stood in its way: for a traffic car, where that was and
  // whether it was held by something of its own.
  std::string Blocker() const {
    const engine::GameObject* o = world.Find(autopilot->Obstacle());
    if (!o) return autopilot->Obstacle();
    const engine::Vec3 p = o->transform().Position();
    std::string out = o->Name() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
    const PathProjection on = autopilot->Path().Project(p, autopilot->PathPosition());
    out += " path " + std::to_string(on.s) + "/" + std::to_string(on.lateral);
    if (const AI_Car* car = o->GetComponent<AI_Car>()) {
      out += " heading " + std::to_string(o->transform().EulerAngles().y);
      if (car->obstacle) {
        out += " held by";
        for (const auto& held : car->obstacles_in_front)
          if (held) out += " " + held->Name() + HeldBy(*held, 3);
      }
      out += std::string(car->go ? "" : " not going") + ", " + std::to_string(car->current_speed) +
             " m/s";
    }
    return out;
  }

  std::string Where(const MainGameplay& m) const {
    const engine::Vec3 p = m.vehicle->transform().Position();
    return "points " + std::to_string(m.xp_points) + ", top " + std::to_string(top_kmh_) +
           " km/h, mistakes " + std::to_string(m.tot_mistakes) + ", at (" + std::to_string(p.x) +
           ", " + std::to_string(p.z) + ") heading " +
           std::to_string(m.vehicle->transform().EulerAngles().y) + ", " +
           std::to_string(world.clock().Time()) + " s, path " +
           std::to_string(autopilot->PathPosition()) + " of " +
           std::to_string(autopilot->Path().Length()) + ", waiting for '" +
           autopilot->WaitingFor() + "' (" + Blocker() + "), messages: " + messages;
  }

 private:
  void Frame(MainGameplay& main) {
    world.Tick(kFrame);
    if (main.vController) top_kmh_ = std::max(top_kmh_, main.vController->vehicleSpeed_Km);
    if (main.popup && main.popup->ShownCount() != shown_) {
      shown_ = main.popup->ShownCount();
      messages += main.popup->Shown() + " | ";
    }
  }
  int shown_ = 0;
  float top_kmh_ = 0;  // the highest speed the car reached
};

TEST_P(EveryLevel, TheAutopilotWinsIt) {
  const LevelCase c = GetParam();
  MainGameplay* main = Drive(c);
  ASSERT_NE(main, nullptr) << "the drive did not start";
  ASSERT_TRUE(main->jobcomplete) << "no result, " << Where(*main);
  EXPECT_TRUE(main->drive_won) << Where(*main);
  if (c.challenge == 0 && c.route < 4) {
    EXPECT_GE(main->drive_medal, 1) << Where(*main);
  }
}

std::string ParamName(const ::testing::TestParamInfo<LevelCase>& info) {
  return CaseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(CommittedMaps, EveryLevel, ::testing::ValuesIn(Levels()), ParamName);

}  // namespace
