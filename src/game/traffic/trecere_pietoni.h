// A pedestrian crossing with its scripted walker. Each frame the zones' tags follow where
// the walker is: the rule zone reads "trecere_pietoni" while the walker is on the crossing,
// and each direction's stop zone reads "traffic_stop_trecere" while the walker is inside
// it. A vehicle hitting the walker knocks it down for the rest of the drive; the tags then
// keep following where it lies.
#pragma once

#include "game/traffic/path_mover.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/physics.h"

class TrecerePietoni : public engine::Component {
 public:
  engine::Ref<engine::GameObject> human;            // the walker; its body parts are a ragdoll
  engine::Ref<engine::Animator> anim;               // its walking animation
  engine::Ref<PathMover> path_script;               // walks it across the road and back
  engine::Ref<engine::BoxCollider> trigger_masini;  // the crossing area on the road
  engine::Ref<engine::BoxCollider> trigger_om;      // the player's rule zone
  engine::Ref<engine::BoxCollider> traffic_stop_0, traffic_stop_1;  // stop zones
  engine::Ref<engine::Collider> main_human_collider;                // tagged "HumanTrecere"

  // The walker is hit: it falls as a ragdoll and stays down.
  void Hit();
  // Every physics body under the walker simulated (on) or animated (off).
  void SetRagdoll(bool on);

  // Ragdoll off and the crossing area untagged, before the first frame.
  void OnStart() override;
  // The tags follow the walker, after physics.
  void OnLateUpdate() override;

  bool WasHit() const { return hit_; }

 private:
  bool hit_ = false;
};
