// An RGBA colour with components 0..1.
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// Holds a colour as four floats that are never clamped, opaque white by default, built from
// floats, bytes or presets.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255) {
    // The float divisor keeps the fraction: byte 51 gives 0.2 and 255 gives exactly 1.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Compares floats exactly, so rounding in a computed colour can make it unequal.
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
