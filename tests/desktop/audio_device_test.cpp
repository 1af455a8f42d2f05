// The SDL audio device end to end, through SDL's "disk" driver, which writes what the
// callback mixed to a file instead of a sound card. Skipped where SDL audio cannot open.
#include "desktop/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = fs::temp_directory_path() /
           ("quillrun_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
    fs::remove(path);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  }
  void TearDown() override {
    device.Close();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(path);
  }

  // Runs the world's frames until the driver has written `seconds` of sound (or a long
  // while has passed: a stalled device then shows as too little output).
  void Run(float seconds) {
    const auto bytes = static_cast<std::uintmax_t>(seconds * device.SampleRate()) * 2 * 4;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
      world.Tick(0.01f);
      std::error_code ec;
      if (fs::exists(path, ec) && fs::file_size(path, ec) >= bytes) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device.Close();  // flushes and closes the file
  }

  std::vector<float> Written() {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> s;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
    return s;
  }

  fs::path path;
  engine::World world;
  AudioDevice device;
};

TEST_F(DiskAudioTest, APlayingSourceIsWrittenOutAsSound) {
  if (!device.Open()) GTEST_SKIP() << device.error();
  EXPECT_EQ(device.DriverName(), "disk");
  auto* horn = world.CreateObject("horn").AddComponent<engine::AudioSource>();
  horn->clip = "horn";
  horn->loop = true;
  horn->spatial_blend = 0;
  horn->Play();
  world.AddPresenter(&device);
  Run(0.3f);
  world.RemovePresenter(&device);

  const std::vector<float> s = Written();
  ASSERT_GE(s.size(), 2u * 4800);
  double energy = 0;
  float peak = 0;
  for (const float v : s) {
    ASSERT_TRUE(std::isfinite(v));
    energy += static_cast<double>(v) * v;
    peak = std::max(peak, std::abs(v));
  }
  EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.05);
  EXPECT_LE(peak, 1.0f);
}

TEST_F(DiskAudioTest, TheGamesVolumeAtZeroWritesSilence) {
  if (!device.Open()) GTEST_SKIP() << device.error();
  device.SetControl([](engine::World&) { return AudioControl{0, false}; });
  auto* horn = world.CreateObject("horn").AddComponent<engine::AudioSource>();
  horn->clip = "horn";
  horn->loop = true;
  horn->Play();
  world.AddPresenter(&device);
  Run(0.2f);
  world.RemovePresenter(&device);
  const std::vector<float> s = Written();
  ASSERT_FALSE(s.empty());
  for (const float v : s) ASSERT_EQ(v, 0.0f);
}

TEST(AudioDevice, AClosedDeviceIgnoresFramesAndCanCloseTwice) {
  AudioDevice device;
  engine::World world;
  world.AddPresenter(&device);
  world.Tick(0.02f);  // not open: the frame's sound goes nowhere, and nothing breaks
  world.RemovePresenter(&device);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.SampleRate(), 0);
  device.Close();
  device.Close();
}

}  // namespace
}  // namespace desktop
