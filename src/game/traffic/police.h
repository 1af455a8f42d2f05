// A policeman placed in the map who waves traffic to a stop. He stands in his stop pose;
// when sent to a vehicle he walks his path and, once at its end, turns to checking it.
// His body parts are a ragdoll that is animated (kinematic) until switched on.
#pragma once

#include "game/traffic/path_mover.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

class Police : public engine::Component {
 public:
  static constexpr char kStopClip[] = "anim_stop";
  static constexpr char kWalkClip[] = "Take 001";
  static constexpr char kCheckingClip[] = "checking";
  static constexpr float kCrossFade = 0.2f;

  engine::Ref<engine::Animator> anim;
  engine::Ref<PathMover> path_follow;
  engine::Vec3 last_point;
  engine::Ref<engine::GameObject> policeman;  // the body whose parts form the ragdoll
  bool done_once = false;

  // Walks to `point`: the path's end is put there and the path mover starts.
  void MoveToVehicle(const engine::Vec3& point);
  // Every physics body under the policeman simulated (on) or animated (off).
  void SetRagdoll(bool on);

  void OnStart() override;
  void OnLateUpdate() override;
};
