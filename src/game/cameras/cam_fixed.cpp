/*
 * Copies the target's world rotation and position, if one is set.
 */
#include "game/cameras/cam_fixed.h"

void CamFixed::OnLateUpdate() {
  if (!target) return;
  transform().SetRotation(target->Rotation());
  transform().SetPosition(target->Position());
}
