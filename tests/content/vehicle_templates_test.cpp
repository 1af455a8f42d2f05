/*
 * Builds the models registered for the catalogue and compares their parts with the catalogue entry
 * they came from. The fixture registers the templates in a fresh world, and the tests then create
 * models by path: "Vehicles" for drivable cars, "Vehicles_Garage" for the showroom,
 * "Vehicles_Multiplayer" for remote replicas and "Wheels" for rims. The first three tests loop
 * over the whole catalogue and destroy each model before making the next. The last two store, or
 * leave out, a player's choice of paint and wheels and run one tick so that start-up can apply it.
 */
#include "content/vehicle_templates.h"

#include <gtest/gtest.h>

#include "content/data_paths.h"
#include "content/vehicle_model_parts.h"
#include "engine/physics/bullet_physics.h"
#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "game/vehicle/vehicle_light.h"

namespace {

// Members are destroyed in reverse order, so the world goes before the store that the cars'
// settings are read from. Each test has its own store, so a choice saved in one cannot show up in
// another.
class VehicleTemplates : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;
  engine::World world;
  content::VehicleCatalog catalog =
      content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");

  content::VehicleTemplateSet templates;

  // The templates have to be registered before a test asks for a model by its path, and the
  // returned set is kept because the showroom test compares its glass material.
  void SetUp() override {
    Level::UseStore(&store);
    engine::InstallPhysics(world);
    templates = content::RegisterVehicleTemplates(world, catalog);
    world.CreateObject("Main").AddComponent<TrackHost>();
  }
  // Level is reached through static calls and outlives the fixture, so its pointer is cleared
  // before the store member is destroyed.
  void TearDown() override { Level::UseStore(nullptr); }
};

// No tick runs in this test, so whatever it reads must already be in place when Instantiate
// returns.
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
    // Two wheels for the front axle and two for each rear axle: one rear axle makes 4, two make 6.
    EXPECT_EQ(v->vehicleController->axles.All().size(), 2u * (1 + spec.rear_axles));
    // The vehicle keeps its starting suspension travel, which must match the first front wheel
    // while nothing has changed it yet.
    EXPECT_FLOAT_EQ(v->init_suspensionTravel,
                    v->vehicleController->axles.front.wheels[0]->suspension_travel);
    // Each lamp group holds exactly a left and a right lamp, and the position checks below rely on
    // that by reading elements 0 and 1.
    for (const auto* group : {&v->stops, &v->blinkers_left, &v->blinkers_right, &v->low_beam,
                              &v->high_beam, &v->rear_lights})
      EXPECT_EQ(group->size(), 2u);
    EXPECT_NE(v->RearCamL, nullptr);
    EXPECT_NE(v->rearcamdelayer_r, nullptr);
    EXPECT_EQ(v->parking_sensors.size(), 2u);
    // The two lists must be equally long, whatever number of panels the body has.
    EXPECT_EQ(v->damage_scripts.size(), v->reflection_renderers.size());
    EXPECT_EQ(v->placuta_numar->text, "PLAYER");
    // The lamps and mirrors stand at the catalogue's anchors, mirrored left and right.
    EXPECT_EQ(v->low_beam[1]->transform().LocalPosition(), spec.head_lamp);
    // Element 1 stands at the anchor itself and element 0 at the same place with x negated, so an
    // anchor at x 0.75 puts the other lamp at -0.75.
    EXPECT_FLOAT_EQ(v->low_beam[0]->transform().LocalPosition().x, -spec.head_lamp.x);
    EXPECT_EQ(v->stops[1]->transform().LocalPosition(), spec.tail_lamp);
    EXPECT_EQ(v->RearCamR->transform().LocalPosition(), spec.mirror);
    world.DestroyImmediate(*car);
  }
}

// Every component on the object and below it of type T.
template <class T>
int CountBelow(const engine::GameObject& o) {
  // An object counts once however many T it carries. The tests compare the result with 0, and for
  // that this is enough.
  int n = o.GetComponent<T>() ? 1 : 0;
  // Calls itself for each child, so the whole tree is covered. An object without children ends the
  // descent with its own 0 or 1.
  for (int i = 0; i < o.transform().ChildCount(); ++i)
    n += CountBelow<T>(o.transform().GetChild(i)->game_object());
  return n;
}

TEST_F(VehicleTemplates, EveryCatalogueVehicleHasAShowroomModelWithItsFiguresAndNoPhysics) {
  for (const content::VehicleSpec& spec : catalog.vehicles) {
    SCOPED_TRACE(spec.name);
    engine::GameObject* car =
        world.Instantiate("Vehicles_Garage/car" + std::to_string(spec.id), {0, 0, 0}, {});
    ASSERT_NE(car, nullptr);
    // The counts take in the whole tree, so a collider or wheel left on a nested part fails too,
    // not just one on the root.
    EXPECT_EQ(CountBelow<engine::RigidBody>(*car), 0);
    EXPECT_EQ(CountBelow<engine::Collider>(*car), 0);
    EXPECT_EQ(CountBelow<engine::VehicleWheel>(*car), 0);
    EXPECT_EQ(CountBelow<Vehicle>(*car), 0);
    EXPECT_EQ(CountBelow<VehicleController>(*car), 0);
    auto* f = car->GetComponent<content::ShowroomFigures>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->veh_id, spec.id);
    EXPECT_EQ(f->hp, spec.Horsepower());
    // The figures are whole numbers with the fraction cut off, not rounded: a torque of 150.7
    // would be shown as 150.
    EXPECT_EQ(f->torque, static_cast<int>(spec.torque_nm));
    EXPECT_EQ(f->weight, static_cast<int>(spec.mass));
    EXPECT_EQ(f->traction, spec.TractionText());
    EXPECT_EQ(f->initial_color, spec.paint);
    EXPECT_EQ(f->initial_wheel, spec.rim);
    EXPECT_EQ(f->new_badge, spec.new_badge);
    EXPECT_EQ(f->convertible_badge, spec.convertible_badge);
    EXPECT_EQ(f->coming_soon, spec.coming_soon);
    ASSERT_NE(f->mesh_paint_color, nullptr);
    EXPECT_EQ(f->mesh_paint_color->SharedMaterial()->color, spec.colours[0]);
    // A spoiler is a second painted mesh that has to follow the body colour, and a car without one
    // leaves the list empty.
    EXPECT_EQ(f->other_mesh_paint_color.size(), spec.spoiler ? 1u : 0u);
    EXPECT_NE(f->numberplate_text, nullptr);
    // Every showroom model looks through the one glass the showroom tints.
    EXPECT_EQ(f->glass_mat, templates.garage_glass);
    EXPECT_EQ(f->wheels_f.size(), 2u);
    EXPECT_EQ(f->wheels_r.size(), 2u * static_cast<std::size_t>(spec.rear_axles));
    for (const auto* wheels : {&f->wheels_f, &f->wheels_r})
      for (engine::Transform* wheel : *wheels) {
        // The path is wheel, then holder, then rim. The counts are fatal because GetChild(0) is
        // called on the strength of them.
        ASSERT_GE(wheel->ChildCount(), 1);
        ASSERT_EQ(wheel->GetChild(0)->ChildCount(), 1);  // the holder holds the rim alone
      }
    EXPECT_EQ(f->lamps.stops.size(), 2u);
    world.DestroyImmediate(*car);
  }
}

TEST_F(VehicleTemplates, EveryCatalogueVehicleHasARemoteReplicaOnAKinematicBody) {
  for (const content::VehicleSpec& spec : catalog.vehicles) {
    SCOPED_TRACE(spec.name);
    engine::GameObject* car =
        world.Instantiate("Vehicles_Multiplayer/car" + std::to_string(spec.id), {0, 2, 0}, {});
    ASSERT_NE(car, nullptr);
    auto* body = car->GetComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is not moved by gravity or collisions, only by the position it is given.
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_NE(car->GetComponent<engine::Collider>(), nullptr);
    // Neither controller, wheels nor Vehicle may be anywhere in the tree, so nothing on the
    // replica drives it locally.
    EXPECT_EQ(CountBelow<VehicleController>(*car), 0);
    EXPECT_EQ(CountBelow<engine::VehicleWheel>(*car), 0);
    EXPECT_EQ(CountBelow<Vehicle>(*car), 0);
    auto* p = car->GetComponent<content::RemoteVehicleParts>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->veh_id, spec.id);
    ASSERT_NE(p->main_renderer, nullptr);
    EXPECT_EQ(p->main_renderer->SharedMaterial()->color, spec.colours[0]);
    for (const auto* group : {&p->lamps.stops, &p->lamps.blinkers_left, &p->lamps.blinkers_right,
                              &p->lamps.low_beam, &p->lamps.high_beam, &p->lamps.rear_lights})
      EXPECT_EQ(group->size(), 2u);
    EXPECT_NE(p->projection_light, nullptr);
    EXPECT_NE(p->placuta_numar, nullptr);
    EXPECT_NE(p->hud_text_pos, nullptr);
    EXPECT_NE(p->trailer_attach, nullptr);
    EXPECT_NE(p->sound_horn, nullptr);
    EXPECT_NE(p->sound_engine, nullptr);
    ASSERT_NE(p->mp_flag, nullptr);
    // The flag object is built with the model but starts switched off.
    EXPECT_FALSE(p->mp_flag->ActiveSelf());
    EXPECT_EQ(p->wheels_f.size(), 2u);
    EXPECT_EQ(p->wheels_f_steerable, p->wheels_f);
    EXPECT_EQ(p->wheels_r.size(), 2u * static_cast<std::size_t>(spec.rear_axles));
    // The rim is the second element of the wheel's first child, after the brake disc.
    for (engine::Transform* wheel : p->wheels_r) {
      engine::Transform& holder = *wheel->GetChild(0);
      // Here the holder has two children, unlike the showroom's single rim. The rim is picked by
      // index, so the brake disc must stay first.
      ASSERT_EQ(holder.ChildCount(), 2);
      EXPECT_EQ(holder.GetChild(1)->game_object().Name(), "rim");
    }
    // Moved by the received states, it stays where it is put.
    car->transform().SetPosition({3, 2, 4});
    // Ten frames of 0.02 s are 0.2 s, in which a freely falling body would drop about 0.2 m. The
    // exact comparison that follows would catch that.
    world.RunFrames(10, 0.02f);
    EXPECT_EQ(car->transform().Position(), (engine::Vec3{3, 2, 4}));
    // The frames above step every body in the world, so this car must be gone before the next one
    // is created at the same spot.
    world.DestroyImmediate(*car);
  }
}

TEST_F(VehicleTemplates, EveryRimAndEveryFactoryRimHasAModel) {
  for (const content::RimSpec& rim : catalog.rims) {
    engine::GameObject* model = world.Instantiate("Wheels/wheel" + std::to_string(rim.id), {}, {});
    ASSERT_NE(model, nullptr) << rim.id;
    EXPECT_EQ(model->Name(), "wheel" + std::to_string(rim.id));
    // The caliper is the only child a rim model may have, so the child count tells whether it was
    // built.
    EXPECT_EQ(model->transform().ChildCount(), rim.caliper ? 1 : 0) << rim.id;
    world.DestroyImmediate(*model);
  }
  // The loop above built a model for each listed rim, so finding a vehicle's factory rim in that
  // list is enough to know it has one.
  for (const content::VehicleSpec& spec : catalog.vehicles)
    EXPECT_NE(catalog.FindRim(spec.rim), nullptr) << spec.id;
}

TEST_F(VehicleTemplates, StoredPaintAndWheelsAreApplied) {
  // Both choices are stored under vehicle id 0 before car0 is created, so they are there when its
  // start-up reads them.
  Level::SetVehiclePaint(0, 5);   // "DB1717"
  Level::SetVehicleWheels(0, 1);  // a rim with a caliper
  engine::GameObject* car = world.Instantiate("Vehicles/car0", {0, 2, 0}, {});
  ASSERT_NE(car, nullptr);
  world.Tick(0.02f);  // start-up applies the customisation
  auto* v = car->GetComponent<Vehicle>();
  const engine::Color paint = v->mesh_paint_color->SharedMaterial()->GetColor("_DiffuseColor");
  // The stored colour is read as hexadecimal pairs: DB is 219, and 219 / 255 is about 0.859, while
  // 17 is 23, about 0.090.
  EXPECT_NEAR(paint.r, 0xDB / 255.0f, 1e-4);
  EXPECT_NEAR(paint.g, 0x17 / 255.0f, 1e-4);
  const engine::Color shine = v->mesh_paint_color->SharedMaterial()->GetColor("_ReflectionColor");
  // The reflection is the paint lightened by 0.1 in this channel: 0.8588 + 0.1 = 0.9588.
  EXPECT_NEAR(shine.r, 0.9588f, 1e-3);  // +0.1
  EXPECT_FLOAT_EQ(shine.a, 1);
  for (engine::VehicleWheel* w : v->vehicleController->axles.All()) {
    engine::Transform& holder = w->model_holder->transform();
    // Still one child, now named "wheel1": the chosen rim replaces the factory one and is not
    // added beside it.
    ASSERT_EQ(holder.ChildCount(), 1);
    EXPECT_EQ(holder.GetChild(0)->game_object().Name(), "wheel1");
    ASSERT_NE(w->caliper, nullptr);
    EXPECT_EQ(w->caliper->Name(), "caliper");
  }
  // The first wheel of each axle is turned round to face outwards.
  const auto& front = v->vehicleController->axles.front.wheels;
  // Half a turn about z, the car's length, sends x to -x, so a face that looked to one side looks
  // to the other. The second wheel keeps the model's own direction.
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
  // The tick is needed here as well: it lets start-up run, which is when the looks could be
  // changed.
  world.Tick(0.02f);
  auto* v = car->GetComponent<Vehicle>();
  EXPECT_EQ(v->mesh_paint_color->SharedMaterial()->GetColor("_DiffuseColor"),
            catalog.Find(1)->colours[0]);
  // The factory rim is named "rim" and a chosen one "wheel" with its number, so the name shows
  // that nothing was swapped.
  EXPECT_EQ(v->vehicleController->axles.front.wheels[0]
                ->model_holder->transform()
                .GetChild(0)
                ->game_object()
                .Name(),
            "rim");
}

}  // namespace
