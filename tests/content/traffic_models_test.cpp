// The traffic models' front sensors: what they meet. A sensor reacts only to vehicles and
// persons, so it is kept off the map's scenery (buildings, roads, ground) and still meets
// whatever else stands in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "content/map_scenes.h"
#include "content/traffic_car_models.h"
#include "content/traffic_people_models.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

// Notes the names of the triggers that touch its static collider.
struct TriggerLog final : engine::Component {
  std::vector<std::string> entered;
  void OnTriggerEntered(engine::GameObject& other) override { entered.push_back(other.Name()); }
};

struct SceneryCase {
  const char* model;
  int layer;
  bool met;
};
void PrintTo(const SceneryCase& c, std::ostream* out) {
  *out << c.model << " over layer " << c.layer;
}

class TrafficSensor : public ::testing::TestWithParam<SceneryCase> {
 protected:
  TrafficSensor() {
    Level::UseStore(&store);
    engine::InstallPhysics(world);
    content::RegisterTrafficCarTemplates(world);
    content::RegisterTrafficPeopleTemplates(world);
  }
  ~TrafficSensor() override { Level::UseStore(nullptr); }

  engine::MemoryPreferenceStore store;
  engine::World world;
};

TEST_P(TrafficSensor, MeetsNoSceneryButWhateverElseStandsInFront) {
  const SceneryCase& c = GetParam();
  engine::GameObject* agent = world.Instantiate(c.model, {0, 0, 0}, {});
  ASSERT_NE(agent, nullptr);
  engine::GameObject* sensor = nullptr;
  for (engine::Transform* child : agent->transform().Children())
    if (child->game_object().Name() == "front_trigger") sensor = &child->game_object();
  ASSERT_NE(sensor, nullptr);
  // A still box over the whole sensor: as a building, a road or the ground stands under it.
  engine::GameObject& block = world.CreateObject("block");
  block.SetLayer(c.layer);
  block.transform().SetPosition(sensor->transform().Position());
  block.AddComponent<engine::BoxCollider>()->size = {6, 6, 12};
  auto* log = block.AddComponent<TriggerLog>();
  for (int i = 0; i < 3; ++i) world.Tick(0.02f);
  const bool met = std::find(log->entered.begin(), log->entered.end(), "front_trigger") !=
                   log->entered.end();
  EXPECT_EQ(met, c.met) << "layer " << c.layer;
}

INSTANTIATE_TEST_SUITE_P(
    Models, TrafficSensor,
    ::testing::Values(SceneryCase{"traffic1", content::kBuildingLayer, false},
                      SceneryCase{"traffic8", content::kRoadLayer, false},
                      SceneryCase{"traffic1", content::kGroundLayer, false},
                      SceneryCase{"traffic1", 0, true}, SceneryCase{"traffic1", 11, true},
                      SceneryCase{"bike0", content::kBuildingLayer, false},
                      SceneryCase{"bike0", content::kRoadLayer, false},
                      SceneryCase{"bike0", 11, true},
                      SceneryCase{"TrafficHuman0", content::kGroundLayer, false},
                      SceneryCase{"TrafficHuman0", 0, true}));

}  // namespace
