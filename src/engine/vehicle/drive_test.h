// The drive test of a car on a flat track: from rest at full throttle to 100 km/h and on
// to the top speed within a minute, then to a stop, back up to 100 km/h and a full stop,
// measuring the acceleration time, the top speed, the braking distance and the gear
// changes. Used by the vehicle tests and by `quillrun-sim vehicle-test`. Also builds the
// flat track and a plain test car from a few figures.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/vehicle_dynamics.h"
#include "platform/world.h"

namespace engine {

// How the routine works the car's controls; the caller's controller reads them in GetInput.
struct DriveTestControls {
  std::function<void(float)> set_throttle;   // 0..1
  std::function<void(float)> set_brake;      // 0..1
  std::function<void(float)> set_handbrake;  // 0..1
  // Optional: asks for a gear (2 = first) when the car stands in neutral at the start.
  std::function<void(int)> request_gear;
};

struct GearChange {
  float t = 0;  // seconds since the start of the run
  int from = 0;
  int to = 0;
};

struct DriveTestResult {
  float zero_to_100_s = -1;              // -1: 100 km/h not reached within the minute
  float top_speed_kmh = 0;               // highest speed within the full-throttle phase
  float braking_100_m = -1;              // from 100 km/h to standstill; -1 when it did not stop
  std::vector<GearChange> gear_changes;  // over the whole run
  bool completed = false;                // every phase ran; else `error` says what went wrong
  std::string error;
};

// Road ahead of a car at the origin of BuildFlatTestTrack, m.
constexpr float kFlatTestTrackAhead = 4950;

// Runs the test at the world's fixed step as frame time (one fixed step a frame), on a
// world with physics installed and the car standing still on a flat track heading along
// its forward axis with `road_ahead_m` of road ahead (at least 3.5 km). The full-throttle
// phase ends early where the rest of the test would not fit on that road.
DriveTestResult RunDriveTest(World& world, CarController& car, const DriveTestControls& controls,
                             float road_ahead_m = kFlatTestTrackAhead);

// A long flat static ground (a triangle mesh): at y = 0, 40 m wide, from z = +50 to
// z = -4950, so a car at the origin heading -Z (forward) has 4.95 km ahead.
GameObject& BuildFlatTestTrack(World& world);

enum class DriveLayout { Front, Rear, All };

struct TestCarFigures {
  std::string name = "test car";
  float mass = 1200;  // kg
  float power_kw = 100;
  float torque_nm = 200;
  float power_rpm = 5500;
  float torque_rpm = 3500;
  float max_rpm = 6500;
  std::vector<float> gear_ratios{-3.4f, 0.0f, 3.6f, 2.2f, 1.5f, 1.1f, 0.9f};
  float final_drive = 3.9f;
  float wheel_radius = 0.32f;
  DriveLayout drive = DriveLayout::Front;
  float wheelbase = 2.6f;  // m
  float track = 1.55f;     // m between the wheels of an axle
  Vec3 body_size{1.8f, 0.6f, 4.2f};
};

// A car body at `position` (its wheels' bottoms about at position.y - 0.57): a rigid body
// with a box collider and four wheel children with VehicleWheel components, laid out and
// driven as `figures` say. The caller adds its controller and then calls
// ApplyTestCarFigures on it.
GameObject& BuildTestCarBody(World& world, const TestCarFigures& figures, const Vec3& position,
                             const Quat& rotation = {});
void ApplyTestCarFigures(CarController& car, const TestCarFigures& figures);

template <class Controller, class... Args>
Controller& BuildTestCar(World& world, const TestCarFigures& figures, const Vec3& position,
                         const Quat& rotation = {}, Args&&... args) {
  GameObject& body = BuildTestCarBody(world, figures, position, rotation);
  auto* car = body.AddComponent<Controller>(std::forward<Args>(args)...);
  ApplyTestCarFigures(*car, figures);
  return *car;
}

}  // namespace engine
