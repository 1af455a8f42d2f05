// The vehicle catalogue read from data/vehicles.json: every vehicle's body, figures,
// prices and showroom badges, its lamp and mirror anchors, and the rim models. A broken
// entry is refused with a message naming the file, the vehicle and the field; the other
// entries still load.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace content {

enum class BodyKind {
  Hatchback,
  Sedan,
  Suv,
  Sports,
  Bus,
  Truck,
  Van,
  Pickup,
  Classic,
  Convertible,
  Estate,
  City
};
enum class Traction { Front, Rear, All };

struct RimSpec {
  int id = 0;
  std::string name;
  int spokes = 0;
  bool caliper = false;
};

struct VehicleSpec {
  int id = 0;
  std::string name;
  BodyKind body = BodyKind::Hatchback;
  int xp_price = 0;  // -1: not for XP
  int coin_price = 0;
  bool new_badge = false;          // shown with the badge for new vehicles
  bool convertible_badge = false;  // shown with the convertible badge
  bool coming_soon = false;        // can be looked at in the showroom, not bought or driven there
  engine::Vec3 size{1.75f, 1.45f, 4.0f};  // width, height, length (m)
  float mass = 1200;                      // kg
  float power_kw = 100, torque_nm = 200, power_rpm = 6000, torque_rpm = 3500;
  float idle_rpm = 800, max_rpm = 6800;
  std::vector<float> gears{-3.3f, 0.0f, 3.45f, 2.0f, 1.35f, 1.02f, 0.82f};
  float final_drive = 4.1f;
  float shift_up_rpm = 6000, shift_down_rpm = 2500, shift_time = 0.3f;
  Traction traction = Traction::Front;
  float wheel_radius = 0.31f, wheelbase = 2.55f, track = 1.5f;
  int rear_axles = 1;  // trucks carry more
  int rim = 0;
  int paint = 1;                       // factory paint, an id of the showroom palette
  std::vector<engine::Color> colours;  // the first is the body's own colour
  // Right-hand front lamp, rear lamp and mirror, model-local (forward is -z); the left
  // ones mirror them. Absent in the file: placed at the corners of the body.
  engine::Vec3 head_lamp, tail_lamp, mirror;
  bool big_vehicle = false;
  bool smokey = false;
  bool exhaust_flames = false;
  bool spoiler = false;

  // The showroom's figures: horsepower from the engine's kW, the drive layout as text.
  int Horsepower() const;
  const char* TractionText() const;
};

// Where the lamps and mirrors of a body of this size sit when the file does not say.
void PlaceDefaultAnchors(VehicleSpec& spec);

struct VehicleCatalog {
  std::vector<VehicleSpec> vehicles;
  std::vector<RimSpec> rims;
  std::vector<std::string> errors;  // one line per refused entry or field

  const VehicleSpec* Find(int id) const;
  const RimSpec* FindRim(int id) const;
};

// Reads the catalogue; a file that cannot be read or parsed gives an empty catalogue
// with one error naming it.
VehicleCatalog LoadVehicleCatalog(const std::string& path);
VehicleCatalog ParseVehicleCatalog(const std::string& json_text, const std::string& source);

const char* BodyKindName(BodyKind kind);
const char* TractionName(Traction t);

}  // namespace content
