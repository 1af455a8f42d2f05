/*
 * Assembles traffic cars, a tram, a policeman and a parked car from boxes, wheels and components,
 * and registers the builders as world templates. Car figures come from one table, and a model's id
 * forms the name under which its template is registered. The builders add physics and child parts,
 * then hand the parts to the driving component through its fields. Vehicles stand with their
 * origin at road level and face along negative Z, so front parts have negative z.
 */
#include "content/traffic_car_models.h"

#include <string>

#include "content/map_scenes.h"
#include "content/shapes.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/parked_car.h"
#include "game/traffic/path_mover.h"
#include "game/traffic/police.h"
#include "game/traffic/tram.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// The front sensors have a layer of their own that meets no map scenery: they react only to
// vehicles and persons, and against buildings, roads and ground a sensor swept along every
// street only made broadphase pairs that never came to anything.
constexpr int kSensorLayer = 13;

// The offset is local to the parent. The traffic layer is only a default: a part that needs
// another must set it after this call.
GameObject& Part(engine::World& w, GameObject& parent, const std::string& name,
                 const Vec3& local = {}) {
  GameObject& o = w.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(local);
  o.SetLayer(kTrafficLayer);
  return o;
}

// Makes a new mesh and material per call, so repainting one part leaves the others alone.
void Paint(GameObject& o, const Vec3& size, const std::string& name, const Color& color,
           float emission = 0) {
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->mesh = BoxMesh(size, name);
  r->materials = {MakeMaterial(name, color, 0, emission)};
}

// A lamp: a small glowing box, dark until the driver shows it.
engine::GameObject* Lamp(engine::World& w, GameObject& parent, const std::string& name,
                         const Vec3& at, const Color& color) {
  GameObject& o = Part(w, parent, name, at);
  Paint(o, {0.25f, 0.12f, 0.05f}, name, color, 1);
  o.SetActive(false);
  return &o;
}

}  // namespace

// Built on first use and kept for the whole run, so references to it stay good. Ids are not
// positions: id 12 is the tenth entry. The parked car takes its model by position, so reordering
// the table changes its size.
const std::vector<TrafficCarModel>& TrafficCarModels() {
  static const std::vector<TrafficCarModel> models = {
      {0, {1.7f, 1.4f, 3.9f}, 1050, 2.45f, {0.8f, 0.1f, 0.1f}},
      {1, {1.8f, 1.45f, 4.3f}, 1250, 2.65f, {0.15f, 0.25f, 0.7f}},
      {2, {1.75f, 1.5f, 4.0f}, 1100, 2.5f, {0.9f, 0.9f, 0.85f}},
      {3, {1.85f, 1.4f, 4.7f}, 1450, 2.8f, {0.1f, 0.1f, 0.1f}},
      {4, {1.9f, 1.7f, 4.6f}, 1700, 2.75f, {0.3f, 0.45f, 0.3f}},
      {5, {1.7f, 1.35f, 3.7f}, 950, 2.4f, {0.95f, 0.8f, 0.1f}},
      {6, {1.85f, 1.45f, 4.5f}, 1400, 2.7f, {0.55f, 0.55f, 0.6f}},
      {7, {2.0f, 2.3f, 5.4f}, 2600, 3.4f, {0.95f, 0.95f, 0.95f}, true},
      {8, {2.5f, 3.0f, 11.0f}, 11000, 6.0f, {0.2f, 0.5f, 0.8f}, true},
      {12, {1.8f, 1.5f, 4.5f}, 1350, 2.7f, {1.0f, 0.75f, 0.0f}},
  };
  return models;
}

GameObject* BuildTrafficCar(engine::World& w, const TrafficCarModel& m) {
  // The same prefix and id as in the template registration below; the two must stay alike.
  GameObject& car = w.CreateObject(AI_Traffic::kModelPrefix + std::to_string(m.id));
  car.SetTag("Traffic");
  car.SetLayer(kTrafficLayer);
  const float half_len = m.size.z * 0.5f, half_w = m.size.x * 0.5f;
  const float ground_gap = 0.2f;  // the body rides this far above the road
  auto* body = car.AddComponent<engine::RigidBody>();
  body->mass = m.mass;
  body->angular_drag = 0.5f;
  // The driver sets the velocity every step; friction would only fight it.
  auto* shell = car.AddComponent<engine::BoxCollider>();
  // The gap is taken off the height and the box raised by it, so the top stays at full height. For
  // 1.4 high: the shell is 1.2 high, centred at 0.8, and spans 0.2 to 1.4.
  shell->size = {m.size.x, m.size.y - ground_gap, m.size.z};
  shell->center = {0, ground_gap + shell->size.y * 0.5f, 0};
  shell->friction = 0;
  auto* ai = car.AddComponent<AI_Car>();
  ai->body = body;
  ai->wheelbase = m.wheelbase;
  ai->layermaskFLash = engine::LayerBit(kTrafficLayer) | engine::LayerBit(8);

  // The visible box spans the full height from the road up, while the collider starts above the
  // gap.
  GameObject& look = Part(w, car, "body", {0, m.size.y * 0.5f, 0});
  Paint(look, m.size, "traffic_body" + std::to_string(m.id), m.paint);

  // The sensor: from the front bumper forward, above the road so it never meets it.
  GameObject& sensor = Part(w, car, "front_trigger", {0, 0.9f, -half_len - 0.1f});
  // Replaces the traffic layer that Part has just set; without this the sensor would miss the
  // collision filters set up at registration.
  sensor.SetLayer(kSensorLayer);
  // The sensor has a body separate from the car's, kinematic so that forces do not move it off the
  // bumper.
  sensor.AddComponent<engine::RigidBody>()->SetKinematic(true);
  auto* zone = sensor.AddComponent<engine::BoxCollider>();
  zone->is_trigger = true;
  zone->size = {m.size.x * 0.9f, 1.0f, 5.0f};
  // Half the length is 2.5, so the zone runs from 0.1 to 5.1 ahead of the pivot. On a car 3.9 long
  // the pivot is at z = -2.05 and the zone covers -2.15 to -7.15.
  zone->center = {0, 0, -2.6f};  // starts a little ahead of its pivot at the bumper
  // Car and sensor are linked both ways: the sensor reports to its driver, and the driver holds
  // the sensor's object.
  sensor.AddComponent<FrontSensor>()->car = ai;
  ai->front_trigger = &sensor;

  // Wheels: steering pivots at the front with their wheels, plain wheels at the back.
  const float r = 0.33f;
  // Wheel centres lie one radius above the road, so the tyres just touch it. A front wheel gets
  // its height from its pivot instead.
  auto wheel = [&](GameObject& parent, const std::string& name, const Vec3& at) {
    GameObject& o = Part(w, parent, name, at);
    auto* renderer = o.AddComponent<engine::MeshRenderer>();
    renderer->mesh = WheelMesh(r, 0.22f);
    renderer->materials = {MakeMaterial("tyre", Color(0.08f, 0.08f, 0.08f))};
    return &o;
  };
  // The axles are set evenly about the car's origin: a wheelbase of 2.45 puts them at z = -1.225
  // and 1.225.
  const float front_z = -m.wheelbase * 0.5f, rear_z = m.wheelbase * 0.5f;
  for (int side = -1; side <= 1; side += 2) {
    const bool left = side < 0;
    // The pivot carries the position and the wheel sits at its centre with no offset, so the two
    // can be turned independently without the wheel leaving its place.
    GameObject& pivot = Part(w, car, left ? "wheel_fl" : "wheel_fr", {side * half_w, r, front_z});
    (left ? ai->wheel_fl : ai->wheel_fr) = &pivot;
    (left ? ai->wheel_fl_steerable : ai->wheel_fr_steerable) =
        wheel(pivot, left ? "wheel_fl_steerable" : "wheel_fr_steerable", {});
    (left ? ai->wheel_rl : ai->wheel_rr) =
        wheel(car, left ? "wheel_rl" : "wheel_rr", {side * half_w, r, rear_z});
    // The second axle goes 1.3 ahead of the rear one: with a wheelbase of 6, at z = 1.7 and 3. On
    // other models these two fields are not set here.
    if (m.twin_rear_axle)
      (left ? ai->wheel_rl2 : ai->wheel_rr2) =
          wheel(car, left ? "wheel_rl2" : "wheel_rr2", {side * half_w, r, rear_z - 1.3f});
  }

  // Lamps.
  const Color white(1, 1, 0.95f), red(0.8f, 0.05f, 0.05f), bright_red(1, 0.1f, 0.1f),
      amber(1, 0.6f, 0.05f);
  // Lamps are centred on the plane of the front or rear face, so half their depth stands out from
  // the body and can be seen.
  const float lamp_y = m.size.y * 0.4f;
  ai->farL = Lamp(w, car, "farL", {-half_w + 0.3f, lamp_y, -half_len}, white);
  ai->farR = Lamp(w, car, "farR", {half_w - 0.3f, lamp_y, -half_len}, white);
  ai->poz_spate0 = Lamp(w, car, "poz_spate0", {-half_w + 0.3f, lamp_y, half_len}, red);
  ai->poz_spate1 = Lamp(w, car, "poz_spate1", {half_w - 0.3f, lamp_y, half_len}, red);
  ai->stop0 = Lamp(w, car, "stop0", {-half_w + 0.5f, lamp_y, half_len}, bright_red);
  ai->stop1 = Lamp(w, car, "stop1", {half_w - 0.5f, lamp_y, half_len}, bright_red);
  // Front and rear lamps of one side share a list, so a signal can switch both together.
  for (int side = -1; side <= 1; side += 2) {
    const std::string s = side < 0 ? "left" : "right";
    LampList& list = side < 0 ? ai->blinkers_left : ai->blinkers_right;
    list.emplace_back(Lamp(w, car, "blink_front_" + s, {side * half_w, lamp_y, -half_len}, amber));
    list.emplace_back(Lamp(w, car, "blink_rear_" + s, {side * half_w, lamp_y, half_len}, amber));
  }

  // A nearly flat, half-transparent box just above the road, slightly larger than the car so that
  // its edge shows.
  GameObject& shadow = Part(w, car, "shadow", {0, 0.02f, 0});
  Paint(shadow, {m.size.x * 1.1f, 0.01f, m.size.z * 1.05f}, "shadow", Color(0, 0, 0, 0.5f));
  ai->shadow = &shadow;
  // An empty marker 0.3 behind the rear face; it has neither mesh nor collider.
  GameObject& trailer_hook = Part(w, car, "trailer_spawn", {0, 0.5f, half_len + 0.3f});
  ai->trailer_spawn = &trailer_hook;

  auto* sound = car.AddComponent<engine::AudioSource>();
  sound->clip = "engine";
  sound->loop = true;
  sound->play_on_create = true;
  // The engine loop plays from creation but silently, so it is heard only once its volume is
  // raised.
  sound->volume = 0;
  ai->engine_sound = sound;
  return &car;
}

GameObject* BuildTram(engine::World& w) {
  GameObject& tram = w.CreateObject("Tram");
  tram.SetTag("Traffic");
  tram.SetLayer(kTrafficLayer);
  const Vec3 size = kTramSize;
  auto* body = tram.AddComponent<engine::RigidBody>();
  body->mass = 20000;
  // The body must stay awake even when the tram stands still, so that it goes on being simulated.
  body->never_sleep = true;
  auto* shell = tram.AddComponent<engine::BoxCollider>();
  shell->size = size;
  shell->center = {0, size.y * 0.5f + 0.1f, 0};
  shell->friction = 0;  // it runs on rails: the driver alone sets its speed
  GameObject& look = Part(w, tram, "body", {0, size.y * 0.5f + 0.1f, 0});
  Paint(look, size, "tram_body", Color(0.85f, 0.2f, 0.15f));
  // Set 0.05 beyond the front face, so a ray sent forward from here starts outside the tram's own
  // shell.
  GameObject& ray = Part(w, tram, "ray_F", {0, 1.2f, -size.z * 0.5f - 0.05f});
  auto* t = tram.AddComponent<Tram>();
  t->body = body;
  t->ray_F = &ray;
  t->myLayerMask = engine::LayerBit(kTrafficLayer) | engine::LayerBit(8);
  return &tram;
}

// The root carries animation, movement and the component, while the visible man is a child with
// the limbs below it. The path's points are not set here, so they must be supplied before the
// mover is enabled.
GameObject* BuildPoliceman(engine::World& w) {
  GameObject& root = w.CreateObject("Police");
  root.SetLayer(kTrafficLayer);
  auto* anim = root.AddComponent<engine::Animator>();
  auto* mover = root.AddComponent<PathMover>();
  mover->ping_pong = false;
  mover->speed = 1.4f;
  mover->SetEnabled(false);  // he walks only when sent
  GameObject& man = Part(w, root, "policeman");
  struct Limb {
    const char* name;
    float y, radius, height;
  };
  // The heights stack without gaps: legs from 0 to 0.9, torso to 1.6, head to 1.84. Changing one
  // height means moving the centres above it.
  for (const Limb& l : {Limb{"legs", 0.45f, 0.15f, 0.9f}, Limb{"torso", 1.25f, 0.22f, 0.7f},
                        Limb{"head", 1.72f, 0.12f, 0.24f}}) {
    GameObject& part = Part(w, man, l.name, {0, l.y, 0});
    auto* b = part.AddComponent<engine::RigidBody>();
    b->mass = 25;
    // Each limb has its own body, held kinematic so that the parts stay together and follow the
    // man.
    b->SetKinematic(true);
    auto* c = part.AddComponent<engine::CapsuleCollider>();
    c->radius = l.radius;
    c->height = l.height;
    // Drawn as a box as wide as the capsule's diameter, so the visible shape and the collider keep
    // roughly the same size.
    Paint(part, {l.radius * 2, l.height, l.radius * 2}, std::string("police_") + l.name,
          Color(0.1f, 0.15f, 0.35f));
  }
  auto* police = root.AddComponent<Police>();
  police->anim = anim;
  police->path_follow = mover;
  police->policeman = &man;
  return &root;
}

GameObject* BuildParkedCar(engine::World& w) {
  // Borrows only the size of the table's second entry; paint and mass are not used.
  const TrafficCarModel& m = TrafficCarModels()[1];
  GameObject& car = w.CreateObject("ParkedCar");
  car.SetLayer(kTrafficLayer);
  // With no rigid body the shell is a fixed obstacle. It reaches down to the road, unlike that of
  // a driven car, which keeps a gap.
  auto* shell = car.AddComponent<engine::BoxCollider>();
  shell->size = m.size;
  shell->center = {0, m.size.y * 0.5f, 0};
  GameObject& look = Part(w, car, "body", {0, m.size.y * 0.5f, 0});
  Paint(look, m.size, "parked_body", Color(0.4f, 0.4f, 0.45f));
  auto* alarm = car.AddComponent<engine::AudioSource>();
  alarm->clip = "car_alarm";
  alarm->clip_length = 8;
  car.AddComponent<ParkedCar>()->alarm = alarm;
  return &car;
}

// Must run before the first scene that creates these by name. Without a physics scene the sensor
// filters are skipped, but the templates are still registered.
void RegisterTrafficCarTemplates(engine::World& world) {
  // Installed before any scene loads, so no object already in the world needs new filters.
  if (engine::PhysicsScene* physics = world.Physics())
    for (int scenery : {kBuildingLayer, kGroundLayer, kRoadLayer})
      physics->SetLayerCollision(kSensorLayer, scenery, false);
  // The lambda holds its own copy of the model, so the template does not depend on the loop
  // variable or the table.
  for (const TrafficCarModel& m : TrafficCarModels())
    world.RegisterTemplate(AI_Traffic::kModelPrefix + std::to_string(m.id),
                           [m](engine::World& w) { return BuildTrafficCar(w, m); });
  world.RegisterTemplate(kTramTemplate, BuildTram);
  world.RegisterTemplate(kPoliceTemplate, BuildPoliceman);
  world.RegisterTemplate(kParkedCarTemplate, BuildParkedCar);
}

}  // namespace content
