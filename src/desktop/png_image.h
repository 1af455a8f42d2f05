// Pictures the desktop writes: an RGBA image in memory, rows top first, and its PNG
// encoding (screenshots, later the saved-game cover images).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, the top row first

  bool Valid() const;
  // Turns the rows upside down: OpenGL reads the bottom row first.
  void FlipRows();
};

// The PNG bytes of `image`; empty (with `error` set) when the image is not valid.
std::vector<std::uint8_t> EncodePng(const Image& image, std::string* error = nullptr);

// Writes `image` as a PNG file; false with `error` naming the file and what went wrong.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace desktop
