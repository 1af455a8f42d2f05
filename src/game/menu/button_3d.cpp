#include "game/menu/button_3d.h"

#include "platform/game_object.h"
#include "platform/render.h"
#include "platform/world.h"

void Button3D::OnCreate() {
  engine::GameObject* cam = world().Find("GarageCamera");
  if (cam && cam->GetComponent<engine::Camera>()) camera_ = &cam->transform();
}

void Button3D::OnLateUpdate() {
  if (!camera_) return;
  // Its forward axis along the camera's backward axis: its face turned to the camera.
  const engine::Vec3 back = camera_->Forward() * -1.0f;
  transform().SetRotation(engine::Quat::LookRotation(back));
}
