/*
 * Turns an RGBA picture in memory into PNG bytes and, on request, into a file. WritePng hands the
 * image to EncodePng, which lets the stb encoder pass its output to Append; between the two, an
 * empty byte vector is the sign of failure. The file is opened only after the encoding has
 * succeeded, so an invalid image leaves an existing file as it was.
 */
#include "desktop/png_image.h"

#include <stb_image_write.h>

#include <cstring>
#include <fstream>

namespace desktop {

namespace {
// PNG limits a side to 2^31-1, stb to what fits an int; far below both keeps the byte
// count of a row and of the image inside int arithmetic.
constexpr int kMaxSide = 16384;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

// At the limit of 16384 x 16384 the pixels take 2^30 bytes, which still fits an int.
bool Image::Valid() const {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void Image::FlipRows() {
  if (!Valid()) return;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // The indices close in on the middle, so an odd height leaves its centre row alone: of 5 rows, 0
  // swaps with 4 and 1 with 3.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = rgba.data() + static_cast<std::size_t>(top) * row;
    std::uint8_t* b = rgba.data() + static_cast<std::size_t>(bottom) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

std::vector<std::uint8_t> EncodePng(const Image& image, std::string* error) {
  std::vector<std::uint8_t> out;
  if (!image.Valid()) {
    SetError(error, "the image is " + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + " with " +
                        std::to_string(image.rgba.size()) +
                        " bytes of pixels, which is not a picture that can be written");
    return out;
  }
  if (!stbi_write_png_to_func(Append, &out, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    // Whatever Append has collected must go, because WritePng takes a non-empty result as success.
    out.clear();
    SetError(error, "the PNG encoder failed");
  }
  return out;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  std::string why;
  const std::vector<std::uint8_t> bytes = EncodePng(image, &why);
  if (bytes.empty()) {
    SetError(error, "cannot write '" + path + "': " + why);
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    SetError(error, "cannot write '" + path + "': the file cannot be created");
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a write that fails only then still shows in the stream
  // state tested next.
  file.close();
  if (!file) {
    SetError(error, "cannot write '" + path + "': writing failed (disk full?)");
    return false;
  }
  return true;
}

}  // namespace desktop
