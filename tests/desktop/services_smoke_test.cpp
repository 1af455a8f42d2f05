// The services' screens in the game's window under Xvfb: a house ad card opened over a
// lesson covers the drive with its own picture, and its close button takes a click from
// the event queue.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/game_run.h"

namespace {

using namespace game_run;

namespace fs = std::filesystem;

class ServicesSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillrun-services-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string Game(const std::string& args) const {
    return std::string(QUILLRUN_GAME_PATH) + " --profile " + File("p.db") + " " + args;
  }

 private:
  std::string dir_;
};

bool White(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Dark(int r, int g, int b) { return r + g + b < 90; }

TEST_F(ServicesSmoke, TheRewardedVideoCardCoversTheDriveWithItsCountdown) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string shot = File("card.png");
  const ShellRun r = UnderXvfb(
      Game("--map 0 --level 1 --open rewarded-video --screenshot " + shot + " --after 1"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("opened rewarded-video"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the rewarded video card counts down"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("paid its reward"), std::string::npos) << "paid before its end\n"
                                                                 << r.output;
  Picture p;
  ASSERT_TRUE(LoadPicture(shot, p)) << r.output;

  // The card's dark backdrop hides the drive: no sky, no road, no dials. The bands
  // between its lines of writing are dark right across.
  for (const auto& [y0, y1] : {std::pair{0.0, 0.2}, {0.46, 0.5}, {0.66, 0.74}, {0.9, 1.0}}) {
    SCOPED_TRACE("rows " + std::to_string(y0) + " to " + std::to_string(y1));
    EXPECT_GT(p.Count(0, y0, 1, y1, Dark), p.Pixels(0, y0, 1, y1) * 97 / 100);
  }
  // White writing in the title's band and the countdown's, centred.
  EXPECT_GT(p.Count(0.25, 0.25, 0.75, 0.45, White), 400) << "no title";
  EXPECT_EQ(p.Count(0, 0.25, 0.1, 0.45, White), 0) << "the title is not centred";
  EXPECT_GT(p.Count(0.3, 0.5, 0.7, 0.65, White), 200) << "no countdown";
  // The close button: a panel lighter than the backdrop with its caption.
  EXPECT_GT(p.Count(0.4, 0.76, 0.6, 0.88, [](int r, int g, int b) { return !Dark(r, g, b); }),
            p.Pixels(0.4, 0.76, 0.6, 0.88) / 2)
      << "no close button";
  EXPECT_GT(p.Count(0.4, 0.76, 0.6, 0.88, White), 50) << "no caption on the close button";
}

// The achievements screen the player opened lies over the drive and over the house
// banner along the top, whose writing must not show through it.
TEST_F(ServicesSmoke, TheAchievementsScreenCoversTheDriveAndTheBanner) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string shot = File("achievements.png");
  const ShellRun r = UnderXvfb(
      Game("--map 0 --level 1 --open achievements --screenshot " + shot + " --after 1"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  Picture p;
  ASSERT_TRUE(LoadPicture(shot, p)) << r.output;
  EXPECT_EQ(p.Count(0, 0, 1, 0.055, White), 0) << "the banner shows through the screen";
  EXPECT_GT(p.Count(0.08, 0.19, 0.35, 0.44, White), 600) << "no list of achievements";
  EXPECT_GT(p.Count(0.4, 0.86, 0.6, 0.94, White), 50) << "no close button";
  EXPECT_GT(p.Count(0.4, 0.45, 0.6, 0.75, Dark), p.Pixels(0.4, 0.45, 0.6, 0.75) * 9 / 10)
      << "the drive shows through the screen";
}

TEST_F(ServicesSmoke, TheInterstitialCardClosesOnAClickOnItsButton) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string replay = File("close.txt");
  std::ofstream(replay) << "1.5 mouse down @AdsCardClose\n1.7 mouse up @AdsCardClose\n";
  const ShellRun r = UnderXvfb(
      Game("--map 0 --level 1 --open interstitial --replay-input " + replay + " --seconds 3"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.find("replay line"), std::string::npos) << r.output;
  const std::size_t shown = r.output.find("the interstitial card is shown");
  const std::size_t closed = r.output.find("the ads card is closed");
  ASSERT_NE(shown, std::string::npos) << r.output;
  ASSERT_NE(closed, std::string::npos) << "the click did not close the card\n" << r.output;
  EXPECT_LT(shown, closed);
}

TEST_F(ServicesSmoke, OpeningAScreenIsRefusedWithoutADisplayOrWithAnUnknownName) {
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"--map 0 --level 1 --open achievements", 1, "--open needs a display"},
      {"--map 0 --level 1 --open trophies", 105, "--open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ShellRun r = Shell(kNoDisplay + Game(c.args));
    EXPECT_EQ(r.exit_code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

}  // namespace
