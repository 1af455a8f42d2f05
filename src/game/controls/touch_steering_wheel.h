// The second touch wheel of wheel mode (2): a square area in the bottom-left corner of
// the screen that a finger grabs by touching down inside it. The wheel then follows that
// one finger's turning round the centre, up to `maximumAngle` either way, and springs
// back at `wheelFreeSpeed` degrees a second once let go; its angle, less at speed, is the
// vehicle's steering. Its picture is a Sprite kept turned with it; the drive start hides
// it, and the wheel still reads fingers that begin in its corner.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ui.h"
#include "platform/ui_rect.h"

class MainGameplay;

class TouchSteeringWheel : public engine::Component {
 public:
  static constexpr float k_dead_zone = 20;  // pixels round the centre that do not turn it

  MainGameplay* main = nullptr;  // the scene's driver when unset
  bool visible = true;
  float maximumAngle = 500;
  float wheelSize = 256;       // pixels; from the screen width at start
  engine::Vec2 deltaPivot;     // from the area's centre, x right and y down
  float wheelFreeSpeed = 200;  // degrees per second back to the centre
  std::string wheelTexture;    // picture name, from the vehicle at start
  float wheelAngle = 0;        // positive: counter-clockwise, to the left
  bool wheelBeingHeld = false;
  // The wheel area with a top-left origin (x, y the top-left corner, y downwards).
  engine::Rect wheelPosition;
  engine::Vec2 wheelCenter;  // bottom-left origin, as touches
  float wheelTempAngle = 0;
  int touchId = -1;
  bool swheel_mode = false;
  // Draws the picture; the one on this object (added when missing) when unset.
  engine::Sprite* wheelSprite = nullptr;

  // The steering for a wheel angle at a display-unit speed; false for a negative speed,
  // which writes nothing. A wheel turned left (positive) steers left (negative).
  static bool SteerFor(float wheel_angle, float maximum_angle, float speed, float& steer);

  void OnStart() override;
  void OnUpdate() override;
  // The drawing pass: the picture over `wheelPosition`, turned round its pivot.
  void OnLateUpdate() override;

 private:
  MainGameplay* Main();
  // The holding finger's frame; false (and let go) once it has lifted or vanished.
  void FollowFinger();
  void TakeFinger();
  // Towards the centre; true when it reached it on this frame.
  bool ReturnToCentre();
};
