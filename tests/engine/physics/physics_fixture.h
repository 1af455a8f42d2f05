// A world with the Bullet physics installed, a fixed step of 0.02 s and one frame per step,
// plus builders for the objects the physics tests use and a component that records the
// trigger and collision events it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/bullet_physics.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace engine::testing {

inline constexpr float kStep = 0.02f;

struct EventLog : Component {
  std::vector<std::string> entered;  // names of the other side
  std::vector<std::string> left;
  std::vector<Collision> collisions;
  // Also "<own name> left <other name>" lines here when set, to read after it is gone.
  std::vector<std::string>* journal = nullptr;
  void OnTriggerEntered(GameObject& other) override {
    entered.push_back(other.Name());
    if (journal) journal->push_back(game_object().Name() + " entered " + other.Name());
  }
  void OnTriggerLeft(GameObject& other) override {
    left.push_back(other.Name());
    if (journal) journal->push_back(game_object().Name() + " left " + other.Name());
  }
  void OnCollision(const Collision& c) override { collisions.push_back(c); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : physics(&InstallPhysics(world)) { world.clock().SetFixedDeltaTime(kStep); }

  // One frame of exactly one fixed step.
  void Frames(int n) { world.RunFrames(n, kStep); }

  GameObject& StaticBox(const std::string& name, const Vec3& position, const Vec3& size) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>()->size = size;
    return o;
  }
  // A flat floor: a 40 x 1 x 40 box whose top is at y = 0.
  GameObject& Floor() { return StaticBox("floor", {0, -0.5f, 0}, {40, 1, 40}); }

  GameObject& DynamicBox(const std::string& name, const Vec3& position,
                         const Vec3& size = {1, 1, 1}, float mass = 1) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    auto* body = o.AddComponent<RigidBody>();
    body->mass = mass;
    o.AddComponent<BoxCollider>()->size = size;
    return o;
  }

  GameObject& DynamicSphere(const std::string& name, const Vec3& position, float radius = 0.5f) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<RigidBody>();
    o.AddComponent<SphereCollider>()->radius = radius;
    return o;
  }

  GameObject& TriggerBox(const std::string& name, const Vec3& position, const Vec3& size) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    auto* box = o.AddComponent<BoxCollider>();
    box->size = size;
    box->is_trigger = true;
    return o;
  }

  World world;
  BulletPhysics* physics;
};

}  // namespace engine::testing
