// 4x4 matrices for the renderer: column-major, as OpenGL reads them, built from our
// positions, rotations and scales. Our forward is -Z and +Y is up, which is OpenGL's
// own view convention, so a camera's view matrix is simply its pose inverted.
#pragma once

#include <array>

#include "platform/math.h"

namespace desktop {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int col) { return m[col * 4 + row]; }
  float At(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m.data(); }

  Mat4 operator*(const Mat4& o) const;
  engine::Vec3 TransformPoint(const engine::Vec3& p) const;
  engine::Vec3 TransformDirection(const engine::Vec3& d) const;

  static Mat4 Identity() { return {}; }
  // Translation, then rotation, then scale applied to a point (T * R * S).
  static Mat4 FromTRS(const engine::Vec3& position, const engine::Quat& rotation,
                      const engine::Vec3& scale);
  // The view matrix of a camera standing at `position` turned by `rotation`.
  static Mat4 View(const engine::Vec3& position, const engine::Quat& rotation);
  // A perspective projection; `fov_y` in degrees.
  static Mat4 Perspective(float fov_y, float aspect, float near_clip, float far_clip);
  // The inverse of a projection times a view (rigid view, standard perspective).
  Mat4 Inverse() const;
};

}  // namespace desktop
