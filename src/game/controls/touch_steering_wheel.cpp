#include "game/controls/touch_steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "game/controls/ui_steering_wheel.h"
#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/input.h"
#include "platform/world.h"

bool TouchSteeringWheel::SteerFor(float wheel_angle, float maximum_angle, float speed,
                                  float& steer) {
  if (!UISteeringWheel::SteerFor(wheel_angle, maximum_angle, speed, steer)) return false;
  steer = -steer;
  return true;
}

MainGameplay* TouchSteeringWheel::Main() {
  if (!main) main = MainGameplay::Instance();
  return main;
}

void TouchSteeringWheel::OnStart() {
  swheel_mode = Level::GetDrivingMode() == 2;
  MainGameplay* m = Main();
  if (wheelTexture.empty() && m && m->vehicle)
    wheelTexture =
        "SteeringWheels/steeringwheel_" + std::to_string(m->vehicle->steering_wheel_texture);
  const engine::DeviceFacts& screen = world().Device();
  wheelSize = static_cast<float>(screen.screen_width * 275 / 1280);
  const float height = static_cast<float>(screen.screen_height);
  wheelPosition = {10, height - wheelSize - 10, wheelSize, wheelSize};
  // The same centre seen from the bottom of the screen.
  wheelCenter = {wheelPosition.x + wheelSize / 2, height - (wheelPosition.y + wheelSize / 2)};
  wheelAngle = 0;
  wheelBeingHeld = false;
  touchId = -1;
  if (!wheelSprite) {
    wheelSprite = GetComponent<engine::Sprite>();
    if (!wheelSprite) wheelSprite = game_object().AddComponent<engine::Sprite>();
  }
}

void TouchSteeringWheel::FollowFinger() {
  const engine::Touch* finger = nullptr;
  for (const engine::Touch& t : world().Input().touches)
    if (t.finger_id == touchId) finger = &t;
  // The touch list has no other release for this wheel: a finger that lifted, was
  // cancelled or is gone from the list lets go, or the wheel would stay turned.
  if (!finger || finger->phase == engine::Touch::Phase::Ended ||
      finger->phase == engine::Touch::Phase::Canceled) {
    wheelBeingHeld = false;
    touchId = -1;
    return;
  }
  const engine::Vec2 at{finger->x, finger->y};
  const float d = UISteeringWheel::FingerAngle(wheelCenter, at);
  if (std::hypot(at.x - wheelCenter.x, at.y - wheelCenter.y) > k_dead_zone) {
    // Right of the centre a clockwise turn raises the angle from up; clockwise is
    // negative here.
    const float diff = d - wheelTempAngle;
    wheelAngle += at.x > wheelCenter.x ? -diff : diff;
    wheelAngle = std::clamp(wheelAngle, -maximumAngle, maximumAngle);
  }
  wheelTempAngle = d;
}

void TouchSteeringWheel::TakeFinger() {
  const float height = static_cast<float>(world().Device().screen_height);
  for (const engine::Touch& t : world().Input().touches) {
    if (t.phase != engine::Touch::Phase::Began) continue;
    if (!wheelPosition.Contains({t.x, height - t.y})) continue;
    wheelBeingHeld = true;
    touchId = t.finger_id;
    wheelTempAngle = UISteeringWheel::FingerAngle(wheelCenter, {t.x, t.y});
    return;
  }
}

bool TouchSteeringWheel::ReturnToCentre() {
  if (std::fabs(wheelAngle) <= 1e-5f) return false;
  const float step = wheelFreeSpeed * world().clock().DeltaTime();
  if (std::fabs(wheelAngle) <= step) {
    wheelAngle = 0;
    return true;
  }
  wheelAngle -= wheelAngle > 0 ? step : -step;
  return false;
}

void TouchSteeringWheel::OnUpdate() {
  MainGameplay* m = Main();
  if (!swheel_mode || !m || !m->go) return;
  if (wheelBeingHeld) {
    FollowFinger();
  } else {
    TakeFinger();
    if (ReturnToCentre()) return;  // centred: this frame writes nothing more
  }
  if (m->vController) {
    float steer = 0;
    if (SteerFor(wheelAngle, maximumAngle, m->vController->vehicleSpeed, steer))
      m->vController->steer = steer;
  }
}

void TouchSteeringWheel::OnLateUpdate() {
  if (!wheelSprite) return;
  wheelSprite->SetEnabled(visible);
  if (!visible) return;
  wheelSprite->picture = wheelTexture;
  const float height = static_cast<float>(world().Device().screen_height);
  // The area's centre and the pivot seen from the bottom of the screen (y up).
  const engine::Vec2 centre{wheelPosition.x + wheelPosition.width / 2,
                            height - (wheelPosition.y + wheelPosition.height / 2)};
  const engine::Vec2 pivot{centre.x + deltaPivot.x, centre.y - deltaPivot.y};
  // A turn of the drawing by -wheelAngle in top-down screen space is wheelAngle
  // counter-clockwise here; turning round the pivot moves the picture's centre too.
  const float r = wheelAngle * engine::kDegToRad;
  const float ox = centre.x - pivot.x, oy = centre.y - pivot.y;
  const engine::Vec2 at{pivot.x + ox * std::cos(r) - oy * std::sin(r),
                        pivot.y + ox * std::sin(r) + oy * std::cos(r)};
  wheelSprite->rect().SetAnchoredSize({0, 0}, {wheelPosition.width, wheelPosition.height}, at);
  wheelSprite->transform().SetLocalEulerAngles({0, 0, wheelAngle});
}
