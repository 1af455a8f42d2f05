// The game in a window under Xvfb: a drive shown for a few seconds and saved as a
// screenshot, which must look like a road under a sky of the right hour.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "desktop/game_run.h"

namespace {

using namespace game_run;

namespace fs = std::filesystem;


class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quillrun-desktop-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Mean colour of the rectangle given as fractions of the picture.
  std::array<double, 3> Mean(double x0, double y0, double x1, double y1) const {
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n)
        for (int c = 0; c < 3; ++c)
          sum[c] += rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c];
    for (double& s : sum) s /= n > 0 ? n : 1;
    return sum;
  }
  std::size_t DistinctColours() const {
    std::set<unsigned> seen;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
      seen.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    return seen.size();
  }
  // Pixels brighter than the night around them, in the rectangle given as fractions.
  int BrightPixels(double x0, double y0, double x1, double y1) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        if (rgba[i] > 200 && rgba[i + 1] > 160) ++n;
      }
    return n;
  }
};

Picture Load(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (data) {
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
  }
  return p;
}

std::string Game(const TempFolder& dir, const std::string& args) {
  return std::string(QUILLRUN_GAME_PATH) + " --profile " + dir.File("p.db") + " " + args;
}


TEST(DesktopSmoke, TheDriveAtNoonShowsABlueSkyOverAGreyRoad) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempFolder dir;
  const std::string shot = dir.File("noon.png");
  const ShellRun r =
      UnderXvfb(Game(dir, "--demo --windowed --hour 12 --screenshot " + shot + " --after 2"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("screenshot saved to " + shot), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("shown in the window"), std::string::npos) << r.output;

  const Picture p = Load(shot);
  ASSERT_EQ(p.width, 1280) << r.output;
  ASSERT_EQ(p.height, 720);
  EXPECT_GT(p.DistinctColours(), 200u);
  const auto sky = p.Mean(0.35, 0.0, 0.65, 0.1);
  EXPECT_GT(sky[2], 150) << "the top of the picture is not a bright sky";
  EXPECT_GT(sky[2], sky[0] + 30) << "the sky is not blue";
  // Below the car's height, right of it (the dashboard is on the left): the road.
  const auto road = p.Mean(0.65, 0.9, 0.95, 1.0);
  EXPECT_LT(std::abs(road[0] - road[2]), 25) << "the road is not grey";
  EXPECT_LT(road[0] + road[1] + road[2], sky[0] + sky[1] + sky[2] - 150)
      << "the road is not darker than the sky";
  // The dashboard in the bottom-left corner: a dark panel with white writing on it.
  const auto panel = p.Mean(0.02, 0.8, 0.24, 0.96);
  EXPECT_LT(panel[0] + panel[1] + panel[2], road[0] + road[1] + road[2]) << "no dashboard";
  EXPECT_GT(p.BrightPixels(0.02, 0.8, 0.24, 0.9), 300) << "no speed on the dashboard";
}

TEST(DesktopSmoke, AtNightTheSkyIsDarkAndTheLampsAreLit) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempFolder dir;
  const std::string shot = dir.File("night.png");
  const ShellRun r =
      UnderXvfb(Game(dir, "--demo --hour 23 --render-scale 0.75 --screenshot " + shot + " --after 2"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const Picture p = Load(shot);
  ASSERT_EQ(p.width, 1280) << r.output;  // the screenshot is of the window, not the scene buffer
  ASSERT_EQ(p.height, 720);
  const auto sky = p.Mean(0.35, 0.0, 0.65, 0.1);
  EXPECT_LT(sky[0] + sky[1] + sky[2], 90) << "the night sky is not dark";
  EXPECT_GT(p.BrightPixels(0, 0, 1, 0.6), 2000) << "no lit windows or lamps";
}

TEST(DesktopSmoke, WithoutADisplayTheHeadlessDemoRunsAndSaysSo) {
  TempFolder dir;
  const std::string clean = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  const ShellRun r = Shell(clean + Game(dir, "--seconds 1"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("headless demo"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("km/h  gear"), std::string::npos) << r.output;

  // A screenshot cannot be had headless: that is a failure, not a silent success.
  const std::string shot = dir.File("never.png");
  const ShellRun s = Shell(clean + Game(dir, "--screenshot " + shot));
  EXPECT_EQ(s.exit_code, 1) << s.output;
  EXPECT_NE(s.output.find("no screenshot"), std::string::npos) << s.output;
  EXPECT_FALSE(fs::exists(shot));
}

TEST(DesktopSmoke, AScreenshotThatCannotBeWrittenFailsNamingTheFile) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempFolder dir;
  const std::string shot = dir.File("missing-folder/shot.png");
  const ShellRun r = UnderXvfb(Game(dir, "--demo --screenshot " + shot + " --after 0.5"));
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find(shot), std::string::npos) << r.output;
}

TEST(DesktopSmoke, TheRendererPassesItsOwnTestsOnARealContext) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  // This program's GL tests skip without a display; here they get one.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const ShellRun r = UnderXvfb(self + " --gtest_filter='Gl*Test.*:ScenePicturesTest.*'");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.find("SKIPPED"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("FAILED"), std::string::npos) << r.output;
}

}  // namespace
