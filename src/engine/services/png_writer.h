// A minimal PNG encoder for snapshot covers: 8-bit RGB, no interlace, the image data in
// stored (uncompressed) deflate blocks, so it needs no compression library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_services.h"

namespace engine {

// Empty when the image has no pixels or its pixel count does not match its size.
std::vector<std::uint8_t> EncodePng(const RgbImage& image);

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size);

}  // namespace engine
