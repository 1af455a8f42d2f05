#include "content/traffic_people_models.h"

#include <array>
#include <string>

#include "content/map_scenes.h"
#include "content/shapes.h"
#include "game/traffic/ai_bike.h"
#include "game/traffic/ai_human.h"
#include "game/traffic/road_tags.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Traffic objects live on this layer: the player's collision handler tells them apart by it.
constexpr int kTrafficLayer = 11;
// The front sensors' own layer, the cars' too, which meets no map scenery (see
// RegisterTrafficPeopleTemplates).
constexpr int kSensorLayer = 13;

GameObject& Child(engine::World& w, GameObject& parent, const std::string& name,
                  const Vec3& local = {}) {
  GameObject& o = w.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(local);
  o.SetLayer(kTrafficLayer);
  return o;
}

void Shape(GameObject& o, const Vec3& size, const std::string& material, const Color& color,
           float emission = 0) {
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->mesh = BoxMesh(size);
  r->materials = {MakeMaterial(material, color, 0, emission)};
}

// A lamp is a small glowing box, shown by activating its object.
GameObject& Lamp(engine::World& w, GameObject& parent, const std::string& name, const Vec3& at,
                 const Color& color, bool shown) {
  GameObject& lamp = Child(w, parent, name, at);
  Shape(lamp, {0.14f, 0.1f, 0.05f}, name, color, 1);
  lamp.SetActive(shown);
  return lamp;
}

// A trigger ahead of an agent on its own kinematic body, so its events are its own.
template <class Relay>
Relay& Sensor(engine::World& w, GameObject& parent, const Vec3& at, const Vec3& size,
              const Vec3& offset) {
  GameObject& sensor = Child(w, parent, "front_trigger", at);
  sensor.SetLayer(kSensorLayer);
  sensor.AddComponent<engine::RigidBody>()->SetKinematic(true);
  auto* box = sensor.AddComponent<engine::BoxCollider>();
  box->is_trigger = true;
  box->size = size;
  box->center = offset;
  return *sensor.AddComponent<Relay>();
}

struct BikeLook {
  Color paint;
  Color jacket;
  float length;
};
constexpr std::array<BikeLook, 3> kBikes{{
    {{0.8f, 0.1f, 0.1f}, {0.15f, 0.15f, 0.2f}, 1.8f},
    {{0.1f, 0.3f, 0.8f}, {0.6f, 0.5f, 0.2f}, 1.9f},
    {{0.9f, 0.9f, 0.85f}, {0.2f, 0.4f, 0.2f}, 1.7f},
}};

GameObject* BuildBike(engine::World& w, int model) {
  const BikeLook& look = kBikes[static_cast<std::size_t>(model)];
  const float half = look.length * 0.5f;
  GameObject& root = w.CreateObject("bike" + std::to_string(model));
  root.SetTag(road_tags::kTraffic);
  root.SetLayer(kTrafficLayer);

  auto* body = root.AddComponent<engine::RigidBody>();
  body->mass = 180;
  body->never_sleep = true;
  body->angular_drag = 1;
  // The rider sets the speed each step; a frictionless hull keeps the road from fighting it.
  auto* hull = root.AddComponent<engine::BoxCollider>();
  hull->size = {0.6f, 1.3f, look.length};
  hull->center = {0, 0.65f, 0};
  hull->friction = 0;

  auto* bike = root.AddComponent<AI_Bike>();
  bike->body = body;

  GameObject& frame = Child(w, root, "frame", {0, 0.55f, 0});
  Shape(frame, {0.4f, 0.45f, look.length * 0.8f}, "bike_paint" + std::to_string(model), look.paint);
  GameObject& rider = Child(w, root, "rider", {0, 1.1f, 0.15f});
  Shape(rider, {0.45f, 0.7f, 0.35f}, "rider_jacket" + std::to_string(model), look.jacket);
  GameObject& helmet = Child(w, rider, "helmet", {0, 0.5f, 0});
  Shape(helmet, {0.3f, 0.3f, 0.3f}, "helmet", {0.1f, 0.1f, 0.1f});
  bike->driver_animator = rider.AddComponent<engine::Animator>();
  bike->driver_animator->Play(AI_Bike::kRide);

  const Color tyre{0.08f, 0.08f, 0.08f};
  GameObject& pivot = Child(w, root, "wheel_f", {0, 0.3f, -half + 0.3f});
  GameObject& front = Child(w, pivot, "wheel_f_steerable");
  Shape(front, {0.12f, 0.6f, 0.6f}, "tyre", tyre);
  GameObject& rear = Child(w, root, "wheel_r", {0, 0.3f, half - 0.3f});
  Shape(rear, {0.12f, 0.6f, 0.6f}, "tyre", tyre);
  bike->wheel_f = &pivot;
  bike->wheel_f_steerable = &front;
  bike->wheel_r = &rear;

  GameObject& shadow = Child(w, root, "shadow", {0, 0.02f, 0});
  Shape(shadow, {0.7f, 0.01f, look.length}, "blob_shadow", {0, 0, 0, 0.4f});
  bike->shadow = &shadow;

  bike->far = &Lamp(w, root, "far", {0, 0.9f, -half}, {1, 1, 0.9f}, false);
  bike->poz_spate = &Lamp(w, root, "poz_spate", {0, 0.8f, half}, {0.7f, 0, 0}, false);
  bike->stop = &Lamp(w, root, "stop", {0, 0.7f, half}, {1, 0.1f, 0.1f}, false);

  auto* sound = root.AddComponent<engine::AudioSource>();
  sound->clip = "scooter_engine";
  sound->loop = true;
  sound->play_on_create = true;
  sound->volume = 0;
  bike->engine_sound = sound;

  // The sensor's box starts at the bike's nose and reaches 2.5 m ahead.
  BikeSensor& sensor =
      Sensor<BikeSensor>(w, root, {0, 0.7f, -half}, {0.9f, 1, 2.5f}, {0, 0, -1.25f});
  sensor.bike = bike;
  bike->front_trigger = &sensor.game_object();
  return &root;
}

struct HumanLook {
  Color shirt;
  Color trousers;
  float height;
};
constexpr std::array<HumanLook, 6> kHumans{{
    {{0.7f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.3f}, 1.80f},
    {{0.2f, 0.5f, 0.7f}, {0.3f, 0.3f, 0.3f}, 1.70f},
    {{0.9f, 0.8f, 0.3f}, {0.1f, 0.1f, 0.15f}, 1.65f},
    {{0.3f, 0.6f, 0.3f}, {0.4f, 0.3f, 0.2f}, 1.85f},
    {{0.8f, 0.8f, 0.8f}, {0.2f, 0.3f, 0.5f}, 1.60f},
    {{0.5f, 0.3f, 0.6f}, {0.25f, 0.2f, 0.2f}, 1.75f},
}};

GameObject* BuildHuman(engine::World& w, int model) {
  const HumanLook& look = kHumans[static_cast<std::size_t>(model)];
  const float h = look.height;
  GameObject& root = w.CreateObject("TrafficHuman" + std::to_string(model));
  root.SetTag(road_tags::kTrafficHuman);
  root.SetLayer(kTrafficLayer);

  // Kinematic while walking: the pedestrian moves itself.
  auto* body = root.AddComponent<engine::RigidBody>();
  body->mass = 70;
  body->SetKinematic(true);
  // About the hips, not the feet: knocked down, the figure topples like a person.
  body->SetCenterOfMass({0, h * 0.55f, 0});
  auto* main = root.AddComponent<engine::CapsuleCollider>();
  main->radius = 0.3f;
  main->height = h;
  main->center = {0, h * 0.5f, 0};

  auto* human = root.AddComponent<AI_Human>();
  human->body = body;
  human->main_collider = main;

  // The parts: their boxes are the shape of the fallen figure.
  GameObject& figure = Child(w, root, "human");
  human->human = &figure;
  human->animator = figure.AddComponent<engine::Animator>();
  human->animator->Play("walk");
  const Color skin{0.85f, 0.7f, 0.55f};
  struct Part {
    const char* name;
    Vec3 at, size;
    Color color;
  };
  const Part parts[] = {
      {"legs", {0, h * 0.25f, 0}, {0.35f, h * 0.5f, 0.22f}, look.trousers},
      {"torso", {0, h * 0.64f, 0}, {0.45f, h * 0.3f, 0.25f}, look.shirt},
      {"head", {0, h * 0.89f, 0}, {0.22f, h * 0.14f, 0.22f}, skin},
  };
  for (const Part& p : parts) {
    GameObject& part = Child(w, figure, p.name, p.at);
    Shape(part, p.size, std::string("human_") + p.name + std::to_string(model), p.color);
    part.AddComponent<engine::BoxCollider>()->size = p.size;
  }

  // Reaching 2.6 m ahead: two walkers closing at 4 m/s need that long turning aside to pass
  // clear of each other; a shorter one let them brush shoulders.
  HumanSensor& sensor =
      Sensor<HumanSensor>(w, root, {0, h * 0.5f, 0}, {1.4f, 1, 2.6f}, {0, 0, -1.3f});
  sensor.owner = human;
  return &root;
}

}  // namespace

void RegisterTrafficPeopleTemplates(engine::World& world) {
  // A sensor reacts only to vehicles and persons: against buildings, roads and ground it
  // only made broadphase pairs. Installed before any scene loads, so no object in the world
  // needs new filters.
  if (engine::PhysicsScene* physics = world.Physics())
    for (int scenery : {kBuildingLayer, kGroundLayer, kRoadLayer})
      physics->SetLayerCollision(kSensorLayer, scenery, false);
  for (int m = 0; m < static_cast<int>(kBikes.size()); ++m)
    world.RegisterTemplate("bike" + std::to_string(m),
                           [m](engine::World& w) { return BuildBike(w, m); });
  for (int m = 0; m < static_cast<int>(kHumans.size()); ++m)
    world.RegisterTemplate("TrafficHuman" + std::to_string(m),
                           [m](engine::World& w) { return BuildHuman(w, m); });
}

}  // namespace content
