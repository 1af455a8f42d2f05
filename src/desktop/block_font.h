// A 5 x 7 block font for text drawn into the 3D scene (number plates, roadside speed
// signs): each glyph is a few cells, so a plate needs no texture and reads at any size.
// Letters are upper case; a character the font lacks is drawn as a filled box, so a
// missing glyph shows rather than vanishing.
#pragma once

#include <array>
#include <cstdint>

namespace desktop {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;

// Rows top first; bit 4 is the leftmost column.
using Glyph = std::array<std::uint8_t, kGlyphRows>;

// The glyph of `c` (lower-case letters as upper case; space is empty).
const Glyph& GlyphFor(char c);
// Whether the font has its own glyph for `c`.
bool HasGlyph(char c);

}  // namespace desktop
