// The AI car's frame after physics: speed-zone settings, high-beam flashes, the front
// check with brake lamps, the obstacle sweep, turn signals and hazards, the despawn and
// night checks, and the engine's volume.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/traffic/ai_car.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/route_agent.h"
#include "game/traffic/zone_bounds.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {

using engine::Vec3;

constexpr float kFlashRay = 6;
constexpr float kFlashCooldown = 10;
// In degrees between the two headings: cars meeting exactly head-on differ by 180, so up to 30
// degrees off that still counts as oncoming.
constexpr float kOncomingAngle = 150;
constexpr float kSweepInterval = 2;
constexpr float kCheckInterval = 3;
constexpr float kBlinkOn = 0.35f, kBlinkPeriod = 0.75f;
constexpr float kSignalStopDelay = 3;

// Axis-aligned box in world space. Boxes that merely touch count as overlapping.
struct Box {
  Vec3 lo, hi;
  bool Overlaps(const Box& o) const {
    return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.y <= o.hi.y && hi.y >= o.lo.y && lo.z <= o.hi.z &&
           hi.z >= o.lo.z;
  }
  void Grow(const Vec3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

// World bounds of a collider; false for shapes without simple bounds (meshes).
bool BoundsOf(const engine::Collider& c, Box& out) {
  const engine::Transform& t = c.transform();
  Vec3 half;
  if (!ColliderHalfExtents(c, half)) return false;
  const Vec3 scale = t.LossyScale();
  // Size and centre are scaled here, before the rotation. Taking absolute values keeps the half
  // extents positive under a mirrored scale.
  half = {half.x * std::abs(scale.x), half.y * std::abs(scale.y), half.z * std::abs(scale.z)};
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                      (i & 4) ? half.z : -half.z};
    const Vec3 local{c.center.x * scale.x + corner.x, c.center.y * scale.y + corner.y,
                     c.center.z * scale.z + corner.z};
    const Vec3 p = t.Position() + t.Rotation() * local;
    // The first corner replaces whatever the caller's box held; growing from the old contents
    // would stretch the result towards them.
    if (first)
      out = {p, p};
    else
      out.Grow(p);
    first = false;
  }
  return true;
}

// The difference of two headings, 0..180 degrees.
float HeadingDifference(float a, float b) {
  // Headings 350 and 10 differ by 340 here, which the next line folds to 20.
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

}  // namespace

void AI_Car::OnLateUpdate() {
  const engine::GameObject* p = player.get();
  if (Paused() || !p) return;
  const float now = static_cast<float>(world().clock().Time());

  // Rewritten every frame, so a value set elsewhere lasts only until here. DriveStep takes its
  // target speed from max_speed_allowed; an unlisted zone keeps the previous limits.
  switch (zone) {
    case kZoneNormal:
      despawn_distance = 250;
      max_speed_allowed = normal_max_speed;
      break;
    case kZoneSlow:
      despawn_distance = 250;
      max_speed_allowed = slow_max_speed;
      break;
    case kZoneHighway:
      despawn_distance = 350;
      max_speed_allowed = hw_max_speed;
      break;
    default:
      break;
  }

  if (flashuri) {
    const float t = now - last_update_flashuri2;
    // Two pulses: lit for the first 0.2 s, dark until 1.0 s, lit again until 1.2 s.
    const bool on = t <= 0.2f || (t >= 1.0f && t <= 1.2f);
    ShowLamp(farL, on);
    ShowLamp(farR, on);
    if (t > 1.2f) {
      flashuri = false;
      // Night may have fallen during the flash: the lamps go back to what they were.
      ShowLamp(farL, lights);
      ShowLamp(farR, lights);
    }
  }

  CheckInFront(now);

  if (now - last_update_front_triggers > kSweepInterval) {
    last_update_front_triggers = now;
    SweepObstacles();
  }

  // Starts the check timer on the first frame. With the clock at 100, a timer left at 0 would make
  // the check below due at once.
  if (lastTime == 0) lastTime = now;

  SignalLamps(now);

  // Runs after SignalLamps so that the lamps it may just have lit end the frame dark. Clearing
  // slowdown_on_intersection also lets ApplyStopRules leave the 0.2 torque.
  if (stop_blinking && now - last_update_startblinkers > kSignalStopDelay) {
    blinking_left = blinking_right = stop_blinking = false;
    ShowBlinkers(blinkers_left, false);
    ShowBlinkers(blinkers_right, false);
    slowdown_on_intersection = false;
  }

  if (now - lastTime > kCheckInterval) {
    lastTime = now;
    if (engine::Distance(p->transform().Position(), transform().Position()) >
        static_cast<float>(despawn_distance)) {
      // The car is back in its pool after this, so nothing more may be done with it this frame.
      KillMe();
      return;
    }
    const AI_Traffic* traffic = trafficScript.get();
    Lights(traffic && traffic->IsNight());
  }

  // Full volume comes at speed 12.5; at 5.5 it is 0.44.
  if (engine::AudioSource* s = engine_sound.get())
    s->volume = std::clamp(current_speed * 0.08f, 0.0f, 1.0f);
}

void AI_Car::CheckInFront(float now) {
  engine::GameObject* sensor = front_trigger.get();
  const engine::GameObject* p = player.get();
  // The cheap tests first: the ray is cast only when a flash could start.
  if (sensor && p && !HeadlightsShown() && now - last_update_flashuri > kFlashCooldown &&
      HeadingDifference(transform().EulerAngles().y, p->transform().EulerAngles().y) >
          kOncomingAngle) {
    if (const engine::PhysicsScene* physics = world().Physics()) {
      engine::RaycastHit hit;
      if (physics->Raycast(sensor->transform().Position(), sensor->transform().Forward(), kFlashRay,
                           hit, layermaskFLash)) {
        // One stamp times the cooldown, the other the pulses. The cooldown outlasts the flash, so
        // its dark gap cannot start another.
        last_update_flashuri = last_update_flashuri2 = now;
        flashuri = true;
      }
    }
  }
  // The sensor looks into the bend: a steer of 0.5 to the right gives a yaw of -5 degrees, as
  // positive yaw is to the left.
  if (sensor) sensor->transform().SetLocalRotation(engine::Quat::Euler(0, -inputSteer * 10, 0));
  obstacle = !obstacles_in_front.empty();
  StopLights(obstacle || slowdown_on_intersection);
}

// Drops entries that no ZoneLeft has removed. It runs after CheckInFront, so `obstacle` follows on
// the next frame.
void AI_Car::SweepObstacles() {
  const engine::GameObject* sensor = front_trigger.get();
  const auto* sensor_box = sensor ? sensor->GetComponent<engine::BoxCollider>() : nullptr;
  Box sensor_zone;
  const bool have_zone = sensor_box && BoundsOf(*sensor_box, sensor_zone);
  std::erase_if(obstacles_in_front, [&](const engine::Ref<engine::GameObject>& ref) {
    const engine::GameObject* o = ref.get();
    if (!o || !o->ActiveInHierarchy()) return true;
    // With no sensor box to measure against, an active entry stays.
    if (!have_zone) return false;
    for (const engine::Collider* c : o->GetComponentsInChildren<engine::Collider>()) {
      Box b;
      // Triggers are skipped because another car's front sensor reaches well beyond its body. An
      // object left with no solid collider is dropped.
      if (!c->enabled() || c->is_trigger) continue;
      // A shape without simple bounds counts as still in front, so the car keeps waiting rather
      // than driving on.
      if (!BoundsOf(*c, b) || b.Overlaps(sensor_zone)) return false;
    }
    return true;
  });
}

void AI_Car::SignalLamps(float now) {
  const LampList* sides[2] = {nullptr, nullptr};
  // Hazards come before either turn signal and blink both sides together.
  if (avarii) {
    sides[0] = &blinkers_left;
    sides[1] = &blinkers_right;
  } else if (blinking_left) {
    sides[0] = &blinkers_left;
  } else if (blinking_right) {
    sides[0] = &blinkers_right;
  } else {
    return;
  }
  // Each period starts dark: with the timer at 10, the lamps light after 10.35 and the first frame
  // at or past 10.75 restarts it. `on` is taken before that restart, so that frame is still lit.
  const bool on = now - last_update_blinkers > kBlinkOn;
  if (now - last_update_blinkers >= kBlinkPeriod) last_update_blinkers = now;
  for (const LampList* side : sides)
    if (side) ShowBlinkers(*side, on);
}

void AI_Car::StopLights(bool on) {
  for (const auto* lamp : {&stop0, &stop1})
    if (engine::GameObject* o = lamp->get(); o && o->ActiveSelf() != on) o->SetActive(on);
}

void AI_Car::ShowBlinkers(const LampList& lamps, bool shown) {
  for (const auto& lamp : lamps)
    if (engine::GameObject* o = lamp.get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}
