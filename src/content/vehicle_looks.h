// The look of a catalogue vehicle, shared by its drivable, showroom and remote models:
// the painted body and cabin glass, the wheels on their rim holders, the lamps at the
// catalogue's anchors with the headlight beam, the number plate and the spoiler.
#pragma once

#include <string>
#include <vector>

#include "content/vehicle_catalog.h"
#include "content/vehicle_model_parts.h"
#include "platform/world.h"

namespace content {

inline constexpr int kExteriorLayer = 8;

struct VehicleWheelSlot {
  engine::GameObject* wheel = nullptr;   // placed at the hub
  engine::GameObject* holder = nullptr;  // the wheel's first child; the rim sits below it
  bool front = false;
};

struct VehicleLooks {
  engine::GameObject* shell = nullptr;  // the painted body
  engine::MeshRenderer* paint = nullptr;
  engine::MeshRenderer* cabin = nullptr;
  engine::MaterialRef glass;
  // Front axle (left, right), rear axle (left, right), then any further rear axles.
  std::vector<VehicleWheelSlot> wheels;
  VehicleLampGroups lamps;
  engine::GameObject* projection_light = nullptr;
};

// How the rim holders are filled: the drivable and showroom models hold the rim alone,
// the remote model a brake disc first.
enum class RimLayout { RimOnly, DiscThenRim };

engine::GameObject& ModelChild(engine::World& w, engine::GameObject& parent,
                               const std::string& name, const engine::Vec3& local = {});
engine::MeshRenderer* ModelShape(engine::GameObject& o, engine::MeshRef mesh,
                                 engine::MaterialRef material, int layer = kExteriorLayer);

// Builds the look under `root`. `glass` is the cabin's material; none makes one per model.
VehicleLooks BuildVehicleLooks(engine::World& w, engine::GameObject& root, const VehicleSpec& s,
                               RimLayout rims, engine::MaterialRef glass = nullptr);
engine::TextMesh* BuildNumberPlate(engine::World& w, engine::GameObject& root,
                                   const VehicleSpec& s);
// The spoiler of a vehicle that has one (null otherwise); it takes the body's paint.
engine::GameObject* BuildSpoiler(engine::World& w, engine::GameObject& root, const VehicleSpec& s);

// The colour the body shows before any stored paint: the catalogue's own.
engine::Color FactoryColour(const VehicleSpec& s);

}  // namespace content
