/*
 * Tests a PNG encoder by taking its output apart byte by byte, and a game services provider that
 * keeps its player, scores and snapshots in local files. The service tests open a provider on a
 * temporary folder and a world, and sign in before calls that need a player. Results come through
 * callbacks, most of which have run by the time the call returns, so a test can use the captured
 * values on the next line. Screens are widgets in the world, looked up by name and clicked like a
 * player would. Opening a second provider on the same folder shows what was really stored.
 */
#include "engine/services/local_game_services.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../store/store_test_util.h"
#include "engine/services/png_writer.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

using engine::LocalGameServices;

// Reads four bytes, highest first, as PNG stores its numbers: 00 00 00 C8 is 200. The bytes are
// widened before shifting, because a shift by 24 could overflow a signed int. The caller must make
// sure that at + 3 is inside the buffer.
std::uint32_t Big32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(PngWriter, WritesChunksWithGoodChecksumsAndTheRowsInStoredBlocks) {
  // A row is one filter byte plus 200 x 3 colour bytes, so 120 x 601 = 72120. A stored block's
  // length has 16 bits, at most 65535, which forces a second block.
  engine::RgbImage image{200, 120, {}};  // 72120 bytes of rows: two stored blocks
  // The value wraps at 256 and differs from one byte to the next, so data shifted by a byte would
  // be noticed.
  for (int i = 0; i < 200 * 120 * 3; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 7));
  const std::vector<std::uint8_t> png = engine::EncodePng(image);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  std::vector<std::string> types;
  std::vector<std::uint8_t> zlib;
  // Starts after the 8-byte signature. A chunk is length, type, data and checksum, which makes 12
  // bytes plus the data; the condition stops before a partial chunk.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Big32(png, at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    // The checksum covers the type and the data but not the length field, hence length + 4 bytes
    // from the type onwards.
    EXPECT_EQ(engine::Crc32(png.data() + at + 4, length + 4), Big32(png, at + 8 + length)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(Big32(png, at + 8), 200u);
      EXPECT_EQ(Big32(png, at + 12), 120u);
    }
    // Assigned and not appended, which is right for a single IDAT; the list of types below
    // confirms that there is just one.
    if (type == "IDAT") zlib.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
    types.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Undo the stored blocks and compare with the filtered rows.
  std::vector<std::uint8_t> raw;
  // Skips the two-byte zlib header to reach the first block.
  std::size_t at = 2;
  bool last = false;
  while (!last) {
    // The lowest bit marks the final block. Being stored, a block has a 5-byte header: this byte,
    // the length, and the length's complement.
    last = zlib[at] & 1;
    // Low byte first, unlike the chunk lengths around it.
    const std::size_t n = zlib[at + 1] | (zlib[at + 2] << 8);
    EXPECT_EQ(n ^ 0xFFFF, static_cast<std::size_t>(zlib[at + 3] | (zlib[at + 4] << 8)));
    raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + n);
    at += 5 + n;
  }
  ASSERT_EQ(raw.size(), 120u * (1 + 600));
  EXPECT_EQ(raw[0], 0);
  // Row 0 takes bytes 0 to 600 and byte 601 is the filter of row 1, so byte 602 is that row's
  // first colour value, pixel byte 600.
  EXPECT_EQ(raw[1 + 600 + 1], image.pixels[600]);
  // After the last block, at stands on the zlib trailer: a checksum of the rows before storing,
  // highest byte first.
  EXPECT_EQ(engine::Adler32(raw.data(), raw.size()), Big32(zlib, at));
}

TEST(PngWriter, RefusesAnImageWhosePixelsDoNotMatchItsSize) {
  EXPECT_TRUE(engine::EncodePng({0, 0, {}}).empty());
  // A 2 x 2 image needs 12 bytes, so 11 is one short; an empty result is how the encoder refuses.
  EXPECT_TRUE(engine::EncodePng({2, 2, std::vector<std::uint8_t>(11)}).empty());
}

class LocalServicesTest : public testing::Test {
 protected:
  void SetUp() override { engine::log::SetConsoleLevel(engine::LogLevel::Error); }
  // Uses the same database path on each call, so a second provider in one test finds what the
  // first one stored. It knows two achievements and one board.
  std::unique_ptr<LocalGameServices> Open() {
    std::string error;
    auto s = LocalGameServices::Open(
        world, {folder.File("p.db"), {{"a1", "First"}, {"a2", "Second"}}, {{"b1", "Board"}}, "box"},
        error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  static void SignIn(LocalGameServices& s) {
    s.SignIn([](auto r) { ASSERT_TRUE(r && r->ok); });
  }

  // Like the world, this outlives the providers, which are locals of the test bodies, so their
  // files are still there while they close.
  store_test::TempFolder folder;
  engine::World world;
};

TEST_F(LocalServicesTest, ThePlayerUnlocksAndBestScoresAreKeptAcrossRuns) {
  std::string player;
  {
    // Lives in its own scope, so the first provider is closed before the second opens the same
    // files.
    auto s = Open();
    EXPECT_FALSE(s->Player());
    SignIn(*s);
    player = s->Player()->id;
    s->UnlockAchievement("a2", [](auto r) { EXPECT_TRUE(r && r->ok); });
    // An unknown id still gets an answer, one whose ok is false, and not an empty result.
    s->UnlockAchievement("nope", [](auto r) { EXPECT_TRUE(r && !r->ok); });
    // The best score is in the middle, so keeping the last or the first one would fail; the
    // history holds the three in the order sent.
    for (std::int64_t score : {30, 80, 50})
      s->SubmitScore("b1", score, 0, [](bool ok) { EXPECT_TRUE(ok); });
    s->SubmitScore("unknown", 1, 0, [](bool ok) { EXPECT_FALSE(ok); });
  }
  auto s = Open();
  SignIn(*s);
  EXPECT_EQ(s->Player()->id, player);
  const auto achievements = s->Achievements();
  ASSERT_EQ(achievements.size(), 2u);
  // Listed in the order given to Open, not in the order unlocked: 1 stands for the still locked a1
  // and 0 for the unlocked a2, as the screen's marks below agree.
  EXPECT_EQ(achievements[0].state, 1);
  EXPECT_EQ(achievements[1].state, 0);
  const auto boards = s->Boards();
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(boards[0].best, 80);
  EXPECT_EQ(boards[0].history, (std::vector<std::int64_t>{30, 80, 50}));

  s->ShowAchievementsUI([](auto r) { EXPECT_TRUE(r && r->ok); });
  auto* list = world.Find("AchievementsList")->GetComponent<engine::TextList>();
  EXPECT_EQ(list->Lines(), (std::deque<std::string>{"[ ] First", "[x] Second"}));
  EXPECT_TRUE(world.Ui().Click("AchievementsClose"));
  EXPECT_EQ(world.Find("AchievementsList"), nullptr);
}

TEST_F(LocalServicesTest, SignedOutTheServicesRefuseAndSendNothing) {
  auto s = Open();
  s->UnlockAchievement("a1", [](auto r) { EXPECT_TRUE(r && !r->ok); });
  s->SubmitScore("b1", 5, 0, [](bool ok) { EXPECT_FALSE(ok); });
  s->OpenSnapshot("SaveGame_1", true, engine::SnapshotConflictPolicy::LastKnownGood,
                  [](engine::SnapshotOpen o) { EXPECT_FALSE(o.ok); });
  SignIn(*s);
  // The score refused earlier was neither stored nor held back to be sent on signing in.
  EXPECT_EQ(s->Boards()[0].best, std::nullopt);
}

TEST_F(LocalServicesTest, ASnapshotIsWrittenReadAndListedWithItsMetadata) {
  auto s = Open();
  SignIn(*s);
  std::shared_ptr<engine::SavedGameSnapshot> snapshot;
  s->OpenSnapshot("SaveGame_7", true, engine::SnapshotConflictPolicy::LastKnownGood,
                  [&](engine::SnapshotOpen o) { snapshot = o.snapshot; });
  ASSERT_TRUE(snapshot);
  // A name not saved before opens as an empty snapshot.
  EXPECT_TRUE(snapshot->ReadAllBytes().empty());
  // The bytes are written to the open snapshot first and then committed together with the
  // metadata.
  snapshot->WriteBytes({1, 2, 3});
  s->CommitAndClose(snapshot, {"Desc", 5001, 1, engine::RgbImage{1, 1, {9, 9, 9}}},
                    [](engine::SnapshotCommit c) { EXPECT_TRUE(c.ok) << c.error; });
  // The first commit closed this snapshot, so using the same handle again must fail.
  s->CommitAndClose(snapshot, {}, [](engine::SnapshotCommit c) { EXPECT_FALSE(c.ok); });

  s->OpenSnapshot("SaveGame_7", true, engine::SnapshotConflictPolicy::LastKnownGood,
                  [&](engine::SnapshotOpen o) {
                    ASSERT_TRUE(o.ok) << o.error;
                    EXPECT_EQ(o.snapshot->ReadAllBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
                    EXPECT_EQ(o.snapshot->Metadata().played_time_ms, 5001);
                    // Comes from the name passed to Open, not from the commit.
                    EXPECT_EQ(o.snapshot->Metadata().device_name, "box");
                  });
  const auto list = s->Snapshots();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].metadata.description, "Desc");
  // The cover image is saved as a PNG named after the snapshot.
  EXPECT_NE(list[0].metadata.cover_image_uri.find("SaveGame_7.png"), std::string::npos);
}

TEST_F(LocalServicesTest, ABadSnapshotNameOrMetadataFileIsRefusedWithTheReason) {
  auto s = Open();
  SignIn(*s);
  // Snapshot names become file names in the saves folder, so a path in one could lead outside it.
  s->OpenSnapshot("../escape", true, engine::SnapshotConflictPolicy::LastKnownGood,
                  [](engine::SnapshotOpen o) {
                    EXPECT_FALSE(o.ok);
                    EXPECT_NE(o.error.find("characters other than"), std::string::npos);
                  });
  // Nothing has been saved yet, so the folder may not exist.
  std::filesystem::create_directories(s->SavesFolder());
  // Cut off before its closing brace. The temporary stream closes at the end of the statement, so
  // the file is complete on disk before it is listed.
  std::ofstream(s->SavesFolder() + "/SaveGame_2.json") << "{\"title\": 3";
  const auto list = s->Snapshots();
  // The broken entry is listed with its problem instead of being left out, so it can be shown.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NE(list[0].problem.find("not a snapshot metadata file"), std::string::npos)
      << list[0].problem;
  // Opening it must fail and name the file, and not start an empty snapshot over it.
  s->OpenSnapshot("SaveGame_2", true, engine::SnapshotConflictPolicy::LastKnownGood,
                  [](engine::SnapshotOpen o) {
                    EXPECT_FALSE(o.ok);
                    EXPECT_NE(o.error.find("SaveGame_2.json"), std::string::npos) << o.error;
                  });
}

TEST_F(LocalServicesTest, TheSelectionScreenAnswersWithThePlayersChoice) {
  auto s = Open();
  SignIn(*s);
  // Stays empty until the callback runs, which tells no answer yet from a failed one.
  std::optional<engine::SnapshotSelection> got;
  s->ShowSelectSavedGameUI("Quillrun", [&](engine::SnapshotSelection sel) { got = sel; });
  EXPECT_EQ(world.Find("SavedGamesTitle")->GetComponent<engine::Label>()->text, "Quillrun");
  ASSERT_TRUE(world.Ui().Click("SavedGamesClose"));
  ASSERT_TRUE(got);
  // Closing the screen without picking a game is reported as Failed, so the caller still gets an
  // answer.
  EXPECT_EQ(got->choice, engine::SnapshotChoice::Failed);
  EXPECT_FALSE(s->SelectionOpen());
}

TEST_F(LocalServicesTest, TheDialogIsAModalPanelWithItsTitleAndText) {
  auto s = Open();
  // Needs no sign-in, unlike the calls for scores and snapshots.
  s->ShowDialog("Save game", "Game saved successfully!");
  EXPECT_EQ(world.Find("DialogTitle")->GetComponent<engine::Label>()->text, "Save game");
  EXPECT_EQ(world.Find("DialogText")->GetComponent<engine::Label>()->text,
            "Game saved successfully!");
  // The backdrop takes the pointer anywhere on the screen.
  EXPECT_TRUE(world.Ui().PointerDown(0, 5, 5));
  // Releases the press on the backdrop, so pointer 0 is free again before the button is clicked.
  world.Ui().PointerUp(0, 5, 5);
  EXPECT_TRUE(world.Ui().Click("DialogOk"));
  EXPECT_EQ(world.Find("DialogTitle"), nullptr);
  s->LockInput();
  // The blocker appears and goes within the calls themselves; no frame is run in between.
  EXPECT_NE(world.Find("GameServicesBusy"), nullptr);
  s->UnlockInput();
  EXPECT_EQ(world.Find("GameServicesBusy"), nullptr);
}

}  // namespace
