// A player vehicle on a flat ground with a stand-in gameplay driver, for the vehicle's
// own tests: lamps, signals, sounds and the notifications it sends are all readable.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle_light.h"
#include "platform/physics.h"
#include "platform/world.h"

// The stand-in driver, with the detail range the profile holds.
struct FakeHost : TrackHost {
  // Reads the range from Level on each call, so a test that changes the profile's value changes
  // what the driver reports without rebuilding it.
  int DetailRange() const override { return Level::GetDeviceRange(); }
};

// Pairs a lamp with its renderer so that its state is read from the material actually in place,
// not from a flag. Both pointers belong to the world and are valid only while it lives.
struct Lamp {
  VehicleLight* light;
  engine::MeshRenderer* renderer;
  // Compares material handles, not colours. MakeLamp gives every lamp its own pair of materials,
  // so a match can only mean this lamp's lit one.
  bool Lit() const { return renderer->materials[0] == light->matOn; }
};

class VehicleFixture : public ::testing::Test {
 protected:
  // Level holds a pointer to this store from SetUp until TearDown detaches it. TearDown runs
  // before the members are destroyed, so Level is not left pointing at a dead store.
  engine::MemoryPreferenceStore store;
  engine::World world;
  FakeHost* host = nullptr;
  Vehicle* vehicle = nullptr;
  VehicleController* controller = nullptr;
  std::vector<Lamp> left, right, stops, reverse;
  engine::AudioSource* tick = nullptr;
  engine::AudioSource* beeper = nullptr;

  void SetUp() override {
    Level::UseStore(&store);
    // The physics step equals the 0.02 s frame used by Run and RunUntil, which keeps one physics
    // step to a frame.
    world.clock().SetFixedDeltaTime(0.02f);
    engine::InstallPhysics(world);
    engine::GameObject& ground = world.CreateObject("ground");
    ground.AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    // The box is 1 unit thick and centred at -0.5, which puts its upper face at y = 0.
    ground.transform().SetPosition({0, -0.5f, 0});
    host = world.CreateObject("Main").AddComponent<FakeHost>();
    {
      engine::ConstructionScope scope(world);  // fields set before the parts are created
      BuildVehicle();
    }
    // Start-up runs on the first frame; the vehicle settles on its wheels.
    Run(0.2f);
  }
  void TearDown() override { Level::UseStore(nullptr); }

  Lamp MakeLamp(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& o = world.CreateObject(name, &parent.transform());
    auto* r = o.AddComponent<engine::MeshRenderer>();
    auto* l = o.AddComponent<VehicleLight>();
    l->matOn = std::make_shared<engine::Material>();
    l->matOff = std::make_shared<engine::Material>();
    // Starts the lamp dark, and gives the renderer the first slot that Lit reads without a check.
    r->materials = {l->matOff};
    return {l, r};
  }

  void BuildVehicle() {
    engine::GameObject& car = world.CreateObject("car0");
    car.transform().SetPosition({0, 0.6f, 0});
    auto* body = car.AddComponent<engine::RigidBody>();
    body->mass = 1200;
    // Several tests leave the vehicle standing for seconds. A sleeping body would drop out of the
    // simulation during that time.
    body->never_sleep = true;
    car.AddComponent<engine::BoxCollider>()->size = {1.7f, 0.6f, 4.0f};
    const engine::Vec3 wheel_places[] = {
        {-0.75f, -0.1f, -1.3f}, {0.75f, -0.1f, -1.3f}, {-0.75f, -0.1f, 1.3f}, {0.75f, -0.1f, 1.3f}};
    std::vector<engine::VehicleWheel*> wheels;
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& w = world.CreateObject("wheel" + std::to_string(i), &car.transform());
      w.transform().SetLocalPosition(wheel_places[i]);
      world.CreateObject("holder", &w.transform());
      auto* vw = w.AddComponent<engine::VehicleWheel>();
      // Wheels 0 and 1 lie at negative z and are the front pair, steered and driven; 2 and 3 take
      // the handbrake. The vehicle therefore faces along -z, and the axle lists below must keep
      // the same split.
      vw->steered = i < 2;
      vw->driven = i < 2;
      vw->handbrake = i >= 2;
      wheels.push_back(vw);
    }
    // The controller is made before the vehicle, as the templates do.
    controller = car.AddComponent<VehicleController>();
    controller->axles.front.wheels = {wheels[0], wheels[1]};
    controller->axles.rear.wheels = {wheels[2], wheels[3]};
    for (int i = 0; i < 2; ++i) left.push_back(MakeLamp(car, "blink_l" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) right.push_back(MakeLamp(car, "blink_r" + std::to_string(i)));
    stops.push_back(MakeLamp(car, "stop"));
    reverse.push_back(MakeLamp(car, "reverse"));
    tick = car.AddComponent<engine::AudioSource>();
    tick->loop = true;
    beeper = car.AddComponent<engine::AudioSource>();
    beeper->loop = true;

    vehicle = car.AddComponent<Vehicle>();
    // The scope opened in SetUp is still active here, so the lamp lists, sounds and the driver's
    // player are all in place before the vehicle's creation code runs.
    for (const Lamp& l : left) vehicle->blinkers_left.push_back(l.light);
    for (const Lamp& l : right) vehicle->blinkers_right.push_back(l.light);
    vehicle->stops.push_back(stops[0].light);
    vehicle->rear_lights.push_back(reverse[0].light);
    vehicle->sound_blink = tick;
    vehicle->sound_reverse = beeper;
    host->player = vehicle;
  }

  float Now() const { return static_cast<float>(world.clock().Time()); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame. Without it a quotient a hair under a whole number,
    // such as 9.9999 for 0.2 s, would lose a frame.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    world.RunFrames(frames, 0.02f);
  }
  // Runs until game time reaches `t` (to the frame).
  void RunUntil(float t) {
    while (Now() < t - 1e-4f) world.Tick(0.02f);
  }
  bool LeftLit() const { return left[0].Lit() && left[1].Lit(); }
  // Not the opposite of LeftLit: with just one of the two lamps lit both return false, so lamps
  // out of step fail either check.
  bool LeftDark() const { return !left[0].Lit() && !left[1].Lit(); }
  // Sets an absolute heading, not a change from the current one. The position is passed back
  // unchanged, so the vehicle turns on the spot.
  void Turn(float yaw_degrees) {
    vehicle->rigidbody->Teleport(vehicle->transform().Position(),
                                 engine::Quat::Euler(0, yaw_degrees, 0));
  }
};
