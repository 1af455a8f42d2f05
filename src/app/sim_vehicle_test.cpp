/*
 * Measures one catalogue vehicle on a flat track. It builds a small world holding only physics,
 * the vehicle templates, the track and a host object, places the vehicle and lets it settle. The
 * engine's drive test then works the pedals, handbrake and gears through a set of callbacks, and
 * its result is printed as text or JSON. The order matters: templates before the vehicle, and the
 * vehicle before the callbacks that hold pointers to it.
 */
#include "app/sim_vehicle_test.h"

#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "content/data_paths.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_templates.h"
#include "engine/physics/bullet_physics.h"
#include "engine/vehicle/drive_test.h"
#include "game/vehicle/track_host.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/world.h"

namespace app {

int RunVehicleTest(int vehicle_id, bool json) {
  const content::VehicleCatalog catalog =
      content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
  // Catalogue errors are only warnings here; the run stops only if the wanted vehicle itself is
  // absent.
  for (const std::string& e : catalog.errors) std::cerr << "quillrun-sim: " << e << '\n';
  const content::VehicleSpec* spec = catalog.Find(vehicle_id);
  if (!spec) {
    std::cerr << "quillrun-sim: no vehicle " << vehicle_id << " in the catalogue\n";
    return 2;
  }

  engine::World world;
  world.clock().SetFixedDeltaTime(0.02f);
  engine::InstallPhysics(world);
  content::RegisterVehicleTemplates(world, catalog);
  engine::BuildFlatTestTrack(world);
  // The host gets its id and shift-up speed before the vehicle is created; its player pointer can
  // only be set afterwards.
  auto* host = world.CreateObject("Main").AddComponent<TrackHost>();
  host->vehicle_id = vehicle_id;
  host->init_gearup_rpm = spec->shift_up_rpm;
  // Start height of the vehicle's origin: half the body plus 0.4 of a wheel radius. A body 1.5
  // high with wheels of radius 0.3 starts at 0.75 + 0.12 = 0.87.
  const float ride_height = spec->size.y * 0.5f + spec->wheel_radius * 0.4f;
  engine::GameObject* car = world.Instantiate("Vehicles/car" + std::to_string(vehicle_id),
                                              {0, ride_height, 0}, engine::Quat::Identity());
  auto* vehicle = car ? car->GetComponent<Vehicle>() : nullptr;
  // Covers a failed instantiation, a missing Vehicle component and a vehicle without a controller;
  // the callbacks below dereference both pointers unchecked.
  if (!vehicle || !vehicle->vehicleController) {
    std::cerr << "quillrun-sim: vehicle " << vehicle_id << " could not be built\n";
    return 1;
  }
  host->player = vehicle;
  VehicleController* c = vehicle->vehicleController;

  engine::DriveTestControls controls;
  controls.set_throttle = [c](float v) { c->gas = v; };
  controls.set_brake = [c](float v) { c->brakeValue = v; };
  // Handbrake() takes no target state, so it is called only when the wanted state differs from the
  // current one. A repeated 1 does nothing while the brake is on, and exactly 0.5 counts as
  // released.
  controls.set_handbrake = [vehicle](float v) {
    if ((v > 0.5f) != vehicle->handbrake) vehicle->Handbrake();
  };
  // A request is two writes: the target gear and the cleared changed_gear flag.
  controls.request_gear = [c](int gear) {
    c->gear_to_change = gear;
    c->changed_gear = false;
  };
  // The vehicle settles on its wheels before the run starts.
  world.RunFrames(25, world.clock().FixedDeltaTime());
  const engine::DriveTestResult r = engine::RunDriveTest(world, *c, controls);
  // A test that stopped early still prints what it measured; the exit code 1 at the end marks it
  // as incomplete.
  if (!r.completed) std::cerr << "quillrun-sim: the drive test stopped early: " << r.error << '\n';

  if (json) {
    nlohmann::json out;
    out["vehicle"] = vehicle_id;
    out["zero_to_100_s"] = r.zero_to_100_s;
    out["top_speed_kmh"] = r.top_speed_kmh;
    out["braking_100_m"] = r.braking_100_m;
    // Set up front so that a run without gear changes gives an empty array rather than a missing
    // key.
    out["gear_changes"] = nlohmann::json::array();
    for (const auto& g : r.gear_changes)
      out["gear_changes"].push_back({{"t", g.t}, {"from", g.from}, {"to", g.to}});
    std::cout << out.dump(2) << '\n';
    return r.completed ? 0 : 1;
  }
  std::cout << std::fixed << std::setprecision(2);
  std::cout << "vehicle " << vehicle_id << " (" << spec->name << ", " << spec->power_kw << " kW, "
            << spec->mass << " kg)\n";
  // A negative time or distance means it was never measured. The text says so in words, while the
  // JSON above passes the negative number through, so its readers must test the sign.
  if (r.zero_to_100_s < 0)
    std::cout << "0-100 km/h:        not reached\n";
  else
    std::cout << "0-100 km/h:        " << r.zero_to_100_s << " s\n";
  std::cout << "top speed (60 s):  " << r.top_speed_kmh << " km/h\n";
  if (r.braking_100_m < 0)
    std::cout << "braking 100-0:     not measured (100 km/h not reached)\n";
  else
    std::cout << "braking 100-0:     " << r.braking_100_m << " m\n";
  std::cout << "gear changes:\n";
  for (const auto& g : r.gear_changes)
    std::cout << "  " << std::setw(6) << g.t << " s  " << g.from << " -> " << g.to << '\n';
  return r.completed ? 0 : 1;
}

}  // namespace app
