/*
 * Builds the visible parts of a vehicle out of boxes and wheel meshes, placed by the figures in
 * its VehicleSpec. BuildVehicleLooks makes the body, cabin, wheels, lamps and projector as
 * children of the car and returns pointers to those that callers may work on later. The number
 * plate and spoiler are added by separate calls that need only the same spec. Positions count from
 * the centre of the body with forward at -z, and the spec's anchors must already be filled in.
 */
#include "content/vehicle_looks.h"

#include <algorithm>
#include <cmath>

#include "content/shapes.h"
#include "platform/render.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Makes both materials up front and hands them to the VehicleLight; the box starts with the unlit
// one.
VehicleLight* Lamp(engine::World& w, GameObject& parent, const std::string& name, const Vec3& at,
                   const Color& lit, const Color& unlit) {
  GameObject& o = ModelChild(w, parent, name, at);
  auto on = MakeMaterial(name + "_on", lit, 0, 1.0f);
  auto off = MakeMaterial(name + "_off", unlit);
  ModelShape(o, BoxMesh({0.25f, 0.12f, 0.05f}), off);
  auto* l = o.AddComponent<VehicleLight>();
  l->matOn = on;
  l->matOff = off;
  return l;
}

}  // namespace

GameObject& ModelChild(engine::World& w, GameObject& parent, const std::string& name,
                       const Vec3& local) {
  GameObject& o = w.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(local);
  return o;
}

// Gives an object its mesh, single material and layer. The renderer is returned so that the caller
// can keep it, as the paint and glass are kept.
engine::MeshRenderer* ModelShape(GameObject& o, engine::MeshRef mesh, engine::MaterialRef material,
                                 int layer) {
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->materials = {std::move(material)};
  o.SetLayer(layer);
  return r;
}

Color FactoryColour(const VehicleSpec& s) {
  return s.colours.empty() ? Color(0.8f, 0.8f, 0.82f) : s.colours[0];
}

VehicleLooks BuildVehicleLooks(engine::World& w, GameObject& car, const VehicleSpec& s,
                               RimLayout rims, engine::MaterialRef glass) {
  VehicleLooks looks;
  // Body, cabin glass and the paint.
  GameObject& shell = ModelChild(w, car, "body", {0, -s.size.y * 0.1f, 0});
  looks.shell = &shell;
  // The body box covers -0.375 to 0.175 of the height and the cabin 0.06 to 0.48, so they overlap
  // and no gap shows between them. At 1.45 m that is about -0.54 to 0.25 and 0.09 to 0.70.
  looks.paint = ModelShape(shell, BoxMesh({s.size.x, s.size.y * 0.55f, s.size.z}, "body"),
                           MakeMaterial("paint", FactoryColour(s), 0.5f));
  GameObject& cabin = ModelChild(w, car, "cabin", {0, s.size.y * 0.27f, s.size.z * 0.05f});
  // A glass material passed in by the caller is used as it is; a tinted one is made only when none
  // is given.
  looks.glass = glass ? glass : MakeMaterial("glass", Color(0.15f, 0.18f, 0.22f, 0.6f), 0.8f);
  looks.cabin = ModelShape(
      cabin, BoxMesh({s.size.x * 0.92f, s.size.y * 0.42f, s.size.z * 0.55f}, "cabin"), looks.glass);

  // Wheels: front axle, rear axle, then further rear axles for trucks.
  const float wheel_y = -s.size.y * 0.5f + s.wheel_radius * 0.6f;
  const float front_z = -s.wheelbase * 0.5f, rear_z = s.wheelbase * 0.5f;
  // Each wheel is an outer object at the axle with a holder inside it, and the holder carries the
  // rim and, for DiscThenRim, a brake disc. Both outer object and holder are recorded, with the
  // flag for front wheels.
  auto make_wheel = [&](const std::string& name, float x, float z, bool front) {
    // The wheel's centre lies 0.6 of a radius above the bottom of the body's box, so 0.4 of a
    // radius hangs below it.
    GameObject& wo = ModelChild(w, car, name, {x, wheel_y, z});
    GameObject& holder = ModelChild(w, wo, "holder");
    if (rims == RimLayout::DiscThenRim)
      ModelShape(ModelChild(w, holder, "brake_disc"),
                 WheelMesh(s.wheel_radius * 0.55f, 0.03f, 12, "disc"),
                 MakeMaterial("disc", Color(0.35f, 0.35f, 0.37f)));
    // Made after the disc, so the holder's children come in the order disc, rim.
    GameObject& rim = ModelChild(w, holder, "rim");
    ModelShape(rim, WheelMesh(s.wheel_radius, s.wheel_radius * 0.65f),
               MakeMaterial("tyre", Color(0.1f, 0.1f, 0.1f)));
    looks.wheels.push_back({&wo, &holder, front});
  };
  make_wheel("wheel_fl", -s.track * 0.5f, front_z, true);
  make_wheel("wheel_fr", s.track * 0.5f, front_z, true);
  make_wheel("wheel_rl", -s.track * 0.5f, rear_z, false);
  make_wheel("wheel_rr", s.track * 0.5f, rear_z, false);
  // Starts at 1 because the first rear axle is already made. Further ones go forward from it in
  // steps of 1.35 m: a 5 m wheelbase with three rear axles puts them at z = 2.5, 1.15 and -0.2.
  for (int a = 1; a < s.rear_axles; ++a) {
    const float z = rear_z - 1.35f * static_cast<float>(a);
    make_wheel("wheel_l" + std::to_string(a), -s.track * 0.5f, z, false);
    make_wheel("wheel_r" + std::to_string(a), s.track * 0.5f, z, false);
  }

  // Lamps at the catalogue's anchors, mirrored for the left-hand side. The indicators sit
  // at the body's outer edge beside the head and tail lamps.
  const Color white(1, 1, 0.95f), amber(1, 0.6f, 0.05f), red(1, 0.05f, 0.05f);
  const Color dark_glass(0.2f, 0.2f, 0.2f), dark_red(0.35f, 0.05f, 0.05f),
      dark_amber(0.4f, 0.25f, 0.05f);
  const float half_w = s.size.x * 0.5f;
  const Vec3 head = s.head_lamp, tail = s.tail_lamp;
  // Only the distance from the middle is taken, so an anchor given on either side produces the
  // same mirrored pair.
  const float head_x = std::fabs(head.x), tail_x = std::fabs(tail.x);
  VehicleLampGroups& l = looks.lamps;
  for (int side = -1; side <= 1; side += 2) {
    const float sf = static_cast<float>(side);
    const std::string tag = side < 0 ? "_l" : "_r";
    l.low_beam.push_back(
        Lamp(w, car, "low_beam" + tag, {sf * head_x, head.y, head.z}, white, dark_glass));
    l.high_beam.push_back(
        Lamp(w, car, "high_beam" + tag, {sf * head_x * 0.8f, head.y, head.z}, white, dark_glass));
    l.stops.push_back(Lamp(w, car, "stop" + tag, {sf * tail_x, tail.y, tail.z}, red, dark_red));
    // The list rear_lights receives the white reverse lamps; the red ones go to `stops`. They sit
    // at 0.7 of the tail lamp's distance from the middle, as the high beams sit at 0.8 of the head
    // lamp's.
    l.rear_lights.push_back(
        Lamp(w, car, "reverse" + tag, {sf * tail_x * 0.7f, tail.y, tail.z}, white, dark_glass));
    auto& blinkers = side < 0 ? l.blinkers_left : l.blinkers_right;
    // A lamp box is 0.25 m wide, so this step puts the indicator right beside its neighbour, but
    // never centred beyond the body's side. With head_x 0.75 and half_w 0.875 the cap applies and
    // the two boxes overlap.
    const float head_edge = std::min(head_x + 0.25f, half_w),
                tail_edge = std::min(tail_x + 0.25f, half_w);
    // Moves the indicators 0.1 m towards the middle of the car, more than the 0.05 m depth of a
    // lamp box, so overlapping lamps do not share a face. The sign comes from the head lamp alone;
    // the tail takes the opposite one.
    const float inward = head.z < 0 ? 0.1f : -0.1f;
    blinkers.push_back(Lamp(w, car, "blink_front" + tag, {sf * head_edge, head.y, head.z + inward},
                            amber, dark_amber));
    blinkers.push_back(Lamp(w, car, "blink_rear" + tag, {sf * tail_edge, tail.y, tail.z - inward},
                            amber, dark_amber));
  }
  // One projector serves both head lamps, so it sits on the centre line at their z.
  GameObject& beam = ModelChild(w, car, "projection_light", {0, 0, head.z});
  beam.AddComponent<engine::Projector>();
  looks.projection_light = &beam;
  return looks;
}

engine::TextMesh* BuildNumberPlate(engine::World& w, GameObject& root, const VehicleSpec& s) {
  // The rear plate is the one the game writes.
  GameObject& plate =
      ModelChild(w, root, "plate", {0, s.tail_lamp.y - 0.15f, s.tail_lamp.z + 0.01f});
  // The text is left for the caller to set. The plate stands 0.01 m behind the tail lamp's anchor,
  // so it does not lie in the plane of a body end at the same z.
  return plate.AddComponent<engine::TextMesh>();
}

// Returns null for a vehicle without a spoiler, so callers must check. On a 4 m body the 0.3 m
// deep blade spans z = 1.65 to 1.95, behind the cabin and just short of the tail.
GameObject* BuildSpoiler(engine::World& w, GameObject& root, const VehicleSpec& s) {
  if (!s.spoiler) return nullptr;
  GameObject& spoiler =
      ModelChild(w, root, "spoiler", {0, s.size.y * 0.3f, s.size.z * 0.5f - 0.2f});
  ModelShape(spoiler, BoxMesh({s.size.x * 0.8f, 0.05f, 0.3f}),
             MakeMaterial("spoiler", FactoryColour(s), 0.5f));
  return &spoiler;
}

}  // namespace content
