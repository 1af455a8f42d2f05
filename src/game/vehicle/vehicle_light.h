// One lamp of a vehicle: switches its renderer between the lit and unlit look. Every lamp
// group of every vehicle (brake, signal, low and high beam, reversing, cockpit lamps) is
// made of these, on the player's vehicle, remote players' vehicles and the showroom.
#pragma once

#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/render.h"

class VehicleLight : public engine::Component {
 public:
  engine::MaterialRef matOn, matOff;  // lit and unlit look
  bool doubleMat = false;             // the lamp mesh has two material slots
  bool has_flares = false;
  bool halo = false;                        // a halo only: its material is never changed
  std::vector<engine::GameObject*> flares;  // shown while lit
  bool interior_light = false;              // a cockpit lamp: changes colour instead of material
  engine::Color interior_color_normal{0.1f, 0.1f, 0.1f, 1};
  engine::Color interior_color_on{0.1f, 0.1f, 0.1f, 1};

  // Lights the lamp (true) or darkens it, on the MeshRenderer of its own object.
  void TurnLight(bool on);

 private:
  void ReportOnce(const char* what);
  bool reported_ = false;  // lamps switch every blink; one message is enough
};
