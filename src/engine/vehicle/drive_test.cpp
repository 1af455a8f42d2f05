// The drive test's phases, and the track and car it is usually run with.
#include "engine/vehicle/drive_test.h"

#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace engine {
namespace {

constexpr float kFullThrottleTime = 60.0f;
constexpr float kStopTimeout = 30.0f;
constexpr float kStopped = 0.05f;  // m/s
// Road kept for the stop after the full-throttle phase (at a modest deceleration, so a
// car that brakes badly still stops on the track) and for the braking run after it.
constexpr float kPlanningDeceleration = 5.0f;  // m/s²
constexpr float kRoadForTheBrakingRun = 500.0f;  // m

struct Run {
  World& world;
  CarController& car;
  const DriveTestControls& controls;
  DriveTestResult& result;
  float dt;
  float t = 0;
  int gear;

  void Set(float throttle, float brake) const {
    if (controls.set_throttle) controls.set_throttle(throttle);
    if (controls.set_brake) controls.set_brake(brake);
  }
  float Kmh() const { return car.ForwardSpeed() * 3.6f; }
  Vec3 Position() const { return car.transform().Position(); }
  void Frame() {
    world.Tick(dt);
    t += dt;
    if (car.drivetrain.Gear() != gear) {
      result.gear_changes.push_back({t, gear, car.drivetrain.Gear()});
      gear = car.drivetrain.Gear();
    }
  }
  // Full brake until the car stands; false on time-out.
  bool StopCar() {
    Set(0, 1);
    for (float waited = 0; waited < kStopTimeout; waited += dt) {
      Frame();
      if (std::fabs(car.ForwardSpeed()) < kStopped) return true;
    }
    return false;
  }
  void AskFirstGear() const {
    if (controls.request_gear && car.drivetrain.Gear() == 1) controls.request_gear(2);
  }
};

}  // namespace

DriveTestResult RunDriveTest(World& world, CarController& car, const DriveTestControls& controls,
                             float road_ahead_m) {
  DriveTestResult result;
  if (!world.Physics()) {
    result.error = "no physics installed";
    return result;
  }
  const float dt = world.clock().FixedDeltaTime();
  Run run{world, car, controls, result, dt, 0, car.drivetrain.Gear()};
  if (controls.set_handbrake) controls.set_handbrake(0);
  run.Set(0, 0);
  for (int i = 0; i < static_cast<int>(0.5f / dt); ++i) world.Tick(dt);  // settle
  run.t = 0;
  run.gear = car.drivetrain.Gear();

  // Full throttle for a minute, or while the road ahead is long enough to stop and do the
  // braking run (a very fast car covers more than the track in a minute): 0-100 on the
  // way, the top speed at the end.
  run.AskFirstGear();
  run.Set(1, 0);
  const Vec3 origin = run.Position();
  auto road_left = [&] {
    const float v = car.ForwardSpeed();
    return road_ahead_m - Distance(run.Position(), origin) - v * v / (2 * kPlanningDeceleration) -
           kRoadForTheBrakingRun;
  };
  while (run.t < kFullThrottleTime && road_left() > 0) {
    run.Frame();
    const float kmh = run.Kmh();
    if (result.zero_to_100_s < 0 && kmh >= 100) result.zero_to_100_s = run.t;
    result.top_speed_kmh = std::max(result.top_speed_kmh, kmh);
  }

  // To a stop, back to 100 km/h, and a full stop from there.
  if (!run.StopCar()) {
    result.error = "the car did not stop after the full-throttle minute";
    run.Set(0, 0);
    return result;
  }
  run.AskFirstGear();
  run.Set(1, 0);
  const float give_up = run.t + kFullThrottleTime;
  while (run.Kmh() < 100 && run.t < give_up) run.Frame();
  if (run.Kmh() < 100) {
    result.error = "100 km/h not reached for the braking run";
    run.Set(0, 0);
    return result;
  }
  const float start_kmh = run.Kmh();
  const Vec3 start = run.Position();
  if (!run.StopCar()) {
    result.error = "the car did not stop from 100 km/h";
    run.Set(0, 0);
    return result;
  }
  // The brakes went on a little above 100 km/h; the distance scales with speed squared.
  const float distance = Distance(run.Position(), start);
  result.braking_100_m = distance * (100.0f / start_kmh) * (100.0f / start_kmh);
  run.Set(0, 0);
  result.completed = true;
  return result;
}

GameObject& BuildFlatTestTrack(World& world) {
  // A triangle mesh, not a box: Bullet's ray test against a box kilometres long is too
  // imprecise for wheel rays (it reports hits at the ray's start now and then).
  GameObject& ground = world.CreateObject("test track");
  ground.SetActive(false);  // the mesh goes into the physics once it has its triangles
  auto* mesh = ground.AddComponent<MeshCollider>();
  mesh->friction = 1.0f;
  constexpr float kHalfWidth = 20, kPiece = 100, kStart = 50;
  constexpr int kPieces = 50;
  static_assert(kPiece * kPieces - kStart == kFlatTestTrackAhead);
  for (int i = 0; i <= kPieces; ++i) {
    const float z = kStart - i * kPiece;
    mesh->vertices.push_back({-kHalfWidth, 0, z});
    mesh->vertices.push_back({kHalfWidth, 0, z});
  }
  for (int i = 0; i < kPieces; ++i) {
    const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    mesh->indices.insert(mesh->indices.end(), {a, b, c, b, d, c});
  }
  ground.SetActive(true);
  return ground;
}

GameObject& BuildTestCarBody(World& world, const TestCarFigures& f, const Vec3& position,
                             const Quat& rotation) {
  GameObject& car = world.CreateObject(f.name);
  car.transform().SetPositionAndRotation(position, rotation);
  auto* body = car.AddComponent<RigidBody>();
  body->mass = f.mass;
  body->angular_drag = 0.05f;
  auto* box = car.AddComponent<BoxCollider>();
  box->size = f.body_size;
  struct Corner {
    const char* name;
    float x, z;
    bool front;
  };
  const float hx = f.track / 2, hz = f.wheelbase / 2;
  const Corner corners[] = {{"wheel_fl", -hx, -hz, true},
                            {"wheel_fr", hx, -hz, true},
                            {"wheel_rl", -hx, hz, false},
                            {"wheel_rr", hx, hz, false}};
  for (const Corner& c : corners) {
    GameObject& w = world.CreateObject(c.name, &car.transform());
    w.transform().SetLocalPosition({c.x, -0.25f, c.z});
    world.CreateObject("holder", &w.transform());
    auto* wheel = w.AddComponent<VehicleWheel>();
    wheel->radius = f.wheel_radius;
    wheel->steered = c.front;
    wheel->handbrake = !c.front;
    wheel->driven = f.drive == DriveLayout::All || (f.drive == DriveLayout::Front) == c.front;
  }
  return car;
}

void ApplyTestCarFigures(CarController& car, const TestCarFigures& f) {
  Drivetrain& d = car.drivetrain;
  d.max_power = d.initial_max_power = f.power_kw;
  d.max_torque = d.initial_max_torque = f.torque_nm;
  d.power_rpm = f.power_rpm;
  d.torque_rpm = f.torque_rpm;
  d.max_rpm = f.max_rpm;
  d.gear_ratios = f.gear_ratios;
  d.final_drive_ratio = f.final_drive;
  // Up past the power peak, halfway to the limiter; down where the next gear lands.
  d.shift_up_rpm = std::min(f.power_rpm + 0.5f * (f.max_rpm - f.power_rpm), 0.97f * f.max_rpm);
  d.shift_down_rpm = 0.45f * d.shift_up_rpm;
}

}  // namespace engine
