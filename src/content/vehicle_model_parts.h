// What the showroom and remote-player vehicle models carry on their root for the
// behaviours that run them: the showroom figures and customisable parts of a garage
// model, and the lamps, wheels and anchors of a remote replica. The templates fill them
// in; the showroom and multiplayer code take their settings from them.
#pragma once

#include <string>
#include <vector>

#include "game/vehicle/vehicle_light.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/render.h"

namespace content {

// The lamp groups a vehicle model is built with; every lamp switches on its own.
struct VehicleLampGroups {
  std::vector<VehicleLight*> stops, blinkers_left, blinkers_right, low_beam, high_beam, rear_lights;
};

// On the root of "Vehicles_Garage/car" + id: the figures the showroom shows and the parts
// its paint, rim, tint and plate choices act on. The model has no physics.
class ShowroomFigures : public engine::Component {
 public:
  int veh_id = 0;
  int hp = 500, torque = 2500, weight = 5000;
  std::string traction = "RWD";
  int initial_color = 1, initial_wheel = 0;
  bool new_badge = false, convertible_badge = false, coming_soon = false;
  engine::MeshRenderer* mesh_paint_color = nullptr;
  std::vector<engine::MeshRenderer*> other_mesh_paint_color;
  engine::TextMesh* numberplate_text = nullptr;
  // Each wheel's first child holds the current rim as its own first child.
  std::vector<engine::Transform*> wheels_f, wheels_r;
  // The window glass every showroom model shares, so one tint choice shows on all.
  engine::MaterialRef glass_mat;
  VehicleLampGroups lamps;
};

// On the root of "Vehicles_Multiplayer/car" + id: a display-only copy moved by received
// states through its kinematic body; it has no controller and no driving wheels.
class RemoteVehicleParts : public engine::Component {
 public:
  int veh_id = 0;
  engine::MeshRenderer* main_renderer = nullptr;  // the body paint
  std::vector<engine::MeshRenderer*> other_mesh_paint_color;
  engine::TextMesh* placuta_numar = nullptr;
  engine::GameObject* projection_light = nullptr;  // carries a Projector
  engine::GameObject* mp_flag = nullptr;           // starts hidden
  engine::Transform* hud_text_pos = nullptr;       // where the player's name floats
  engine::Transform* trailer_attach = nullptr;
  engine::AudioSource* sound_horn = nullptr;
  engine::AudioSource* sound_engine = nullptr;
  std::vector<engine::Transform*> reverse_transforms;  // none: the replica has no cockpit
  // Each wheel's first child holds a brake disc and then the rim, so the rim is that
  // child's second element.
  std::vector<engine::Transform*> wheels_f, wheels_r, wheels_f_steerable;
  VehicleLampGroups lamps;
};

}  // namespace content
