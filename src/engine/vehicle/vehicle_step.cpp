// One physics step of a car, before Bullet's: inputs smoothed, wheel states read from the
// last step, the drivetrain stepped, brakes with anti-lock, steering, traction and
// stability control, the arcade aid, and the controls handed to the raycast vehicle.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/physics_core.h"
#include "engine/vehicle/vehicle_runtime.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kOffroadGrip = 0.7f;
constexpr float kOffroadRolling = 4.0f;   // times the rolling drag of tarmac
constexpr float kAbsShare = 0.97f;        // of the grip the anti-lock lets a wheel brake with
constexpr float kLockSpeed = 0.5f;        // m/s: slower wheels do not lock
constexpr float kSteerHalfSpeed = 15.0f;  // m/s at which the steering has half its lock
constexpr float kEspDeadBand = 0.08f;     // rad/s of yaw-rate error left alone
constexpr float kEspGain = 6.0f;          // per second
constexpr float kEspMinSpeed = 4.0f;

float Smooth(float current, float target, float rise, float release, float dt) {
  const bool rising = std::fabs(target) > std::fabs(current) && current * target >= 0;
  const float time = rising ? rise : release;
  if (!(time > 0)) return target;
  return MoveTowards(current, target, dt / time);
}

bool IsOffroadGround(const btCollisionObject* ground) {
  if (!ground) return false;
  Collider* collider = ColliderOfCollisionObject(ground);
  if (!collider || !collider->IsAlive()) return false;
  const GameObject& o = collider->game_object();
  return o.CompareTag("Offroad") || o.Layer() == kOffroadLayer;
}

}  // namespace

void VehicleRuntime::SmoothInputs(float dt) {
  car.throttle_ = Smooth(car.throttle_, car.target_throttle_, car.throttle_rise_time,
                         car.throttle_release_time, dt);
  car.brake_ =
      Smooth(car.brake_, car.target_brake_, car.brake_rise_time, car.brake_release_time, dt);
  car.steer_ =
      Smooth(car.steer_, car.target_steer_, car.steer_rise_time, car.steer_release_time, dt);
}

void VehicleRuntime::SyncWheelSettings() {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelLink& link = wheels[i];
    VehicleWheel* w = link.ref.get();
    if (!w) continue;
    btWheelInfo& info = vehicle->getWheelInfo(static_cast<int>(i));
    // The game lowers and raises the suspension by changing the travel during a drive.
    if (w->suspension_travel != link.travel && std::isfinite(w->suspension_travel) &&
        w->suspension_travel > 0.01f) {
      link.travel = std::min(w->suspension_travel, 2.0f);
    }
    info.m_suspensionRestLength1 = link.travel;
    info.m_maxSuspensionTravelCm = link.travel * 100.0f;  // Bullet wants centimetres
    if (w->radius > 0.05f && w->radius < 3.0f) info.m_wheelsRadius = w->radius;
    if (w->suspension_stiffness > 0) info.m_suspensionStiffness = w->suspension_stiffness;
    if (w->suspension_damping >= 0) {
      info.m_wheelsDampingCompression = w->suspension_damping;
      info.m_wheelsDampingRelaxation = w->suspension_damping;
    }
  }
}

float VehicleRuntime::WheelGrip(const WheelLink& link, const WheelContact& contact,
                                const ArcadeAid* aid) const {
  float grip = std::max(link.wheel->grip, 0.0f);
  if (contact.grounded && link.on_offroad) grip *= kOffroadGrip;
  if (aid) grip *= 1 + std::max(aid->grip_bonus, 0.0f);
  return grip;
}

void VehicleRuntime::ReadWheelStates(float dt) {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelLink& link = wheels[i];
    VehicleWheel* w = link.ref.get();
    if (!w) continue;
    const WheelContact& contact = vehicle->contacts[i];
    const btWheelInfo& info = vehicle->getWheelInfo(static_cast<int>(i));
    w->grounded_ = contact.grounded;
    w->offroad_ = contact.grounded && link.on_offroad;
    w->compression_ =
        contact.grounded
            ? Clamp01((link.travel - info.m_raycastInfo.m_suspensionLength) / link.travel)
            : 0.0f;
    w->steer_angle_ = link.steer;
    float rim_speed = contact.forward_speed;
    if (w->driven) rim_speed = car.drivetrain.DrivenSpeed();
    if (link.locked) rim_speed = 0;
    if (!contact.grounded && !w->driven) rim_speed = 0.99f * link.rim_speed;
    link.rim_speed = rim_speed;
    w->rotation_ =
        std::fmod(w->rotation_ + rim_speed / info.m_wheelsRadius * dt * kRadToDeg, 360.0f);
    if (link.locked) {
      w->slip_ = -1;
    } else if (w->driven) {
      w->slip_ = (car.drivetrain.DrivenSpeed() - contact.forward_speed) /
                 std::max(std::fabs(contact.forward_speed), 1.0f);
    } else {
      w->slip_ = 0;
    }
    // The suspension knock: once on the way down after a hard compression.
    if (w->compression_ > w->suspension_trigger + 0.02f) w->armed_knock_ = true;
    if (w->armed_knock_ && w->compression_ < w->suspension_trigger) {
      w->armed_knock_ = false;
      if (w->suspension_sound) w->suspension_sound();
    }
  }
}

void VehicleRuntime::Drive(float dt, const std::vector<float>& grips) {
  const btVector3 forward_dir =
      -chassis->getWorldTransform().getBasis().getColumn(2);  // our forward is -Z
  const float body_speed = static_cast<float>(chassis->getLinearVelocity().dot(forward_dir));

  DrivenWheels driven;
  driven.vehicle_mass = mass;
  driven.traction_control = car.tcs;
  float speed_sum = 0, radius_sum = 0;
  int count = 0;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const WheelContact& contact = vehicle->contacts[i];
    if (!wheels[i].wheel->driven) continue;
    ++count;
    speed_sum += contact.grounded ? contact.forward_speed : body_speed;
    radius_sum += vehicle->getWheelInfo(static_cast<int>(i)).m_wheelsRadius;
    if (contact.grounded) driven.traction += grips[i] * contact.load;
  }
  driven.count = std::max(count, 1);
  driven.ground_speed = count ? speed_sum / count : body_speed;
  driven.radius = count ? radius_sum / count : 0.32f;

  DrivetrainInput input;
  input.throttle = car.throttle_ * drive_cut_;
  input.clutch = car.clutch_;
  input.start_engine = car.start_engine_;
  input.requested_gear = car.requested_gear_;
  car.requested_gear_ = -1;
  const DrivetrainOutput out = model.Step(car.drivetrain, input, driven, dt);

  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelLink& link = wheels[i];
    VehicleWheel* w = link.wheel;
    const WheelContact& contact = vehicle->contacts[i];
    WheelControl& control = vehicle->controls[i];
    const float grip_load = grips[i] * contact.load;
    control.grip = grips[i];
    // The drive goes to the driven wheels by the grip each has, as a locked axle would.
    control.drive_force = w->driven && contact.grounded && driven.traction > 0
                              ? out.drive_force * grip_load / driven.traction
                              : 0.0f;
    control.side_grip = w->driven && out.spinning ? 0.5f : 1.0f;

    float foot = car.brake_ * car.brake_force;
    const bool moving = std::fabs(contact.forward_speed) > kLockSpeed;
    if (car.abs && moving) foot = std::min(foot, kAbsShare * grip_load);
    const float hand = w->handbrake ? car.handbrake_ * car.handbrake_force : 0.0f;
    const bool offroad = contact.grounded && link.on_offroad;
    const float rolling =
        car.rolling_resistance * contact.load * (offroad ? kOffroadRolling : 1.0f);
    control.brake_force = foot + hand + rolling;
    link.locked = contact.grounded && moving && foot + hand > grip_load && foot + hand > 0;
    control.locked = link.locked;
  }
}

void VehicleRuntime::Steer() {
  const float speed = std::fabs(car.ForwardSpeed());
  const float lock = car.max_steer_angle / (1 + speed / kSteerHalfSpeed);
  const float angle = std::clamp(car.steer_, -1.0f, 1.0f) * lock;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelLink& link = wheels[i];
    link.steer = link.wheel->steered ? angle : 0.0f;
    // Bullet turns a wheel left for a positive value; our positive steering is right.
    vehicle->setSteeringValue(-link.steer * kDegToRad, static_cast<int>(i));
  }
}

void VehicleRuntime::StabilityAids(float dt, const ArcadeAid* aid) {
  const btMatrix3x3& basis = chassis->getWorldTransform().getBasis();
  const btVector3 up = basis.getColumn(1);
  const btVector3 forward = -basis.getColumn(2);
  const btVector3 right = basis.getColumn(0);
  const btVector3 velocity = chassis->getLinearVelocity();
  const float v = static_cast<float>(velocity.dot(forward));
  const float yaw_rate = static_cast<float>(chassis->getAngularVelocity().dot(up));  // + left
  const btVector3 inv = chassis->getInvInertiaDiagLocal();
  const float yaw_inertia = inv.y() > 0 ? 1.0f / static_cast<float>(inv.y()) : mass;

  // The yaw rate the steering asks for, no more than the tyres can hold.
  float steer = 0;
  for (const WheelLink& link : wheels)
    if (link.wheel->steered) steer = link.steer;
  float wanted = v * std::tan(-steer * kDegToRad) / wheelbase;
  if (std::fabs(v) > 1) {
    const float most = 0.9f * kGravity / std::fabs(v);
    wanted = std::clamp(wanted, -most, most);
  }
  float torque = 0;
  drive_cut_ = 1;
  const float error = yaw_rate - wanted;
  // Stability control only takes away yaw beyond what the steering asks for (a spin or a
  // tail stepping out); it does not turn a car whose tyres cannot.
  const float beyond =
      yaw_rate * wanted >= 0 ? std::fabs(yaw_rate) - std::fabs(wanted) : std::fabs(yaw_rate);
  if (car.esp && std::fabs(v) > kEspMinSpeed && beyond > kEspDeadBand) {
    const float excess = beyond - kEspDeadBand;
    torque -= std::copysign(kEspGain * excess * yaw_inertia, yaw_rate);
    drive_cut_ = std::clamp(1.0f - 2.0f * excess, 0.3f, 1.0f);
  }
  if (aid) {
    torque -= std::max(aid->yaw_damping, 0.0f) * 4.0f * error * yaw_inertia;
    // Out of a slide: part of the sideways speed is turned away each second.
    const float side = static_cast<float>(velocity.dot(right));
    if (std::fabs(v) > 2)
      chassis->applyCentralImpulse(-right * (side * mass * std::min(1.0f, 1.5f * dt)));
  }
  const float most_torque = 0.5f * mass * kGravity * wheelbase;
  torque = std::clamp(torque, -most_torque, most_torque);
  vehicle->yaw_torque = up * torque;
}

void VehicleRuntime::FixedStep(float dt) {
  if (!(dt > 0)) return;
  chassis->setActivationState(DISABLE_DEACTIVATION);
  raycaster->SetLayerMask(
      static_cast<std::uint32_t>(CollisionFilterMask(car.world(), car.game_object().Layer())));
  SmoothInputs(dt);
  // The game may change the figures during a drive; absurd ones are replaced (and named
  // once, as they are fixed right away).
  ValidateDrivetrain(car.drivetrain, "vehicle '" + car.game_object().Name() + "'");
  SyncWheelSettings();
  const ArcadeAid* aid = car.GetComponent<ArcadeAid>();
  if (aid && !aid->enabled()) aid = nullptr;
  std::vector<float> grips(wheels.size());
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    wheels[i].on_offroad = IsOffroadGround(vehicle->contacts[i].ground);
    grips[i] = WheelGrip(wheels[i], vehicle->contacts[i], aid);
  }
  ReadWheelStates(dt);
  Steer();
  StabilityAids(dt, aid);
  Drive(dt, grips);
  vehicle->air_drag = car.air_drag;
  vehicle->downforce = car.downforce;
  vehicle->paused = false;
}

}  // namespace engine
