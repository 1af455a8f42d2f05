/*
 * Matrix arithmetic for placing objects and cameras. Matrices act on column vectors: the
 * translation sits in column 3, and in a product the right-hand matrix is applied first. FromTRS
 * builds an object's pose, View uses it for the inverse of a camera's pose, and Perspective
 * prepares the division by w that TransformPoint carries out.
 */
#include "desktop/view_math.h"

#include <cmath>

namespace desktop {

using engine::Quat;
using engine::Vec3;

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
      r.At(row, col) = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
  const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
  const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
  const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
  const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
  // The division finishes a perspective projection; for a matrix from FromTRS w is 1 and changes
  // nothing. A point in the camera's own plane has w near 0 and no finite image, so it comes back
  // undivided.
  return std::fabs(w) > 1e-12f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

// Leaves out the translation, as a direction has no place. Scale still applies, so a unit vector
// may come back with another length.
Vec3 Mat4::TransformDirection(const Vec3& d) const {
  return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z,
          At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
          At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
}

Mat4 Mat4::FromTRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // Each column is a scaled axis after turning, so scale acts before rotation: a scale of (2, 1,
  // 1) without rotation makes the first column (2, 0, 0).
  const Vec3 axes[3] = {rotation * Vec3{scale.x, 0, 0}, rotation * Vec3{0, scale.y, 0},
                        rotation * Vec3{0, 0, scale.z}};
  // Only the upper three rows are filled in below; the bottom row 0, 0, 0, 1 is that of the
  // identity a new matrix starts as.
  Mat4 r;
  for (int col = 0; col < 3; ++col) {
    r.At(0, col) = axes[col].x;
    r.At(1, col) = axes[col].y;
    r.At(2, col) = axes[col].z;
  }
  r.At(0, 3) = position.x;
  r.At(1, 3) = position.y;
  r.At(2, 3) = position.z;
  return r;
}

Mat4 Mat4::View(const Vec3& position, const Quat& rotation) {
  // The inverse of a rigid pose: the transposed rotation and the position turned back.
  const Quat inv = rotation.Normalized().Conjugate();
  const Mat4 rot = FromTRS({}, inv, Vec3::One());
  Mat4 r = rot;
  // The translation is applied after the rotation, so the negated position has to be turned too;
  // only then does the camera's own position land on the origin.
  const Vec3 t = inv * (-position);
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

// The camera looks along -z, and depth runs from -1 at the near plane to 1 at the far one. With
// near 1 and far 3 the depth terms are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives
// (6 - 3) / 3 = 1. The aspect must not be 0, nor the two planes equal.
Mat4 Mat4::Perspective(float fov_y, float aspect, float near_clip, float far_clip) {
  const float f = 1.0f / std::tan(fov_y * engine::kDegToRad * 0.5f);
  Mat4 r;
  // Clears the identity's diagonal, whose last 1 would otherwise be added to w, which has to be
  // exactly -z.
  r.m.fill(0);
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  r.At(2, 2) = (far_clip + near_clip) / (near_clip - far_clip);
  r.At(2, 3) = 2 * far_clip * near_clip / (near_clip - far_clip);
  r.At(3, 2) = -1;
  return r;
}

Mat4 Mat4::Inverse() const {
  // General 4x4 inverse by cofactors.
  const auto& a = m;
  // Collects the transposed cofactors, not yet divided by the determinant. The same formulas serve
  // row and column storage, because the inverse of a transpose is the transpose of the inverse.
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands the determinant with cofactors already at hand. The limit below is absolute, so a very
  // small scale counts as singular too: 1e-7 on all three axes gives about 1e-21.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  if (std::fabs(det) < 1e-20f) return r;  // singular: identity rather than garbage
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace desktop
