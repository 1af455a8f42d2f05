// Route following over the waypoint graph: the one step that AI cars and AI bikes run in
// each physics step before their speed and steering control. The agent steers towards its
// current node; on passing it, the agent takes the next node, picking a branch one node
// ahead of each branch point (so it can signal before it gets there), and switches its
// speed zone at flagged nodes.
//
// An agent class derives from RouteAgent (beside engine::Component), which gives it the
// route fields, and implements the hooks the step calls back.
#pragma once

#include <random>

#include "platform/object.h"
#include "platform/transform.h"

class Waypoint;

// Speed zones of an agent.
inline constexpr int kZoneNormal = 0;
inline constexpr int kZoneSlow = 1;
inline constexpr int kZoneHighway = 2;

// Below this distance a node counts as passed.
struct PassingRadii {
  float intersection;  // at an intersection node
  float highway;       // elsewhere, in the highway zone
  float other;
};
inline constexpr PassingRadii kCarPassingRadii{5.0f, 3.5f, 4.0f};
inline constexpr PassingRadii kBikePassingRadii{4.0f, 1.5f, 3.0f};

// A standing car or bike with throttle and nothing down the road pulls away at once at
// this speed (metres per second). Eased up from rest, its first steps are a few
// centimetres a second, which the seams of the road's surface swallow: it would stand
// there with its throttle open for good.
inline constexpr float kPullAway = 0.5f;

// What one step did.
enum class RouteStep {
  Idle,       // no current node, or it has no successor array: nothing changed
  Despawned,  // the current node is a dead end: KillMe was called
  Steering,   // not passed yet: steering set, stop rules applied
  Advanced,   // passed: the next node is the target; the inputs stay as they were
};

// Steering ratio towards a node, -5 (full left) to +5 (full right): five times the
// sideways part of the node's offset in the agent's frame, over the offset's length,
// with the node lifted or lowered to the agent's height. 0 when the node is on the agent.
float SteerRatioTowards(const engine::Transform& agent, const engine::Vec3& node_position);

class RouteAgent {
 public:
  virtual ~RouteAgent() = default;

  engine::Ref<Waypoint> curr_waypoint;  // the target node
  // The node passed last, none since the agent was placed. A node counts as passed some
  // metres short of it, so a junction's stop line may still lie ahead of the front.
  engine::Ref<Waypoint> passed_waypoint;
  int intersection_next_wp = 0;         // branch drawn one node ahead; kept across lives
  float waypoint_passed = 1;            // passing radius of the current target
  int zone = kZoneNormal;               // kept across lives
  float inputSteer = 0;                 // -5 full left .. +5 full right

  // One route-following step. `random` draws the branches.
  RouteStep FollowRoute(const PassingRadii& radii, std::mt19937& random);

  // --- hooks ---
  // The agent's own frame (position and heading).
  virtual engine::Transform& RouteFrame() = 0;
  // The road ends here: give the agent back to its pool.
  virtual void KillMe() = 0;
  // The agent's stop rules, run after steering while the target is not yet passed.
  virtual void ApplyStopRules() = 0;
  // A branch was chosen one node ahead; `target` is the chosen branch (cars signal).
  virtual void BlinkCheck(const Waypoint& /*target*/) {}
  // A sharp-turn check towards the node two ahead.
  virtual void SlowDownOnTurn(const Waypoint& /*target*/) {}
  // The agent took a branch (cars start their 3 s signal stop timer).
  virtual void OnBranchTaken() {}
  // Which branch of `fork` the agent takes, coming to it from `from`: any of them alike.
  virtual int DrawBranch(const Waypoint& from, const Waypoint& fork, std::mt19937& random);

 private:
  void Advance(Waypoint& passed, std::mt19937& random);
};
