/*
 * Each update shifts the camera by the first finger's movement, negated and scaled by speed;
 * further fingers are ignored.
 */
#include "game/cameras/pan_camera.h"

#include "platform/transform.h"
#include "platform/world.h"

void PanCamera::OnUpdate() {
  gestures_.Update(world());
  const auto& fingers = gestures_.Fingers();
  if (fingers.empty() || !fingers[0].moved) return;
  const engine::Vec2 d = fingers[0].delta;
  engine::Transform& t = transform();
  t.Translate(t.Right() * (-d.x * speed) + t.Up() * (-d.y * speed));
}
