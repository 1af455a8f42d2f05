/*
 * Runs a table of texts through WrapLines with a measuring function of ten units per character, so
 * a width of 120 holds twelve characters, and compares the exact lines returned.
 */
#include "desktop/text_wrap.h"

#include <gtest/gtest.h>

namespace {

// Every character is 10 units wide.
float Mono(std::string_view s) { return 10.0f * static_cast<float>(s.size()); }

TEST(TextWrap, BreaksAtSpacesSoNoLineIsWiderThanTheBox) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  // A word wider than the box stays whole on its own line, and an empty text gives no lines.
  const Case cases[] = {
      {"short", 100, {"short"}},
      {"fasten your seatbelt now", 120, {"fasten your", "seatbelt now"}},
      {"one two three", 130, {"one two three"}},  // exactly the width still fits
      {"one two three", 129, {"one two", "three"}},
      {"a verylongwordthatdoesnotfit b", 50, {"a", "verylongwordthatdoesnotfit", "b"}},
      {"first line\nsecond", 1000, {"first line", "second"}},
      {"double  spaces   here", 1000, {"double spaces here"}},
      {"", 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(desktop::WrapLines(c.text, c.width, Mono), c.lines);
  }
}

}  // namespace
