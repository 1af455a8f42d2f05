// Every catalogue vehicle on the flat test track, as `quillrun-sim vehicle-test` drives it:
// its acceleration and top speed suit its kind, it brakes, and the challenge targets of
// each power class are within reach of some vehicle of that class.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "content/data_paths.h"
#include "content/vehicle_templates.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "engine/vehicle/drive_test.h"
#include "game/profile/level.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"

namespace {

using content::BodyKind;

struct Drive {
  engine::DriveTestResult result;
  int gears_used = 0;  // the highest forward gear reached (2 = first)
};

class CatalogueDrive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    catalog_ = std::make_unique<content::VehicleCatalog>(
        content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json"));
  }
  static void TearDownTestSuite() { catalog_.reset(); }
  void SetUp() override { Level::UseStore(&store_); }
  void TearDown() override { Level::UseStore(nullptr); }

  // One vehicle's drive test in a world of its own, set up as the simulator sets it up.
  static Drive Run(const content::VehicleSpec& spec) {
    engine::World world;
    world.clock().SetFixedDeltaTime(0.02f);
    engine::InstallPhysics(world);
    content::RegisterVehicleTemplates(world, *catalog_);
    engine::BuildFlatTestTrack(world);
    auto* host = world.CreateObject("Main").AddComponent<TrackHost>();
    host->vehicle_id = spec.id;
    host->init_gearup_rpm = spec.shift_up_rpm;
    const float ride_height = spec.size.y * 0.5f + spec.wheel_radius * 0.4f;
    engine::GameObject* car = world.Instantiate("Vehicles/car" + std::to_string(spec.id),
                                                {0, ride_height, 0}, engine::Quat::Identity());
    Drive drive;
    auto* vehicle = car ? car->GetComponent<Vehicle>() : nullptr;
    if (!vehicle) {
      drive.result.error = "no vehicle built";
      return drive;
    }
    host->player = vehicle;
    VehicleController* c = vehicle->vehicleController;
    engine::DriveTestControls controls;
    controls.set_throttle = [c](float v) { c->gas = v; };
    controls.set_brake = [c](float v) { c->brakeValue = v; };
    controls.set_handbrake = [vehicle](float v) {
      if ((v > 0.5f) != vehicle->handbrake) vehicle->Handbrake();
    };
    controls.request_gear = [c](int gear) {
      c->gear_to_change = gear;
      c->changed_gear = false;
    };
    world.RunFrames(25, world.clock().FixedDeltaTime());
    drive.result = engine::RunDriveTest(world, *c, controls);
    for (const engine::GearChange& g : drive.result.gear_changes)
      drive.gears_used = std::max(drive.gears_used, g.to);
    return drive;
  }

  // The whole catalogue is driven once and shared by the tests below.
  static const std::map<int, Drive>& Drives() {
    static std::map<int, Drive> drives;
    if (drives.empty())
      for (const content::VehicleSpec& spec : catalog_->vehicles) drives[spec.id] = Run(spec);
    return drives;
  }

  static std::unique_ptr<content::VehicleCatalog> catalog_;
  engine::MemoryPreferenceStore store_;
};

std::unique_ptr<content::VehicleCatalog> CatalogueDrive::catalog_;

// What a vehicle of each kind does on the flat: 0-100 km/h seconds and top speed km/h.
struct KindRange {
  BodyKind kind;
  float accel_min, accel_max, top_min, top_max;
};
constexpr KindRange kRanges[] = {
    {BodyKind::City, 9, 18, 140, 190},       {BodyKind::Hatchback, 7, 13, 160, 235},
    {BodyKind::Sedan, 4, 12, 175, 290},      {BodyKind::Estate, 5, 12, 175, 260},
    {BodyKind::Suv, 4.5f, 12, 180, 290},     {BodyKind::Van, 9, 17, 130, 190},
    {BodyKind::Pickup, 5.5f, 13, 170, 230},  {BodyKind::Sports, 3, 7, 230, 320},
    {BodyKind::Convertible, 4, 8, 250, 320}, {BodyKind::Classic, 5, 30, 100, 290},
    {BodyKind::Bus, 20, 45, 90, 130},        {BodyKind::Truck, 15, 35, 90, 170},
};

TEST_F(CatalogueDrive, EveryVehicleAcceleratesAndTopsOutAsItsKindShould) {
  ASSERT_EQ(catalog_->vehicles.size(), 106u);
  for (const content::VehicleSpec& spec : catalog_->vehicles) {
    SCOPED_TRACE(std::to_string(spec.id) + " " + spec.name);
    const Drive& d = Drives().at(spec.id);
    ASSERT_TRUE(d.result.completed) << d.result.error;
    const KindRange* range = nullptr;
    for (const KindRange& r : kRanges)
      if (r.kind == spec.body) range = &r;
    ASSERT_NE(range, nullptr) << content::BodyKindName(spec.body);
    EXPECT_GE(d.result.zero_to_100_s, range->accel_min);
    EXPECT_LE(d.result.zero_to_100_s, range->accel_max);
    EXPECT_GE(d.result.top_speed_kmh, range->top_min);
    EXPECT_LE(d.result.top_speed_kmh, range->top_max);
    // Every car brakes from 100 km/h within a plausible distance.
    EXPECT_GT(d.result.braking_100_m, 25);
    EXPECT_LT(d.result.braking_100_m, 60);
  }
}

TEST_F(CatalogueDrive, ASampleOfEachBodyKindShiftsUpThroughItsGearbox) {
  // The cheapest of each kind, and the heaviest truck.
  for (int id : {0, 1, 2, 3, 4, 5, 6, 23, 39, 45, 73, 86, 91}) {
    const content::VehicleSpec& spec = *catalog_->Find(id);
    SCOPED_TRACE(std::to_string(id) + " " + spec.name);
    const Drive& d = Drives().at(id);
    ASSERT_TRUE(d.result.completed) << d.result.error;
    // At full throttle for a minute it reaches at least its second-highest gear.
    const int top_gear = static_cast<int>(spec.gears.size()) - 1;
    EXPECT_GE(d.gears_used, top_gear - 1);
    // Each change goes one gear at a time, up while accelerating.
    for (const engine::GearChange& g : d.result.gear_changes) {
      if (g.to > g.from && g.from >= 2) {
        EXPECT_EQ(g.to - g.from, 1) << "at " << g.t << " s";
      }
    }
  }
}

// The challenge power class of a vehicle by its power in kW; a later class wins a tie, so
// 300 kW is in the third.
int PowerClassOf(float kw) {
  if (kw >= 600) return 5;
  if (kw >= 500) return 4;
  if (kw >= 400) return 3;
  if (kw >= 300) return 2;
  return kw > 200 ? 1 : 0;
}

TEST_F(CatalogueDrive, EachChallengePowerClassHasAVehicleThatReachesItsTopSpeedTarget) {
  const float targets_kmh[6] = {215, 220, 235, 242, 251, 310};
  int reaching[6] = {};
  for (const content::VehicleSpec& spec : catalog_->vehicles)
    if (!spec.coming_soon) {
      const int pc = PowerClassOf(spec.power_kw);
      reaching[pc] += Drives().at(spec.id).result.top_speed_kmh >= targets_kmh[pc];
    }
  for (int pc = 0; pc < 6; ++pc)
    EXPECT_GE(reaching[pc], 1) << "no vehicle of power class " << pc << " reaches "
                               << targets_kmh[pc] << " km/h";
}

}  // namespace
