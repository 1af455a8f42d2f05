// The whole game in its window under Xvfb: it starts at the intro, reaches the main
// menu, and a player's clicks (from the event queue, on the controls' places) open the
// showroom and start a lesson.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/game_run.h"

namespace {

using namespace game_run;
namespace fs = std::filesystem;

class MenuSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string pattern = (fs::temp_directory_path() / "quillrun-menu-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  // Each click is a press and a release on the named control's centre.
  std::string Clicks(const std::vector<std::pair<double, std::string>>& clicks) const {
    std::ofstream out(File("clicks.txt"));
    for (const auto& [t, name] : clicks)
      out << t << " mouse down @" << name << '\n' << t + 0.1 << " mouse up @" << name << '\n';
    return File("clicks.txt");
  }
  // Runs the game until the screenshot `after` seconds from the start; the picture.
  ShellRun Run(const std::string& args, double after, Picture& picture) {
    const std::string shot = File("shot.png");
    const ShellRun r = UnderXvfb(std::string(QUILLRUN_GAME_PATH) + " --profile " + File("p.db") +
                                 " " + args + " --screenshot " + shot +
                                 " --after " + std::to_string(after));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("replay line"), std::string::npos) << "a click missed its control\n"
                                                               << r.output;
    EXPECT_TRUE(LoadPicture(shot, picture)) << r.output;
    return r;
  }

 private:
  std::string dir_;
};

bool Light(int r, int g, int b) { return r + g + b > 600; }

TEST_F(MenuSmoke, TheGameStartsAtTheIntroAndReachesTheMainMenu) {
  Picture p;
  const ShellRun r = Run("", 6, p);
  const std::size_t intro = r.output.find("the game starts at the intro");
  const std::size_t menu = r.output.find("the main menu is shown");
  ASSERT_NE(intro, std::string::npos) << r.output;
  ASSERT_NE(menu, std::string::npos) << r.output;
  EXPECT_LT(intro, menu);
  ASSERT_FALSE(p.rgba.empty());
  // Buttons with their captions: many colours, light writing on darker panels.
  EXPECT_GT(p.DistinctColours(0, 0, 1, 1), 50u) << "the menu picture is nearly one colour";
  EXPECT_GT(p.Count(0.05, 0.2, 0.95, 0.9, Light), 2000) << "no captions on the main screen";
}

TEST_F(MenuSmoke, CareerOpensTheShowroomWithAVehicleOnTheTurntable) {
  Picture p;
  const ShellRun r = Run("--replay-input " + Clicks({{4.0, "btn_career"}}), 7, p);
  ASSERT_FALSE(p.rgba.empty()) << r.output;
  // The 3D showroom in the middle of the screen: a lit, shaded model, not a flat panel.
  EXPECT_GT(p.DistinctColours(0.3, 0.3, 0.7, 0.7), 100u) << "no 3D showroom in the middle";
}

TEST_F(MenuSmoke, AScriptedSequenceOfClicksStartsTheFirstLesson) {
  Picture p;
  const ShellRun r = Run("--replay-input " + Clicks({{4.0, "btn_career"},
                                                     {5.5, "btn_select"},
                                                     {7.0, "btn_map_selected"},
                                                     {8.5, "btn_level_0"},
                                                     {9.5, "btn_level_selected"}}),
                         24, p);
  EXPECT_NE(r.output.find("a drive starts: map 0"), std::string::npos) << r.output;
  ASSERT_FALSE(p.rgba.empty()) << r.output;
  EXPECT_GT(p.DistinctColours(0, 0, 1, 1), 200u) << "the drive's picture is nearly one colour";
  // The first lesson opens on the map with its first hint over it: the sky and the road
  // of the 3D scene show round the hint's panel.
  EXPECT_GT(p.Count(0, 0.08, 1, 0.5, [](int r, int, int b) { return b > 150 && b > r + 30; }), 1000)
      << "no sky in the drive";
  EXPECT_GT(p.Count(0, 0.75, 1, 1,
                    [](int r, int g, int b) {
                      return std::abs(r - b) < 25 && std::abs(r - g) < 25 && r < 140 && r > 30;
                    }),
            5000)
      << "no road in the drive";
}

}  // namespace
