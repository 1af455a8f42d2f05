// Small vector and rotation types shared by every layer.
// Coordinates are right-handed with +Y up; an object's forward is -Z, its right +X
// (Forward(), Right() and Up() on Transform). Angles in the API are degrees.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Gives the constants, vector and quaternion maths that positions, directions and rotations are
// built from. It is all value types and pure functions, with no shared state; the one function
// that writes through its arguments fills two output parameters. Angles come in and go out in
// degrees and become radians only around the trigonometric calls. Rotations are composed and
// applied as quaternions, and Euler angles are converted at the edges by Euler() and ToEuler(),
// which must keep the same axis order.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  // Compares components exactly, with no tolerance, so results that differ only by rounding are
  // unequal.
  constexpr bool operator==(const Vec3& o) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    const float l = Length();
    // A vector too short to have a dependable direction gives zero rather than a division by
    // almost nothing. LookRotation tests for that zero result.
    return l > 1e-8f ? *this / l : Vec3{};
  }
  // Component-wise product.
  constexpr Vec3 Scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, -1}; }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
// t is not clamped here, unlike in LerpF: t = 1.5 goes half the distance again past b.
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
// Unsigned angle between two directions, in degrees.
inline float Angle(const Vec3& a, const Vec3& b) {
  const float d = std::sqrt(a.SqrLength() * b.SqrLength());
  if (d < 1e-12f) return 0;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN,
  // hence the clamp.
  return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRadToDeg;
}
// Angle from `from` to `to` round `axis`, in degrees, positive counter-clockwise
// when looking down the axis (a left turn round +Y is positive).
inline float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float a = Angle(from, to);
  // The cross product points along the axis for a counter-clockwise turn. From (0, 0, -1) to (-1,
  // 0, 0) it is (0, 1, 0), so round +Y the result is +90. Opposite vectors have a zero cross
  // product and give +180.
  return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {}; }
  static Quat AxisAngle(const Vec3& axis, float degrees) {
    const Vec3 n = axis.Normalized();
    // A quaternion stores half the turn, because applying it to a vector multiplies by it twice.
    const float h = degrees * kDegToRad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Pitch round X, yaw round Y, roll round Z, applied roll first, then pitch, then yaw.
  static Quat Euler(float pitch, float yaw, float roll) {
    return AxisAngle(Vec3::Up(), yaw) * AxisAngle(Vec3::Right(), pitch) *
           AxisAngle({0, 0, 1}, roll);
  }
  static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
  // A rotation whose Forward() is `forward` and whose up leans towards `up`.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());

  // In a * b the right-hand rotation b is applied first, so swapping the operands changes the
  // result.
  constexpr Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates v without building a matrix; this holds only for a unit quaternion. For a 90 degree
  // yaw, u = (0, 0.707, 0) and w = 0.707, so v = (0, 0, -1) gives t = (-1.414, 0, 0) and the sum
  // is (-1, 0, 0).
  Vec3 operator*(const Vec3& v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  // Equals the inverse only when the quaternion has unit length; Inverse() also divides by the
  // squared length.
  constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
  Quat Inverse() const {
    const float n = x * x + y * y + z * z + w * w;
    return n > 0 ? Quat{-x / n, -y / n, -z / n, w / n} : Quat{};
  }
  Quat Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return n > 1e-12f ? Quat{x / n, y / n, z / n, w / n} : Quat{};
  }
  // Euler angles in degrees (pitch, yaw, roll), each in [0, 360).
  Vec3 ToEuler() const;
  constexpr bool operator==(const Quat& o) const = default;
};

inline constexpr float Dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Angle between two rotations, in degrees.
inline float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped. The dot is the
  // cosine of half the angle: identity against a 90 degree turn gives 0.707, acos gives 45, and
  // doubling gives 90.
  const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float LerpF(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float current, float target, float max_delta) {
  // Landing on the target when it is within reach prevents overshoot: from 0 towards 10 in steps
  // of 3 the values are 3, 6, 9, 10.
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

// Builds three perpendicular axes from the two directions, then converts that rotation matrix to a
// quaternion. A zero forward has no direction and gives the identity.
inline Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return {};
  // Our forward is -Z, so the basis' Z axis points backwards.
  const Vec3 back = -f;
  Vec3 right = Cross(up, back).Normalized();
  // With up parallel to forward the cross product vanishes, so world Z stands in for up. Looking
  // along +Y this makes right +X.
  if (right.SqrLength() < 1e-12f) right = Cross(Vec3{0, 0, 1}, back).Normalized();
  const Vec3 u = Cross(back, right);
  // Rotation matrix columns: right, u, back.
  const float m00 = right.x, m01 = u.x, m02 = back.x;
  const float m10 = right.y, m11 = u.y, m12 = back.y;
  const float m20 = right.z, m21 = u.z, m22 = back.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch takes the root for one component and divides the others by s, which is four times
  // that component. Choosing a large one keeps s away from zero. Facing +Z with up +Y gives m00 =
  // -1, m11 = 1, m22 = -1, so the third branch has s = 4 and q = (0, 1, 0, 0).
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

inline Vec3 Quat::ToEuler() const {
  // Inverse of Euler(): q = yaw(Y) * pitch(X) * roll(Z).
  const Quat q = Normalized();
  const float sinp = 2.0f * (q.w * q.x - q.y * q.z);
  float pitch, yaw, roll;
  // Near straight up or down, yaw and roll turn about the same line and cannot be told apart.
  // Within about 0.8 degrees of vertical, pitch snaps to 90 either way, roll is set to 0 and yaw
  // carries the combined turn.
  if (std::fabs(sinp) >= 0.9999f) {
    pitch = std::copysign(kPi / 2, sinp);
    yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    roll = 0;
  } else {
    pitch = std::asin(sinp);
    yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  auto wrap = [](float rad) {
    // fmod keeps the sign, so -90 becomes 270. A tiny negative angle can round up to exactly 360
    // after the addition, and the last line turns that into 0 to keep the range half-open.
    float d = std::fmod(rad * kRadToDeg, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}


// Expects unit quaternions, since the dot product is used directly as a cosine.
inline Quat Slerp(const Quat& a, const Quat& b_in, float t) {
  t = Clamp01(t);
  Quat b = b_in;
  float d = Dot(a, b);
  // Negating b leaves its rotation unchanged but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and the weights below would divide by
  // it, so a straight blend, renormalised, is used instead.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .Normalized();
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// The closest points of the segments p0-p1 and q0-q1, as parameters 0..1 along each (a
// segment of no length counts as its point).
inline void ClosestOnSegments(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1,
                              float& s, float& t) {
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  s = t = 0;
  if (a <= 1e-8f && e <= 1e-8f) return;
  if (a <= 1e-8f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
    return;
  }
  const float c = Dot(d1, r);
  if (e <= 1e-8f) {
    s = std::clamp(-c / a, 0.0f, 1.0f);
    return;
  }
  const float b = Dot(d1, d2), denom = a * e - b * b;
  // Solves for the closest point on the first line, clamped to its segment. Parallel segments make
  // denom vanish and have no single answer, so s starts at 0 and t follows from it.
  s = denom > 1e-8f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
  t = (b * s + f) / e;
  // When t leaves its segment it is pinned to that end and s is solved again for that end point.
  // For (0,0,0)-(2,0,0) and (3,1,0)-(3,5,0), s clamps to 1 and t is -0.25, so t becomes 0 and s =
  // 6/4 clamps to 1.
  if (t < 0) {
    t = 0;
    s = std::clamp(-c / a, 0.0f, 1.0f);
  } else if (t > 1) {
    t = 1;
    s = std::clamp((b - c) / a, 0.0f, 1.0f);
  }
}

}  // namespace engine
