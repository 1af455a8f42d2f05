// Rain drops on the windscreen: an overlay that shows the wet picture when rain starts
// and, after each wipe, the being-wiped and then the clean picture. The vehicle calls
// Init when rain starts and WipeWater while the wipers run in the rain.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/render.h"

class WaterDropsAnimator : public engine::Component {
 public:
  // The states.
  static constexpr int kWet = 0;
  static constexpr int kClean = 2;
  static constexpr int kHalfWiped = 3;
  static constexpr int kWiping = 4;

  std::array<engine::TextureRef, 3> water_textures;  // wet, being wiped, clean
  engine::MeshRenderer* mesh_renderer = nullptr;     // the overlay; its own object's by default
  float last_update_wiped = 0;                       // game time of the last wipe
  int state = kWet;

  // Rain starts: the wet picture at 0.75 opacity.
  void Init();
  // Starts a wipe unless one is running or the glass is already clean.
  void WipeWater();

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  // The overlay's own material (copied from the shared one once), or null without overlay.
  engine::Material* Overlay();
  void Show(int picture);
  bool reported_ = false;
};
