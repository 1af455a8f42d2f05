// A lesson of the real game played in the window under Xvfb: presses recorded in a
// replay file go into SDL's event queue and must reach the game (the seatbelt, driving,
// the pedal button under the mouse, two fingers at once, pausing, the way to the menu);
// a screenshot must show the HUD over the sky and the road.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/test_map_folder.h"
#include "desktop/game_run.h"
#include "engine/store/sqlite_store.h"

namespace {

using namespace game_run;
namespace fs = std::filesystem;


class PlaySmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillrun-play-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    // The drives here play the test map, whose layout they rely on.
    data_ = std::make_unique<test_data::TestMapDataDir>(fs::path(QUILLRUN_SOURCE_DIR));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name)) << text;
    return File(name);
  }
  // The player's stored steering mode: 1 shows the steering buttons.
  void StoreDrivingMode(int mode) const {
    engine::SqliteOpenResult r = engine::SqlitePreferenceStore::Open(File("p.db"));
    ASSERT_TRUE(r.store) << r.reason;
    r.store->Set("drivingmode", mode);
  }
  std::string Game(const std::string& args) const {
    return "env QUILLRUN_DATA_DIR='" + data_->path() + "' " + QUILLRUN_GAME_PATH + " --profile " + File("p.db") + " " + args;
  }

 private:
  std::string dir_;
  std::unique_ptr<test_data::TestMapDataDir> data_;
};

// One status line of the drive: "  t=  7 s    47 km/h  gear 2  gas 1.00  brake 0.00 ...".
struct Status {
  int t = 0;
  int kmh = 0;
  double gas = 0, steer = 0;
};

std::vector<Status> StatusLines(const std::string& output) {
  static const std::regex line(
      R"(t=\s*(\d+) s\s+(\d+) km/h\s+gear \S+\s+gas ([-\d.]+)\s+brake [-\d.]+\s+steer ([-\d.]+))");
  std::vector<Status> out;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stod((*it)[3]),
                   std::stod((*it)[4])});
  return out;
}

const Status* At(const std::vector<Status>& lines, int t) {
  for (const Status& s : lines)
    if (s.t == t) return &s;
  return nullptr;
}

TEST_F(PlaySmoke, PressesFromTheEventQueueDriveTheLesson) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  StoreDrivingMode(1);
  // Every press is held across a whole second, so a status line falls inside it.
  const std::string replay = Write("drive.txt",
                                   "0.5 key down B\n"
                                   "0.7 key up B\n"
                                   "1.0 key down W\n"
                                   "3.6 key up W\n"
                                   "4.0 mouse down @btn_accelerate\n"
                                   "6.5 mouse up @btn_accelerate\n"
                                   "8.0 finger 1 down @btn_steer_left\n"
                                   "8.0 finger 2 down @btn_accelerate\n"
                                   "10.5 finger 1 up @btn_steer_left\n"
                                   "10.5 finger 2 up @btn_accelerate\n"
                                   "11.0 key down Escape\n"
                                   "11.2 key up Escape\n"
                                   "12.5 mouse down @btn_main_menu\n"
                                   "12.6 mouse up @btn_main_menu\n");
  const ShellRun r =
      UnderXvfb(Game("--map 0 --level 1 --replay-input " + replay + " --seconds 18"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.find("replay line"), std::string::npos) << "a step missed its control\n"
                                                               << r.output;
  const std::vector<Status> lines = StatusLines(r.output);

  // The seatbelt key pressed the seatbelt control; the first gas after it costs nothing.
  const std::size_t belt = r.output.find("the seatbelt is fastened");
  EXPECT_NE(belt, std::string::npos) << r.output;

  // W: gas while held, and the car moves off.
  for (int t : {2, 3}) {
    const Status* s = At(lines, t);
    ASSERT_TRUE(s) << "no status at " << t << " s\n" << r.output;
    EXPECT_EQ(s->gas, 1) << "at " << t << " s\n" << r.output;
  }
  const Status* moving = At(lines, 4);
  ASSERT_TRUE(moving) << r.output;
  EXPECT_GT(moving->kmh, 5) << r.output;

  // The mouse on the accelerator's rectangle: gas while pressed, none once lifted.
  for (int t : {5, 6}) {
    const Status* s = At(lines, t);
    ASSERT_TRUE(s) << r.output;
    EXPECT_EQ(s->gas, 1) << "at " << t << " s\n" << r.output;
  }
  const Status* lifted = At(lines, 7);
  ASSERT_TRUE(lifted) << r.output;
  EXPECT_EQ(lifted->gas, 0) << r.output;

  // Two fingers at once: steering left and accelerating in the same frames.
  for (int t : {9, 10}) {
    const Status* s = At(lines, t);
    ASSERT_TRUE(s) << r.output;
    EXPECT_EQ(s->gas, 1) << "at " << t << " s\n" << r.output;
    EXPECT_EQ(s->steer, -1) << "at " << t << " s\n" << r.output;
  }

  // Escape pauses with the pause panel; its main menu button goes through the loading
  // screen to the menu, and the game goes on there.
  const std::size_t paused = r.output.find("paused (Panel_Pause shown)");
  EXPECT_NE(paused, std::string::npos) << r.output;
  const std::size_t left = r.output.find("left the drive for the main menu");
  EXPECT_NE(left, std::string::npos) << r.output;
  EXPECT_LT(paused, left);
  EXPECT_EQ(r.output.find("did not start"), std::string::npos) << r.output;
}


TEST_F(PlaySmoke, TheLessonsPictureHasTheHudOverTheSkyAndTheRoad) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string shot = File("out.png");
  const ShellRun r = UnderXvfb(Game("--map 0 --level 1 --screenshot " + shot + " --after 3"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("screenshot saved to " + shot), std::string::npos) << r.output;
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(shot.c_str(), &p.width, &p.height, &channels, 4);
  ASSERT_TRUE(data) << r.output;
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);

  // The instrument cluster at the bottom centre: a dark back, white dials and writing,
  // red needles.
  const double c0 = 0.36, c1 = 0.64, r0 = 0.76, r1 = 0.98;
  EXPECT_GT(p.DistinctColours(c0, r0, c1, r1), 30u) << "no dashboard drawn";
  EXPECT_GT(p.Count(c0, r0, c1, r1, [](int r, int g, int b) { return r > 200 && g < 120 && b < 90; }),
            100)
      << "no needles";
  EXPECT_GT(p.Count(c0, r0, c1, r1, [](int r, int g, int b) { return r + g + b < 200; }), 2000)
      << "no dark cluster back";
  // The speed label between the dials: white digits and unit on the dark back.
  EXPECT_GT(p.Count(0.47, 0.8, 0.53, 0.92, [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; }),
            150)
      << "no speed label";
  // The sky above the road, between the control columns and below the house banner
  // along the top: blue.
  const double sky0 = 0.09, sky1 = 0.145;
  const int total_sky = static_cast<int>(0.2 * p.width * (sky1 - sky0) * p.height);
  EXPECT_GT(p.Count(0.4, sky0, 0.6, sky1, [](int r, int, int b) { return b > 150 && b > r + 30; }),
            total_sky * 3 / 4)
      << "no blue sky below the banner";
  // The road ahead of the car: grey asphalt, darker than the sky.
  EXPECT_GT(p.Count(0.3, 0.55, 0.45, 0.74,
                    [](int r, int g, int b) {
                      return std::abs(r - b) < 25 && std::abs(r - g) < 25 && r < 140 && r > 30;
                    }),
            2000)
      << "no road";
}

TEST_F(PlaySmoke, WithoutADisplayTheLessonRunsHeadlessAndSaysSo) {
  const ShellRun r = Shell(kNoDisplay + Game("--map 0 --level 1 --seconds 2"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("running the lesson headless"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("stopped (seconds) after 2.00 s of driving"), std::string::npos)
      << r.output;
}

TEST_F(PlaySmoke, BadOptionsAreRefusedNamingWhatIsWrong) {
  struct Case {
    std::string args;
    std::string says;
  };
  const std::string bad = Write("bad.txt", "0.5 key down B\n1 mouse tap 3 4\n");
  const std::vector<Case> cases = {
      {"--map 0", "--level is required"},
      {"--level 1", "need --map"},
      {"--map 0 --level 1 --replay-input " + bad, "bad.txt line 2"},
      {"--map 0 --level 1 --replay-input " + File("missing.txt"), "cannot read the input replay"},
      {"--demo --autopilot", "--demo drives the test track alone"},
      {"--demo --map 0 --level 1", "--demo drives the test track alone"},
      {"--map 57 --level 1", "there is no map 57"},
      {"--map 0 --level 9", "has no level 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ShellRun r = Shell(kNoDisplay + Game(c.args));
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

}  // namespace
