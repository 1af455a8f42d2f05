// The drivetrain model. The engine and the driven wheels are two inertias joined by a
// friction clutch: while the clutch holds, the engine turns with the wheels and its torque
// reaches them, less what it needs to speed up its own inertia; while it slips, it passes
// its capacity and each side turns on its own. The wheels follow the ground while the
// tyres grip and get a speed of their own (spin) when the drive asks more than the grip.
#include "engine/vehicle/drivetrain_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace engine {
namespace {

constexpr float kRpmToRad = 2.0f * kPi / 60.0f;
constexpr float kRadToRpm = 60.0f / (2.0f * kPi);
// Share of the peak torque the engine gives at 0 rpm; the curve rises from it.
constexpr float kLowEndTorque = 0.55f;
// The clutch holds this many times the engine's peak torque when fully closed.
constexpr float kClutchCapacity = 2.0f;
// Sliding tyres keep this share of their peak grip.
constexpr float kSlidingGrip = 0.8f;
// Traction control keeps the drive this far below the grip.
constexpr float kTractionShare = 0.95f;
constexpr float kMinTimeBetweenShifts = 0.8f;
constexpr float kClutchCloseTime = 0.2f;  // automatic clutch, after a gear change
constexpr float kCrankTime = 0.6f;
constexpr float kIdleGainRpm = 250.0f;  // idle control: full throttle this far below idle

float EngineInertia(const Drivetrain& d) { return 0.1f + 0.00075f * std::max(d.max_torque, 0.0f); }

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

bool Finite(float v) { return std::isfinite(v); }

void Replace(float& value, float safe, std::string_view owner, std::string_view what,
             std::string_view why, bool& ok) {
  log::Error(std::string(owner) + ": drivetrain " + std::string(what) + " " +
             std::to_string(value) + " " + std::string(why) + "; using " + std::to_string(safe));
  value = safe;
  ok = false;
}

}  // namespace

float Drivetrain::TorqueAt(float rpm) const {
  if (!(rpm >= 0) || !(rpm <= max_rpm) || !(max_torque > 0)) return 0;
  const float peak = max_torque;
  const float n_t = std::max(torque_rpm, 1.0f);
  const float n_p = std::max(power_rpm, n_t + 1.0f);
  // Power in N·m·rpm, so that torque = power / rpm.
  const float top_power = std::max(max_power, 0.0f) * 1000.0f / kRpmToRad;
  float t = peak;
  if (rpm <= n_t) {
    const float x = rpm / n_t;
    const float rise = 1.0f - (1.0f - x) * (1.0f - x);
    t = peak * (kLowEndTorque + (1.0f - kLowEndTorque) * rise);
  } else if (rpm <= n_p) {
    // Power rises from the torque peak (where it grows with the peak torque) to its own
    // peak, flat there; a cubic that cannot overshoot.
    const float h = n_p - n_t;
    const float p0 = peak * n_t;
    const float rise = top_power - p0;
    if (rise > 0) {
      const float slope = std::min(peak, 3.0f * rise / h);
      const float u = (rpm - n_t) / h;
      const float u2 = u * u, u3 = u2 * u;
      const float p = (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * h * slope +
                      (-2 * u3 + 3 * u2) * top_power;
      t = p / rpm;
    }
  } else {
    // Past the power peak torque keeps falling at the rate that made power flat there.
    const float at_power = std::min(top_power / n_p, peak);
    t = std::max(0.0f, at_power - at_power / n_p * (rpm - n_p));
  }
  t = std::min(t, peak);
  if (rpm > 0) t = std::min(t, top_power / rpm);
  return t;
}

float EngineFrictionAt(const Drivetrain& d, float rpm) {
  if (rpm <= 0) return 0;
  const float top = std::max(d.max_rpm, 1.0f);
  return std::max(d.max_torque, 0.0f) * (0.08f + 0.12f * std::min(rpm / top, 1.5f));
}

bool ValidateDrivetrain(Drivetrain& d, std::string_view owner) {
  bool ok = true;
  const Drivetrain defaults;
  if (!Finite(d.max_power) || d.max_power <= 0)
    Replace(d.max_power, defaults.max_power, owner, "max_power", "is not positive", ok);
  if (!Finite(d.max_torque) || d.max_torque <= 0)
    Replace(d.max_torque, defaults.max_torque, owner, "max_torque", "is not positive", ok);
  if (!Finite(d.idle_rpm) || d.idle_rpm < 100)
    Replace(d.idle_rpm, defaults.idle_rpm, owner, "idle_rpm", "is below 100", ok);
  if (!Finite(d.max_rpm) || d.max_rpm <= d.idle_rpm + 500)
    Replace(d.max_rpm, d.idle_rpm + 5700, owner, "max_rpm", "is not above idle_rpm", ok);
  if (!Finite(d.torque_rpm) || d.torque_rpm <= d.idle_rpm || d.torque_rpm >= d.max_rpm)
    Replace(d.torque_rpm, d.idle_rpm + 0.5f * (d.max_rpm - d.idle_rpm), owner, "torque_rpm",
            "is not between idle_rpm and max_rpm", ok);
  if (!Finite(d.power_rpm) || d.power_rpm <= d.torque_rpm || d.power_rpm > d.max_rpm)
    Replace(d.power_rpm, d.torque_rpm + 0.75f * (d.max_rpm - d.torque_rpm), owner, "power_rpm",
            "is not between torque_rpm and max_rpm", ok);
  if (!Finite(d.stall_rpm) || d.stall_rpm < 0 || d.stall_rpm >= d.idle_rpm)
    Replace(d.stall_rpm, 0.6f * d.idle_rpm, owner, "stall_rpm", "is not below idle_rpm", ok);
  if (!Finite(d.final_drive_ratio) || d.final_drive_ratio <= 0)
    Replace(d.final_drive_ratio, defaults.final_drive_ratio, owner, "final_drive_ratio",
            "is not positive", ok);

  bool gears_ok = d.gear_ratios.size() >= 3 && Finite(d.gear_ratios[0]) && d.gear_ratios[0] < 0 &&
                  d.gear_ratios[1] == 0;
  for (std::size_t i = 2; gears_ok && i < d.gear_ratios.size(); ++i)
    gears_ok = Finite(d.gear_ratios[i]) && d.gear_ratios[i] > 0;
  if (!gears_ok) {
    log::Error(std::string(owner) +
               ": drivetrain gear_ratios need a negative reverse, a zero neutral and at least "
               "one positive forward ratio; using the default gearbox");
    d.gear_ratios = defaults.gear_ratios;
    ok = false;
  }
  if (d.gear_ < 0 || d.gear_ >= d.GearCount()) d.gear_ = 1;

  if (!Finite(d.shift_up_rpm) || d.shift_up_rpm <= d.idle_rpm || d.shift_up_rpm > d.max_rpm)
    Replace(d.shift_up_rpm, std::min(d.power_rpm, 0.95f * d.max_rpm), owner, "shift_up_rpm",
            "is not between idle_rpm and max_rpm", ok);
  if (!Finite(d.shift_down_rpm) || d.shift_down_rpm <= 0 || d.shift_down_rpm >= d.shift_up_rpm)
    Replace(d.shift_down_rpm, 0.45f * d.shift_up_rpm, owner, "shift_down_rpm",
            "is not below shift_up_rpm", ok);
  if (!Finite(d.shift_time) || d.shift_time < 0 || d.shift_time > 5)
    Replace(d.shift_time, defaults.shift_time, owner, "shift_time", "is not within 0..5 s", ok);
  if (!Finite(d.throttle_response_time) || d.throttle_response_time < 0 ||
      d.throttle_response_time > 10)
    Replace(d.throttle_response_time, defaults.throttle_response_time, owner,
            "throttle_response_time", "is not within 0..10 s", ok);
  return ok;
}

void DrivetrainModel::Reset(Drivetrain& d) {
  d.running_ = true;
  d.rpm_ = d.idle_rpm;
  d.shifting_ = false;
  d.driven_speed_ = 0;
  d.load_ = 0;
  throttle_ = applied_throttle_ = 0;
  shift_timer_ = 0;
  since_shift_ = 10;
  engage_ramp_ = 1;
  engagement_ = 0;
  spin_ = 0;
  locked_ = false;
  cranking_ = false;
}

float DrivetrainModel::IdleThrottle(const Drivetrain& d) const {
  // Feed-forward for the throttle that holds idle against the engine's own friction, and
  // a proportional part for the load of a slipping clutch.
  const float torque = d.TorqueAt(d.idle_rpm);
  const float friction = EngineFrictionAt(d, d.idle_rpm);
  const float hold = torque + friction > 0 ? friction / (torque + friction) : 0;
  return Clamp01(hold + (d.idle_rpm - d.rpm_) / kIdleGainRpm);
}

void DrivetrainModel::BeginShift(Drivetrain& d, int gear) {
  d.gear_ = gear;
  since_shift_ = 0;
  if (d.shift_time > 0) {
    d.shifting_ = true;
    shift_timer_ = d.shift_time;
  }
  locked_ = false;
  engage_ramp_ = 0;
}

void DrivetrainModel::UpdateGearbox(Drivetrain& d, const DrivetrainInput& input, float wheel_rpm,
                                    float dt) {
  since_shift_ += dt;
  const int gears = d.GearCount();
  if (input.requested_gear >= 0 && input.requested_gear < gears &&
      input.requested_gear != d.gear_) {
    BeginShift(d, input.requested_gear);
  }
  if (d.shifting_) {
    shift_timer_ -= dt;
    if (shift_timer_ <= 0) d.shifting_ = false;
  }
  if (!d.automatic || d.shifting_ || d.gear_ < 2 || since_shift_ < kMinTimeBetweenShifts) return;
  const float ratio = d.gear_ratios[d.gear_];
  if (wheel_rpm > d.shift_up_rpm && d.gear_ + 1 < gears) {
    // Only when the next gear does not land below the downshift point (no hunting).
    if (wheel_rpm * d.gear_ratios[d.gear_ + 1] / ratio > d.shift_down_rpm)
      BeginShift(d, d.gear_ + 1);
  } else if (wheel_rpm < d.shift_down_rpm && d.gear_ > 2) {
    if (wheel_rpm * d.gear_ratios[d.gear_ - 1] / ratio < 0.95f * d.shift_up_rpm)
      BeginShift(d, d.gear_ - 1);
  }
}

float DrivetrainModel::ClutchFor(const Drivetrain& d, const DrivetrainInput& input, float dt) {
  if (d.shifting_ || d.gear_ == 1 || cranking_) {
    engage_ramp_ = 0;
    return 0;
  }
  engage_ramp_ = std::min(1.0f, engage_ramp_ + dt / kClutchCloseTime);
  if (d.auto_clutch) {
    // Closes with engine speed, from just above idle: no creep at idle, a slipping start
    // under throttle, fully closed well below the cruising rpm.
    const float open = 1.15f * d.idle_rpm;
    const float closed = d.idle_rpm + 0.4f * (d.torque_rpm - d.idle_rpm) + 200.0f;
    return engage_ramp_ * Clamp01((d.rpm_ - open) / (closed - open));
  }
  float engagement = 1.0f - Clamp01(input.clutch);
  if (!d.can_stall) {
    // An engine that may not stall lets the clutch slip as it nears the stall speed.
    engagement *= Clamp01((d.rpm_ - d.stall_rpm) / (d.idle_rpm - d.stall_rpm));
  }
  return engagement;
}

void DrivetrainModel::UpdateIgnition(Drivetrain& d, const DrivetrainInput& input, float dt) {
  if (d.running_) {
    if (d.can_stall && d.rpm_ < d.stall_rpm && engagement_ > 0.5f) {
      d.running_ = false;
      locked_ = false;
    }
    return;
  }
  if (input.start_engine && !cranking_) cranking_ = true;
  if (cranking_) {
    d.rpm_ = MoveTowards(d.rpm_, d.idle_rpm, d.idle_rpm / kCrankTime * dt);
    if (d.rpm_ >= d.idle_rpm) {
      d.running_ = true;
      cranking_ = false;
      throttle_ = 0;
    }
  } else if (d.rpm_ < 10) {
    d.rpm_ = 0;
  }
}

float DrivetrainModel::UpdateThrottle(const Drivetrain& d, const DrivetrainInput& input, float dt) {
  // The engine spools towards the pedal; an automatic gearbox lifts while it changes gear;
  // idle control keeps a running engine from dying.
  const float pedal = d.running_ && !cranking_ ? Clamp01(input.throttle) : 0.0f;
  throttle_ = d.throttle_response_time > 0
                  ? MoveTowards(throttle_, pedal, dt / d.throttle_response_time)
                  : pedal;
  float throttle = d.shifting_ && d.auto_clutch ? 0.0f : throttle_;
  if (d.running_ && !cranking_) throttle = std::max(throttle, IdleThrottle(d));
  if (!d.running_) throttle = 0;
  applied_throttle_ = throttle;
  return throttle;
}

float DrivetrainModel::ClutchTorque(const Coupling& c, float engine_torque, float dt) {
  // A car held still creeps a hair either way; that is standing, not the engine asked to
  // turn backwards (which would leave the clutch open and the car stuck for good).
  constexpr float kStandstill = 5.0f;  // rad/s at the engine, about 50 rpm
  const float target = c.target_speed < 0 && c.target_speed > -kStandstill ? 0.0f : c.target_speed;
  if (c.capacity <= 0 || target < 0) {  // open, or the engine cannot turn backwards
    locked_ = false;
    return 0;
  }
  if (locked_) {
    // Engine and car accelerate together; the engine keeps part of its torque.
    const float held = engine_torque / (1 + c.engine_mass * kEfficiency / c.vehicle_mass);
    if (std::fabs(held) <= c.capacity) return held;
    locked_ = false;
  }
  // The torque that would bring the engine to the wheels' speed within this step.
  const float to_sync = engine_torque - c.inertia * (target - c.engine_speed) / dt;
  if (std::fabs(to_sync) <= c.capacity) {
    locked_ = true;
    return to_sync;
  }
  return std::copysign(c.capacity, to_sync);
}

float DrivetrainModel::DriveWheels(const Coupling& c, const DrivenWheels& wheels,
                                   float engine_torque, float clutch_torque, float dt,
                                   DrivetrainOutput& out) {
  float force = clutch_torque * c.ratio * kEfficiency / c.radius;
  const bool gripping = spin_ == 0;
  // Traction control: the engine gives no more than the tyres take.
  const float tcs_limit = kTractionShare * c.limit * (gripping ? 1.0f : kSlidingGrip);
  if (wheels.traction_control && std::fabs(force) > tcs_limit && c.ratio != 0) {
    const float cut_force = std::copysign(tcs_limit * (gripping ? 1.0f : 0.9f), force);
    const float cut_torque = cut_force * c.radius / (c.ratio * kEfficiency);
    engine_torque -= clutch_torque - cut_torque;
    clutch_torque = cut_torque;
    force = cut_force;
    out.traction_cut = true;
  }
  const float free_engine = c.engine_speed + (engine_torque - clutch_torque) / c.inertia * dt;
  if (gripping && std::fabs(force) <= c.limit) {
    out.drive_force = force;
    return locked_ ? c.target_speed : free_engine;
  }
  // The rim has a speed of its own; the tyres give their sliding grip against it.
  const float direction = gripping ? Sign(force) : Sign(spin_);
  out.drive_force = direction * c.limit * kSlidingGrip;
  const float rim_mass = c.wheel_mass + (locked_ ? c.engine_mass : 0.0f);
  const float drive = locked_ ? engine_torque * c.ratio * kEfficiency / c.radius : force;
  float spin = spin_ + (drive - out.drive_force) / rim_mass * dt;
  if (gripping && spin == 0) spin = direction * 1e-3f;
  if (!gripping && Sign(spin) != Sign(spin_)) spin = 0;  // the tyres grip again
  spin_ = spin;
  return locked_ ? (wheels.ground_speed + spin_) / c.radius * c.ratio : free_engine;
}

DrivetrainOutput DrivetrainModel::Step(Drivetrain& d, const DrivetrainInput& input,
                                       const DrivenWheels& wheels, float dt) {
  DrivetrainOutput out;
  if (!(dt > 0)) return out;
  if (d.gear_ < 0 || d.gear_ >= d.GearCount()) d.gear_ = 1;
  Coupling c;
  c.radius = std::max(wheels.radius, 0.05f);
  c.vehicle_mass = std::max(wheels.vehicle_mass, 1.0f);
  c.limit = std::max(wheels.traction, 0.0f);
  auto total_ratio = [&] { return d.gear_ratios[d.gear_] * d.final_drive_ratio; };
  const float rim_speed = wheels.ground_speed + spin_;
  UpdateGearbox(d, input, std::fabs(rim_speed / c.radius * total_ratio() * kRadToRpm), dt);
  c.ratio = total_ratio();

  const float throttle = UpdateThrottle(d, input, dt);
  engagement_ = c.ratio != 0 ? ClutchFor(d, input, dt) : 0.0f;
  c.capacity = engagement_ * kClutchCapacity * std::max(d.max_torque, 0.0f);
  c.engine_speed = d.rpm_ * kRpmToRad;
  c.inertia = EngineInertia(d);
  // The engine's inertia as felt at the rim in this gear.
  c.engine_mass = c.inertia * c.ratio * c.ratio / (c.radius * c.radius);
  c.wheel_mass = std::max(wheels.count, 1) * kWheelInertia / (c.radius * c.radius);
  c.target_speed = rim_speed / c.radius * c.ratio;  // engine speed with the clutch shut

  const float engine_torque =
      d.running_ ? throttle * d.TorqueAt(d.rpm_) - (1 - throttle) * EngineFrictionAt(d, d.rpm_)
                 : -EngineFrictionAt(d, d.rpm_);
  const float clutch_torque = ClutchTorque(c, engine_torque, dt);
  float new_engine_speed = DriveWheels(c, wheels, engine_torque, clutch_torque, dt, out);
  if (cranking_) new_engine_speed = c.engine_speed;
  d.rpm_ = std::max(0.0f, new_engine_speed * kRadToRpm);
  UpdateIgnition(d, input, dt);

  d.driven_speed_ = wheels.ground_speed + spin_;
  d.load_ = d.running_ ? applied_throttle_ : 0.0f;
  out.spinning = spin_ != 0;
  out.slip = spin_ / std::max(std::fabs(wheels.ground_speed), 1.0f);
  return out;
}

}  // namespace engine
