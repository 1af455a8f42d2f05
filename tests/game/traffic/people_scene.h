// A small headless scene for the bike and pedestrian tests: Bullet physics on a flat
// ground, a stand-in gameplay driver, an in-memory profile, the pool models of bikes and
// pedestrians, and one fixed step per frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/traffic_people_models.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "traffic_test_host.h"

class PeopleScene : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  engine::World world;
  engine::MemoryPreferenceStore store;
  engine::BulletPhysics& physics = engine::InstallPhysics(world);
  TestTrafficHost* host = nullptr;
  engine::GameObject* player = nullptr;

  PeopleScene() {
    world.clock().SetFixedDeltaTime(kStep);
    Level::UseStore(&store);
    Level::SetDeviceRange(3);
    content::RegisterTrafficPeopleTemplates(world);
    engine::GameObject& ground = world.CreateObject("ground");
    ground.SetLayer(17);
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>()->size = {2000, 1, 2000};
    host = &TestTrafficHost::Install(world);
    player = &world.CreateObject("camera");
  }
  ~PeopleScene() override { Level::UseStore(nullptr); }

  engine::SpawnPool& Pool() { return world.GetOrCreatePool("Traffic"); }

  void Frames(int n) { world.RunFrames(n, kStep); }
  void RunFor(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }
  void RunTo(double seconds) {
    while (world.clock().Time() < seconds - kStep / 2) world.Tick(kStep);
  }

  // A solid box with a tag, static unless given a kinematic body.
  engine::GameObject& Box(const std::string& name, const engine::Vec3& at, const std::string& tag,
                          const engine::Vec3& size = {2, 1.5f, 4}, bool kinematic = false) {
    engine::GameObject& o = world.CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    if (kinematic) o.AddComponent<engine::RigidBody>()->SetKinematic(true);
    o.AddComponent<engine::BoxCollider>()->size = size;
    return o;
  }
  // A trigger zone with a tag.
  engine::GameObject& Zone(const std::string& name, const engine::Vec3& at, const std::string& tag,
                           const engine::Vec3& size = {6, 3, 1},
                           engine::Transform* parent = nullptr) {
    engine::GameObject& o = world.CreateObject(name, parent);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    auto* c = o.AddComponent<engine::BoxCollider>();
    c->size = size;
    c->is_trigger = true;
    c->Rebuild();
    return o;
  }
};
