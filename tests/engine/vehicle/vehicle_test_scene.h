// A headless world with physics and a flat track, and a car controller whose inputs the
// test scripts, for the vehicle tests.
#pragma once

#include <memory>

#include "engine/physics/bullet_physics.h"
#include "engine/vehicle/drive_test.h"
#include "platform/world.h"

namespace engine::testing {

// Hands over what the test set; a gear is handed over once, as the game does.
class ScriptedCar : public CarController {
 public:
  float throttle = 0, brake = 0, steer = 0, handbrake = 0, clutch = 0;
  bool start_engine = false;
  int gear_request = -1;  // -1: none

  void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                float& clutchInput, bool& startEngineInput, int& targetGear) override {
    throttleInput = throttle;
    brakeInput = brake;
    steerInput = steer;
    handbrakeInput = handbrake;
    clutchInput = clutch;
    startEngineInput = start_engine;
    targetGear = gear_request >= 0 ? gear_request : drivetrain.Gear();
    gear_request = -1;
  }

  DriveTestControls Controls() {
    return {[this](float v) { throttle = v; }, [this](float v) { brake = v; },
            [this](float v) { handbrake = v; }, [this](int g) { gear_request = g; }};
  }
};

inline constexpr float kFrame = 0.02f;

struct VehicleScene {
  VehicleScene() {
    world.clock().SetFixedDeltaTime(kFrame);
    InstallPhysics(world);
  }
  ScriptedCar& Car(const TestCarFigures& figures = {}, const Vec3& at = {0, 0.6f, 0},
                   const Quat& rotation = {}) {
    return BuildTestCar<ScriptedCar>(world, figures, at, rotation);
  }
  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

  World world;
};

inline TestCarFigures Hatchback() {
  TestCarFigures f;
  f.name = "hatchback";
  return f;
}

inline TestCarFigures Supercar() {
  TestCarFigures f;
  f.name = "supercar";
  f.mass = 1600;
  f.power_kw = 400;
  f.torque_nm = 650;
  f.power_rpm = 7000;
  f.torque_rpm = 4500;
  f.max_rpm = 8000;
  f.gear_ratios = {-3.2f, 0.0f, 3.1f, 2.1f, 1.55f, 1.2f, 0.97f, 0.8f};
  f.final_drive = 3.4f;
  f.wheel_radius = 0.34f;
  f.drive = DriveLayout::All;
  f.wheelbase = 2.7f;
  f.track = 1.65f;
  f.body_size = {1.95f, 0.55f, 4.5f};
  return f;
}

}  // namespace engine::testing
