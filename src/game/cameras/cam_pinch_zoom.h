// The map camera of the pause screen: looks down on the whole map from a fixed height,
// panned by one finger and zoomed by a pinch, only while the game is paused. The pan is a
// push rather than a grab: how far the finger has slid since it went down is how fast the
// map runs, until it lifts. The vehicle and destination markers grow with the zoom so
// they stay readable from high up, and shrink back to their driving size once the drive
// goes on.
#pragma once

#include "game/cameras/touch_gestures.h"
#include "platform/component.h"
#include "platform/render.h"
#include "platform/transform.h"

class CamPinchZoom : public engine::Component {
 public:
  // The box the camera's ground point stays in, and its height.
  static constexpr float k_height = 1050;
  static constexpr float k_min_x = -13000, k_max_x = 12000;
  static constexpr float k_min_z = -11500, k_max_z = 10000;
  static constexpr float k_min_size = 500, k_max_size = 11000;

  float perspectiveZoomSpeed = 0.5f;
  float m_orthoZoomSpeed = 0.1f;
  engine::Camera* cam = nullptr;  // the Camera on this object when unset
  float xSpeed = 5, ySpeed = 2.5f;
  float x = 0, y = 0;  // the pan push of the finger down now
  engine::Transform* gps_vehicle = nullptr;
  engine::Transform* gps_destination = nullptr;
  // The map camera's projection. Our cameras draw in perspective only, so the map
  // camera's orthographic view (half its height in world units) is held here.
  bool orthographic = true;
  float orthographicSize = 5000;

  void OnStart() override;
  void OnEnable() override { gestures_.Reset(); }
  void OnLateUpdate() override;

 private:
  // The one-finger pan; any other number of fingers ends it.
  void Pan();
  void Pinch();
  void ScaleMarkers(float scale);
  TouchGestures gestures_;
  int pan_finger_ = -1;
};
