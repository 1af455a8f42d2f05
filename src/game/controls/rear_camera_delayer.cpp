/*
 * Switches a camera on for single frames from routines that suspend between steps, so each routine
 * tests the camera again after waking.
 */
#include "game/controls/rear_camera_delayer.h"

#include "platform/game_object.h"

engine::Camera* RearCameraDelayer::FindCamera() {
  if (!camera) camera = GetComponent<engine::Camera>();
  return camera;
}

void RearCameraDelayer::DelayRendering(float delay) {
  if (!render_camera || !FindCamera()) return;
  StartRoutine(Throttle(delay));
}

void RearCameraDelayer::RenderOnce() {
  if (!FindCamera()) return;
  StartRoutine(Once());
}

engine::Routine RearCameraDelayer::Throttle(float delay) {
  while (render_camera && camera && camera->IsAlive()) {
    camera->SetEnabled(true);
    co_await engine::NextFrame();
    if (!camera || !camera->IsAlive()) break;
    camera->SetEnabled(false);
    // With a delay of 2, one rendered frame is followed by two seconds off; clearing render_camera
    // is noticed only after this wait.
    co_await engine::Seconds(delay);
  }
}

engine::Routine RearCameraDelayer::Once() {
  camera->SetEnabled(true);
  co_await engine::NextFrame();
  if (camera && camera->IsAlive()) camera->SetEnabled(false);
}
