#include "game/vehicle/water_drops_animator.h"

#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

engine::Material* WaterDropsAnimator::Overlay() {
  if (!mesh_renderer) mesh_renderer = GetComponent<engine::MeshRenderer>();
  if (!mesh_renderer) {
    if (!reported_)
      engine::log::Error("WaterDropsAnimator on '" + game_object().Name() +
                         "' has no windscreen overlay renderer");
    reported_ = true;
    return nullptr;
  }
  // The overlay's look changes per vehicle, never the shared glass material.
  return &mesh_renderer->OwnMaterial();
}

void WaterDropsAnimator::OnCreate() {
  if (!mesh_renderer) mesh_renderer = GetComponent<engine::MeshRenderer>();
  if (mesh_renderer) mesh_renderer->OwnMaterial();
}

void WaterDropsAnimator::OnStart() {
  // The overlay may have been assigned after creation; taking the copy again is a no-op.
  if (mesh_renderer) mesh_renderer->OwnMaterial();
}

void WaterDropsAnimator::Show(int picture) {
  if (engine::Material* m = Overlay()) m->main_texture = water_textures[picture];
}

void WaterDropsAnimator::Init() {
  Show(0);
  if (engine::Material* m = Overlay()) m->color = {1, 1, 1, 0.75f};
  state = kWet;
}

void WaterDropsAnimator::WipeWater() {
  if (state == kClean || state == kHalfWiped || state == kWiping) return;
  last_update_wiped = static_cast<float>(world().clock().Time());
  state = kWiping;
}

void WaterDropsAnimator::OnLateUpdate() {
  const double since_wipe = world().clock().Time() - last_update_wiped;
  // One step per frame, so the being-wiped picture is shown for at least one frame.
  if (state == kWiping && since_wipe > 1.0) {
    Show(1);
    state = kHalfWiped;
  } else if (state == kHalfWiped && since_wipe > 2.0) {
    Show(2);
    state = kClean;
  }
}
