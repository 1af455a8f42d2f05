/*
 * Turns an RGB image into PNG bytes without compressing it. EncodePng puts a filter byte before
 * each row, wraps the rows in a zlib stream of stored blocks, and passes that to Chunk, which
 * frames it with a length and a CRC. Two checksums are involved: Adler32 covers the raw rows
 * inside the zlib stream, Crc32 each chunk around it.
 */
#include "engine/services/png_writer.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// A stored block gives its length in 16 bits, so larger data has to be split.
constexpr std::size_t kStoredBlockMax = 65535;

std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Eight steps, one per bit, lowest bit first. For n = 128, seven shifts bring c to 1 and the
    // eighth gives 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts only the data, while the CRC covers type and data. The start is kept as an
// index because the inserts may reallocate the buffer.
void Chunk(std::vector<std::uint8_t>& out, const char type[4],
           const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + type_at, out.size() - type_at));
}

}  // namespace

// Inverting on entry and exit lets a caller continue a sum by passing the previous result as
// `crc`.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Reducing at every step keeps both sums in 16 bits. The single byte 97 gives a = b = 98, so
    // 0x00620062.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  const auto row_bytes = static_cast<std::size_t>(image.width) * 3;
  // The row pointers below rely on this exact match to stay inside the pixels.
  if (image.pixels.size() != row_bytes * static_cast<std::size_t>(image.height)) return {};

  // Each row starts with filter type 0 (none).
  std::vector<std::uint8_t> raw;
  raw.reserve((row_bytes + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    const auto* row = image.pixels.data() + row_bytes * static_cast<std::size_t>(y);
    raw.insert(raw.end(), row, row + row_bytes);
  }

  std::vector<std::uint8_t> zlib{0x78, 0x01};
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t n = std::min(kStoredBlockMax, raw.size() - at);
    const bool last = at + n == raw.size();
    // Block header: last-block flag, length low byte first, then its complement. 70000 raw bytes
    // make blocks of 65535 and 4465; the second starts 01 71 11 8E EE.
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<std::uint8_t>(n & 0xFF));
    zlib.push_back(static_cast<std::uint8_t>(n >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    zlib.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  // Taken over the raw rows, filter bytes included, and stored high byte first, unlike the block
  // lengths.
  PutBig32(zlib, Adler32(raw.data(), raw.size()));

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(image.width));
  PutBig32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter 0, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace engine
