// A headless world for the traffic agents: Bullet physics on a flat ground, the traffic
// models registered, a stand-in gameplay driver on "Main", the player's camera and a car
// spawner started on it. Waypoints and zones are laid out by each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/traffic_car_models.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/waypoint.h"
#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "traffic_test_host.h"

class TrafficWorld : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // one fixed step per frame

  TrafficWorld() {
    Level::UseStore(&store);
    world.clock().SetFixedDeltaTime(kStep);
    content::RegisterTrafficCarTemplates(world);
    engine::GameObject& ground = world.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>()->size = {4000, 1, 4000};
    camera = &world.CreateObject("camera");
    camera->transform().SetPosition({0, 2, 10});
    traffic = world.CreateObject("AI_Traffic").AddComponent<AI_Traffic>();
  }
  ~TrafficWorld() override { Level::UseStore(nullptr); }

  // Starts the spawner on the camera with the driver's band.
  void StartTraffic() { traffic->Go(&host, camera, 150, 300, false); }

  engine::SpawnPool& Pool() { return world.GetOrCreatePool(AI_Traffic::kPoolName); }

  // A car of that model from the pool, driving towards `wp` (none: standing).
  AI_Car& SpawnCar(int model, const engine::Vec3& at, float yaw, Waypoint* wp) {
    engine::GameObject* o =
        Pool().Spawn("traffic" + std::to_string(model), at, engine::Quat::Euler(0, yaw, 0));
    EXPECT_NE(o, nullptr);
    auto* car = o->GetComponent<AI_Car>();
    traffic->totalCars += 1;
    car->Initiate(traffic, wp, camera, false);
    return *car;
  }

  Waypoint& Node(const std::string& name, const engine::Vec3& at) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    return *o.AddComponent<Waypoint>();
  }
  static void Link(Waypoint& from, std::initializer_list<Waypoint*> to) {
    from.waypoints_next = std::vector<engine::Ref<Waypoint>>(to.begin(), to.end());
  }
  // A straight road along -Z from the origin: nodes every 20 m, `count` of them, the last
  // a dead end.
  std::vector<Waypoint*> Road(int count, float x = 0) {
    std::vector<Waypoint*> nodes;
    for (int i = 0; i < count; ++i)
      nodes.push_back(&Node("n" + std::to_string(i) + "_" + std::to_string(static_cast<int>(x)),
                            {x, 0, -20.0f * static_cast<float>(i + 1)}));
    for (int i = 0; i + 1 < count; ++i) Link(*nodes[i], {nodes[i + 1]});
    return nodes;
  }
  // A trigger zone across the road.
  engine::GameObject& Zone(const std::string& tag, const engine::Vec3& at,
                           const engine::Vec3& size = {8, 3, 1}) {
    engine::GameObject& o = world.CreateObject(tag + "_zone");
    o.SetTag(tag);
    o.transform().SetPosition(at);
    auto* c = o.AddComponent<engine::BoxCollider>();
    c->size = size;
    c->is_trigger = true;
    c->Rebuild();
    return o;
  }
  // Something solid standing on the road.
  engine::GameObject& Blocker(const std::string& tag, const engine::Vec3& at, bool kinematic) {
    engine::GameObject& o = world.CreateObject(tag + "_blocker");
    o.SetTag(tag);
    o.SetLayer(kTrafficLayer);
    o.transform().SetPosition(at);
    if (kinematic) o.AddComponent<engine::RigidBody>()->SetKinematic(true);
    auto* c = o.AddComponent<engine::BoxCollider>();
    c->size = {2, 1.5f, 2};
    c->center = {0, 0.75f, 0};
    return o;
  }

  void RunTo(double seconds) {
    while (world.clock().Time() < seconds - kStep / 2) world.Tick(kStep);
  }
  double Now() const { return world.clock().Time(); }

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::BulletPhysics& physics = engine::InstallPhysics(world);
  TestTrafficHost& host = TestTrafficHost::Install(world);
  engine::GameObject* camera = nullptr;
  AI_Traffic* traffic = nullptr;
};
