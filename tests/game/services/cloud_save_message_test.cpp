/*
 * Checks the byte layout of a cloud save record, the texts inside it and the Base64 encoder. A
 * hand-worked byte string serves as the reference for writing and reading, and the malformed
 * records are mostly cut from or added to it. Reading happens in two steps: DecodeCloudSave turns
 * bytes into a message, then ParseCloudSaveTexts splits its two text fields into level and vehicle
 * changes. Either step can refuse with an error text in place of a result.
 */
#include "game/services/cloud_save_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tandrel::CloudSaveMessage;
using Tandrel::DecodeCloudSave;
using Bytes = std::vector<std::uint8_t>;

// Gives the characters only. A string field also needs its length prefix, which callers put in
// front themselves.
Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The values are picked to expose mistakes: coins is negative, money keeps its default, the flags
// alternate so that a swap with a neighbour shows, and the four bytes of lastTimeRewardedVideo all
// differ, which reveals their order.
CloudSaveMessage Small() {
  CloudSaveMessage m;
  m.xp = 1000;
  m.coins = -2;
  m.level = 3;
  m.levels_info = "0.0.2.3,";
  m.purchased_buses = std::string(130, '1');  // a length that needs two prefix bytes
  m.haulmarkInstall = true;
  m.youtubeSubscribed = true;
  m.gameRated = true;
  m.lastTimeRewardedVideo = 0x01020304;
  return m;
}

// Worked out by hand from the layout: little-endian int32s, 7-bit length prefixes.
const Bytes kSmallBytes = Concat({
    {0xE8, 0x03, 0x00, 0x00},  // xp 1000
    {0xFE, 0xFF, 0xFF, 0xFF},  // coins -2
    {0x00, 0x00, 0x00, 0x00},  // money, never set
    {0x03, 0x00, 0x00, 0x00},  // level 3
    {0x08},
    Ascii("0.0.2.3,"),
    {0x82, 0x01},
    Ascii(std::string(130, '1')),    // 130 = 0x02 + (0x01 << 7)
    {0x01, 0x00, 0x01, 0x00, 0x01},  // the five flags
    {0x04, 0x03, 0x02, 0x01},        // lastTimeRewardedVideo
});

TEST(CloudSaveMessage, SerializesASmallProfileByteForByte) {
  EXPECT_EQ(Small().Serialize(), kSmallBytes);
}

// Reading starts from the hand-worked bytes and not from the output of Serialize, so the same
// mistake in writer and reader can't cancel out.
TEST(CloudSaveMessage, DecodesWhatItWrites) {
  const auto decoded = DecodeCloudSave(kSmallBytes);
  ASSERT_TRUE(decoded.message) << decoded.error;
  EXPECT_TRUE(decoded.has_tail);
  const CloudSaveMessage& m = *decoded.message;
  EXPECT_EQ(m.xp, 1000);
  EXPECT_EQ(m.coins, -2);
  EXPECT_EQ(m.level, 3);
  EXPECT_EQ(m.levels_info, "0.0.2.3,");
  EXPECT_EQ(m.purchased_buses, std::string(130, '1'));
  EXPECT_TRUE(m.haulmarkInstall);
  EXPECT_FALSE(m.fbLiked);
  EXPECT_TRUE(m.youtubeSubscribed);
  EXPECT_FALSE(m.instagram);
  EXPECT_TRUE(m.gameRated);
  EXPECT_EQ(m.lastTimeRewardedVideo, 0x01020304);
}

TEST(CloudSaveMessage, ARecordEndingAfterTheSixthFieldLeavesTheTailFalseAndZero) {
  // The tail is nine bytes: five flags of one byte each and a four-byte int.
  Bytes head(kSmallBytes.begin(), kSmallBytes.end() - 9);
  const auto decoded = DecodeCloudSave(head);
  ASSERT_TRUE(decoded.message) << decoded.error;
  EXPECT_FALSE(decoded.has_tail);
  EXPECT_EQ(decoded.message->purchased_buses.size(), 130u);
  EXPECT_FALSE(decoded.message->haulmarkInstall || decoded.message->youtubeSubscribed ||
               decoded.message->gameRated);
  EXPECT_EQ(decoded.message->lastTimeRewardedVideo, 0);
}

TEST(CloudSaveMessage, AnyNonZeroFlagByteReadsTrue) {
  Bytes bytes = kSmallBytes;
  // Nine bytes from the end is the first flag, so one further is the second.
  bytes[bytes.size() - 9 + 1] = 0x7F;  // fbLiked
  const auto decoded = DecodeCloudSave(bytes);
  ASSERT_TRUE(decoded.message);
  EXPECT_TRUE(decoded.message->fbLiked);
}

// The what text also becomes the name of the generated test.
struct BadRecord {
  const char* what;
  Bytes bytes;
  const char* reason;  // part of the message
};

class CloudSaveRefused : public testing::TestWithParam<BadRecord> {};

TEST_P(CloudSaveRefused, WithAMessageNamingTheFault) {
  const auto decoded = DecodeCloudSave(GetParam().bytes);
  EXPECT_FALSE(decoded.message);
  EXPECT_NE(decoded.error.find(GetParam().reason), std::string::npos) << decoded.error;
}

// Four ints of four bytes each, so the length prefix of levels_info comes at byte 16. It must stay
// below kSmallBytes, as constants in one file are initialised in the order they are written.
const Bytes kInts(kSmallBytes.begin(), kSmallBytes.begin() + 16);

// A set high bit in a prefix byte means another follows, so five times 0x80 asks for a sixth. FF
// FF FF FF 0F ends in time but has 32 one bits, above the 31-bit limit. 0xC3 opens a two-byte
// UTF-8 character that 0x28 can't finish. In the HTML text, sixteen characters pass as ints, then
// the < at byte 16 reads as length 60 with six bytes left.
INSTANTIATE_TEST_SUITE_P(
    Decode, CloudSaveRefused,
    testing::Values(
        BadRecord{"empty", {}, "field xp at byte 0 needs 4 bytes"},
        BadRecord{"cut in an int", {0xE8, 0x03}, "field xp at byte 0 needs 4 bytes, 2 bytes left"},
        BadRecord{"no strings", kInts, "levels_info at byte 16: the data ends inside its length"},
        BadRecord{"length past the data", Concat({kInts, {0x09}, Ascii("0.0.2.3,")}),
                  "levels_info at byte 16: its length prefix says 9 bytes but only 8 bytes follow"},
        BadRecord{"prefix of six bytes", Concat({kInts, {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}}),
                  "levels_info at byte 16: its length prefix is longer than five bytes"},
        BadRecord{"prefix past 31 bits", Concat({kInts, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}),
                  "does not fit a 32-bit length"},
        BadRecord{"not UTF-8", Concat({kInts, {0x02, 0xC3, 0x28}}),
                  "levels_info at byte 16 is not UTF-8"},
        BadRecord{"tail cut short", Bytes(kSmallBytes.begin(), kSmallBytes.end() - 2),
                  "lastTimeRewardedVideo"},
        BadRecord{"bytes after the record", Concat({kSmallBytes, {0x00}}),
                  "1 bytes follow the end of the record"},
        BadRecord{"text, not a record", Ascii("<html>not a save</html>"),
                  "not a saved game: field levels_info"}),
    [](const testing::TestParamInfo<BadRecord>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// A level entry needs four numbers, the first being the map and the fourth the stars; a fifth,
// like the 9 here, is ignored. A vehicle's number is its position in the list, counted from 0.
TEST(CloudSaveTexts, SplitsLevelsAndVehiclesAsTheLoaderApplies) {
  CloudSaveMessage m;
  m.levels_info = "0.0.2.3,0.1.1.0,bad,3.4.1.2.9,";
  m.purchased_buses = "1,0,1,";
  const auto texts = Tandrel::ParseCloudSaveTexts(m);
  ASSERT_TRUE(texts.changes) << texts.error;
  ASSERT_EQ(texts.changes->levels.size(), 3u);  // "bad" and the empty piece are skipped
  EXPECT_EQ(texts.changes->levels[2].map, 3);
  EXPECT_EQ(texts.changes->levels[2].stars, 2);
  const std::vector<std::pair<int, int>> vehicles{{0, 1}, {1, 0}, {2, 1}};
  EXPECT_EQ(texts.changes->vehicles, vehicles);
}

// An entry with too few parts is skipped, but one with enough parts and a bad number refuses the
// whole record. 99999999999 is refused because it doesn't fit an int, and the error names the
// vehicle by its position.
TEST(CloudSaveTexts, APieceThatIsNotANumberRefusesTheRecord) {
  CloudSaveMessage m;
  m.levels_info = "0.0.2.3,0.1.x.0,";
  auto texts = Tandrel::ParseCloudSaveTexts(m);
  EXPECT_FALSE(texts.changes);
  EXPECT_NE(texts.error.find("\"0.1.x.0\""), std::string::npos) << texts.error;

  m.levels_info = "0.0.2.3,";
  m.purchased_buses = "1,99999999999,";
  texts = Tandrel::ParseCloudSaveTexts(m);
  EXPECT_FALSE(texts.changes);
  EXPECT_NE(texts.error.find("vehicle 1"), std::string::npos) << texts.error;
}

// One leftover byte gives two characters and two padding signs, two bytes give three and one. FF
// FE splits into 63, 63 and 56, which are /, / and 4 in the standard alphabet.
TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(Tandrel::Base64(Ascii("")), "");
  EXPECT_EQ(Tandrel::Base64(Ascii("f")), "Zg==");
  EXPECT_EQ(Tandrel::Base64(Ascii("fo")), "Zm8=");
  EXPECT_EQ(Tandrel::Base64(Ascii("foo")), "Zm9v");
  EXPECT_EQ(Tandrel::Base64(Bytes{0xFF, 0xFE}), "//4=");
}

}  // namespace
