// The autopilot's passing: going round something that stands in its lane for good, and
// passing slower moving traffic by the other lane where that is allowed and stays free
// for the whole pass. On a road with a second lane going its way, the other lane is that
// one, never the oncoming lane.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/autopilot/autopilot.h"
#include "game/autopilot/autopilot_local.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/road_tags.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/world.h"

using namespace autopilot_local;

float Autopilot::OvertakeSide() const {
  if (const SecondLane* lane = SecondLaneStretch(s_)) return lane->offset;
  return DrivesOnTheLeft() ? overtake_lane_offset : -overtake_lane_offset;
}

const SecondLane* Autopilot::SecondLaneStretch(float s) const {
  for (const SecondLane& lane : second_lanes_)
    if (s >= lane.from && s <= lane.to) return &lane;
  return nullptr;
}

float Autopilot::SecondLaneAt(float s) const {
  const SecondLane* lane = SecondLaneStretch(s);
  return lane ? lane->offset : 0;
}

bool Autopilot::SecondLaneAlong(float from, float to) const {
  const SecondLane* lane = SecondLaneStretch(from);
  return lane && lane->to >= to;
}

bool Autopilot::OtherLaneTaken(float from, float to, bool moving_judged_apart) const {
  return LaneTaken(from, to, OvertakeSide(), 1.6f, false, moving_judged_apart);
}

bool Autopilot::OwnLaneTaken(float from, float to) const {
  // Walkers move on; the crossings they use are watched on the way.
  return LaneTaken(from, to, 0, 1.0f, true);
}

bool Autopilot::LaneTaken(float from, float to, float offset, float radius, bool ignore_walkers,
                          bool ignore_moving_cars) const {
  const engine::PhysicsScene* physics = world().Physics();
  if (!physics) return true;
  const float y = transform().Position().y + 0.2f;
  const engine::GameObject& me = RootOf(game_object());
  const engine::GameObject* passed = overtaking_.get();
  for (float x = from; x <= to; x += 2) {
    engine::Vec3 p = path_.PointAt(x);
    if (offset != 0) p = p + path_.RightAt(x) * offset;
    p.y = y;
    for (engine::Collider* c : physics->OverlapSphere(p, radius, kObstacleMask)) {
      if (!c || c->is_trigger || &RootOf(c->game_object()) == &me) continue;
      if (passed && IsUnder(c->game_object(), *passed)) continue;
      if (ignore_moving_cars) {
        const AI_Car* car = AiCarOf(&c->game_object());
        if (car && car->current_speed > 1) continue;
      }
      if (ignore_walkers && (c->game_object().CompareTag(road_tags::kTrafficHuman) ||
                             c->game_object().CompareTag(road_tags::kHumanTrecere)))
        continue;
      return true;
    }
  }
  return false;
}

bool Autopilot::PassableStretch(float from, float to, bool through_junctions) const {
  for (const PathCorner& c : corners_)
    if (c.s > from - 5 && c.s < to) return false;
  // Nor round the finish, nor anywhere along the way past it to back in.
  const float finish_end = reverse_parking_ ? reverse_from_s_ + 5 : finish_s_ + finish_half_depth_;
  const float finish_begin =
      reverse_parking_ ? pass_out_begin_ - 25 : finish_s_ - finish_half_depth_;
  if (finish_s_ >= 0 && finish_end > from && finish_begin < to) return false;
  if (to >= path_.Length() || !PassingAllowed(from, to, through_junctions)) return false;
  for (const RoadFeature& f : features_) {
    // A pedestrian crossing with nobody on it may be passed over: it is watched on the way
    // as in the lane.
    const bool may_hold = f.kind == FeatureKind::StopSign || f.kind == FeatureKind::TrafficLight ||
                          (f.kind == FeatureKind::PedestrianCrossing && f.Holds()) ||
                          f.kind == FeatureKind::RailwayCrossing || f.kind == FeatureKind::Barrier;
    if (may_hold && f.Far() > from && f.Near() < to) return false;
  }
  return true;
}

void Autopilot::PassStanding(float dt, float ahead) {
  if (passing_standing_) {
    if (s_ >= overtake_to_ || !overtaking_.get()) {
      passing_standing_ = false;
      overtaking_.reset();
    }
    return;
  }
  // What holds it: the traffic car itself rather than one of its parts.
  engine::GameObject* thing = obstacle_object_.get();
  if (const AI_Car* car = AiCarOf(thing)) thing = &const_cast<AI_Car*>(car)->game_object();
  const AI_Car* car = AiCarOf(thing);
  const bool held = thing && ahead < follow_gap + 2.5f && controller_->vehicleSpeed_Km < 0.5f &&
                    !(car && HeldBy(*car, RootOf(game_object())));
  const engine::Vec3 at = thing ? thing->transform().Position() : engine::Vec3{};
  if (!held || thing != standing_.get() || engine::Distance(Flat(at), Flat(standing_at_)) > 0.5f) {
    standing_ = held ? thing : nullptr;
    standing_at_ = at;
    standing_time_ = 0;
    return;
  }
  standing_time_ += dt;
  const bool hazards = car && car->avarii;
  if (standing_time_ < (hazards ? pass_hazards_after_seconds : pass_standing_after_seconds)) return;
  const PathProjection on = path_.Project(at, s_);
  if (std::fabs(on.lateral) > 1.5f || on.s < s_) return;
  // Out in the other lane by the time the nose reaches its back, in again well past it.
  const float from = s_ - 2;
  const float ramp = std::max(on.s - half_length_ - from, 6.0f);
  const float to = on.s + half_length_ + 6 + ramp;
  // Nothing beyond it that would hold it (a queue, a head, a crossing): then it stands for
  // a reason and passing it would only leave the car in the other lane.
  if (!PassableStretch(s_, to + 30, true)) return;
  if (OwnLaneTaken(on.s + half_length_ + 1.5f, to + 20)) return;
  // Coming the other way along the road as far as it runs straight on.
  float look_to = to + 80;
  for (const PathCorner& c : corners_)
    if (c.s > to) look_to = std::min(look_to, c.s);
  overtaking_ = thing;
  if (OtherLaneTaken(s_ - 5, look_to)) {
    overtaking_.reset();
    return;
  }
  overtake_from_ = from;
  overtake_to_ = to;
  overtake_ramp_ = overtake_in_ramp_ = ramp;
  passing_standing_ = true;
  standing_time_ = 0;
}

bool Autopilot::MayOvertake(float from, float to) const {
  // Begun beside a second lane going its way, the pass is over before that lane ends: it
  // would otherwise finish in the oncoming lane.
  if (SecondLaneStretch(from) && !SecondLaneAlong(from, to + 20)) return false;
  // Flat out the lights and signs are not judged, and a pass needs no more than a straight;
  // otherwise no furniture may stand along it either. Never over a solid line nor through
  // a junction.
  if (!flat_out_) return PassableStretch(from, to + 20);
  for (const PathCorner& c : corners_)
    if (c.s > from - 5 && c.s < to + 20) return false;
  if (finish_s_ >= 0 && finish_s_ - finish_half_depth_ < to + 10) return false;
  return to + 10 < path_.Length() && PassingAllowed(from, to);
}

float Autopilot::HalfLengthOf(const AI_Car* car) const {
  // A truck is longer than a car.
  return half_length_ + (car && car->isTruck ? 2.5f : 0.3f);
}

void Autopilot::Overtake(float ahead, float pass_kmh, Target& t) {
  if (const engine::GameObject* passed = overtaking_.get()) {
    CarryOnOvertaking(*passed, t);
    return;
  }
  // The way back in of a pass given up or done is still under way.
  if (overtake_to_ > overtake_from_ && s_ < overtake_to_) return;
  StartOvertaking(ahead, pass_kmh);
}

void Autopilot::CarryOnOvertaking(const engine::GameObject& passed_object, Target& t) {
  const engine::GameObject* passed = &passed_object;
  const float v = controller_->vehicleSpeed_Km / 3.6f;
  const AI_Car* car = AiCarOf(passed);
  const float at = path_.Project(passed->transform().Position(), s_).s;
  // Gone from the road (back in the pool, perhaps put down elsewhere): back into the
  // lane at the ease it went out with.
  if (!passed->ActiveInHierarchy() || std::fabs(at - overtake_passed_s_) > 30) {
    overtaking_.reset();
    overtake_first_.reset();
    overtake_abort_ = false;
    if (s_ < overtake_to_ - overtake_in_ramp_) overtake_to_ = s_ + overtake_in_ramp_;
    return;
  }
  overtake_passed_s_ = at;
  const float u = car ? std::max(car->current_speed, 0.0f) : 0;
  // The first car of the queue it passes: behind that one it may still drop back.
  const engine::GameObject* first = overtake_first_.get();
  if (!first || !first->ActiveInHierarchy()) first = passed;
  const AI_Car* first_car = AiCarOf(first);
  const float first_u = first_car ? std::max(first_car->current_speed, 0.0f) : u;
  const float rear = path_.Project(first->transform().Position(), s_).s - HalfLengthOf(first_car);
  const float front = s_ + half_length_;
  const float side = OvertakeSide();
  // Beside a second lane going its way, cars moving in it are judged by where they will be.
  const bool two_lanes = SecondLaneStretch(s_) != nullptr;
  // Across from its lane so far, and the end of the way back that keeps it there.
  const float across = std::clamp(LateralOffset(s_) / side, 0.0f, 1.0f);
  const auto back_from_here = [&] {
    return s_ + overtake_in_ramp_ * std::acos(1 - 2 * across) / engine::kPi;
  };
  if (overtake_abort_) {
    // Back in behind the first car: slower than it, and out where it is until the nose
    // is clear behind its tail.
    if (front > rear - 3) Limit(t, std::max(first_u * 3.6f - 12, 0.0f), "dropping back");
    if (front > rear - 2) overtake_to_ = back_from_here();
    if (s_ >= overtake_to_) {
      overtaking_.reset();
      overtake_first_.reset();
      overtake_abort_ = false;
    }
    return;
  }
  // Not yet past the car passed: the pass must stay free to its end, or it is given up
  // where dropping back is the shorter way out of the other lane.
  const float lead_front = at + HalfLengthOf(car);
  if (s_ - half_length_ < lead_front + pass_room && s_ < overtake_to_ - overtake_in_ramp_) {
    const float gain = lead_front + half_length_ + pass_room + u - s_;
    const PassPlan plan = PlanPass(gain, v, std::max(u, first_u), overtake_speed_);
    const bool unsafe = plan.seconds == kInfinity ||
                        !OtherLaneFreeFor(plan.length, plan.seconds, plan.speed) ||
                        OtherLaneTaken(s_ - 5, s_ + std::min(plan.length, 200.0f), two_lanes);
    if (unsafe && front - rear + 3 < gain) {
      overtake_in_ramp_ = std::max(overtake_ramp_, 12.0f);
      overtake_to_ = back_from_here();
      overtake_abort_ = true;
      return;
    }
  }
  // A car come into view in the lane beyond the passed one, too close in front of it to
  // come back in between: passed as well, if the other lane lies free for that.
  if (s_ < overtake_to_ - overtake_in_ramp_ && PassTheNextToo(at, u)) return;
  // Not heading back yet: the way back in is spread over the speed it has now, and
  // begins with room in front of the passed car.
  if (s_ < overtake_to_ - overtake_in_ramp_) {
    const float ramp = std::max(overtake_in_ramp_, LaneChangeRamp(v));
    const float back_in = at + HalfLengthOf(car) + half_length_ + pass_room + u + ramp;
    const float to = std::max({overtake_to_ - overtake_in_ramp_ + ramp, back_in});
    if (to > overtake_to_ && MayOvertake(s_, to)) {
      overtake_in_ramp_ = ramp;
      overtake_to_ = to;
    }
  }
  if (s_ >= overtake_to_) {
    overtaking_.reset();
    overtake_first_.reset();
  }
}

bool Autopilot::PassTheNextToo(float at, float u) {
  if (overtake_queued_ >= pass_queue_max) return false;
  const std::vector<LaneCar> beyond = CarsInLaneBeyond(at);
  if (beyond.empty()) return false;
  const float v = controller_->vehicleSpeed_Km / 3.6f;
  const LaneCar& n = beyond.front();
  const float n_u = std::max(n.car->current_speed, 0.0f);
  const float left = (overtake_to_ - s_) / std::max(v, 1.0f);
  if (n.s + n_u * left - HalfLengthOf(n.car) > overtake_to_ + half_length_ + pass_room)
    return false;
  const float gain = n.s + HalfLengthOf(n.car) + half_length_ + pass_room + n_u - s_;
  const PassPlan plan = PlanPass(gain, v, std::max(u, n_u), overtake_speed_);
  const bool two_lanes = SecondLaneStretch(s_) != nullptr;
  if (plan.seconds == kInfinity || n.car->trailer.get() || !MayOvertake(s_, s_ + plan.length) ||
      OtherLaneTaken(s_ - 5, s_ + std::min(plan.length, 200.0f), two_lanes) ||
      !OtherLaneFreeFor(plan.length, plan.seconds, plan.speed))
    return false;
  overtaking_ = const_cast<engine::GameObject*>(&ObjectUnderItsRoot(n.car->game_object()));
  overtake_passed_s_ = n.s;
  ++overtake_queued_;
  overtake_to_ = std::max(overtake_to_, s_ + plan.length);
  return true;
}

void Autopilot::StartOvertaking(float ahead, float pass_kmh) {
  const float v = controller_->vehicleSpeed_Km / 3.6f;
  const AI_Car* car = AiCarOf(obstacle_object_.get());
  if (!car || ahead == kInfinity || car->trailer.get()) return;
  // A car going our way, slower than we may go, in the middle of our lane, and not held
  // there by something of its own (a head, a crossing, a car it gives way to): that one
  // would stop in front of us anyway, or be stopped for again just beyond.
  const engine::GameObject& other = ObjectUnderItsRoot(*obstacle_object_.get());
  const PathProjection at = path_.Project(car->transform().Position(), s_);
  const engine::Vec3 heading = Flat(car->transform().Forward()).Normalized();
  if (std::fabs(at.lateral) > 1.2f || engine::Dot(heading, path_.DirectionAt(at.s)) < 0.8f) return;
  if (car->semafor_ahead.get() || car->semafor.get() || car->yielding_to.get() ||
      car->caleferata.get() || car->trecere_pietoni.get())
    return;
  if (!flat_out_ && (car->obstacle || car->braking_for.get())) return;
  const float u = std::max(car->current_speed, 0.0f);
  // One standing for good is gone round as such, after a while.
  if (!flat_out_ && u < 0.3f) return;
  const float top = pass_kmh / 3.6f;
  if (top - u < pass_gain_kmh / 3.6f) return;
  // The queue it passes: the car ahead and each car close in front of it, up to the first
  // with room before the next one to come back into by the time the pass is done. The pass
  // is planned against the fastest of them.
  const std::vector<LaneCar> lane_ahead = CarsInLaneBeyond(at.s);
  const AI_Car* lead = car;
  float lead_s = at.s, fastest = u;
  PassPlan plan;
  std::size_t next = 0;
  for (int queued = 1;; ++queued) {
    const float lead_u = std::max(lead->current_speed, 0.0f);
    fastest = std::max(fastest, lead_u);
    const float gain = lead_s + HalfLengthOf(lead) + half_length_ + pass_room + lead_u - s_;
    plan = PlanPass(gain, v, fastest, top);
    if (plan.seconds == kInfinity || queued > pass_queue_max || lead->trailer.get()) return;
    if (next == lane_ahead.size()) break;
    const LaneCar& n = lane_ahead[next];
    const float n_u = std::max(n.car->current_speed, 0.0f);
    const float back_in_end = s_ + plan.length + half_length_ + pass_room;
    if (n.s + n_u * plan.seconds - HalfLengthOf(n.car) > back_in_end) break;
    lead = n.car;
    lead_s = n.s;
    ++next;
  }
  // Out in the other lane by the time it reaches the car; not long before.
  const float reach = ahead * plan.speed / std::max(plan.speed - u, 0.5f);
  const float out_ramp = std::clamp(reach - 2, 12.0f, LaneChangeRamp(plan.speed));
  const float braking =
      v > u ? BrakingDistance(v * 3.6f, u * 3.6f, Decel()) * (v - u) / std::max(v, 1.0f) : 0;
  if (ahead > std::max(out_ramp + 5, braking + follow_gap + 20)) return;
  const float from = s_ + 1, to = s_ + plan.length;
  if (!MayOvertake(from, to)) return;
  overtaking_ = const_cast<engine::GameObject*>(&ObjectUnderItsRoot(lead->game_object()));
  overtake_first_ = const_cast<engine::GameObject*>(&other);
  // Nothing standing where it comes back in, and the other lane free for the whole pass.
  const bool two_lanes = SecondLaneStretch(s_) != nullptr;
  const float back_in_from = lead_s + HalfLengthOf(lead) + 1.5f;
  const bool room_ahead = !LaneTaken(back_in_from, to + 20, 0, 1.0f, true, true);
  const bool lane_free = !OtherLaneTaken(s_ - 5, s_ + std::min(plan.length, 200.0f), two_lanes) &&
                         OtherLaneFreeFor(plan.length, plan.seconds, plan.speed);
  if (!room_ahead || !lane_free) {
    overtaking_.reset();
    overtake_first_.reset();
    return;
  }
  const float in_ramp = plan.in_ramp;
  overtake_from_ = from;
  overtake_to_ = to;
  overtake_ramp_ = out_ramp;
  overtake_in_ramp_ = in_ramp;
  overtake_abort_ = false;
  overtake_speed_ = top;
  overtake_passed_s_ = lead_s;
  overtake_queued_ = static_cast<int>(next) + 1;
}

std::vector<Autopilot::LaneCar> Autopilot::CarsInLaneBeyond(float from_s) const {
  std::vector<LaneCar> out;
  for (const AI_Car* c : world().FindObjectsOfType<AI_Car>()) {
    const PathProjection on = path_.Project(c->transform().Position(), s_);
    if (on.s <= from_s + 0.5f || on.s > from_s + pass_sight || std::fabs(on.lateral) > 1.5f)
      continue;
    if (engine::Dot(Flat(c->transform().Forward()).Normalized(), path_.DirectionAt(on.s)) < 0.8f)
      continue;
    out.push_back({c, on.s});
  }
  std::sort(out.begin(), out.end(), [](const LaneCar& a, const LaneCar& b) { return a.s < b.s; });
  return out;
}

Autopilot::PassPlan Autopilot::PlanPass(float gain, float v, float u, float top) const {
  PassPlan plan;
  if (flat_out_) {
    // Flat out it gathers speed all the way; counted at a modest pull.
    const float a = flat_out_pass_accel;
    const float dv = v - u;
    const float t = (std::sqrt(dv * dv + 2 * a * std::max(gain, 0.0f)) - dv) / a;
    const float v_end = v + a * t;
    plan.in_ramp = LaneChangeRamp(v_end);
    plan.length = v * t + 0.5f * a * t * t + plan.in_ramp;
    plan.seconds = t + plan.in_ramp / std::max(v_end, 1.0f);
  } else {
    // Halfway from here to the speed it may drive, all the way: it pulls away gently.
    const float vp = std::max(0.5f * (v + top), u + 0.5f * pass_gain_kmh / 3.6f);
    if (vp - u < 0.5f) return plan;
    const float t = std::max(gain, 0.0f) / (vp - u);
    plan.in_ramp = LaneChangeRamp(vp);
    plan.length = vp * t + plan.in_ramp;
    plan.seconds = t + plan.in_ramp / vp;
  }
  plan.speed = plan.length / std::max(plan.seconds, 0.1f);
  return plan;
}

bool Autopilot::OtherLaneFreeFor(float length, float seconds, float speed_mps) const {
  const float side = OvertakeSide();
  const engine::GameObject* passed = overtaking_.get();
  const engine::GameObject& me = RootOf(game_object());
  // A second lane going our way carries traffic that drives on during the pass: what is
  // ahead in it counts by where it will be, and what comes up behind from farther back.
  const bool two_lanes = SecondLaneStretch(s_) != nullptr;
  const float v = std::max(controller_->vehicleSpeed_Km / 3.6f, 0.0f);
  for (const AI_Car* car : world().FindObjectsOfType<AI_Car>()) {
    const engine::GameObject& o = car->game_object();
    if (&RootOf(o) == &me) continue;
    if (passed && (IsUnder(o, *passed) || IsUnder(*passed, o))) continue;
    const PathProjection at = path_.Project(o.transform().Position(), s_);
    const float ahead = at.s - s_;
    const float w = std::max(car->current_speed, 0.0f);
    const float behind_reach = two_lanes ? std::max(60.0f, (w - v) * seconds + 30) : 60.0f;
    if (ahead < -behind_reach || ahead > pass_sight || std::fabs(at.lateral - side) > 2.6f)
      continue;
    const engine::Vec3 heading = Flat(o.transform().Forward()).Normalized();
    const float along = engine::Dot(heading, path_.DirectionAt(at.s));
    if (along < -0.5f) {
      // Coming the other way: where it will be by the end of the pass, and a margin more.
      if (ahead < -half_length_) continue;
      if (ahead < length + w * seconds + oncoming_margin_seconds * (w + speed_mps)) return false;
    } else if (along > 0.5f && two_lanes) {
      // Caught up with before the pass is done, or faster and alongside or coming up
      // from behind.
      const float room = HalfLengthOf(car) + half_length_ + pass_room;
      if (ahead > -10 && ahead + w * seconds < length + room) return false;
      if (ahead < room && w > v && -ahead < (w - v) * seconds + room) return false;
    } else if (along > 0.5f) {
      // Going our way in that lane: in the way if slower, or about to pass us itself.
      if (ahead > -10 && ahead < length + 20 && w < speed_mps + 1) return false;
      if (ahead <= -10 && w > speed_mps) return false;
    } else if (ahead > -5 && ahead < length + 20) {
      return false;  // across the road
    }
  }
  return true;
}

bool Autopilot::PassingAllowed(float from, float to, bool through_junctions) const {
  // The band the car sweeps from its lane into the other one.
  const float side = OvertakeSide();
  const float lo = std::min(0.0f, side) - half_width_ - 0.3f;
  const float hi = std::max(0.0f, side) + half_width_ + 0.3f;
  for (const RoadFeature& f : features_) {
    if (f.kind != FeatureKind::NoPassing && f.kind != FeatureKind::Junction) continue;
    if (f.Far() < from - half_length_ || f.Near() > to + half_length_) continue;
    if (f.kind == FeatureKind::Junction) {
      if (through_junctions) continue;
      return false;
    }
    if (f.lateral + f.half_width > lo && f.lateral - f.half_width < hi) return false;
  }
  return true;
}

float Autopilot::LaneChangeRamp(float speed_mps) const {
  return std::clamp(LaneChangeLength(speed_mps, overtake_lane_offset, lane_change_accel), 12.0f,
                    400.0f);
}
