#include "content/vehicle_templates.h"

#include <gtest/gtest.h>

#include "content/data_paths.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/vehicle_light.h"

namespace {

class VehicleTemplates : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  content::VehicleCatalog catalog =
      content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");

  void SetUp() override {
    Level::UseStore(&store);
    engine::InstallPhysics(world);
    content::RegisterVehicleTemplates(world, catalog);
    world.CreateObject("Main").AddComponent<TrackHost>();
  }
  void TearDown() override { Level::UseStore(nullptr); }
};

TEST_F(VehicleTemplates, EveryCatalogueVehicleIsADrivableModel) {
  for (const content::VehicleSpec& spec : catalog.vehicles) {
    SCOPED_TRACE(spec.name);
    engine::GameObject* car =
        world.Instantiate("Vehicles/car" + std::to_string(spec.id), {0, 2, 0}, {});
    ASSERT_NE(car, nullptr);
    auto* v = car->GetComponent<Vehicle>();
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->vehicleController, nullptr);
    EXPECT_EQ(v->veh_id, spec.id);
    EXPECT_NE(v->main, nullptr);  // found the driver by name
    EXPECT_EQ(v->rigidbody, car->GetComponent<engine::RigidBody>());
    EXPECT_FLOAT_EQ(v->rigidbody->mass, spec.mass);
    const engine::Drivetrain& d = v->vehicleController->drivetrain;
    EXPECT_FLOAT_EQ(d.max_power, spec.power_kw);
    EXPECT_FLOAT_EQ(d.initial_max_torque, spec.torque_nm);
    EXPECT_EQ(d.gear_ratios, spec.gears);
    EXPECT_EQ(v->vehicleController->axles.All().size(), 2u * (1 + spec.rear_axles));
    EXPECT_FLOAT_EQ(v->init_suspensionTravel,
                    v->vehicleController->axles.front.wheels[0]->suspension_travel);
    for (const auto* group : {&v->stops, &v->blinkers_left, &v->blinkers_right, &v->low_beam,
                              &v->high_beam, &v->rear_lights})
      EXPECT_EQ(group->size(), 2u);
    EXPECT_NE(v->RearCamL, nullptr);
    EXPECT_NE(v->rearcamdelayer_r, nullptr);
    EXPECT_EQ(v->parking_sensors.size(), 2u);
    EXPECT_EQ(v->damage_scripts.size(), v->reflection_renderers.size());
    EXPECT_EQ(v->placuta_numar->text, "PLAYER");
    world.DestroyImmediate(*car);
  }
}

TEST_F(VehicleTemplates, StoredPaintAndWheelsAreApplied) {
  Level::SetVehiclePaint(0, 5);   // "DB1717"
  Level::SetVehicleWheels(0, 1);  // a rim with a caliper
  engine::GameObject* car = world.Instantiate("Vehicles/car0", {0, 2, 0}, {});
  ASSERT_NE(car, nullptr);
  world.Tick(0.02f);  // start-up applies the customisation
  auto* v = car->GetComponent<Vehicle>();
  const engine::Color paint = v->mesh_paint_color->SharedMaterial()->GetColor("_DiffuseColor");
  EXPECT_NEAR(paint.r, 0xDB / 255.0f, 1e-4);
  EXPECT_NEAR(paint.g, 0x17 / 255.0f, 1e-4);
  const engine::Color shine = v->mesh_paint_color->SharedMaterial()->GetColor("_ReflectionColor");
  EXPECT_NEAR(shine.r, 0.9588f, 1e-3);  // +0.1
  EXPECT_FLOAT_EQ(shine.a, 1);
  for (engine::VehicleWheel* w : v->vehicleController->axles.All()) {
    engine::Transform& holder = w->model_holder->transform();
    ASSERT_EQ(holder.ChildCount(), 1);
    EXPECT_EQ(holder.GetChild(0)->game_object().Name(), "wheel1");
    ASSERT_NE(w->caliper, nullptr);
    EXPECT_EQ(w->caliper->Name(), "caliper");
  }
  // The first wheel of each axle is turned round to face outwards.
  const auto& front = v->vehicleController->axles.front.wheels;
  EXPECT_LT(engine::Angle(front[0]->model_holder->transform().GetChild(0)->LocalRotation(),
                          engine::Quat::Euler(0, 0, 180)),
            0.1f);
  EXPECT_LT(engine::Angle(front[1]->model_holder->transform().GetChild(0)->LocalRotation(),
                          engine::Quat::Identity()),
            0.1f);
}

TEST_F(VehicleTemplates, WithoutAStoredChoiceTheModelKeepsItsOwnLooks) {
  Level::SetDeviceRange(0);  // the simplified materials keep the model's colours too
  engine::GameObject* car = world.Instantiate("Vehicles/car1", {0, 2, 0}, {});
  world.Tick(0.02f);
  auto* v = car->GetComponent<Vehicle>();
  EXPECT_EQ(v->mesh_paint_color->SharedMaterial()->GetColor("_DiffuseColor"), catalog.Find(1)->colours[0]);
  EXPECT_EQ(v->vehicleController->axles.front.wheels[0]->model_holder->transform().GetChild(0)
                ->game_object().Name(),
            "rim");
}

}  // namespace
