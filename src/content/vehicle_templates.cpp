#include "content/vehicle_templates.h"

#include <string>
#include <vector>

#include "content/shapes.h"
#include "game/cameras/vehicle_cameras.h"
#include "game/controls/parking_sensor.h"
#include "game/controls/rear_camera_delayer.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/vehicle_light.h"
#include "game/vehicle/water_drops_animator.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

GameObject& Child(engine::World& w, GameObject& parent, const std::string& name,
                  const Vec3& local = {}) {
  GameObject& o = w.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(local);
  return o;
}

engine::MeshRenderer* Shape(GameObject& o, engine::MeshRef mesh, engine::MaterialRef material,
                            int layer = kExteriorLayer) {
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->materials = {std::move(material)};
  o.SetLayer(layer);
  return r;
}

VehicleLight* Lamp(engine::World& w, GameObject& parent, const std::string& name, const Vec3& at,
                   const Color& lit, const Color& unlit) {
  GameObject& o = Child(w, parent, name, at);
  auto on = MakeMaterial(name + "_on", lit, 0, 1.0f);
  auto off = MakeMaterial(name + "_off", unlit);
  Shape(o, BoxMesh({0.25f, 0.12f, 0.05f}), off);
  auto* l = o.AddComponent<VehicleLight>();
  l->matOn = on;
  l->matOff = off;
  return l;
}

engine::AudioSource* Sound(GameObject& o, const std::string& clip, float length, bool loop,
                           float volume = 1) {
  auto* s = o.AddComponent<engine::AudioSource>();
  s->clip = clip;
  s->clip_length = length;
  s->loop = loop;
  s->volume = volume;
  return s;
}

void ConfigureDynamics(VehicleController& c, const VehicleSpec& s) {
  engine::Drivetrain& d = c.drivetrain;
  d.max_power = d.initial_max_power = s.power_kw;
  d.max_torque = d.initial_max_torque = s.torque_nm;
  d.power_rpm = s.power_rpm;
  d.torque_rpm = s.torque_rpm;
  d.idle_rpm = s.idle_rpm;
  d.max_rpm = s.max_rpm;
  d.gear_ratios = s.gears;
  d.final_drive_ratio = s.final_drive;
  d.shift_up_rpm = s.shift_up_rpm;
  d.shift_down_rpm = s.shift_down_rpm;
  d.shift_time = s.shift_time;
  // Heavy vehicles brake with more force, in proportion to their mass.
  c.brake_force = std::max(4000.0f, s.mass * 7.0f);
  c.handbrake_force = std::max(3000.0f, s.mass * 5.0f);
  c.max_steer_angle = s.wheelbase > 4 ? 40.0f : 35.0f;
}

}  // namespace

GameObject* BuildRim(engine::World& world, const RimSpec& rim) {
  GameObject& root = world.CreateObject("wheel" + std::to_string(rim.id));
  Shape(root, WheelMesh(0.3f, 0.2f, std::max(12, rim.spokes * 3), "rim" + std::to_string(rim.id)),
        MakeMaterial("rim", Color(0.75f, 0.75f, 0.78f), 0.6f));
  if (rim.caliper) {
    GameObject& caliper = Child(world, root, "caliper", {0.02f, 0.12f, 0});
    Shape(caliper, BoxMesh({0.06f, 0.12f, 0.14f}), MakeMaterial("caliper", Color(0.8f, 0.1f, 0.1f)));
  }
  return &root;
}

GameObject* BuildPlayerVehicle(engine::World& w, const VehicleSpec& s) {
  GameObject& car = w.CreateObject("car" + std::to_string(s.id));
  car.SetTag("Car");  // what traffic, parked cars and crossings know the player by
  const float half_len = s.size.z * 0.5f, half_w = s.size.x * 0.5f;
  const float wheel_y = -s.size.y * 0.5f + s.wheel_radius * 0.6f;
  const float front_z = -s.wheelbase * 0.5f, rear_z = s.wheelbase * 0.5f;

  auto* body = car.AddComponent<engine::RigidBody>();
  body->mass = s.mass;
  body->never_sleep = true;
  body->continuous_collision = true;
  body->drag = 0.0f;
  body->angular_drag = 0.1f;
  // A low centre of mass keeps tall bodies on their wheels.
  body->SetCenterOfMass({0, -s.size.y * 0.25f, 0});
  auto* hull = car.AddComponent<engine::BoxCollider>();
  hull->size = {s.size.x, s.size.y * 0.6f, s.size.z};
  hull->center = {0, s.size.y * 0.1f, 0};

  // Body, cabin glass and the paint.
  const Color paint = s.colours.empty() ? Color(0.8f, 0.8f, 0.82f) : s.colours[0];
  GameObject& shell = Child(w, car, "body", {0, -s.size.y * 0.1f, 0});
  auto* shell_r = Shape(shell, BoxMesh({s.size.x, s.size.y * 0.55f, s.size.z}, "body"),
                        MakeMaterial("paint", paint, 0.5f));
  GameObject& cabin = Child(w, car, "cabin", {0, s.size.y * 0.27f, s.size.z * 0.05f});
  auto glass = MakeMaterial("glass", Color(0.15f, 0.18f, 0.22f, 0.6f), 0.8f);
  auto* cabin_r = Shape(cabin, BoxMesh({s.size.x * 0.92f, s.size.y * 0.42f, s.size.z * 0.55f},
                                       "cabin"), glass);

  // Wheels: front axle, rear axle, then further rear axles for trucks.
  auto* controller = car.AddComponent<VehicleController>();
  ConfigureDynamics(*controller, s);
  auto make_wheel = [&](const std::string& name, float x, float z, bool front) {
    GameObject& wo = Child(w, car, name, {x, wheel_y, z});
    GameObject& holder = Child(w, wo, "holder");
    GameObject& rim = Child(w, holder, "rim");
    Shape(rim, WheelMesh(s.wheel_radius, s.wheel_radius * 0.65f), MakeMaterial("tyre", Color(0.1f, 0.1f, 0.1f)));
    auto* wheel = wo.AddComponent<engine::VehicleWheel>();
    wheel->radius = s.wheel_radius;
    wheel->suspension_travel = s.big_vehicle ? 0.25f : 0.2f;
    wheel->steered = front;
    wheel->driven = s.traction == Traction::All || (front == (s.traction == Traction::Front));
    wheel->handbrake = !front;
    wheel->model_holder = &holder;
    return wheel;
  };
  controller->axles.front.wheels = {make_wheel("wheel_fl", -s.track * 0.5f, front_z, true),
                                    make_wheel("wheel_fr", s.track * 0.5f, front_z, true)};
  controller->axles.rear.wheels = {make_wheel("wheel_rl", -s.track * 0.5f, rear_z, false),
                                   make_wheel("wheel_rr", s.track * 0.5f, rear_z, false)};
  for (int a = 1; a < s.rear_axles; ++a) {
    const float z = rear_z - 1.35f * static_cast<float>(a);
    engine::Axle extra;
    extra.wheels = {make_wheel("wheel_l" + std::to_string(a), -s.track * 0.5f, z, false),
                    make_wheel("wheel_r" + std::to_string(a), s.track * 0.5f, z, false)};
    controller->axles.others.push_back(extra);
  }
  auto* sound = car.AddComponent<engine::EngineSound>();
  auto* engine_audio = Sound(car, "engine", 1, true);
  (void)engine_audio;
  auto* arcade = car.AddComponent<engine::ArcadeAid>();

  auto* v = car.AddComponent<Vehicle>();
  v->veh_id = s.id;
  v->vehicleController = controller;
  controller->vehicle = v;
  v->isBigVehicle = s.big_vehicle;
  v->arcader = arcade;
  v->rigidbody = body;
  v->soundController = sound;
  v->smokey_vehicle = s.smokey;
  v->mesh_paint_color = shell_r;
  v->reflection_renderers = {shell_r};
  v->main_renderers = {shell_r};
  v->other_renderers = {cabin_r};
  v->siewindow_mat = glass;
  v->shift_up_normalmode = std::min(4500.0f, s.shift_up_rpm);
  v->shift_down_normalmode = std::min(2000.0f, s.shift_down_rpm);

  // Lamps at the corners of the body.
  const Color white(1, 1, 0.95f), amber(1, 0.6f, 0.05f), red(1, 0.05f, 0.05f);
  const Color dark_glass(0.2f, 0.2f, 0.2f), dark_red(0.35f, 0.05f, 0.05f), dark_amber(0.4f, 0.25f, 0.05f);
  const float lamp_y = -s.size.y * 0.05f;
  for (int side = -1; side <= 1; side += 2) {
    const float x = side * (half_w - 0.25f);
    const std::string tag = side < 0 ? "_l" : "_r";
    v->low_beam.push_back(Lamp(w, car, "low_beam" + tag, {x, lamp_y, -half_len}, white, dark_glass));
    v->high_beam.push_back(Lamp(w, car, "high_beam" + tag, {x * 0.8f, lamp_y, -half_len}, white, dark_glass));
    v->stops.push_back(Lamp(w, car, "stop" + tag, {x, lamp_y, half_len}, red, dark_red));
    v->rear_lights.push_back(Lamp(w, car, "reverse" + tag, {x * 0.7f, lamp_y, half_len}, white, dark_glass));
    auto& blinkers = side < 0 ? v->blinkers_left : v->blinkers_right;
    blinkers.push_back(Lamp(w, car, "blink_front" + tag, {side * half_w, lamp_y, -half_len + 0.1f}, amber, dark_amber));
    blinkers.push_back(Lamp(w, car, "blink_rear" + tag, {side * half_w, lamp_y, half_len - 0.1f}, amber, dark_amber));
  }
  GameObject& beam = Child(w, car, "projection_light", {0, 0, -half_len});
  beam.AddComponent<engine::Projector>();
  v->projection_light = &beam;

  // Sounds.
  v->sound_blink = Sound(car, "indicator_tick", 1, true);
  v->sound_reverse = Sound(car, "reverse_beep", 1, true);
  v->sound_horn = Sound(car, "horn", 1, true);
  v->start_engine = Sound(car, "engine_start", 1.2f, false);
  v->stop_engine = Sound(car, "engine_stop", 0.8f, false);
  v->sound_suspension = Sound(car, "suspension_knock", 0.3f, false);
  v->sound_handbrake_on = Sound(car, "handbrake_on", 0.4f, false);
  v->sound_handbrake_off = Sound(car, "handbrake_off", 0.4f, false);
  if (s.exhaust_flames) v->sound_exhaust_pop = Sound(car, "exhaust_pop", 0.3f, false);
  if (s.big_vehicle)
    for (int i = 0; i < 2; ++i) v->sounds_air.push_back(Sound(car, "air_brake" + std::to_string(i), 1.0f, false));

  // Mirrors: two side cameras looking back, throttled.
  auto mirror = [&](const std::string& name, float x) {
    GameObject& m = Child(w, car, name, {x, s.size.y * 0.15f, -half_len * 0.35f});
    m.transform().SetLocalRotation(engine::Quat::Euler(0, 180, 0));
    auto* cam = m.AddComponent<engine::Camera>();
    cam->target = std::make_shared<engine::RenderTarget>();
    cam->target->name = name;
    cam->far_clip = 300;
    m.AddComponent<RearCameraDelayer>();
    return cam;
  };
  v->RearCamL = mirror("mirror_l", -half_w - 0.1f);
  v->RearCamR = mirror("mirror_r", half_w + 0.1f);

  // Number plate, front and back: the rear one is the one the game writes.
  GameObject& plate = Child(w, car, "plate", {0, lamp_y - 0.15f, half_len + 0.01f});
  v->placuta_numar = plate.AddComponent<engine::TextMesh>();

  // Exhaust and wheel spray.
  GameObject& exhaust = Child(w, car, "exhaust", {half_w * 0.5f, -s.size.y * 0.4f, half_len});
  v->smoke_system = exhaust.AddComponent<engine::ParticleEmitter>();
  v->smoke_system->emission_rate = s.smokey ? 10 : 0;
  v->smoke_system->play_on_create = true;
  if (s.exhaust_flames) {
    auto* flame = Child(w, exhaust, "flame").AddComponent<engine::ParticleEmitter>();
    flame->emission_rate = 30;
    flame->lifetime = 0.1f;
    v->exhaust_flames.push_back(flame);
    auto* sparks = Child(w, exhaust, "sparks").AddComponent<engine::ParticleEmitter>();
    sparks->emission_rate = 20;
    sparks->lifetime = 0.2f;
    v->exhaust_sparks.push_back(sparks);
  }
  for (engine::VehicleWheel* wheel : controller->axles.rear.wheels) {
    auto* spray = Child(w, wheel->game_object(), "spray").AddComponent<engine::ParticleEmitter>();
    spray->emission_rate = 25;
    v->wheels_smoke.push_back(spray);
  }
  if (s.spoiler) {
    GameObject& spoiler = Child(w, car, "spoiler", {0, s.size.y * 0.3f, half_len - 0.2f});
    Shape(spoiler, BoxMesh({s.size.x * 0.8f, 0.05f, 0.3f}), MakeMaterial("spoiler", paint, 0.5f));
    v->spoiler_animator = spoiler.AddComponent<engine::Animator>();
    v->other_mesh_paint_color.push_back(spoiler.GetComponent<engine::MeshRenderer>());
  }

  // Parking sensor bars: four rays each, front and back.
  auto sensor_bar = [&](const std::string& name, bool back) {
    const float z = back ? half_len + 0.02f : -half_len - 0.02f;
    GameObject& bar = Child(w, car, name, {0, lamp_y - 0.2f, z});
    if (back) bar.transform().SetLocalRotation(engine::Quat::Euler(0, 180, 0));
    auto* ps = bar.AddComponent<ParkingSensor>();
    ps->vehicle = v;
    ps->back_sensor = back;
    ps->layer_mask = ~(engine::LayerBit(kExteriorLayer) | engine::LayerBit(0));
    const float xs[4] = {-half_w * 0.8f, -half_w * 0.3f, half_w * 0.3f, half_w * 0.8f};
    engine::Transform* rays[4];
    for (int i = 0; i < 4; ++i) rays[i] = &Child(w, bar, "ray" + std::to_string(i), {xs[i], 0, 0}).transform();
    ps->sensor_L_0 = rays[0];
    ps->sensor_L_1 = rays[1];
    ps->sensor_R_0 = rays[2];
    ps->sensor_R_1 = rays[3];
    return ps;
  };
  v->parking_sensors = {sensor_bar("parking_front", false), sensor_bar("parking_back", true)};

  // Windscreen drops.
  GameObject& screen = Child(w, car, "windscreen_drops", {0, s.size.y * 0.3f, -s.size.z * 0.2f});
  Shape(screen, BoxMesh({s.size.x * 0.85f, 0.5f, 0.02f}), MakeMaterial("drops", Color(1, 1, 1, 0)));
  auto* drops = screen.AddComponent<WaterDropsAnimator>();
  drops->mesh_renderer = screen.GetComponent<engine::MeshRenderer>();
  v->waterdrops_script = drops;

  // Camera anchors. The eye sits in the driver's seat (left-hand drive; the cockpit
  // mirroring of right-hand-drive maps does not move it). The body shell goes to the
  // hidden layer in the interior view and a dashboard stands in for the cockpit.
  auto* views = car.AddComponent<VehicleCameras>();
  views->needs_interior_change = true;
  views->exteriorMesh = &shell;
  GameObject& cockpit = Child(w, car, "cockpit", {0, s.size.y * 0.12f, -s.size.z * 0.12f});
  Shape(cockpit, BoxMesh({s.size.x * 0.85f, 0.25f, 0.35f}, "cockpit"),
        MakeMaterial("cockpit", Color(0.12f, 0.12f, 0.13f)));
  cockpit.SetActive(false);
  views->interiorMesh = &cockpit;
  const float eye_y = s.size.y * 0.3f;
  views->interiorCamera =
      &Child(w, car, "cam_interior", {-half_w * 0.4f, eye_y, s.size.z * 0.05f}).transform();
  const Vec3 look_at{0, s.size.y * 0.3f, 0};
  views->CameraLookAtPoint = &Child(w, car, "cam_look_at", look_at).transform();
  // High behind the vehicle, looking down at it.
  const Vec3 top{0, s.size.y + 6, half_len + 6};
  GameObject& top_cam = Child(w, car, "cam_top", top);
  top_cam.transform().SetLocalRotation(engine::Quat::LookRotation(look_at - top));
  views->topCamera = &top_cam.transform();
  views->leftCamera = &Child(w, car, "cam_left", {-half_w - 3, eye_y, 0}).transform();
  views->rightCamera = &Child(w, car, "cam_right", {half_w + 3, eye_y, 0}).transform();
  views->upCamera = &Child(w, car, "cam_up", {0, s.size.y + 12, 0}).transform();
  // Longer vehicles are watched from further back.
  views->viewDistance = std::max(10.0f, s.size.z * 2.2f);
  views->viewMinDistance = std::max(3.8f, s.size.z * 0.9f);
  return &car;
}

void RegisterVehicleTemplates(engine::World& world, const VehicleCatalog& catalog) {
  for (const VehicleSpec& spec : catalog.vehicles)
    world.RegisterTemplate("Vehicles/car" + std::to_string(spec.id),
                           [spec](engine::World& w) { return BuildPlayerVehicle(w, spec); });
  for (const RimSpec& rim : catalog.rims)
    world.RegisterTemplate("Wheels/wheel" + std::to_string(rim.id),
                           [rim](engine::World& w) { return BuildRim(w, rim); });
}

}  // namespace content
