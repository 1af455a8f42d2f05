#include "game/gameplay/cinematic_rig.h"

#include <algorithm>

#include "game/cameras/cam_touch_ext.h"
#include "game/cameras/camera_controller.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/gameplay/route.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// What each status does by itself: how its camera drifts (units per second along the
// camera's own right and up axes) and when it cuts to which status and pose. A status
// without a time waits to be moved on from outside (or is the last one).
struct StatusShot {
  float right_speed;
  float up_speed;
  float seconds;  // 0: no timed cut
  int next;       // -1: the cut keeps the status
  int pose;       // -1: the cut keeps the camera where it is
};

constexpr StatusShot kShots[CinematicRig::kStatusCount] = {
    {-0.2f, 0.0f, 2.5f, 1, 1},    // 0
    {-0.2f, 0.05f, 2.0f, 2, 2},   // 1
    {0.2f, -0.05f, 2.0f, 3, -1},  // 2
    {0, 0, 0, -1, -1},            // 3: the first hint waits for the steering choice
    {0, 0, 3.0f, 5, -1},          // 4: the finish zone
    {0, 0, 0, -1, -1},            // 5: the second hint ends the introduction
    {0, 0, 3.0f, 7, -1},          // 6: trailer
    {0, 0, 3.0f, -1, -1},         // 7: trailer
};

constexpr float kFadeSeconds = 1.0f;

}  // namespace

void CinematicRig::Begin(MainGameplay& driver) {
  main_ = &driver;
  started_ = true;
  driver.HideMainPanels(false);
  GameplayCameras(false);
  PutCameraOn(0);
  status = 0;
  status_time_ = 0;
  fade_requested_ = false;
}

bool CinematicRig::WaitingForSteeringChoice() const { return started_ && status == 3 && !fading_; }

bool CinematicRig::FadeTo(int next) {
  if (!started_ || fade_requested_ || next < 0 || next >= kStatusCount) return false;
  fade_requested_ = true;
  StartRoutine(Fade(next, -1));
  return true;
}

void CinematicRig::OnUpdate() {
  if (!started_ || status < 0 || status >= kStatusCount) return;
  const float dt = world().clock().DeltaTime();
  status_time_ += dt;
  const StatusShot& shot = kShots[status];
  if (rig_camera && (shot.right_speed != 0 || shot.up_speed != 0)) {
    engine::Transform& cam = rig_camera->transform();
    cam.Translate((cam.Right() * shot.right_speed + cam.Up() * shot.up_speed) * dt);
  }
  if (shot.seconds > 0 && !fade_requested_ && status_time_ >= shot.seconds) {
    fade_requested_ = true;
    StartRoutine(Fade(shot.next, shot.pose));
  }
}

engine::Routine CinematicRig::Fade(int next, int pose) {
  fading_ = true;
  engine::Widget* overlay = main_ ? main_->black_transition : nullptr;
  if (overlay) {
    overlay->game_object().SetActive(true);
    overlay->alpha = 0;
  }
  for (float t = 0; t < kFadeSeconds; t += world().clock().DeltaTime()) {
    if (overlay) overlay->alpha = std::clamp(t / kFadeSeconds, 0.0f, 1.0f);
    co_await engine::NextFrame();
  }
  if (overlay) overlay->alpha = 1;
  // The cut happens behind the fully black overlay.
  ApplyStatus(next < 0 ? status : next, pose);
  for (float t = 0; t < kFadeSeconds; t += world().clock().DeltaTime()) {
    if (overlay) overlay->alpha = std::clamp(1 - t / kFadeSeconds, 0.0f, 1.0f);
    co_await engine::NextFrame();
  }
  if (overlay) {
    overlay->alpha = 0;
    overlay->game_object().SetActive(false);
  }
  fading_ = false;
}

void CinematicRig::ApplyStatus(int next, int pose) {
  const bool changed = next != status;
  status = next;
  if (changed) {
    status_time_ = 0;
    fade_requested_ = false;
  }
  if (pose >= 0) PutCameraOn(pose);
  if (!changed || !main_) return;
  switch (status) {
    case 3:
    case 5:
      GameplayCameras(true);
      PutCameraOn(3);
      if (CameraController* cc = main_->camera_controller; cc && status == 5) cc->ExteriorCamera();
      if (FlyPanel* hint = status == 3 ? main_->Panel_Tutorial_0 : main_->Panel_Tutorial_1)
        hint->Show(true);
      break;
    case 4:
      GameplayCameras(false);
      ShowFinishZone();
      break;
    default:
      break;
  }
}

void CinematicRig::PutCameraOn(int pose) {
  if (!rig_camera || pose < 0 || pose >= static_cast<int>(poses.size()) || !poses[pose]) return;
  rig_camera->transform().SetPositionAndRotation(poses[pose]->Position(), poses[pose]->Rotation());
}

void CinematicRig::GameplayCameras(bool on) {
  if (main_ && main_->main_camera) main_->main_camera->SetEnabled(on);
  if (rig_camera) rig_camera->SetEnabled(!on);
  CameraController* cc = main_ ? main_->camera_controller : nullptr;
  if (!cc) return;
  if (!on && !started_once_) {
    cc->DisableEverything();  // the opening shots: no gameplay camera moves
  } else if (cc->cam_exterior) {
    // The orbit comes back behind the vehicle, or makes way for the finish view.
    cc->cam_exterior->SetEnabled(on);
    if (on) {
      cc->cam_exterior->ResetPos();
      cc->UpdateTargets();
    }
  }
  started_once_ = true;
}

void CinematicRig::ShowFinishZone() {
  const Route* route = main_ ? main_->route : nullptr;
  if (!rig_camera || !route || !route->finish_point) return;  // a route without a finish
  const engine::Vec3 finish = route->finish_point->Position();
  engine::Transform& cam = rig_camera->transform();
  cam.SetPosition(finish + engine::Vec3{5, 3, 8});
  cam.LookAt(finish);
}
