// A pedestrian crossing with its scripted walker. Each frame the zones' tags follow where
// the walker is: the rule zone reads "trecere_pietoni" while the walker is on the crossing,
// and each direction's stop zone reads "traffic_stop_trecere" while traffic of that
// direction must wait. A stop zone laid on the crossing itself waits while the walker is
// inside it; one laid before the crossing, in its lane, waits while the walker is on the
// crossing or stepping onto it. A walker about to step onto the crossing holds at the kerb
// while a vehicle is on the crossing or too close to stop for it, and holds no traffic
// while it waits: the crossing is the walker's once no car is committed to it, and the cars
// arriving then stop short of it. A vehicle hitting the walker knocks
// it down for the rest of the drive; the tags then keep following where it lies.
#pragma once

#include <limits>

#include "game/traffic/path_mover.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/physics.h"

class TrecerePietoni : public engine::Component {
 public:
  // Closer than this to the crossing area and walking towards it, the walker is stepping
  // onto the crossing: the stop zones before it wait from now on. A driver takes a walker
  // this close for one about to cross, so it never waits for a vehicle nearer than this.
  static constexpr float kStepOnReach = 1.3f;
  // Coming to the crossing, from this close to its area to kStepOnReach, the walker waits
  // for a vehicle that is on the crossing or too close to stop.
  static constexpr float kKerbReach = 2.5f;
  // A vehicle whose centre is this close to the crossing area and that still drives
  // towards it faster than kCommittedSpeed will not stop in front of it any more.
  static constexpr float kApproachReach = 8.0f;
  static constexpr float kCommittedSpeed = 1.0f;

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
  // The walker stands at the kerb, waiting for a vehicle that can no longer stop.
  bool Holding() const { return holding_; }
  // A vehicle is on the crossing area or drives towards it too close to stop.
  bool VehicleCommitted() const;

 private:
  bool hit_ = false;
  bool holding_ = false;
  float last_distance_ = std::numeric_limits<float>::max();  // walker to the area, a frame ago
};
