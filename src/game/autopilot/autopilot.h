// The autopilot: drives the player's vehicle through a lesson like a careful learner.
// It sits on the vehicle and, every frame after the rules have looked at the car, writes
// the controller's gas, brake, steering and handbrake for the next frame, and uses the
// driver's own operations for everything else: it closes the first lesson's hints and
// picks a steering mode, fastens the seatbelt before moving, switches the headlights on at
// night and before tunnels, signals before each turn, keeps below the limit in force and
// the next one ahead, drives round corners on arcs, comes to a full stop at stop signs,
// waits at red heads, closed railway crossings and barriers, and at pedestrian crossings
// for a walker on them or heading into its lane, keeps its distance to whatever stands in
// its lane, and where the level asks for reverse parking passes the finish and backs into
// it (at once, should the way past the finish be blocked): a finish in a bay beside the
// road it passes in its own lane, pulls into the bay beyond it and backs along the bay; a
// finish in the lane it passes on the free side of the road. With a car standing in the
// finish it creeps in close behind it. It turns the key again when the engine stops, and
// backs out when something it cannot see holds it with the gas down. It holds the
// on-screen wheel while it steers. It never moves the car by hand nor touches the score.
// In the speed challenges (top speed, speed cameras, the quarter and half mile), which
// judge neither limits nor lights, it runs flat out in sport mode instead and brakes hard
// only as late as the corners, traffic and the finish need, never before the timed
// stretch ends, and follows a car ahead no closer than it can brake to that car's speed.
// A slower car in its lane it passes by the other lane the way a careful driver does: on a
// straight with no solid line, junction or road furniture, when the other lane lies free
// far enough for the whole pass at the speeds of the car passed and of what comes the
// other way; it pulls back in with room in front of the passed car, and drops back behind
// it should something come the other way before it is alongside. Where a second lane runs
// beside its own the same way (a motorway), it passes by that lane instead and never by the
// oncoming one: it pulls out when no car in that lane would be caught up during the pass
// and none comes up from behind faster, and comes back in as on any road.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "game/autopilot/road_features.h"
#include "game/autopilot/route_path.h"
#include "platform/component.h"
#include "platform/object.h"

// The speed from which a car braking at `decel` m/s² comes down to `end_kmh` within
// `distance` metres (the speed itself when the distance is gone).
float ApproachSpeed(float end_kmh, float distance, float decel);
// Metres a car needs at `decel` m/s² to come down from `from_kmh` to `to_kmh`.
float BrakingDistance(float from_kmh, float to_kmh, float decel);
// Whether a challenge of this type is judged by speed alone, so the autopilot runs flat out.
bool IsSpeedChallenge(int challenge_type);
// How far ahead along its line the car aims its steering at `speed_mps`: a few metres in
// town, and at highway speed more than a second ahead, so that being a little off its line
// asks for a gentle turn rather than a slide.
float SteeringLookahead(float speed_mps);
// The distance over which a car at `speed_mps` moves `offset` metres across on an eased
// curve, asking no more than `max_lateral_accel` m/s² of turn.
float LaneChangeLength(float speed_mps, float offset, float max_lateral_accel);

class AI_Car;
class FlyPanel;
class MainGameplay;
class UISteeringWheel;
class Vehicle;
class VehicleController;

class Autopilot : public engine::Component {
 public:
  enum class Phase {
    Preparing,  // the drive, the introduction or a hint still holds the car
    Driving,    // along the route towards the finish (or past it, to reverse in)
    Reversing,  // backing into the finish
    GivingWay,  // out of the way of a traffic car that waits for it while it waits in turn
    Arrived,    // in the finish, waiting for the result
    Done,       // the drive has its result
  };

  // --- settings ---
  float limit_margin_kmh = 6;     // below the limit in force
  float max_speed_kmh = 50;       // never faster, whatever the limit
  float corner_speed_kmh = 14;    // through a right-angle turn
  float corner_radius = 6;        // m, the arc it drives round a corner of the route
  float crossing_speed_kmh = 15;  // over a pedestrian crossing, to stop for a walker in time
  float reverse_speed_kmh = 6;
  float planning_decel = 2.0f;     // m/s², how gently it slows for what is ahead
  float signal_distance = 70;      // m before a turn the indicator goes on
  float follow_gap = 4;            // m left to whatever stands ahead in the lane
  float stop_hold_seconds = 1.0f;  // at a full stop for a stop sign
  int steering_mode_choice = 2;    // the steering mode picked when the drive asks for one
  // A traffic car and the autopilot each waiting for the other this long: it gives way.
  float standoff_seconds = 3.0f;
  float give_way_distance = 8;  // m it backs off (or pulls aside) at most
  // Pushing this long with the way free and not moving: it backs out and tries again.
  float back_out_after_seconds = 5.0f;
  // A slower car ahead is passed this far across, in the other lane.
  float overtake_lane_offset = 3.8f;
  // It passes a moving car only when it may go this much faster than that car.
  float pass_gain_kmh = 12;
  // Room left in front of the passed car before it pulls back in: this, and a second of
  // the passed car's speed.
  float pass_room = 8;
  // Time that must still be left, when the pass is done, before what comes the other way
  // arrives.
  float oncoming_margin_seconds = 3.0f;
  // The most cars of a queue it passes in one go: it cannot drop back from beside them.
  int pass_queue_max = 2;
  // How far it sees along the other lane, m.
  float pass_sight = 1500;
  // How hard a lane change at speed may turn, m/s²: what a careful driver asks of the tyres.
  float lane_change_accel = 2.0f;
  // Held this long behind something that does not move (a car with its hazards on: a few
  // seconds), it goes round it by the other lane, where that lies free.
  float pass_standing_after_seconds = 25.0f;
  float pass_hazards_after_seconds = 4.0f;
  float pass_standing_kmh = 12;
  // Running flat out: how hard it brakes for what is ahead, and the speed it never passes.
  float flat_out_decel = 7.0f;  // m/s²
  float flat_out_max_kmh = 400;
  // The pull it counts on, flat out, to plan a pass, m/s²: well below what it has.
  float flat_out_pass_accel = 2.0f;

  // --- what it is doing (for tests and tools) ---
  Phase phase() const { return phase_; }
  const RoutePath& Path() const { return path_; }
  const std::vector<RoadFeature>& Features() const { return features_; }
  float PathPosition() const { return s_; }
  // Whether it is in the other lane passing a car, and whether it has given that pass up.
  bool Overtaking() const { return overtaking_.get() != nullptr && !passing_standing_; }
  bool OvertakeAbandoned() const { return overtake_abort_; }
  // What holds the car at the moment ("red light", "traffic ahead", ...); empty if nothing.
  const std::string& WaitingFor() const { return waiting_for_; }
  bool ReverseParking() const { return reverse_parking_; }
  bool FlatOut() const { return flat_out_; }
  // The offset to the right of the path of a second lane beside the car's own going its
  // way at `s` (negative: to the left); 0 where there is none.
  float SecondLaneAt(float s) const;
  // The name of what stood nearest in the car's way at the last look; empty if nothing.
  const std::string& Obstacle() const { return obstacle_; }
  // The target speed of the last frame, km/h (negative while reversing).
  float TargetSpeed() const { return target_kmh_; }

  void OnLateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Target {
    float kmh = 0;
    std::string reason;
  };

  bool Bind();
  void Plan();
  bool HandlePanels();
  void PrepareDriver();
  void UpdateLights();
  void UpdateSignals();
  void Drive(float dt);
  void Reverse(float dt);
  void HoldStill();
  // Whether the car and a traffic car in its way have been holding each other long
  // enough; if so it starts giving way (backwards when `backwards` is false).
  bool Standoff(float dt, bool backwards);
  void GiveWay(float dt);
  // The speed allowed now by a stop `distance` metres ahead of the car's centre.
  float StopProfile(float distance) const;
  // How hard it plans to slow: gently, or hard when running flat out.
  float Decel() const { return flat_out_ ? flat_out_decel : planning_decel; }
  // Whether a timed stretch still lies ahead, in which the finish must not slow the car.
  bool TimedStretchAhead() const;
  void Limit(Target& t, float kmh, const char* reason) const;
  void ForwardLimits(Target& t);
  void PedestrianCrossing(Target& t, RoadFeature& f);
  // Starts or carries on passing the moving car ahead (found `ahead` metres away) in the
  // other lane, at `pass_kmh` at most; during an abandoned pass it limits `t` to drop back.
  void Overtake(float ahead, float pass_kmh, Target& t);
  void StartOvertaking(float ahead, float pass_kmh);
  // Keeps the way back in clear in front of the passed car, passes a car close beyond it
  // as well, or gives the pass up while dropping back is still the shorter way out.
  void CarryOnOvertaking(const engine::GameObject& passed, Target& t);
  // Whether it goes on to pass the car in the lane beyond the passed one (found `at` along
  // the path, driving `u` m/s), too close in front of it to come back in between.
  bool PassTheNextToo(float at, float u);
  // Whether the road from `from` to `to` along the path lets it pass a moving car.
  bool MayOvertake(float from, float to) const;
  float HalfLengthOf(const AI_Car* car) const;  // of a traffic car, for the room it needs
  // A pass that must gain `gain` metres on a car at `u` m/s, from `v` m/s with `top` the
  // most it may drive: how long it takes, how far along the road to being back in the
  // lane, its average speed and the length of the way back in (seconds infinite: it gains
  // nothing).
  struct PassPlan {
    float seconds = std::numeric_limits<float>::max();
    float length = 0, speed = 0, in_ramp = 12;
  };
  PassPlan PlanPass(float gain, float v, float u, float top) const;
  // The traffic cars going our way in the car's lane beyond `from_s` along the path, nearest
  // first.
  struct LaneCar {
    const AI_Car* car;
    float s;
  };
  std::vector<LaneCar> CarsInLaneBeyond(float from_s) const;
  // Whether the other lane stays free of traffic for a pass of `length` metres from here
  // that takes `seconds`, at `speed_mps` on average; cars coming the other way count by
  // where they will be by then.
  bool OtherLaneFreeFor(float length, float seconds, float speed_mps) const;
  // Whether nothing along `from`..`to` forbids taking the other lane: a solid line, a
  // no-entry zone or (unless `through_junctions`: going round something that blocks the
  // lane for good) a junction.
  bool PassingAllowed(float from, float to, bool through_junctions = false) const;
  // The length of a lane change to pass at `speed_mps`.
  float LaneChangeRamp(float speed_mps) const;
  // Held behind something that stands for good (found `ahead` metres away): starts going
  // round it where the road allows, and tells when that pass is over.
  void PassStanding(float dt, float ahead);
  // Whether the stretch from `from` to `to` along the path is one to pass on: no corner,
  // nothing that may hold the car (a head, a sign, a crossing, a barrier), short of the
  // finish and of the end of the route.
  bool PassableStretch(float from, float to, bool through_junctions = false) const;
  // Whether anything but the car being passed stands or comes in the other lane between
  // `from` and `to` along the path; with `moving_judged_apart`, traffic cars that move
  // do not count (OtherLaneFreeFor weighs where they will be).
  bool OtherLaneTaken(float from, float to, bool moving_judged_apart = false) const;
  // The stretch of a second lane going the car's way that `s` lies in, or null.
  const SecondLane* SecondLaneStretch(float s) const;
  // Whether a second lane going its way runs beside the car's own all along `from`..`to`.
  bool SecondLaneAlong(float from, float to) const;
  // Whether anything but the car being passed stands in the car's own lane between `from`
  // and `to` along the path.
  bool OwnLaneTaken(float from, float to) const;
  // Whether anything but the car being passed (and walkers, and traffic cars that move,
  // if asked) stands within `radius` of the line `offset` to the right of the path between
  // `from` and `to`.
  bool LaneTaken(float from, float to, float offset, float radius, bool ignore_walkers,
                 bool ignore_moving_cars = false) const;
  float OvertakeSide() const;  // the other lane's offset to the right of the path
  // Whether something stands past the head `light` before the car would be clear of the
  // junction beyond it, its whole body on the road out: then it waits at the stop line, as
  // a driver keeps a junction clear, rather than stand in it (and leave the head's zone
  // at red once the way opens).
  bool NoRoomPastTheJunction(const RoadFeature& light) const;
  bool InTheFinish() const;
  // The distance to keep to what stands `ahead` metres in front: less when that stands
  // in the finish, so the car still gets into the zone behind it.
  float FollowGap(float ahead) const;
  // The speed allowed by what stands or drives `ahead` metres in front: stopping short of
  // it; flat out, braking to the speed of a car that drives on, or stopping before one
  // coming towards it reaches the car.
  float FollowSpeed(float ahead) const;
  bool RockToPullAway(float dt, bool backwards);
  // Whether it is backing off from something unseen that holds it with the gas down.
  bool BackOut(float dt);
  float ObstacleDistance(bool backwards);
  // Whether traffic stands or comes along the stretch where it passes the finish.
  bool OncomingOnThePass() const;
  float LateralOffset(float s) const;
  engine::Vec3 TrackPoint(float s) const;
  float PursuitSteer(float target_s, bool backwards) const;
  void ApplySpeed(float target_kmh, float dt);
  void ShiftManually();
  void TakeTheWheel();
  void GiveBackTheWheel();
  void TurnTheOnScreenWheel();
  bool PressControl(engine::GameObject* under, const char* flag);

  MainGameplay* main_ = nullptr;
  Vehicle* vehicle_ = nullptr;
  VehicleController* controller_ = nullptr;
  Phase phase_ = Phase::Preparing;
  RoutePath path_;
  std::vector<RoadFeature> features_;
  std::vector<SecondLane> second_lanes_;  // where a lane beside its own goes its way too
  bool planned_ = false;
  bool took_wheel_ = false;
  bool took_wheels_ = false;  // the on-screen wheels have been found and held
  std::vector<engine::Ref<UISteeringWheel>> held_wheels_;
  float s_ = 0;        // the car's centre along the path
  float lateral_ = 0;  // and its offset to the right of it
  float half_length_ = 2.2f, half_width_ = 0.9f;
  std::string waiting_for_;
  std::string obstacle_;
  engine::Ref<engine::GameObject> obstacle_object_;
  // Giving way: to whom, from where along the path, for how long, and which way.
  float standoff_time_ = 0;
  engine::Ref<engine::GameObject> give_way_to_;
  float give_way_from_s_ = 0;
  float give_way_time_ = 0;
  float give_way_clear_time_ = 0;
  bool give_way_aside_ = false;  // pulling aside forwards, out of the lane of a car behind
  Phase give_way_resume_ = Phase::Driving;
  float target_kmh_ = 0;
  float stopped_time_ = 0;  // seconds at a standstill
  float last_shift_ = -10;
  // Pulling away: seconds with the gas down and the car not moving, and the rock the
  // other way started when that lasted (seconds into it; negative: none) and its start.
  float stuck_time_ = 0;
  float rock_time_ = -1;
  engine::Vec3 rock_from_;
  int signal_ = 0;       // the side the autopilot has signalled: -1, 0, 1
  float finish_s_ = -1;  // the finish zone's centre along the path; negative: none
  float finish_half_depth_ = 0;
  // Reverse parking: the stretch where the car keeps clear of the finish to pass it, and
  // where it stops to back in.
  bool reverse_parking_ = false;
  // The finish lies in a bay beside the lane, `pass_offset_` to the right of the line; the
  // car moves across to it between `pass_in_begin_` and `pass_in_end_`.
  bool bay_ = false;
  bool flat_out_ = false;  // a speed challenge: flat out where the way is free
  float pass_offset_ = 0;
  float pass_out_begin_ = 0, pass_out_end_ = 0, pass_in_begin_ = 0, pass_in_end_ = 0;
  float reverse_from_s_ = 0;
  bool pass_clear_ = false;  // the pass was found free of oncoming traffic and begun
  // Passing a slower car: which, and the stretch of the pass (out from `overtake_from_`,
  // back in by `overtake_to_`, moving across along `overtake_ramp_`; none when to <= from).
  engine::Ref<engine::GameObject> overtaking_;
  // The way back in may be longer than the way out: the car gathers speed while it passes.
  float overtake_from_ = 0, overtake_to_ = 0, overtake_ramp_ = 12, overtake_in_ramp_ = 12;
  // Passing a queue: its first car, behind which it may still drop back.
  engine::Ref<engine::GameObject> overtake_first_;
  // The pass was given up before the car was alongside: it drops back behind the car.
  bool overtake_abort_ = false;
  float overtake_speed_ = 0;     // m/s, the most it may drive during the pass
  float overtake_passed_s_ = 0;  // where the passed car was last seen along the path
  int overtake_queued_ = 0;      // cars of a queue passed in this go
  // Held behind something standing: what, since when it has not moved, where it stood; and
  // whether the pass under way goes round something standing (it is then no obstacle).
  engine::Ref<engine::GameObject> standing_;
  float standing_time_ = 0;
  engine::Vec3 standing_at_;
  bool passing_standing_ = false;
  // Backing out: seconds pushing without moving, seconds into it (negative: not), from where.
  float unmoved_time_ = 0;
  float back_out_time_ = -1;
  engine::Vec3 back_out_from_;
  float blocked_past_time_ = 0;  // seconds held still past the finish short of backing in
  float last_start_ = -10;       // when it last turned the key
  float give_way_back_to_ = 0;   // how far along the path backing off goes at least
  std::vector<PathCorner> corners_;
  engine::Ref<FlyPanel> last_closed_;  // the hint last closed, while it slides away
  long frame_ = 0;                     // frames seen with a hint open
  long last_close_frame_ = -1000;
};
