#include "game/controls/ui_steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "game/gameplay/main_gameplay.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/input.h"
#include "platform/world.h"

float UISteeringWheel::FingerAngle(engine::Vec2 center, engine::Vec2 finger) {
  const float vx = finger.x - center.x, vy = finger.y - center.y;
  const double len = std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy);
  if (len < 1e-15) return 0;  // |up| is 1
  const double c = std::clamp(static_cast<double>(vy) / len, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 57.29578);
}

bool UISteeringWheel::SteerFor(float wheel_angle, float max_angle, float speed, float& steer) {
  if (speed < 0 || max_angle <= 0) return false;
  const float factor = speed < 25 ? 1.0f : speed < 50 ? 0.9f : speed < 80 ? 0.8f : 0.7f;
  steer = wheel_angle / max_angle * factor;
  return true;
}

MainGameplay* UISteeringWheel::Main() {
  if (!main) main = MainGameplay::Instance();
  return main;
}

void UISteeringWheel::OnCreate() { HookButton(); }
void UISteeringWheel::OnStart() {
  HookButton();
  // The centre on screen, where the HUD has put the picture.
  wheelCenter = engine::ScreenRectOf(wheelRect ? wheelRect->game_object() : game_object()).Center();
}

void UISteeringWheel::HookButton() {
  if (hooked_) return;
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  hooked_ = true;
  engine::Ref<UISteeringWheel> self(this);
  button->on_press.push_back([self](const engine::PointerEvent& e) {
    if (self) self->OnPress(true, e.finger_id, e.position);
  });
  button->on_release.push_back([self](const engine::PointerEvent& e) {
    if (self) self->OnPress(false, e.finger_id, e.position);
  });
  button->on_drag.push_back([self](const engine::PointerEvent& e) {
    if (self && self->isHold && e.finger_id == self->touchId) self->pointer_pos_ = e.position;
  });
}

void UISteeringWheel::OnPress(bool isDown, int finger_id, engine::Vec2 position) {
  if (!isDown) {
    // Only the finger that grabbed the wheel lets it go.
    if (finger_id == touchId) OnDragEnd();
    return;
  }
  if (isHold) return;  // a second finger does not take the wheel over
  touchId = finger_id;
  pointer_pos_ = position;
  // The HUD may have been laid out again since the start (a resized window).
  wheelCenter = engine::ScreenRectOf(wheelRect ? wheelRect->game_object() : game_object()).Center();
  engine::Vec2 at = position;
  FingerPosition(at);
  touchPos = at;
  wheelTempAngle = FingerAngle(wheelCenter, at);
  isHold = true;
}

void UISteeringWheel::OnDragEnd() {
  touchId = -1;
  isHold = false;
}

bool UISteeringWheel::FingerPosition(engine::Vec2& at) {
  for (const engine::Touch& t : world().Input().touches)
    if (t.finger_id == touchId) {
      at = pointer_pos_ = {t.x, t.y};
      return true;
    }
  // Not among the touches: where the finger was last seen.
  at = pointer_pos_;
  return false;
}

void UISteeringWheel::OnUpdate() {
  if (isHold) {
    FingerPosition(touchPos);
    wheelNewAngle = FingerAngle(wheelCenter, touchPos);
    const float dx = touchPos.x - wheelCenter.x, dy = touchPos.y - wheelCenter.y;
    if (std::sqrt(dx * dx + dy * dy) > centerDeadZoneRadius) {
      // Right of the centre a clockwise turn raises the angle from up, left of it lowers it.
      const float diff = wheelNewAngle - wheelTempAngle;
      wheelAngle += touchPos.x > wheelCenter.x ? diff : -diff;
      wheelAngle = std::clamp(wheelAngle, -maxAngle, maxAngle);
    }
    wheelTempAngle = wheelNewAngle;
  } else if (std::fabs(wheelAngle) > 1e-5f) {
    if (std::fabs(wheelAngle) < wheelFreeSpeed) {
      wheelAngle = 0;
      return;  // centred: this frame writes nothing more
    }
    wheelAngle -= wheelAngle > 0 ? wheelFreeSpeed : -wheelFreeSpeed;
  }
  MainGameplay* m = Main();
  if (m && m->vController) {
    float steer = 0;
    if (SteerFor(wheelAngle, maxAngle, m->vController->vehicleSpeed, steer))
      m->vController->steer = steer;
  }
  engine::Transform& picture = wheelRect ? *wheelRect : transform();
  picture.SetLocalEulerAngles({0, 0, -wheelAngle});
}
