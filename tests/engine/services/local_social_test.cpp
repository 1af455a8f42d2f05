// The local social provider: shares written into the shares folder (a PNG a reader takes
// and the text), a folder that cannot be written reported as a failure, and pages handed
// to the URL opener exactly as given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/social_local.h"
#include "engine/services/social_png.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

// The tests hand LocalSocial a folder of their own, share into it, then compare what the callback
// reported with the files found under its "shares" subfolder. Callbacks store their result in a
// local variable that is checked right after the call, so the provider has to answer before the
// call returns. Pictures come from Checker, and the PNG is checked by reading its bytes at fixed
// offsets. The OpenPages tests instead put a recorder behind OpenURL and look at which addresses
// reached it and what was logged.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds the pixels row by row, four bytes each in RGBA order, so the buffer holds w * h * 4
// bytes; Checker(3, 2) gives 24. Green and blue carry x and y, which makes each pixel distinct up
// to 256 by 256: the pixel at (1, 0) is 255, 1, 0, 255.
engine::Photo Checker(int w, int h) {
  engine::Photo p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = ((x + y) % 2) ? 255 : 0;
      p.rgba.insert(p.rgba.end(), {v, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255});
    }
  return p;
}

// Reads four bytes with the most significant first, the order PNG uses, so 00 00 00 03 gives 3.
// Each char goes through unsigned char because a negative one would otherwise fill the upper bits
// with ones. The caller must make sure that at + 3 is inside the string.
std::uint32_t U32(const std::string& s, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<unsigned char>(s[at + 3]);
}

class LocalShares : public ::testing::Test {
 protected:
  fs::path folder;
  void SetUp() override {
    // The test's name is part of the path, so two tests running at once do not write into the same
    // folder.
    folder = fs::temp_directory_path() /
             ("quillrun-shares-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by an aborted run would shift the numbering, and the tests expect the first share
    // to be share-0001.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
};

TEST_F(LocalShares, ASharedPictureIsWrittenAsPngWithItsTextAndReportsSuccess) {
  engine::LocalSocial social(folder.string());
  engine::NativeShareResult result;
  social.Share({engine::ShareTarget::Instagram, "Vestraly", "https://www.vestraly.com", Checker(3, 2)},
               [&](const engine::NativeShareResult& r) { result = r; });
  EXPECT_TRUE(result.success) << result.error;
  const fs::path png = folder / "shares" / "share-0001.png";
  const std::string bytes = Read(png);
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
  // which makes 33. Stopping here keeps the reads below inside the string.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The first chunk's type follows the 8-byte signature and the chunk's 4-byte length, hence
  // offset 12; its data, starting with width and height, begins at 16.
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(U32(bytes, 16), 3u);  // width
  EXPECT_EQ(U32(bytes, 20), 2u);  // height
  // The closing chunk carries no data, so its type is followed only by a 4-byte checksum and
  // starts 8 bytes from the end.
  EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
  EXPECT_EQ(Read(folder / "shares" / "share-0001.txt"),
            "to: Instagram\ntext: Vestraly\nlink: https://www.vestraly.com\n");
}

TEST_F(LocalShares, LaterSharesTakeTheNextFreeNumberAndLeaveEarlierOnesAlone) {
  fs::create_directories(folder / "shares");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // provider looks for a free number. Only the .txt exists, and that alone must be enough to mark
  // number 1 as taken.
  std::ofstream(folder / "shares" / "share-0001.txt") << "kept";
  engine::LocalSocial social(folder.string());
  bool ok = false;
  social.ShareLink("https://quillrun.example/store", "Quillrun", "Quillrun",
                   "https://quillrun.example/store",
                   [&](const engine::SocialShareResult& r) { ok = r.error.empty() && !r.cancelled; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(Read(folder / "shares" / "share-0001.txt"), "kept");
  const std::string text = Read(folder / "shares" / "share-0002.txt");
  EXPECT_NE(text.find("link: https://quillrun.example/store\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "shares" / "share-0002.png"));  // no screen to show
}

TEST_F(LocalShares, ALinkShareCarriesTheScreenWhenThereIsOne) {
  engine::LocalSocial social(folder.string());
  social.SetScreenshotSource([] { return std::optional<engine::Photo>(Checker(4, 4)); });
  // The callback is left empty: the share has to go through with nobody to tell.
  social.ShareLink("https://a.example", "t", "d", "https://a.example", {});
  EXPECT_TRUE(fs::exists(folder / "shares" / "share-0001.png"));
}

TEST_F(LocalShares, AFolderThatCannotBeWrittenReportsFailureNamingIt) {
  // A plain file with the folder's name blocks its creation whatever the user's rights are, so
  // this fails for root as well.
  std::ofstream(folder / "shares") << "a file where the folder should be";
  engine::LocalSocial social(folder.string());
  engine::NativeShareResult native;
  social.Share({engine::ShareTarget::Facebook, "", "", Checker(2, 2)},
               [&](const engine::NativeShareResult& r) { native = r; });
  EXPECT_FALSE(native.success);
  EXPECT_NE(native.error.find((folder / "shares").string()), std::string::npos) << native.error;
  engine::SocialShareResult link;
  // The link form reports through a different result type, so its failure path is checked
  // separately.
  social.ShareLink("https://a.example", "t", "d", "", [&](const engine::SocialShareResult& r) { link = r; });
  EXPECT_FALSE(link.error.empty());
  EXPECT_EQ(Read(folder / "shares"), "a file where the folder should be");  // untouched
}

TEST_F(LocalShares, AnEmptyPictureIsRefused) {
  engine::LocalSocial social(folder.string());
  engine::Photo broken = Checker(2, 2);
  // A 2 by 2 picture needs 16 bytes and now has 15, so the size no longer matches the pixels.
  broken.rgba.pop_back();
  engine::NativeShareResult result;
  social.Share({engine::ShareTarget::Facebook, "", "", broken},
               [&](const engine::NativeShareResult& r) { result = r; });
  EXPECT_FALSE(result.success);
  // The refusal has to come before the text is written, or a share without its picture would stay
  // behind.
  EXPECT_FALSE(fs::exists(folder / "shares" / "share-0001.txt"));
  EXPECT_TRUE(engine::EncodeSharePng(broken).empty());
}

TEST(LocalLogin, TheLocalPlayerLogsInWithTheAskedPermissions) {
  // Logging in has to work without a usable shares folder.
  engine::LocalSocial social("/nonexistent");
  std::optional<engine::SocialLoginResult> result;
  social.LogInWithReadPermissions({"public_profile", "email"},
                                  [&](const std::optional<engine::SocialLoginResult>& r) { result = r; });
  // Stops the test if the callback has not run by now, since the next line dereferences the
  // result.
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->error.empty());
  EXPECT_TRUE(social.IsLoggedIn());
  EXPECT_FALSE(social.AccessToken().empty());
  EXPECT_EQ(social.LastPermissions(), (std::vector<std::string>{"public_profile", "email"}));
}

class OpenPages : public ::testing::Test {
 protected:
  engine::RecordingUrlOpener recorder;
  void SetUp() override { engine::SetUrlOpener(&recorder); }
  // The opener is installed as a plain pointer to a member of this fixture, so it is taken out
  // again before the recorder is destroyed.
  void TearDown() override { engine::SetUrlOpener(nullptr); }
};

TEST_F(OpenPages, APageGoesToTheOpenerExactlyAsGiven) {
  // The characters &, ;, $ and the brackets mean something to a shell, and %20 could be decoded on
  // the way; the recorder must see the same bytes.
  const std::string url = "https://www.vestraly.com/follow?from=quillrun&x=%20;$(rm)";
  EXPECT_TRUE(engine::OpenURL(url));
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{url}));
  // From here the recorder reports failure, which OpenURL has to pass on as false and log once
  // with the address.
  recorder.succeed = false;
  engine::ScopedLogCapture log;
  EXPECT_FALSE(engine::OpenURL("http://quillrun.example"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Could not open http://quillrun.example"), 1);
}

TEST_F(OpenPages, WhatIsNotAWebAddressIsRefusedWithAnError) {
  engine::ScopedLogCapture log;
  // Covers an empty string, schemes other than http and https, a space and a line break inside the
  // address, text that looks like a command option, and a scheme with no host.
  for (const char* bad : {"", "file:///etc/passwd", "https://a.example/x y", "https://a\n.example",
                          "javascript:alert(1)", "--help", "https://"}) {
    EXPECT_FALSE(engine::OpenURL(bad)) << bad;
  }
  EXPECT_TRUE(recorder.opened.empty());
  // One error for each address in the list above, so this number changes with the list.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Not opening"), 7);
}

}  // namespace
