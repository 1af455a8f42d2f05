/*
 * Checks the PNG code by a round trip: Pattern builds a small image in memory, EncodePng or
 * WritePng turns it into PNG data, and Decode reads that back through stb_image, an independent
 * decoder, for a byte-by-byte comparison. Further cases cover FlipRows on its own and the inputs
 * that must be refused with an error text rather than encoded.
 */
#include "desktop/png_image.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace desktop {
namespace {

// Gives the four channels different formulas, so swapped axes, reordered channels or dropped alpha
// change the bytes. The casts wrap modulo 256: red stays distinct up to x = 6 (240), the widest
// column used here.
Image Pattern(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.rgba.insert(
          img.rgba.end(),
          {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
           static_cast<std::uint8_t>(x * 7 + y * 13), static_cast<std::uint8_t>(255 - x)});
  return img;
}

// Asks stb_image for four channels whatever the file holds, so the result compares directly with
// Image::rgba. Data that cannot be decoded gives an empty vector, which fails the comparison in
// the caller.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& png, int& w, int& h) {
  int channels = 0;
  unsigned char* pixels =
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!pixels) return {};
  std::vector<std::uint8_t> out(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return out;
}

TEST(PngImage, EncodedPixelsDecodeToTheSameImage) {
  const Image img = Pattern(5, 3);
  const std::vector<std::uint8_t> png = EncodePng(img);
  // Stops here if the output is too short, since the next lines index into it.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');
  int w = 0, h = 0;
  EXPECT_EQ(Decode(png, w, h), img.rgba);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
}

TEST(PngImage, FlipRowsTurnsTheImageUpsideDownAndKeepsTheMiddleRow) {
  Image img = Pattern(4, 3);
  const Image original = img;
  img.FlipRows();
  // Bytes per row: 4 pixels of 4 bytes, 16 in all. Row y must equal original row 2 - y, so row 1
  // is compared with itself.
  const std::size_t row = 4 * 4;
  for (int y = 0; y < 3; ++y)
    EXPECT_TRUE(std::equal(img.rgba.begin() + static_cast<long>(y * row),
                           img.rgba.begin() + static_cast<long>((y + 1) * row),
                           original.rgba.begin() + static_cast<long>((2 - y) * row)))
        << "row " << y;
  img.FlipRows();
  EXPECT_EQ(img.rgba, original.rgba);
}

TEST(PngImage, ImagesThatAreNotPicturesAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    int w, h;
    std::size_t bytes;
  };
  // Each bad case breaks one rule: -2 x 2 x 4 has the magnitude of its 16 bytes, 4 x 4 needs 64, 2
  // x 2 needs 16, and 100000 x 1 matches its 400000 bytes exactly, so its size alone must refuse
  // it.
  const Case cases[] = {{"empty", 0, 0, 0},
                        {"negative width", -2, 2, 16},
                        {"too few bytes", 4, 4, 60},
                        {"too many bytes", 2, 2, 20},
                        {"absurd size", 100000, 1, 400000}};
  for (const Case& c : cases) {
    Image img;
    img.width = c.w;
    img.height = c.h;
    img.rgba.assign(c.bytes, 0);
    std::string error;
    EXPECT_TRUE(EncodePng(img, &error).empty()) << c.what;
    EXPECT_NE(error.find("not a picture"), std::string::npos) << c.what << ": " << error;
    img.FlipRows();  // refused quietly, no out-of-bounds access
  }
}

TEST(PngImage, WritePngWritesAFileOfThatPicture) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillrun-png-test.png").string();
  const Image img = Pattern(7, 2);
  std::string error;
  ASSERT_TRUE(WritePng(path, img, &error)) << error;
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  EXPECT_EQ(Decode(bytes, w, h), img.rgba);
  std::remove(path.c_str());
}

TEST(PngImage, WritePngIntoAMissingFolderFailsNamingTheFile) {
  const std::string path = "/nonexistent-quillrun-folder/shot.png";
  std::string error;
  EXPECT_FALSE(WritePng(path, Pattern(2, 2), &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // The picture itself is refused here, yet the error must still name the path and no file may be
  // left behind.
  EXPECT_FALSE(WritePng("/tmp/never-written.png", Image{}, &error));
  EXPECT_NE(error.find("/tmp/never-written.png"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.png"));
}

}  // namespace
}  // namespace desktop
