// The paint palette and the colour text it is written in.
#include "game/vehicle/vehicle_paints.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"

namespace {

using engine::Color;

struct PaintCase {
  int id;
  Color color;
};

class Palette : public ::testing::TestWithParam<PaintCase> {};

TEST_P(Palette, GivesTheColourOfTheId) {
  const PaintCase& c = GetParam();
  // Held in a variable so that a failure can print the components beside the id.
  const Color got = VehiclePaints::GetColorByID(c.id);
  EXPECT_EQ(got, c.color) << "paint " << c.id << ": " << got.r << " " << got.g << " " << got.b
                          << " " << got.a;
}

// Samples both ends and the middle of the palette. Ids 0, 30 and -1 all give white, so an id below
// or above the coloured ones still yields a usable colour.
INSTANTIATE_TEST_SUITE_P(Paints, Palette,
                         ::testing::Values(PaintCase{0, Color::White()},
                                           PaintCase{30, Color::White()},
                                           PaintCase{-1, Color::White()},
                                           PaintCase{28, {1, 0, 0, 1}},
                                           PaintCase{1, Color::FromBytes(0x9C, 0x9C, 0x9C)},
                                           PaintCase{5, Color::FromBytes(0xDB, 0x17, 0x17)},
                                           PaintCase{13, Color::FromBytes(0x07, 0x24, 0x5E)},
                                           PaintCase{22, Color::FromBytes(0x2F, 0x1A, 0x00)},
                                           PaintCase{27, Color::FromBytes(0x13, 0xFF, 0x00)},
                                           PaintCase{29, Color::FromBytes(0x00, 0x8B, 0xFF)}));

// Only the first six characters count, read as three pairs: FF, 80 and 00 become 255, 128 and 0.
// Letter case does not matter, and the alpha stays 1 even when two more digits follow.
TEST(HexToColor, ReadsThreeByteValuesAndIgnoresWhatFollows) {
  EXPECT_EQ(VehiclePaints::HexToColor("FF8000"), Color::FromBytes(255, 128, 0));
  EXPECT_EQ(VehiclePaints::HexToColor("ff8000"), Color::FromBytes(255, 128, 0));
  EXPECT_EQ(VehiclePaints::HexToColor("00000000"), Color(0, 0, 0, 1)) << "alpha digits ignored";
  EXPECT_EQ(VehiclePaints::HexToColor("123456zz"), Color::FromBytes(0x12, 0x34, 0x56));
}

TEST(HexToColor, MalformedTextGivesWhiteAndNamesIt) {
  // Covers text that is too short, a letter outside the hex digits, and a leading "#" or space,
  // which is not skipped. The elements are std::string so that the quotes can be joined to them
  // below.
  for (const std::string bad : {"", "FFF", "FF00G0", "#FF0000", " FF0000"}) {
    engine::ScopedLogCapture capture;
    EXPECT_EQ(VehiclePaints::HexToColor(bad), Color::White()) << "'" << bad << "'";
    // ASSERT ends the test when no line was logged, so Lines()[0] below is not read from an empty
    // list.
    ASSERT_EQ(capture.Count(engine::LogLevel::Error), 1) << "'" << bad << "'";
    EXPECT_NE(capture.Lines()[0].text.find("'" + bad + "'"), std::string::npos);
  }
}

}  // namespace
