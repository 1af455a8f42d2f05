// A tilt-parallax camera: leaning the device turns the view a little, smoothed so the
// hand's tremble does not shake it. At rest (no tilt) it looks 12 degrees down and 60
// degrees to the right of its parent.
#pragma once

#include "platform/component.h"

class AccelerometerCam : public engine::Component {
 public:
  void OnStart() override;
  void OnLateUpdate() override;

  // Where the view settles for a device acceleration (x, y in g): pitch (down) and yaw
  // (right) in degrees.
  static float RestPitch(float accel_y) { return accel_y * 2 + 12; }
  static float RestYaw(float accel_x) { return 60 - 3 * accel_x; }

  float Pitch() const { return pitch_; }
  float Yaw() const { return yaw_; }

 private:
  // Kept as signed angles, not read back from the rotation, so the smoothing never takes
  // the long way round through 360.
  float pitch_ = 0, yaw_ = 0;
};
