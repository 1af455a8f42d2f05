/*
 * Drives one catalogue vehicle along a flat track with no window and writes its progress to a
 * stream. Everything is set up first: the catalogue, the world with its physics, the track, the
 * host and then the car. The loop then sets the controls, reports if a second has passed and ticks
 * the world, so a report shows the state before that frame's tick. Failure is returned only if no
 * vehicle can be found or built.
 */
#include "app/demo_drive.h"

#include <cmath>
#include <iomanip>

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

bool RunDemoDrive(int vehicle_id, float seconds, std::ostream& out) {
  const content::VehicleCatalog catalog =
      content::LoadVehicleCatalog(content::DataDir() + "/vehicles.json");
  const content::VehicleSpec* spec = catalog.Find(vehicle_id);
  if (!spec) {
    out << "vehicle " << vehicle_id << " is not in this build's catalogue; the demo drives vehicle 0\n";
    // The id changes along with spec, because the host and the template name below use it.
    vehicle_id = 0;
    spec = catalog.Find(0);
  }
  if (!spec) {
    out << "the vehicle catalogue could not be read";
    for (const std::string& e : catalog.errors) out << ": " << e;
    out << '\n';
    return false;
  }
  engine::World world;
  const float step = 0.02f;
  world.clock().SetFixedDeltaTime(step);
  engine::InstallPhysics(world);
  content::RegisterVehicleTemplates(world, catalog);
  engine::BuildFlatTestTrack(world);
  auto* host = world.CreateObject("Main").AddComponent<TrackHost>();
  host->vehicle_id = vehicle_id;
  host->multiplayer = false;
  // Placed so that the wheels start close to the ground: a body 1.4 m high on 0.3 m wheels starts
  // at 0.7 + 0.12 = 0.82 m.
  engine::GameObject* car =
      world.Instantiate("Vehicles/car" + std::to_string(vehicle_id),
                        {0, spec->size.y * 0.5f + spec->wheel_radius * 0.4f, 0}, {});
  auto* vehicle = car ? car->GetComponent<Vehicle>() : nullptr;
  if (!vehicle || !vehicle->vehicleController) {
    out << "vehicle " << vehicle_id << " could not be built\n";
    return false;
  }
  host->player = vehicle;
  VehicleController* c = vehicle->vehicleController;
  out << "demo drive: " << spec->name << " (" << spec->power_kw << " kW, " << spec->mass
      << " kg) on the test track\n";
  // Settle on the wheels, then full throttle for two thirds of the time, then brake.
  world.RunFrames(25, step);
  // Taken after the 25 settling frames, so that half second does not count towards the drive.
  const double start = world.clock().Time();
  double next_report = 0;
  bool braking = false;
  for (;;) {
    const double t = world.clock().Time() - start;
    if (t >= seconds) break;
    // For a 9 s drive braking starts at 6 s. The flag makes this branch run once.
    if (!braking && t >= seconds * 2 / 3) {
      braking = true;
      c->gas = 0;
      c->brakeValue = 1;
      vehicle->TurnSignals(1);  // pulling over
    } else if (!braking) {
      c->gas = 1;
    }
    if (t >= next_report) {
      out << std::fixed << std::setprecision(0) << "  t=" << std::setw(3) << t << " s  "
          << std::setw(4) << c->vehicleSpeed_Km << " km/h  gear " << c->drivetrain.Gear()
          << "  " << std::setw(5) << c->drivetrain.Rpm() << " rpm"
          << (vehicle->brakelights ? "  brake lights" : "")
          << (vehicle->rightBlinkers ? "  right signal" : "") << '\n';
      // Advancing by a whole second, not from t, keeps late frames from adding up to a drift.
      next_report += 1.0;
    }
    world.Tick(step);
  }
  out << std::setprecision(1) << "  driven " << vehicle->distance << " m\n";
  return true;
}

}  // namespace app
