#include "game/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/autopilot/autopilot_local.h"
#include "game/controls/input_controller.h"
#include "game/controls/ui_steering_wheel.h"
#include "game/gameplay/cinematic_rig.h"
#include "game/gameplay/fly_panel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/traffic/ai_car.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/trecere_pietoni.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {

using namespace autopilot_local;

// A walker setting off crosses about this fast, m/s.
constexpr float kWalkingPace = 1.2f;
constexpr float kWheelbase = 2.6f;

bool IsOpen(const FlyPanel* p) { return p && p->active; }

// A green head nearer than this has the road past its junction looked at.
constexpr float kJunctionLookout = 40;
// A finish this far to the side of its lane's line lies in a bay beside the road.
constexpr float kBayOffset = 2.0f;

}  // namespace

float ApproachSpeed(float end_kmh, float distance, float decel) {
  const float v = std::max(end_kmh, 0.0f) / 3.6f;
  return std::sqrt(v * v + 2 * std::max(decel, 0.0f) * std::max(distance, 0.0f)) * 3.6f;
}

float BrakingDistance(float from_kmh, float to_kmh, float decel) {
  const float v0 = std::max(from_kmh, 0.0f) / 3.6f, v1 = std::max(to_kmh, 0.0f) / 3.6f;
  if (v0 <= v1) return 0;
  if (decel <= 0) return kInfinity;
  return (v0 * v0 - v1 * v1) / (2 * decel);
}

float SteeringLookahead(float speed_mps) {
  const float v = std::max(speed_mps, 0.0f);
  // Town speeds keep the close aim that holds the line round corners; past 90 km/h it
  // grows faster than the speed, as the turn a given error asks for grows with its square.
  if (v <= 25) return std::clamp(4.5f + 0.3f * v, 4.5f, 12.0f);
  return 12 + 1.2f * (v - 25);
}

float LaneChangeLength(float speed_mps, float offset, float max_lateral_accel) {
  // Across on half a cosine: the sharpest turn is offset·π²/(2·length²) per metre, at the
  // ends, times the speed squared.
  if (max_lateral_accel <= 0) return kInfinity;
  return engine::kPi * std::max(speed_mps, 0.0f) *
         std::sqrt(std::fabs(offset) / (2 * max_lateral_accel));
}

// Top speed, speed cameras, quarter and half mile.
bool IsSpeedChallenge(int challenge_type) {
  return challenge_type == 1 || challenge_type == 4 || challenge_type == 7 || challenge_type == 9;
}

bool Autopilot::Bind() {
  if (!vehicle_) {
    vehicle_ = GetComponent<Vehicle>();
    if (!vehicle_) return false;
    if (const auto* hull = GetComponent<engine::BoxCollider>()) {
      half_length_ = std::max(hull->size.z * 0.5f, 1.0f);
      half_width_ = std::max(hull->size.x * 0.5f, 0.5f);
    }
  }
  controller_ = vehicle_->vehicleController;
  main_ = dynamic_cast<MainGameplay*>(vehicle_->main);
  if (!main_) main_ = MainGameplay::Instance();
  return main_ && controller_;
}

void Autopilot::Plan() {
  planned_ = true;
  flat_out_ = Level::freeride == 0 && Level::multiplayer == 0 &&
              IsSpeedChallenge(Level::GetChallengeType());
  std::vector<engine::Vec3> points;
  Route* route = main_->route;
  if (route)
    for (const engine::Transform* p : route->gps_points)
      if (p) points.push_back(p->Position());
  engine::GameObject* finish =
      route && route->finish_point ? &route->finish_point->game_object() : nullptr;
  if (finish) {
    const engine::Vec3 f = ZoneBoxOf(*finish).centre;
    if (points.empty()) points.push_back(transform().Position());
    // A finish in a bay beside the lane, level with the route's end, is no point to drive
    // to: the line runs on along the lane past it.
    bool beside = false;
    if (points.size() >= 2) {
      const RoutePath gps(points);
      const PathProjection on = gps.Project(f);
      beside = std::fabs(on.lateral) > kBayOffset && std::fabs(on.s - gps.Length()) < 6;
    }
    if (!beside && engine::Distance(Flat(points.back()), Flat(f)) > 1.0f) points.push_back(f);
  }
  const RoutePath line(points);
  if (line.Empty()) return;
  // The car drives round the route's corners on arcs; the corners keep their places (for
  // the signals and the speed) where the arcs pass them.
  path_ = line.Rounded(corner_radius);
  features_ = FindRoadFeatures(world(), path_, half_width_ + 0.3f);
  // The middle of the road is on the left where traffic keeps right.
  second_lanes_ = FindSecondLanes(world(), path_, DrivesOnTheLeft() ? 1 : -1);
  corners_.clear();
  for (PathCorner c : line.Corners(25)) {
    c.s = path_.Project(line.PointAt(c.s)).s;
    corners_.push_back(c);
  }

  if (finish) {
    const ZoneBox box = ZoneBoxOf(*finish);
    const PathProjection at = path_.Project(box.centre);
    finish_s_ = at.s;
    finish_half_depth_ = HalfExtentAlong(box.half, box.rotation, path_.DirectionAt(at.s));
    const float half_across = HalfExtentAlong(box.half, box.rotation, path_.RightAt(at.s));
    reverse_parking_ = !vehicle_->point_reverse_park ||
                       std::any_of(features_.begin(), features_.end(), [](const RoadFeature& f) {
                         return f.kind == FeatureKind::ReversePark;
                       });
    bay_ = std::fabs(at.lateral) > kBayOffset;
    if (bay_ && !reverse_parking_) {
      // Into the bay before the zone, to drive into it forwards.
      pass_offset_ = at.lateral;
      pass_in_end_ = finish_s_ - finish_half_depth_ - half_length_;
      pass_in_begin_ = pass_in_end_ - 10;
    } else if (bay_) {
      // Along its own lane past the zone, into the bay beyond it, and straight back along
      // the bay: nothing of it in the way of the traffic but the pull-in.
      pass_offset_ = at.lateral;
      pass_out_end_ = pass_out_begin_ = finish_s_ - finish_half_depth_ - half_length_ - 1.5f;
      pass_in_begin_ = finish_s_ + finish_half_depth_ + half_length_ + 1.0f;
      pass_in_end_ = pass_in_begin_ + 10;
      reverse_from_s_ = pass_in_end_ + 2.5f;
    } else if (reverse_parking_) {
      // Past the finish on the free side of the road, clear of its zone (entering it
      // forwards would be the wrong gear), back into the lane beyond it, then reverse in.
      const float clearance = half_across + 0.6f + half_width_;
      pass_offset_ = DrivesOnTheLeft() ? at.lateral + clearance : at.lateral - clearance;
      pass_out_end_ = finish_s_ - finish_half_depth_ - half_length_ - 1.5f;
      pass_out_begin_ = pass_out_end_ - 14;
      pass_in_begin_ = finish_s_ + finish_half_depth_ + half_length_ + 1.0f;
      pass_in_end_ = pass_in_begin_ + 10;
      reverse_from_s_ = pass_in_end_ + 2.5f;
    }
  }
}

float Autopilot::LateralOffset(float s) const {
  const auto ease = [](float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 0.5f - 0.5f * std::cos(t * engine::kPi);
  };
  if (phase_ == Phase::GivingWay && give_way_aside_) {
    // In a bay it is aside already: it pulls forwards along the bay.
    if (bay_) return pass_offset_;
    return pass_offset_ * ease((s - give_way_from_s_) / (give_way_distance - 1));
  }
  if (overtake_to_ > overtake_from_ && phase_ == Phase::Driving && s > overtake_from_ &&
      s < overtake_to_) {
    const float out = ease((s - overtake_from_) / overtake_ramp_);
    const float back = ease((overtake_to_ - s) / overtake_in_ramp_);
    return OvertakeSide() * std::min(out, back);
  }
  const bool backing = phase_ == Phase::Reversing ||
                       (phase_ == Phase::GivingWay && give_way_resume_ == Phase::Reversing);
  if (bay_) {
    if (backing) return pass_offset_;
    if (s < pass_in_begin_) return 0;
    return pass_offset_ * ease((s - pass_in_begin_) / (pass_in_end_ - pass_in_begin_));
  }
  if (!reverse_parking_ || backing) return 0;
  if (s < pass_out_begin_ || s > pass_in_end_) return 0;
  if (s < pass_out_end_)
    return pass_offset_ * ease((s - pass_out_begin_) / (pass_out_end_ - pass_out_begin_));
  if (s < pass_in_begin_) return pass_offset_;
  return pass_offset_ * (1 - ease((s - pass_in_begin_) / (pass_in_end_ - pass_in_begin_)));
}

engine::Vec3 Autopilot::TrackPoint(float s) const {
  return path_.PointAt(s) + path_.RightAt(s) * LateralOffset(s);
}

bool Autopilot::PressControl(engine::GameObject* under, const char* flag) {
  for (InputController* c : world().FindObjectsOfType<InputController>()) {
    bool* set = InputController::Flag(*c, flag);
    if (!set || !*set || !c->game_object().ActiveInHierarchy()) continue;
    if (under && !IsUnder(c->game_object(), *under)) continue;
    c->OnPress(true);
    c->OnPress(false);
    return true;
  }
  return false;
}

bool Autopilot::HandlePanels() {
  MainGameplay& m = *main_;
  FlyPanel* const panels[] = {m.Panel_Tutorial_0, m.Panel_DrivingMode, m.Panel_Tutorial_1,
                              m.Panel_Tutorial_2, m.Panel_Tutorial_3,  m.Panel_Exam};
  FlyPanel* open = nullptr;
  for (FlyPanel* p : panels)
    if (IsOpen(p)) {
      open = p;
      break;
    }
  const CinematicRig* rig = m.cinematic_rig;
  // The introduction takes a choice only once its fade has ended; a choice made earlier
  // would be lost, so the hints wait for it.
  if (rig && rig->Started() && rig->Fading()) return open != nullptr;
  if (!open) {
    if (rig && rig->WaitingForSteeringChoice()) m.ContinueIntroduction();
    return false;
  }
  // A closed panel slides away over a few frames and counts as shown until then; pressing
  // again would start its slide over. Counted in frames: a hint may stop the game clock.
  ++frame_;
  if (last_closed_.get() == open && frame_ - last_close_frame_ < 90) return true;
  last_closed_ = open;
  last_close_frame_ = frame_;
  if (open == m.Panel_Tutorial_0) {
    if (!PressControl(&open->game_object(), "close_tut_0")) {
      m.HidePoints();
      if (m.Panel_DrivingMode) m.Panel_DrivingMode->Show(true);
    }
  } else if (open == m.Panel_DrivingMode) {
    static constexpr const char* kChoices[] = {"options_tilt", "options_buttons", "options_wheels",
                                               "options_real"};
    const int choice = std::clamp(steering_mode_choice, 0, 3);
    if (!PressControl(&open->game_object(), kChoices[choice])) {
      Level::SetDrivingMode(choice);
      m.DrivingModeSet();
    }
  } else if (!PressControl(&open->game_object(), "close_tuts")) {
    m.HidePoints();
  }
  return true;
}

void Autopilot::TakeTheWheel() {
  // Tilt would overwrite the steering every frame and buttons ease it in over seconds:
  // the autopilot steers the way the on-screen wheel does.
  if (controller_->drivingMode == 0 || controller_->drivingMode == 1) {
    controller_->drivingMode = 2;
    controller_->steer_rise_time = controller_->steer_release_time = 0;
    took_wheel_ = true;
  }
  // An on-screen wheel nobody holds turns back to the centre and writes that steering
  // every frame before the car reads it: the autopilot holds it and turns it itself.
  if (!took_wheels_) {
    took_wheels_ = true;
    for (UISteeringWheel* w : world().FindObjectsOfType<UISteeringWheel>(true)) {
      if (!w->enabled()) continue;
      w->SetEnabled(false);
      held_wheels_.emplace_back(w);
    }
  }
}

void Autopilot::TurnTheOnScreenWheel() {
  for (const engine::Ref<UISteeringWheel>& ref : held_wheels_) {
    UISteeringWheel* w = ref.get();
    if (!w) continue;
    w->wheelAngle = std::clamp(controller_->steer, -1.0f, 1.0f) * w->maxAngle;
    engine::Transform& picture = w->wheelRect ? *w->wheelRect : w->transform();
    picture.SetLocalEulerAngles({0, 0, -w->wheelAngle});
  }
}

void Autopilot::GiveBackTheWheel() {
  for (const engine::Ref<UISteeringWheel>& ref : held_wheels_)
    if (UISteeringWheel* w = ref.get()) {
      w->wheelAngle = 0;
      w->SetEnabled(true);
    }
  held_wheels_.clear();
  took_wheels_ = false;
  if (!took_wheel_) return;
  took_wheel_ = false;
  if (auto* c = GetComponent<VehicleController>()) c->RefreshSteeringMode();
}

void Autopilot::OnDisable() { GiveBackTheWheel(); }
void Autopilot::OnDestroy() { GiveBackTheWheel(); }

void Autopilot::HoldStill() {
  controller_->gas = 0;
  controller_->brakeValue = 1;
}

void Autopilot::PrepareDriver() {
  if (!main_->seatbelt_on && !PressControl(nullptr, "seatbelt")) main_->Seatbelt();
  // Normal mode cuts the power and shifts early; a speed run needs all of it.
  if (flat_out_ && !main_->sport_mode && !PressControl(nullptr, "sport")) main_->SportMode();
  UpdateLights();
}

void Autopilot::UpdateLights() {
  if (!main_->engine_on || main_->headlights_phase != 0) return;
  bool want = main_->IsNight();
  if (main_->route && main_->route->weather == RouteWeather::Foggy) want = true;
  for (const RoadFeature& f : features_)
    if (f.kind == FeatureKind::Tunnel && f.Far() > s_ - 5 && f.Near() - s_ < 60) want = true;
  if (want) main_->HeadlightsPhase();
}

void Autopilot::UpdateSignals() {
  int want = 0;
  for (const PathCorner& c : corners_)
    if (s_ > c.s - signal_distance && s_ < c.s - 2) want = c.angle > 0 ? 1 : -1;
  for (const RoadFeature& f : features_)
    if (f.kind == FeatureKind::SignalZone && s_ > f.Near() - 45 && s_ < f.Far() + half_length_)
      want = f.signal;
  const int now = vehicle_->leftBlinkers ? -1 : vehicle_->rightBlinkers ? 1 : 0;
  if (want == now) {
    signal_ = want;
    return;
  }
  if (want != 0) {
    main_->TurnSignals(want);
  } else if (signal_ != 0 && now == signal_) {
    main_->TurnSignals(now);  // pressing the blinking side switches it off
  }
  signal_ = want;
}

float Autopilot::StopProfile(float distance) const {
  if (distance <= 0.15f) return 0;
  return std::sqrt(2 * Decel() * distance) * 3.6f;
}

bool Autopilot::TimedStretchAhead() const {
  const float front = s_ + half_length_;
  return std::any_of(features_.begin(), features_.end(), [&](const RoadFeature& f) {
    return f.kind == FeatureKind::TimedStretchEnd && f.Far() > front;
  });
}

void Autopilot::Limit(Target& t, float kmh, const char* reason) const {
  if (kmh < t.kmh) {
    t.kmh = std::max(kmh, 0.0f);
    t.reason = reason;
  }
}

void Autopilot::ForwardLimits(Target& t) {
  const float front = s_ + half_length_;
  const float speed = controller_->vehicleSpeed_Km;
  const auto approach = [&](float end_kmh, float distance) {
    return ApproachSpeed(end_kmh, distance, Decel());
  };
  for (const PathCorner& c : corners_) {
    if (s_ > c.s + 6) continue;
    const float kmh =
        std::clamp(corner_speed_kmh + (90 - std::fabs(c.angle)) * 0.25f, corner_speed_kmh, 45.0f);
    Limit(t, approach(kmh, c.s - 8 - s_), "turn");
  }
  for (RoadFeature& f : features_) {
    if (f.Far() < s_ - half_length_) continue;  // behind the car
    // The speed challenges judge neither limits, signs nor lights.
    const bool judged = f.kind == FeatureKind::RailwayCrossing || f.kind == FeatureKind::Barrier ||
                        f.kind == FeatureKind::PedestrianCrossing;
    if (flat_out_ && !judged) continue;
    switch (f.kind) {
      case FeatureKind::SpeedLimit:
        if (f.Near() > front - 0.5f)
          Limit(t,
                approach(std::min<float>(f.limit_kmh - limit_margin_kmh, max_speed_kmh),
                         f.Near() - front - 1),
                "speed limit ahead");
        break;
      case FeatureKind::StopSign: {
        if (f.served) break;
        // The window opens as the car enters the zone: stop with the nose in it.
        const float distance = std::max(f.Near() + 1.0f - half_length_ - s_, 0.0f);
        if (distance < 1.0f && speed < 1.0f) {
          stopped_time_ += world().clock().DeltaTime();
          if (stopped_time_ >= stop_hold_seconds) f.served = true;
        }
        if (!f.served) Limit(t, StopProfile(distance), "stop sign");
        break;
      }
      case FeatureKind::PedestrianCrossing:
        PedestrianCrossing(t, f);
        break;
      case FeatureKind::TrafficLight:
      case FeatureKind::RailwayCrossing:
      case FeatureKind::Barrier: {
        if (front > f.Near() - 0.2f) break;  // already in it: drive on through
        const float gap = f.kind == FeatureKind::TrafficLight ? 0.8f : 1.5f;
        const float stop_at = f.Near() - gap - half_length_;
        // Slowly near anything that may close, so a change comes in braking distance.
        Limit(t, approach(25, f.Near() - 20 - front), "slowing for it");
        if (f.Holds())
          Limit(t, StopProfile(stop_at - s_), f.Name().c_str());
        else if (f.kind == FeatureKind::TrafficLight && f.Near() - front < kJunctionLookout &&
                 NoRoomPastTheJunction(f))
          Limit(t, StopProfile(stop_at - s_), "no room past the junction");
        break;
      }
      default:
        break;
    }
  }
}

bool Autopilot::NoRoomPastTheJunction(const RoadFeature& light) const {
  // The junction's boxes follow one another from the stop line on.
  float exit = light.Far();
  for (const RoadFeature& j : features_)
    if (j.kind == FeatureKind::Junction && j.Near() < exit + 2 && j.Far() > exit) exit = j.Far();
  // Walkers cross and traffic that moves drives on out; what stands there stays.
  return LaneTaken(light.Far(), exit + 2 * half_length_ + 1, 0, 1.0f, true, true);
}

void Autopilot::PedestrianCrossing(Target& t, RoadFeature& f) {
  const float front = s_ + half_length_;
  const float dt = world().clock().DeltaTime();
  Limit(t, ApproachSpeed(crossing_speed_kmh, f.Near() - 12 - front, planning_decel),
        "slowing for it");
  const TrecerePietoni* crossing = f.crossing.get();
  const engine::GameObject* walker = crossing ? crossing->human.get() : nullptr;
  if (!walker) {
    if (front <= f.Near() - 0.2f && f.Holds())
      Limit(t, StopProfile(f.Near() - 1.5f - front), f.Name().c_str());
    return;
  }
  const engine::Vec3 at = walker->transform().Position();
  const PathProjection w = path_.Project(at, f.s);
  // Its speed across the lane, from where it was a frame ago.
  float across = 0;
  if (f.walker_seen && dt > 0) across = engine::Dot(at - f.walker_last, path_.RightAt(w.s)) / dt;
  f.walker_last = at;
  f.walker_seen = true;
  if (s_ - half_length_ > w.s + 0.8f) return;  // the car is past the walker's line

  // The walker is in the way when it stands in the car's strip, or would get there before
  // the car is past its line: heading for it at its pace, or setting off from where it
  // stands once it has stood there as long as it did last time.
  const float gap = std::fabs(w.lateral - lateral_) - (half_width_ + 0.7f);
  if (std::fabs(across) < 0.1f) {
    f.walker_still += dt;
  } else {
    if (f.walker_still > 0.2f) f.walker_pause = f.walker_still;
    f.walker_still = 0;
    f.walker_pace = std::max(f.walker_pace, std::fabs(across));
  }
  const float to_line = w.s + 0.8f + half_length_ - s_;
  const float speed = controller_->vehicleSpeed_Km / 3.6f;
  const float to_clear = speed > 1 ? to_line / std::max(speed, 2.0f) : 1.0f + to_line / 3.0f;
  float reaches = kInfinity;
  // A walker standing at the kerb for a vehicle that can no longer stop waits while a car
  // drives on towards the crossing, so it does not set off in front of this one either.
  if (crossing->Holding() && f.walker_still > 0) {
    reaches = kInfinity;
  } else if (f.walker_still > 0) {
    const float stays = std::max(f.walker_pause - f.walker_still, 0.0f);
    reaches = stays + gap / std::max(f.walker_pace, kWalkingPace);
  } else if (across * (lateral_ - w.lateral) > 0) {
    reaches = gap / std::fabs(across);
  }
  const bool in_the_way = gap <= 0.3f || reaches < to_clear + 0.5f;

  if (front <= f.Near() - 0.2f) {
    // Not on it yet: entering while the walker is on it costs, whatever side it is on.
    if (f.Holds() || in_the_way) Limit(t, StopProfile(f.Near() - 1.5f - front), f.Name().c_str());
  } else if (in_the_way && front < w.s - 1.0f) {
    // On the crossing's edge but short of the walker's line: wait there.
    Limit(t, StopProfile(w.s - 1.2f - front), f.Name().c_str());
  }
}

bool Autopilot::InTheFinish() const {
  Route* route = main_->route;
  if (!route || !route->finish_point) return false;
  return InsideOnGround(ZoneBoxOf(route->finish_point->game_object()), transform().Position(), 0);
}

bool Autopilot::RockToPullAway(float dt, bool backwards) {
  // A car standing on its brakes' hold may have come to rest moving the other way by a
  // hair; the clutch does not take then and the engine only races. Rocking it a few
  // centimetres the other way lets the hold bring it back, moving the right way.
  const engine::Drivetrain& d = controller_->drivetrain;
  const float speed = std::fabs(controller_->vehicleSpeed_Km);
  if (rock_time_ < 0) {
    const bool in_gear = backwards ? d.Gear() == 0 : d.Gear() >= 2;
    const bool held = backwards ? d.DrivenSpeed() >= 0 : d.DrivenSpeed() <= 0;
    const bool racing = controller_->gas > 0.3f && speed < 0.3f && in_gear && held &&
                        !d.Shifting() && d.Rpm() > 1.5f * d.idle_rpm;
    stuck_time_ = racing ? stuck_time_ + dt : 0;
    if (stuck_time_ < 1.0f || ObstacleDistance(!backwards) < 1.5f) return false;
    stuck_time_ = 0;
    rock_time_ = 0;
    rock_from_ = transform().Position();
  }
  rock_time_ += dt;
  waiting_for_ = "pulling away";
  const engine::Vec3 forward = Flat(transform().Forward()).Normalized();
  const float moved =
      engine::Dot(transform().Position() - rock_from_, forward) * (backwards ? 1.0f : -1.0f);
  // Slower than the hold lets go at, so it still holds the place the car stopped at.
  if (moved < 0.02f && rock_time_ < 1.5f) {
    if (main_->gear_reverse != !backwards) main_->AutoGearSwitch(backwards ? 1 : -1);
    const bool other_gear = backwards ? d.Gear() >= 2 : d.Gear() == 0;
    controller_->brakeValue = 0;
    controller_->gas = other_gear && speed < 0.8f ? 0.2f : 0;
    return true;
  }
  // On the brake the hold brings it back to that place.
  if (main_->gear_reverse != backwards) main_->AutoGearSwitch(backwards ? -1 : 1);
  controller_->gas = 0;
  controller_->brakeValue = 1;
  if (rock_time_ < 2.0f) return true;
  rock_time_ = -1;
  return false;
}

float Autopilot::ObstacleDistance(bool backwards) {
  obstacle_.clear();
  obstacle_object_.reset();
  const engine::PhysicsScene* physics = world().Physics();
  if (!physics) return kInfinity;
  const float v = controller_->vehicleSpeed_Km / 3.6f;
  float range = std::clamp(8 + v * 2.5f, 10.0f, 35.0f);
  // Flat out it looks as far as it needs to stop from its speed.
  if (flat_out_) range = std::clamp(BrakingDistance(v * 3.6f, 0, Decel()) + 20, range, 800.0f);
  const float start = backwards ? s_ - half_length_ : s_ + half_length_;
  const float y = transform().Position().y + 0.2f;
  const engine::GameObject& me = RootOf(game_object());
  // Close by in fine steps; far ahead coarser, with spheres that still leave no gap a car
  // could hide in.
  // Changing lanes at speed the car trails its line, so it also looks where the car is
  // across now: all the way while it is not out of its lane yet (what it passes may only
  // be left to the other lane once the car is in that lane), as far as its steering aims
  // after that.
  const bool changing_lanes =
      !backwards && !passing_standing_ && overtake_to_ > s_ && s_ > overtake_from_ - 1;
  const bool still_in_lane = std::fabs(lateral_) < std::fabs(OvertakeSide()) - 1.5f;
  const float trailing = !changing_lanes ? 0
                         : still_in_lane ? range + 1
                                         : SteeringLookahead(v) + 10;
  for (float d = 1.0f; d <= range; d += d < 35 ? 1.5f : d < 120 ? 2.0f : 3.0f) {
    const float radius = d < 120 ? 1.0f : 1.5f;
    const float at = backwards ? start - d : start + d;
    engine::Vec3 lines[2] = {TrackPoint(at), path_.PointAt(at) + path_.RightAt(at) * lateral_};
    const int count = d < trailing && std::fabs(LateralOffset(at) - lateral_) > 0.8f ? 2 : 1;
    for (int i = 0; i < count; ++i) {
      engine::Vec3 p = lines[i];
      p.y = y;
      for (engine::Collider* c : physics->OverlapSphere(p, radius, kObstacleMask)) {
        if (!c || c->is_trigger || &RootOf(c->game_object()) == &me) continue;
        // Going round something standing, it is beside the car and no longer in its way.
        if (passing_standing_ && overtaking_.get() && IsUnder(c->game_object(), *overtaking_.get()))
          continue;
        obstacle_object_ = &c->game_object();
        obstacle_ = ObjectUnderItsRoot(c->game_object()).Name();
        return std::max(d - radius, 0.0f);
      }
    }
  }
  return kInfinity;
}

float Autopilot::FollowSpeed(float ahead) const {
  const float gap = ahead - FollowGap(ahead);
  const AI_Car* car = ahead != kInfinity ? AiCarOf(obstacle_object_.get()) : nullptr;
  const float u = car ? std::max(car->current_speed, 0.0f) : 0;
  if (!car || u < 1) return StopProfile(gap);
  const float along = engine::Dot(Flat(car->transform().Forward()).Normalized(),
                                  path_.DirectionAt(s_ + half_length_ + ahead));
  if (along < -0.5f && flat_out_) {
    // Coming towards it at speed: the gap shrinks by its way too while the car brakes.
    if (gap <= 0.15f) return 0;
    const float a = Decel();
    return std::max(std::sqrt(u * u + 2 * a * gap) - u, 0.0f) * 3.6f;
  }
  if (!flat_out_ || along < 0.8f) return StopProfile(gap);
  // Braking down to the speed of a car that drives on takes up only as much of the gap as
  // the two speeds differ by; a second of its speed is kept on top.
  const float x = gap - u;
  if (x <= 0) return std::max(u * 3.6f * (1 + x / 10), 0.0f);
  return u * 3.6f + StopProfile(x);
}

float Autopilot::FollowGap(float ahead) const {
  // The finish counts once the car is in its zone at all: with a car standing in it, the
  // nose creeps in close behind that car rather than waiting short of the zone for good.
  if (reverse_parking_ || finish_s_ < 0 || ahead == kInfinity) return follow_gap;
  const float zone_near = finish_s_ - finish_half_depth_;
  const float front = s_ + half_length_;
  if (front + ahead - follow_gap > zone_near + 0.5f) return follow_gap;
  if (front + ahead < zone_near) return follow_gap;  // it stands short of the zone
  return std::clamp(front + ahead - zone_near - 0.6f, 0.7f, follow_gap);
}

bool Autopilot::OncomingOnThePass() const {
  const engine::PhysicsScene* physics = world().Physics();
  if (!physics) return false;
  const float y = transform().Position().y + 0.2f;
  // Far enough beyond it that a car coming at town speed cannot reach the pass in time.
  for (float x = pass_out_begin_; x <= pass_in_end_ + 45; x += 2) {
    engine::Vec3 p = path_.PointAt(x) + path_.RightAt(x) * pass_offset_;
    p.y = y;
    for (engine::Collider* c : physics->OverlapSphere(p, 1.5f, engine::LayerBit(kTrafficLayer)))
      if (c && !c->is_trigger && AiCarOf(&c->game_object())) return true;
  }
  return false;
}

float Autopilot::PursuitSteer(float target_s, bool backwards) const {
  const engine::Transform& t = transform();
  const engine::Vec3 fwd = Flat(t.Forward()).Normalized();
  const engine::Vec3 right = Flat(t.Right()).Normalized();
  // Reversing pivots about the rear axle; the wheel goes the way the rear should go.
  const engine::Vec3 from =
      Flat(t.Position()) - (backwards ? fwd * (kWheelbase * 0.5f) : engine::Vec3{});
  const engine::Vec3 d = TrackPoint(target_s) - from;
  const float dist2 = std::max(d.SqrLength(), 1.0f);
  const float lx = engine::Dot(d, right);
  const float angle = std::atan(kWheelbase * 2 * lx / dist2) * engine::kRadToDeg;
  const float max_angle = std::max(controller_->max_steer_angle, 1.0f);
  return std::clamp(angle / max_angle, -1.0f, 1.0f);
}

void Autopilot::ApplySpeed(float target_kmh, float /*dt*/) {
  const float v = controller_->vehicleSpeed_Km;
  controller_->handbrakeValue = 0;
  if (vehicle_->handbrake && !vehicle_->first_handbrake && target_kmh > 0.3f) vehicle_->Handbrake();
  if (target_kmh <= 0.3f) {
    controller_->gas = 0;
    controller_->brakeValue = v < 1.0f ? 1.0f : std::clamp(0.3f + 0.08f * v, 0.3f, 1.0f);
    return;
  }
  const float err = target_kmh - v;
  if (err > 0) {
    controller_->gas = std::clamp(0.15f + 0.05f * err, 0.15f, flat_out_ ? 1.0f : 0.75f);
    controller_->brakeValue = 0;
  } else if (err > -1.5f) {
    controller_->gas = 0;
    controller_->brakeValue = 0;
  } else {
    controller_->gas = 0;
    controller_->brakeValue = std::clamp(-0.15f * err, 0.15f, 1.0f);
  }
}

void Autopilot::ShiftManually() {
  if (main_->transmission_mode != 1 || controller_->drivetrain.automatic) return;
  const float now = static_cast<float>(world().clock().Time());
  if (now - last_shift_ < 1.0f || controller_->drivetrain.Shifting()) return;
  const int g = controller_->drivetrain.Gear();
  const float rpm = controller_->drivetrain.Rpm();
  if (g == 1 && controller_->gas > 0.1f) {
    controller_->GearForward();
  } else if (g >= 2 && rpm > 3800 && g + 1 < controller_->drivetrain.GearCount()) {
    controller_->ManualUp();
  } else if (g > 2 && rpm < 1500) {
    controller_->ManualDown();
  } else {
    return;
  }
  last_shift_ = now;
}

bool Autopilot::BackOut(float dt) {
  // Knocked against something the look ahead does not see (a kerb, a wall, a wreck): the
  // gas is down, the way looks free and the car does not move. It backs off a few metres,
  // turning back towards its line, and tries again.
  const float speed = controller_->vehicleSpeed_Km;
  if (back_out_time_ < 0) {
    const bool pushing = controller_->gas > 0.3f && std::fabs(speed) < 0.5f && target_kmh_ > 3;
    unmoved_time_ = pushing ? unmoved_time_ + dt : 0;
    if (unmoved_time_ < back_out_after_seconds) return false;
    unmoved_time_ = 0;
    back_out_time_ = 0;
    back_out_from_ = transform().Position();
  }
  back_out_time_ += dt;
  waiting_for_ = "backing out";
  const float moved = engine::Distance(Flat(transform().Position()), Flat(back_out_from_));
  if (moved > 3.5f || back_out_time_ > 6 || ObstacleDistance(true) < 1.5f) {
    back_out_time_ = -1;
    HoldStill();
    return false;
  }
  if (!main_->gear_reverse || controller_->gear_to_change != 0) main_->AutoGearSwitch(-1);
  if (controller_->drivetrain.Gear() != 0) {
    HoldStill();
    return true;
  }
  controller_->steer = PursuitSteer(s_ - 4.5f, true);
  target_kmh_ = -reverse_speed_kmh;
  ApplySpeed(reverse_speed_kmh, dt);
  return true;
}

void Autopilot::Drive(float dt) {
  if (back_out_time_ >= 0 && BackOut(dt)) return;
  if (rock_time_ >= 0 && RockToPullAway(dt, false)) return;
  if (main_->gear_reverse) main_->AutoGearSwitch(1);
  Target t{flat_out_ ? flat_out_max_kmh : max_speed_kmh, ""};
  if (!flat_out_)
    Limit(t, static_cast<float>(main_->curr_speed_limit) - limit_margin_kmh, "speed limit");
  ForwardLimits(t);
  const float speed = controller_->vehicleSpeed_Km;
  if (reverse_parking_) {
    if (s_ > pass_out_begin_ - 10) Limit(t, 15, "parking");
    // The pass runs in the other lane: only when nothing comes along it.
    if (!bay_ && !pass_clear_ && s_ > pass_out_begin_ - 25) {
      if (s_ > pass_out_begin_ - 1.0f) {
        pass_clear_ = true;
      } else if (OncomingOnThePass()) {
        Limit(t, StopProfile(pass_out_begin_ - 1.0f - s_), "oncoming traffic");
      }
    }
    Limit(t, StopProfile(reverse_from_s_ - s_), "parking");
    // Something standing beyond the zone, once the car is clear past it: back in from here.
    const bool blocked_past =
        s_ > pass_in_begin_ - 0.5f && speed < 0.5f && ObstacleDistance(false) < follow_gap + 1.5f;
    blocked_past_time_ = blocked_past ? blocked_past_time_ + dt : 0;
    if ((s_ > reverse_from_s_ - 0.8f && speed < 0.5f) || blocked_past_time_ > 3.0f) {
      blocked_past_time_ = 0;
      phase_ = Phase::Reversing;
      main_->AutoGearSwitch(-1);
    }
  } else if (finish_s_ >= 0) {
    // A timed run is timed up to its end: the finish beyond it waits till then.
    if (!flat_out_ || !TimedStretchAhead()) Limit(t, StopProfile(finish_s_ - s_), "finish");
    if (std::fabs(finish_s_ - s_) < 1.0f && speed < 0.5f && InTheFinish()) phase_ = Phase::Arrived;
  } else {
    Limit(t, StopProfile(path_.Length() - s_), "end of the route");
  }
  float ahead = ObstacleDistance(false);
  // A car standing for good is gone round slowly; a slower moving one is passed by the
  // other lane where that lies free for the whole pass.
  if (!flat_out_) {
    const bool was = passing_standing_;
    PassStanding(dt, ahead);
    if (!was && passing_standing_) ahead = ObstacleDistance(false);
    if (passing_standing_) Limit(t, pass_standing_kmh, "passing");
  }
  if (!passing_standing_) {
    const bool was = overtaking_.get() != nullptr;
    Overtake(ahead, t.kmh, t);
    if (!was && overtaking_.get()) ahead = ObstacleDistance(false);
  }
  Limit(t, FollowSpeed(ahead), "traffic ahead");
  if (t.reason == "traffic ahead" && Standoff(dt, false)) return;

  controller_->steer = PursuitSteer(s_ + SteeringLookahead(speed / 3.6f), false);
  target_kmh_ = t.kmh;
  waiting_for_ = t.kmh < 0.5f ? t.reason : "";
  ApplySpeed(t.kmh, dt);
  if (RockToPullAway(dt, false)) return;
  if (BackOut(dt)) return;
  ShiftManually();
}

void Autopilot::Reverse(float dt) {
  if (rock_time_ >= 0 && RockToPullAway(dt, true)) return;
  if (!main_->gear_reverse || controller_->gear_to_change != 0) main_->AutoGearSwitch(-1);
  // The drivetrain takes the gear on a later step; no gas until it is in.
  if (controller_->drivetrain.Gear() != 0) {
    HoldStill();
    waiting_for_ = "reverse gear";
    return;
  }
  Target t{reverse_speed_kmh, ""};
  const float speed = controller_->vehicleSpeed_Km;
  Limit(t, StopProfile(s_ - finish_s_), "finish");
  Limit(t, StopProfile(ObstacleDistance(true) - follow_gap * 0.5f), "something behind");
  if (t.reason == "something behind" && Standoff(dt, true)) return;
  if (std::fabs(s_ - finish_s_) < 0.8f && speed < 0.5f && InTheFinish()) phase_ = Phase::Arrived;
  controller_->steer = PursuitSteer(s_ - 4.5f, true);
  target_kmh_ = -t.kmh;
  waiting_for_ = t.kmh < 0.5f ? t.reason : "";
  ApplySpeed(t.kmh, dt);
  RockToPullAway(dt, true);
}

bool Autopilot::Standoff(float dt, bool backwards) {
  const AI_Car* car = AiCarOf(obstacle_object_.get());
  const bool held = car && controller_->vehicleSpeed_Km < 0.5f && car->current_speed < 0.3f &&
                    HeldBy(*car, RootOf(game_object()));
  standoff_time_ = held ? standoff_time_ + dt : 0;
  if (standoff_time_ < standoff_seconds) return false;
  standoff_time_ = 0;
  give_way_to_ = obstacle_object_;
  give_way_from_s_ = s_;
  give_way_time_ = 0;
  give_way_clear_time_ = 0;
  // Backing off frees a car ahead; a car queued behind needs the lane itself.
  give_way_aside_ = backwards;
  give_way_resume_ = phase_;
  // Met in the other lane while passing the finish: back out of that lane.
  give_way_back_to_ = give_way_distance;
  if (!backwards && reverse_parking_ && !bay_ && s_ > pass_out_begin_ && s_ < pass_in_end_)
    give_way_back_to_ = std::max(give_way_distance, s_ - pass_out_begin_ + 2);
  phase_ = Phase::GivingWay;
  HoldStill();
  return true;
}

void Autopilot::GiveWay(float dt) {
  give_way_time_ += dt;
  waiting_for_ = "giving way";
  const AI_Car* car = AiCarOf(give_way_to_.get());
  const engine::GameObject& me = RootOf(game_object());
  const bool held = car && HeldBy(*car, me);
  const float moved = give_way_aside_ ? s_ - give_way_from_s_ : give_way_from_s_ - s_;
  const float distance = give_way_aside_ ? give_way_distance : give_way_back_to_;
  if (held && moved < distance && give_way_time_ < 15) {
    const bool backwards = !give_way_aside_;
    if (rock_time_ >= 0 && RockToPullAway(dt, backwards)) return;
    if (backwards && (!main_->gear_reverse || controller_->gear_to_change != 0))
      main_->AutoGearSwitch(-1);
    if (!backwards && main_->gear_reverse) main_->AutoGearSwitch(1);
    // The drivetrain takes reverse on a later step; no gas until it is in.
    if (backwards && controller_->drivetrain.Gear() != 0) {
      HoldStill();
      return;
    }
    Target t{reverse_speed_kmh, ""};
    Limit(t, StopProfile(distance - moved), "giving way");
    Limit(t, StopProfile(ObstacleDistance(backwards) - 1.5f), "no room to give way");
    controller_->steer = backwards ? PursuitSteer(s_ - 4.5f, true) : PursuitSteer(s_ + 4.5f, false);
    target_kmh_ = backwards ? -t.kmh : t.kmh;
    ApplySpeed(t.kmh, dt);
    RockToPullAway(dt, backwards);
    if (t.kmh > 0.5f || controller_->vehicleSpeed_Km > 0.5f) return;
    // No room that way: it waits, and tries again once the room is there.
    if (give_way_time_ < 15) return;
  }
  HoldStill();
  // Clear of it: on once it has driven out of the way, or has not for a long while.
  bool gone;
  if (give_way_aside_) {
    // The car behind has gone by, or away.
    const engine::GameObject* other = give_way_to_.get();
    gone = !other || !other->ActiveInHierarchy();
    if (!gone) {
      const engine::Vec3 at = other->transform().Position();
      gone = path_.Project(at, s_).s > s_ + half_length_ + 4 ||
             engine::Distance(Flat(at), Flat(transform().Position())) > 25;
    }
  } else {
    const float way = ObstacleDistance(give_way_resume_ == Phase::Reversing);
    gone = obstacle_object_.get() != give_way_to_.get() || way > 12;
  }
  give_way_clear_time_ = gone ? give_way_clear_time_ + dt : 0;
  if ((gone && give_way_clear_time_ > 1.0f) || give_way_time_ > 30) {
    phase_ = give_way_aside_ ? Phase::Driving : give_way_resume_;
    give_way_to_.reset();
    give_way_aside_ = false;
  }
}

void Autopilot::OnLateUpdate() {
  if (!Bind()) return;
  const float dt = world().clock().DeltaTime();
  if (main_->jobcomplete) {
    phase_ = Phase::Done;
    waiting_for_.clear();
    HoldStill();
    return;
  }
  if (!main_->go || MainGameplay::paused) return;
  if (HandlePanels()) {
    HoldStill();
    waiting_for_ = "a hint";
    return;
  }
  if (!planned_) Plan();
  TakeTheWheel();
  if (!path_.Empty()) {
    const PathProjection at = path_.Project(transform().Position(), s_);
    s_ = at.s;
    lateral_ = at.lateral;
  }
  if (controller_->vehicleSpeed_Km >= 1.0f) stopped_time_ = 0;

  if (phase_ == Phase::Preparing) {
    const CinematicRig* rig = main_->cinematic_rig;
    waiting_for_.clear();
    if (rig && rig->Started() && rig->status < 5) waiting_for_ = "the introduction";
    if (!main_->engine_on) waiting_for_ = "the engine";
    if (path_.Empty()) waiting_for_ = "a route";
    if (!waiting_for_.empty()) {
      HoldStill();
      return;
    }
    phase_ = Phase::Driving;
  }
  // The belt and the lights before the car moves, and again should they go off.
  PrepareDriver();
  if (!main_->engine_on) {
    HoldStill();
    waiting_for_ = "the engine";
    // A hit can stall it: the driver turns the key again, once the car stands.
    const float now = static_cast<float>(world().clock().Time());
    if (controller_->vehicleSpeed_Km < 1.0f && now - last_start_ > 2.0f) {
      last_start_ = now;
      if (!PressControl(nullptr, "start_engine")) main_->StartStopEngine(true);
    }
    return;
  }
  UpdateSignals();
  switch (phase_) {
    case Phase::Driving:
      Drive(dt);
      break;
    case Phase::Reversing:
      Reverse(dt);
      break;
    case Phase::GivingWay:
      GiveWay(dt);
      break;
    default:
      HoldStill();
      waiting_for_ = "the result";
      break;
  }
  TurnTheOnScreenWheel();
}
