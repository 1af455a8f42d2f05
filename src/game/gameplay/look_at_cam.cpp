/*
 * Turns its object each frame to a camera looked up by name at creation; once that camera is gone,
 * it stops turning.
 */
#include "game/gameplay/look_at_cam.h"

#include "platform/world.h"

void LookAtCam::OnCreate() {
  if (engine::GameObject* cam = world().Find(garage_cam ? "GarageCamera" : "MainCamera"))
    target = &cam->transform();
}

void LookAtCam::OnUpdate() {
  if (target != tracked_) {
    tracked_ = target;
    target_object_ = target ? &target->game_object() : nullptr;
  }
  if (!target_object_) {
    target = tracked_ = nullptr;
    return;
  }
  transform().LookAt(target->Position());
}
