// Angle helpers of the gameplay cameras. The cameras reason in view angles: pitch
// positive when looking down, yaw positive when turning right (clockwise seen from
// above), both in degrees. Our rotations turn the other way on both axes (a positive
// pitch lifts the forward axis, a positive yaw turns left), so the conversions live here
// once.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace camera_angles {

// An angle in (-180, 180].
inline float Signed(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

// Into [0, 360).
inline float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360;
  return a >= 360 ? 0 : a;
}

// Turns towards `to` the short way round, by the fraction `t` (clamped to 0..1).
inline float LerpAngle(float from, float to, float t) {
  return from + Signed(to - from) * engine::Clamp01(t);
}

// Brings `angle` into [lo, hi] by whole turns; when no whole turn does, the limit nearer
// on the circle wins (so a pitch dragged past a limit stops at it).
inline float ClampByTurns(float angle, float lo, float hi) {
  if (!(lo <= hi)) return angle;
  const float k = std::ceil((lo - angle) / 360.0f);
  const float candidate = angle + k * 360.0f;
  if (candidate <= hi) return candidate;
  const float to_lo = std::fabs(Signed(angle - lo));
  const float to_hi = std::fabs(Signed(angle - hi));
  return to_lo <= to_hi ? lo : hi;
}

inline engine::Quat ViewRotation(float pitch, float yaw, float roll = 0) {
  return engine::Quat::Euler(-pitch, -yaw, roll);
}
inline float ViewPitch(const engine::Quat& q) { return -Signed(q.ToEuler().x); }
inline float ViewYaw(const engine::Quat& q) { return -Signed(q.ToEuler().y); }
inline float ViewRoll(const engine::Quat& q) { return Signed(q.ToEuler().z); }

}  // namespace camera_angles
