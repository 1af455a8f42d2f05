// The vehicle templates built from the catalogue: "Vehicles/car" + id (the drivable
// player vehicle with its lamps, sounds, mirrors, sensors and dynamics),
// "Vehicles_Garage/car" + id (the showroom model: the same look, no physics),
// "Vehicles_Multiplayer/car" + id (a remote player's replica on a kinematic body) and
// "Wheels/wheel" + id (rim models).
#pragma once

#include "content/vehicle_catalog.h"
#include "content/vehicle_looks.h"
#include "content/vehicle_model_parts.h"
#include "platform/world.h"

namespace content {

// What the registration shares between the models it builds.
struct VehicleTemplateSet {
  // The window glass of every showroom model: the showroom tints them all through it.
  engine::MaterialRef garage_glass;
};

VehicleTemplateSet RegisterVehicleTemplates(engine::World& world, const VehicleCatalog& catalog);

// The player vehicle of one catalogue entry, in the world's current scene.
engine::GameObject* BuildPlayerVehicle(engine::World& world, const VehicleSpec& spec);
// The showroom model; `glass` is shared by all of them (none makes one for this model).
engine::GameObject* BuildGarageVehicle(engine::World& world, const VehicleSpec& spec,
                                       engine::MaterialRef glass = nullptr);
// A remote player's replica: the look, a kinematic body, lamps, horn and engine sound.
engine::GameObject* BuildRemoteVehicle(engine::World& world, const VehicleSpec& spec);
engine::GameObject* BuildRim(engine::World& world, const RimSpec& rim);

}  // namespace content
