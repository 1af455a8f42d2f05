/*
 * Turns each catalogue vehicle into three kinds of model, and each rim entry into a rim model,
 * through builders registered with the world as templates. The vehicle builders share one route:
 * create the root, let BuildVehicleLooks make the visible parts, then add what the kind needs and
 * keep pointers to the parts in a component on the root. The drivable kind gets dynamics, sounds,
 * mirrors, sensors and cameras, the showroom kind its display figures, and the remote kind a
 * kinematic body. The front of a vehicle points along negative z, so positive z offsets lie
 * towards its rear.
 */
#include "content/vehicle_templates.h"

#include <cmath>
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
  return ModelChild(w, parent, name, local);
}

// Adds a new source on each call, so one object can carry many. Callers keep the returned pointer
// to tell them apart.
engine::AudioSource* Sound(GameObject& o, const std::string& clip, float length, bool loop,
                           float volume = 1) {
  auto* s = o.AddComponent<engine::AudioSource>();
  s->clip = clip;
  s->clip_length = length;
  s->loop = loop;
  s->volume = volume;
  return s;
}

// Copies the catalogue's engine and gearbox figures into the drivetrain. The initial power and
// torque start equal to the current ones, so the catalogue values remain at hand if the current
// ones are changed.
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
  // The floor holds up to 600 kg; above that the mass decides, so 1500 kg gives 7500 here and
  // 10500 for the foot brake.
  c.handbrake_force = std::max(3000.0f, s.mass * 5.0f);
  // A long wheelbase needs more lock to turn as tightly. A wheelbase of exactly 4 still gets 35
  // degrees.
  c.max_steer_angle = s.wheelbase > 4 ? 40.0f : 35.0f;
}

}  // namespace

GameObject* BuildRim(engine::World& world, const RimSpec& rim) {
  GameObject& root = world.CreateObject("wheel" + std::to_string(rim.id));
  // Five spokes give 15 as the third argument, while three give 9 and are raised to 12. The rim id
  // in the mesh name keeps the shapes of different rims apart.
  ModelShape(root,
             WheelMesh(0.3f, 0.2f, std::max(12, rim.spokes * 3), "rim" + std::to_string(rim.id)),
             MakeMaterial("rim", Color(0.75f, 0.75f, 0.78f), 0.6f));
  if (rim.caliper) {
    GameObject& caliper = Child(world, root, "caliper", {0.02f, 0.12f, 0});
    ModelShape(caliper, BoxMesh({0.06f, 0.12f, 0.14f}),
               MakeMaterial("caliper", Color(0.8f, 0.1f, 0.1f)));
  }
  return &root;
}

// Works in a fixed order: the body and hull, the look, the dynamics on the look's wheels, then the
// Vehicle component that the later steps fill with pointers. The sounds, mirrors, emitters and
// sensors all need that component to exist.
GameObject* BuildPlayerVehicle(engine::World& w, const VehicleSpec& s) {
  GameObject& car = w.CreateObject("car" + std::to_string(s.id));
  car.SetTag("Car");  // what traffic, parked cars and crossings know the player by

  auto* body = car.AddComponent<engine::RigidBody>();
  body->mass = s.mass;
  // A sleeping body would stop being simulated while the car stands still. Continuous collision
  // keeps a fast car from passing through thin obstacles between two physics steps.
  body->never_sleep = true;
  body->continuous_collision = true;
  body->drag = 0.0f;
  body->angular_drag = 0.1f;
  // A low centre of mass keeps tall bodies on their wheels.
  body->SetCenterOfMass({0, -s.size.y * 0.25f, 0});
  auto* hull = car.AddComponent<engine::BoxCollider>();
  // With a height of 1.5 the box is 0.9 tall and centred at 0.15, so it spans -0.3 to 0.6. That
  // leaves the space below it to the wheels, and the centre of mass, at -0.375, lies under the
  // box.
  hull->size = {s.size.x, s.size.y * 0.6f, s.size.z};
  hull->center = {0, s.size.y * 0.1f, 0};

  const VehicleLooks looks = BuildVehicleLooks(w, car, s, RimLayout::RimOnly);
  GameObject& shell = *looks.shell;
  engine::MeshRenderer* shell_r = looks.paint;

  // The dynamics' wheels on the look's hubs.
  auto* controller = car.AddComponent<VehicleController>();
  ConfigureDynamics(*controller, s);
  std::vector<engine::VehicleWheel*> wheels;
  // Slots are visited in the look's order, front left first, and the axles below pick wheels by
  // index. Changing the order here or in the look would put wheels on the wrong axle.
  for (const VehicleWheelSlot& slot : looks.wheels) {
    auto* wheel = slot.wheel->AddComponent<engine::VehicleWheel>();
    wheel->radius = s.wheel_radius;
    wheel->suspension_travel = s.big_vehicle ? 0.25f : 0.2f;
    wheel->steered = slot.front;
    // With front drive the comparison is true for front slots; with rear drive it is true for the
    // others, since false equals false. All-wheel drive skips the comparison.
    wheel->driven = s.traction == Traction::All || (slot.front == (s.traction == Traction::Front));
    wheel->handbrake = !slot.front;
    // The dynamics get the holder and not the rim itself, so the rim below it can be swapped
    // without touching the wheel.
    wheel->model_holder = slot.holder;
    wheels.push_back(wheel);
  }
  // Needs at least four wheels, as the first four indices are read without a check.
  controller->axles.front.wheels = {wheels[0], wheels[1]};
  controller->axles.rear.wheels = {wheels[2], wheels[3]};
  // Further wheels are taken in pairs: six wheels give one extra axle from indices 4 and 5. The
  // bound on i + 1 keeps an incomplete pair from being read.
  for (std::size_t i = 4; i + 1 < wheels.size(); i += 2) {
    engine::Axle extra;
    extra.wheels = {wheels[i], wheels[i + 1]};
    controller->axles.others.push_back(extra);
  }
  auto* sound = car.AddComponent<engine::EngineSound>();
  auto* engine_audio = Sound(car, "engine", 1, true);
  (void)engine_audio;
  auto* arcade = car.AddComponent<engine::ArcadeAid>();

  auto* v = car.AddComponent<Vehicle>();
  v->veh_id = s.id;
  v->vehicleController = controller;
  // The controller and the vehicle point at each other, so both must be set before either is used.
  controller->vehicle = v;
  v->isBigVehicle = s.big_vehicle;
  v->arcader = arcade;
  v->rigidbody = body;
  v->soundController = sound;
  v->smokey_vehicle = s.smokey;
  v->mesh_paint_color = shell_r;
  v->reflection_renderers = {shell_r};
  v->main_renderers = {shell_r};
  v->other_renderers = {looks.cabin};
  // No glass was handed to BuildVehicleLooks, so this material belongs to this model alone and a
  // tint on it leaves other vehicles as they are.
  v->siewindow_mat = looks.glass;
  // The normal mode never shifts up later than 4500 rpm: a catalogue value of 6000 becomes 4500,
  // while a slow engine's 2200 stays.
  v->shift_up_normalmode = std::min(4500.0f, s.shift_up_rpm);
  v->shift_down_normalmode = std::min(2000.0f, s.shift_down_rpm);

  v->low_beam = looks.lamps.low_beam;
  v->high_beam = looks.lamps.high_beam;
  v->stops = looks.lamps.stops;
  v->rear_lights = looks.lamps.rear_lights;
  v->blinkers_left = looks.lamps.blinkers_left;
  v->blinkers_right = looks.lamps.blinkers_right;
  v->projection_light = looks.projection_light;
  const float half_len = s.size.z * 0.5f, half_w = s.size.x * 0.5f;
  const float lamp_y = s.tail_lamp.y;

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
    for (int i = 0; i < 2; ++i)
      v->sounds_air.push_back(Sound(car, "air_brake" + std::to_string(i), 1.0f, false));

  // Mirrors: two side cameras looking back, throttled.
  auto mirror = [&](const std::string& name, float x) {
    // The half turn about y points the camera backwards. Each mirror gets its own render target,
    // so the two pictures do not overwrite each other.
    GameObject& m = Child(w, car, name, {x, s.mirror.y, s.mirror.z});
    m.transform().SetLocalRotation(engine::Quat::Euler(0, 180, 0));
    auto* cam = m.AddComponent<engine::Camera>();
    cam->target = std::make_shared<engine::RenderTarget>();
    cam->target->name = name;
    cam->far_clip = 300;
    m.AddComponent<RearCameraDelayer>();
    return cam;
  };
  // The absolute value fixes the side, whatever sign the catalogue gives the mirror's x.
  v->RearCamL = mirror("mirror_l", -std::fabs(s.mirror.x));
  v->RearCamR = mirror("mirror_r", std::fabs(s.mirror.x));

  v->placuta_numar = BuildNumberPlate(w, car, s);

  // Exhaust and wheel spray.
  GameObject& exhaust = Child(w, car, "exhaust", {half_w * 0.5f, -s.size.y * 0.4f, half_len});
  v->smoke_system = exhaust.AddComponent<engine::ParticleEmitter>();
  // The emitter exists on every vehicle and only its rate differs, so smoke_system is set even for
  // one that does not smoke.
  v->smoke_system->emission_rate = s.smokey ? 10 : 0;
  v->smoke_system->play_on_create = true;
  // Both emitters hang below the exhaust and so move with it. Without exhaust flames in the
  // catalogue both lists stay empty.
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
  // Reads the rear axle filled in above, so it must come after the wheels are sorted. Extra axles
  // get no spray: a six-wheeler has two emitters.
  for (engine::VehicleWheel* wheel : controller->axles.rear.wheels) {
    auto* spray = Child(w, wheel->game_object(), "spray").AddComponent<engine::ParticleEmitter>();
    spray->emission_rate = 25;
    v->wheels_smoke.push_back(spray);
  }
  // BuildSpoiler returns null for a vehicle without one, which leaves the animator unset and the
  // list of further painted meshes empty.
  if (GameObject* spoiler = BuildSpoiler(w, car, s)) {
    v->spoiler_animator = spoiler->AddComponent<engine::Animator>();
    v->other_mesh_paint_color.push_back(spoiler->GetComponent<engine::MeshRenderer>());
  }

  // Parking sensor bars: four rays each, front and back.
  auto sensor_bar = [&](const std::string& name, bool back) {
    // The bar sits 0.02 beyond the end of the hull, so its rays start outside the car's own box.
    const float z = back ? half_len + 0.02f : -half_len - 0.02f;
    GameObject& bar = Child(w, car, name, {0, lamp_y - 0.2f, z});
    if (back) bar.transform().SetLocalRotation(engine::Quat::Euler(0, 180, 0));
    auto* ps = bar.AddComponent<ParkingSensor>();
    ps->vehicle = v;
    ps->back_sensor = back;
    // Looks at every layer except 0 and the exterior layer, which is where ModelShape puts meshes
    // unless told otherwise.
    ps->layer_mask = ~(engine::LayerBit(kExteriorLayer) | engine::LayerBit(0));
    const float xs[4] = {-half_w * 0.8f, -half_w * 0.3f, half_w * 0.3f, half_w * 0.8f};
    engine::Transform* rays[4];
    for (int i = 0; i < 4; ++i)
      rays[i] = &Child(w, bar, "ray" + std::to_string(i), {xs[i], 0, 0}).transform();
    ps->sensor_L_0 = rays[0];
    ps->sensor_L_1 = rays[1];
    ps->sensor_R_0 = rays[2];
    ps->sensor_R_1 = rays[3];
    return ps;
  };
  v->parking_sensors = {sensor_bar("parking_front", false), sensor_bar("parking_back", true)};

  // Windscreen drops.
  GameObject& screen = Child(w, car, "windscreen_drops", {0, s.size.y * 0.3f, -s.size.z * 0.2f});
  // The material is fully transparent at first, so the pane cannot be seen until its alpha is
  // raised. The shape has to be made before the renderer is fetched below.
  ModelShape(screen, BoxMesh({s.size.x * 0.85f, 0.5f, 0.02f}),
             MakeMaterial("drops", Color(1, 1, 1, 0)));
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
  ModelShape(cockpit, BoxMesh({s.size.x * 0.85f, 0.25f, 0.35f}, "cockpit"),
             MakeMaterial("cockpit", Color(0.12f, 0.12f, 0.13f)));
  // Starts hidden because the exterior view comes first; the cameras component holds the pointer
  // it needs to show it.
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
  // Both points are in the car's space and the camera is its child, so their difference serves
  // directly as the local viewing direction.
  top_cam.transform().SetLocalRotation(engine::Quat::LookRotation(look_at - top));
  views->topCamera = &top_cam.transform();
  views->leftCamera = &Child(w, car, "cam_left", {-half_w - 3, eye_y, 0}).transform();
  views->rightCamera = &Child(w, car, "cam_right", {half_w + 3, eye_y, 0}).transform();
  views->upCamera = &Child(w, car, "cam_up", {0, s.size.y + 12, 0}).transform();
  // Longer vehicles are watched from further back.
  views->viewDistance = std::max(10.0f, s.size.z * 2.2f);
  // A length of 4 stays on the floor of 3.8, while a length of 12 gives 10.8 here and 26.4 for the
  // usual distance.
  views->viewMinDistance = std::max(3.8f, s.size.z * 0.9f);
  return &car;
}

namespace {

// The wheels of a non-driving model, front and rear, as transforms.
void ListWheels(const VehicleLooks& looks, std::vector<engine::Transform*>& front,
                std::vector<engine::Transform*>& rear) {
  // Keeps the look's order within each list. Slots not marked front all go to the rear list, so
  // six wheels split into two and four.
  for (const VehicleWheelSlot& slot : looks.wheels)
    (slot.front ? front : rear).push_back(&slot.wheel->transform());
}

}  // namespace

// Has no body or collider; the root carries only what the showroom reads and changes.
GameObject* BuildGarageVehicle(engine::World& w, const VehicleSpec& s, engine::MaterialRef glass) {
  GameObject& car = w.CreateObject("car" + std::to_string(s.id));
  const VehicleLooks looks = BuildVehicleLooks(w, car, s, RimLayout::RimOnly, std::move(glass));
  auto* figures = car.AddComponent<ShowroomFigures>();
  figures->veh_id = s.id;
  figures->hp = s.Horsepower();
  // Rounds to the nearest whole number, where a plain cast would turn 349.9 into 349.
  figures->torque = static_cast<int>(std::lround(s.torque_nm));
  figures->weight = static_cast<int>(std::lround(s.mass));
  figures->traction = s.TractionText();
  figures->initial_color = s.paint;
  figures->initial_wheel = s.rim;
  figures->new_badge = s.new_badge;
  figures->convertible_badge = s.convertible_badge;
  figures->coming_soon = s.coming_soon;
  figures->mesh_paint_color = looks.paint;
  // Taken from the look, because the parameter was moved away above and because the look also
  // holds the glass made when none was given.
  figures->glass_mat = looks.glass;
  figures->lamps = looks.lamps;
  figures->numberplate_text = BuildNumberPlate(w, car, s);
  if (GameObject* spoiler = BuildSpoiler(w, car, s))
    figures->other_mesh_paint_color.push_back(spoiler->GetComponent<engine::MeshRenderer>());
  ListWheels(looks, figures->wheels_f, figures->wheels_r);
  return &car;
}

GameObject* BuildRemoteVehicle(engine::World& w, const VehicleSpec& s) {
  GameObject& car = w.CreateObject("car" + std::to_string(s.id));
  // Moved by the received states, never simulated; it still blocks the local player.
  auto* body = car.AddComponent<engine::RigidBody>();
  body->mass = s.mass;
  // A kinematic body ignores forces and is moved only by code, yet dynamic bodies still collide
  // with it.
  body->SetKinematic(true);
  auto* hull = car.AddComponent<engine::BoxCollider>();
  hull->size = {s.size.x, s.size.y * 0.6f, s.size.z};
  hull->center = {0, s.size.y * 0.1f, 0};

  // The disc comes first under each holder, so code that swaps rims here must use the second
  // child, unlike on the other two kinds.
  const VehicleLooks looks = BuildVehicleLooks(w, car, s, RimLayout::DiscThenRim);
  auto* parts = car.AddComponent<RemoteVehicleParts>();
  parts->veh_id = s.id;
  parts->main_renderer = looks.paint;
  parts->lamps = looks.lamps;
  parts->projection_light = looks.projection_light;
  parts->placuta_numar = BuildNumberPlate(w, car, s);
  if (GameObject* spoiler = BuildSpoiler(w, car, s))
    parts->other_mesh_paint_color.push_back(spoiler->GetComponent<engine::MeshRenderer>());
  ListWheels(looks, parts->wheels_f, parts->wheels_r);
  // A copy of the front list, so it must follow ListWheels or it would be empty.
  parts->wheels_f_steerable = parts->wheels_f;
  parts->hud_text_pos = &Child(w, car, "hud_text_pos", {0, s.size.y * 0.5f + 0.8f, 0}).transform();
  parts->trailer_attach =
      &Child(w, car, "trailer_attach", {0, -s.size.y * 0.3f, s.size.z * 0.5f + 0.3f}).transform();
  GameObject& flag = Child(w, car, "mp_flag", {0, s.size.y * 0.5f + 0.4f, s.size.z * 0.3f});
  ModelShape(flag, BoxMesh({0.02f, 0.4f, 0.6f}, "flag"),
             MakeMaterial("flag", Color(1, 0.1f, 0.1f)));
  flag.SetActive(false);
  parts->mp_flag = &flag;
  parts->sound_engine = Sound(car, "engine", 1, true, 0.5f);
  parts->sound_horn = Sound(car, "horn", 1, true);
  return &car;
}

VehicleTemplateSet RegisterVehicleTemplates(engine::World& world, const VehicleCatalog& catalog) {
  VehicleTemplateSet set;
  // Made once before the loop. Every showroom template captures this same reference, and the
  // caller gets it in the returned set, so one change to the material reaches all showroom models.
  set.garage_glass = MakeMaterial("garage_glass", Color(0, 0, 0, 0.5f), 0.8f);
  for (const VehicleSpec& spec : catalog.vehicles) {
    const std::string id = std::to_string(spec.id);
    // The entry is captured by value, so the template can still be built after the catalogue is
    // gone. The rims below do the same.
    world.RegisterTemplate("Vehicles/car" + id,
                           [spec](engine::World& w) { return BuildPlayerVehicle(w, spec); });
    world.RegisterTemplate("Vehicles_Garage/car" + id,
                           [spec, glass = set.garage_glass](engine::World& w) {
                             return BuildGarageVehicle(w, spec, glass);
                           });
    world.RegisterTemplate("Vehicles_Multiplayer/car" + id,
                           [spec](engine::World& w) { return BuildRemoteVehicle(w, spec); });
  }
  for (const RimSpec& rim : catalog.rims)
    world.RegisterTemplate("Wheels/wheel" + std::to_string(rim.id),
                           [rim](engine::World& w) { return BuildRim(w, rim); });
  return set;
}

}  // namespace content
