// The vehicle templates built from the catalogue: "Vehicles/car" + id (the drivable
// player vehicle with its lamps, sounds, mirrors, sensors and dynamics) and
// "Wheels/wheel" + id (rim models).
#pragma once

#include "content/vehicle_catalog.h"
#include "platform/world.h"

namespace content {

inline constexpr int kExteriorLayer = 8;

void RegisterVehicleTemplates(engine::World& world, const VehicleCatalog& catalog);

// The player vehicle of one catalogue entry, in the world's current scene.
engine::GameObject* BuildPlayerVehicle(engine::World& world, const VehicleSpec& spec);
engine::GameObject* BuildRim(engine::World& world, const RimSpec& rim);

}  // namespace content
