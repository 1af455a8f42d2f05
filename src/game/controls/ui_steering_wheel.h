// The on-screen steering wheel of driving mode 2: a HUD picture that one finger grabs and
// turns. Its angle follows the finger's turning round the wheel's centre frame by frame,
// up to `maxAngle` either way; let go, it springs back to the centre. The angle, less at
// speed, is the vehicle's steering.
#pragma once

#include <map>

#include "platform/component.h"
#include "platform/transform.h"
#include "platform/ui.h"

class MainGameplay;

class UISteeringWheel : public engine::Component {
 public:
  MainGameplay* main = nullptr;  // the scene's driver when unset
  float maxAngle = 500;
  float wheelFreeSpeed = 10;  // degrees per frame back to the centre
  float centerDeadZoneRadius = 5;
  float wheelAngle = 0;  // positive: clockwise, to the right
  float wheelTempAngle = 0;
  float wheelNewAngle = 0;
  bool isHold = false;
  engine::Vec2 wheelCenter;
  engine::Vec2 touchPos;
  engine::Transform* wheelRect = nullptr;  // the turning picture (own object when unset)
  int touchId = -1;

  // The unsigned angle in degrees between the screen's up and the way from `center` to
  // `finger`.
  static float FingerAngle(engine::Vec2 center, engine::Vec2 finger);
  // The steering for a wheel angle at a display-unit speed; false for a negative speed,
  // which writes nothing.
  static bool SteerFor(float wheel_angle, float max_angle, float speed, float& steer);

  void OnPress(bool isDown, int finger_id, engine::Vec2 position);
  void OnDrag() {}
  void OnDragEnd();

  // Hooks the press, drag and release of the Button on this object.
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void HookButton();
  // Where the holding finger is now: the frame's touches, else where it was last seen
  // (a touch or a pointer move).
  bool FingerPosition(engine::Vec2& at);
  MainGameplay* Main();
  bool hooked_ = false;
  engine::Vec2 pointer_pos_;  // the holding finger as the widget toolkit last saw it
};
