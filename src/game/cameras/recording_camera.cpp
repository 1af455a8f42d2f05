/*
 * Slides its object along one of its own axes, scaling speed by frame time.
 */
#include "game/cameras/recording_camera.h"

#include "platform/transform.h"
#include "platform/world.h"

void RecordingCamera::OnUpdate() {
  engine::Transform& t = transform();
  const engine::Vec3 axis = left_or_right ? t.Right() : t.Forward();
  t.Translate(axis * (dir * world().clock().DeltaTime()));
}
