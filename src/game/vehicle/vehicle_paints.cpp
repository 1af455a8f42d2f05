/*
 * Turns a paint id into a colour by looking up its hexadecimal text in a fixed palette and parsing
 * that text, with white as the answer to a bad id or bad text.
 */
#include "game/vehicle/vehicle_paints.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/log.h"

namespace {

// Index 0 is paint 1.
constexpr std::array<std::string_view, 29> kPalette = {
    "9C9C9C", "4D4D4D", "0D0D0D", "FD5757",   "DB1717",  "761111", "220404", "1C0422",
    "832298", "E158FF", "3D5EFB", "72A2FF",   "07245E",  "1E8194", "3BD897", "17905E",
    "17902C", "012708", "9EBC37", "E7E362",   "D48C30",  "2F1A00", "2F0F00", "A74D25",
    "FFC300", "00D5FF", "13FF00", "FF0000FF", "008BFFFF"};

// Returns -1 for a non-digit, which HexToColor also uses for a missing character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

engine::Color VehiclePaints::GetColorByID(int id) {
  // Checked before the cast below, where id 0 would wrap to a huge index.
  if (id < 1 || id > static_cast<int>(kPalette.size())) return engine::Color::White();
  return HexToColor(kPalette[static_cast<std::size_t>(id - 1)]);
}

engine::Color VehiclePaints::HexToColor(std::string_view hex) {
  std::array<std::uint8_t, 3> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = hex.size() > 2 * i ? HexDigit(hex[2 * i]) : -1;
    const int lo = hex.size() > 2 * i + 1 ? HexDigit(hex[2 * i + 1]) : -1;
    if (hi < 0 || lo < 0) {
      engine::log::Error("Colour '" + std::string(hex) +
                         "' is not six hexadecimal digits (RRGGBB); white is used");
      return engine::Color::White();
    }
    // The high digit counts sixteens: paint 5, "DB1717", gives 13 * 16 + 11 = 219 for red and 23
    // for green and blue.
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], 255);
}
