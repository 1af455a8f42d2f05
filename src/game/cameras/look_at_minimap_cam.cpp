#include "game/cameras/look_at_minimap_cam.h"

#include "platform/game_object.h"
#include "platform/world.h"

void LookAtMinimapCam::OnCreate() {
  if (engine::GameObject* cam = world().Find("minimap_camera")) target = &cam->transform();
}

void LookAtMinimapCam::OnLateUpdate() {
  if (!target) return;
  const engine::Vec3 to = target->Position() - transform().Position();
  if (to.SqrLength() < 1e-8f) return;
  // Straight below the camera "up" is undefined; the camera's own up keeps it steady.
  transform().SetRotation(engine::Quat::LookRotation(to.Normalized(), target->Up()));
}
