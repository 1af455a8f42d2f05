/*
 * Leaves the walking to a PathMover and the poses to an Animator. Sending him writes the
 * destination into the path and keeps it in last_point; the late update compares the mover's
 * position with that point to tell when he has arrived.
 */
#include "game/traffic/police.h"

#include "platform/physics.h"
#include "platform/transform.h"

void Police::MoveToVehicle(const engine::Vec3& point) {
  last_point = point;
  if (engine::Animator* a = anim.get()) a->CrossFade(kWalkClip, kCrossFade);
  if (PathMover* mover = path_follow.get()) {
    // The path ends at the vehicle, whatever end it was authored with.
    if (!mover->points.empty()) mover->points.back() = point;
    mover->SetEnabled(true);
    mover->Resume();
  }
}

void Police::SetRagdoll(bool on) {
  if (engine::GameObject* body = policeman.get())
    for (engine::RigidBody* part : body->GetComponentsInChildren<engine::RigidBody>(true))
      part->SetKinematic(!on);
}

void Police::OnStart() {
  if (engine::Animator* a = anim.get()) a->Play(kStopClip);
  SetRagdoll(false);
}

void Police::OnLateUpdate() {
  if (done_once) return;
  const PathMover* mover = path_follow.get();
  if (!mover) return;
  if (engine::Distance(mover->transform().Position(), last_point) < 0.1f) {
    // Set on arrival, within 0.1 m, so the cross-fade starts once and not again every frame.
    done_once = true;
    if (engine::Animator* a = anim.get()) a->CrossFade(kCheckingClip, kCrossFade);
  }
}
