// The intro's start-up on injected devices (detail range, mirrors and resolution; the
// language and the speed unit; what it logs) and its hand-over to the menu, which waits
// for both the menu's load and the end of the animation.
#include "game/menu/intro.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/store/memory_store.h"
#include "game/profile/level.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 0.02f;

// Each test prepares the stored choices in Level, starts the intro on made-up device facts and
// then reads what the start-up wrote back. The store belongs to the fixture and not to the world,
// so it carries over from one start to the next within a test, as a profile does between launches.
class IntroStart : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store;

  void SetUp() override { Level::UseStore(&store); }
  void TearDown() override { Level::UseStore(nullptr); }
  void ClearStore() {
    for (const engine::PrefEntry& e : store.Entries()) store.DeleteKey(e.key);
  }

  // One start of the game on a device: a fresh world, the intro scene, its first frame.
  struct Run {
    engine::World world;
    Intro* intro = nullptr;
  };
  // The device facts go in before the scene is loaded, because the intro reads them as it starts.
  // The scene builder keeps a reference to run, so run must live as long as its world. The
  // assertion leaves only this helper when it fails; the calling test goes on.
  void Start(Run& run, const engine::DeviceFacts& device) {
    run.world.Device() = device;
    run.world.RegisterScene("Intro", [&run](engine::World& w, engine::Scene&) {
      run.intro = w.CreateObject("Intro").AddComponent<Intro>();
    });
    run.world.RegisterScene("MainMenu",
                            [](engine::World& w, engine::Scene&) { w.CreateObject("menu"); });
    ASSERT_TRUE(run.world.LoadScene("Intro"));
    run.world.Tick(kFrame);
  }
  // The world is thrown away on return, so only what was stored through Level or captured from the
  // log can be checked afterwards.
  void Start(const engine::DeviceFacts& device) {
    Run run;
    Start(run, device);
  }

  static engine::DeviceFacts Device(int memory, int shader, int gpu_memory,
                                    std::string language = "English") {
    engine::DeviceFacts d;
    d.system_memory_mb = memory;
    d.graphics_shader_level = shader;
    d.graphics_memory_mb = gpu_memory;
    d.system_language = std::move(language);
    return d;
  }
};

TEST_F(IntroStart, QualityFollowsMemoryThenTheGraphicsDevice) {
  struct Case {
    int memory, shader, gpu;
    int range, mirrors, resolution;
  };
  // The rows sit on both sides of each limit. Range 2 needs 2800 MB, shader level 50 and more than
  // 512 MB of graphics memory; range 1 needs 1300 MB and shader level 40; otherwise it is 0.
  // Mirrors are off only at range 0. Resolution follows system memory alone: 4096 MB with shader
  // 35 gives range 0 but resolution 2.
  for (const Case& c :
       {Case{2048, 45, 1024, 1, 1, 1}, Case{4096, 50, 512, 1, 1, 2}, Case{4096, 50, 900, 2, 1, 2},
        Case{4096, 49, 2048, 1, 1, 2}, Case{2800, 60, 2048, 2, 1, 2}, Case{2799, 60, 2048, 1, 1, 1},
        Case{1300, 40, 2048, 1, 1, 1}, Case{1300, 39, 2048, 0, 0, 1}, Case{4096, 35, 512, 0, 0, 2},
        Case{1299, 60, 2048, 0, 0, 1}}) {
    // The start-up of the previous row stored its own results, so each row begins from an empty
    // profile.
    ClearStore();
    Start(Device(c.memory, c.shader, c.gpu));
    const std::string what = std::to_string(c.memory) + " MB, shader " + std::to_string(c.shader) +
                             ", " + std::to_string(c.gpu) + " MB";
    EXPECT_EQ(Level::GetDeviceRange(), c.range) << what;
    EXPECT_EQ(Level::GetRenderMirrors(), c.mirrors) << what;
    EXPECT_EQ(Level::GetResolution(), c.resolution) << what;
  }
}

TEST_F(IntroStart, ChoicesMadeByHandAreKept) {
  // The range chosen by hand keeps range, mirrors and resolution.
  Level::SetDeviceRangeManual(1);
  // No row of the quality table gives range 3 or resolution 0, so finding them unchanged shows
  // that the start-up did not write its own values.
  Level::SetDeviceRange(3);
  Level::SetRenderMirrors(0);
  Level::SetResolution(0);
  Start(Device(1024, 30, 256));
  EXPECT_EQ(Level::GetDeviceRange(), 3);
  EXPECT_EQ(Level::GetRenderMirrors(), 0);
  EXPECT_EQ(Level::GetResolution(), 0);

  // The resolution chosen by hand keeps only the resolution.
  ClearStore();
  Level::SetResolutionManual(1);
  Level::SetResolution(0);
  // This device would get range 2 and resolution 2. The range is still worked out, and only the
  // resolution stays at the stored 0.
  Start(Device(4096, 60, 2048));
  EXPECT_EQ(Level::GetDeviceRange(), 2);
  EXPECT_EQ(Level::GetResolution(), 0);
}

TEST_F(IntroStart, LogsTheDeviceAndStoresTheScreenSize) {
  engine::DeviceFacts d = Device(2048, 45, 768);
  d.processor_count = 6;
  d.fill_rate = 2500;
  d.screen_width = 1920;
  d.screen_height = 1080;
  // The capture has to be open before the start, since the device lines are logged during it.
  engine::ScopedLogCapture log;
  Start(d);
  for (const char* line :
       {"ram: 2048", "shaderLevel: 45", "fillrate: 2500", "gpu_ram: 768", "cpus: 6"})
    EXPECT_EQ(log.Count(engine::LogLevel::Info, line), 1) << line;
  EXPECT_EQ(Level::GetDeviceResolutionX(), 1920);
  EXPECT_EQ(Level::GetDeviceResolutionY(), 1080);

  // Also when the range was chosen by hand.
  log.Clear();
  Level::SetDeviceRangeManual(1);
  Start(d);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "ram: "), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "cpus: "), 1);
}

TEST_F(IntroStart, LanguageAndSpeedUnitFromTheSystemLanguage) {
  struct Case {
    const char* system;
    const char* stored;  // "lang"
    int metrics_manual, stored_speed;
    const char* language;  // the interface's afterwards
    int speed;
  };
  // Speed 0 is km/h. Where the unit is automatic, the stored speed is the opposite of the expected
  // one, so a start-up that writes nothing fails. English gives 1 both as the system language and
  // as the player's pick: German with English picked ends at 1, and so does English with Spanish
  // picked. The last two rows set the unit by hand and must keep their 0. Japanese falls back to
  // English.
  for (const Case& c :
       {Case{"German", "", 0, 1, "German", 0}, Case{"Italian", "", 0, 1, "Italian", 0},
        Case{"French", "", 0, 1, "French", 0}, Case{"Spanish", "", 0, 1, "Spanish", 0},
        Case{"Portuguese", "", 0, 1, "Brazilian", 0}, Case{"English", "", 0, 0, "English", 1},
        Case{"Japanese", "", 0, 0, "English", 1}, Case{"German", "English", 0, 0, "English", 1},
        Case{"English", "Spanish", 0, 0, "Spanish", 1},
        Case{"German", "English", 1, 0, "English", 0}, Case{"English", "", 1, 0, "English", 0}}) {
    ClearStore();
    if (*c.stored) Level::SetLanguage(c.stored);
    Level::SetMetricsManual(c.metrics_manual);
    Level::SetSpeed(c.stored_speed);
    Run run;
    Start(run, Device(2048, 50, 1024, c.system));
    const std::string what = std::string(c.system) + " / '" + c.stored + "'";
    EXPECT_EQ(run.world.Texts().Language(), c.language) << what;
    EXPECT_EQ(Level::GetSpeed(), c.speed) << what;
    EXPECT_EQ(Level::GetLanguage(), c.stored) << what;  // only the player's pick is stored
  }
}

TEST_F(IntroStart, AGermanDeviceGetsKmhUntilThePlayerPicksEnglish) {
  const engine::DeviceFacts german = Device(2048, 50, 1024, "German");
  // The same store serves all three starts, so each one sees the choices made before it, as a
  // returning player's game would.
  Start(german);
  EXPECT_EQ(Level::GetSpeed(), 0);
  Level::SetLanguage("English");  // the menu's language button
  Start(german);
  EXPECT_EQ(Level::GetSpeed(), 1);
  // Set by hand, the unit is left alone from then on.
  Level::SetMetricsManual(1);
  Level::SetSpeed(0);
  Start(german);
  EXPECT_EQ(Level::GetSpeed(), 0);
}

// Holds one running intro that has had its first frame, so the tests can call its two hand-over
// methods in either order. The run is a member because the intro pointer is good only while its
// world lives.
class IntroHandOver : public IntroStart {
 protected:
  Run run;
  void SetUp() override {
    // The store must be in place first, since the start-up reads and writes the profile through
    // Level.
    IntroStart::SetUp();
    Start(run, Device(2048, 50, 1024));
  }
  bool MenuShown() const { return run.world.IsSceneLoaded("MainMenu"); }
  void Frames(int n) { run.world.RunFrames(n, kFrame); }
};

TEST_F(IntroHandOver, TheMenuWaitsForTheAnimationsEnd) {
  run.intro->LoadMainMenu();
  Frames(50);
  EXPECT_FALSE(MenuShown());
  EXPECT_TRUE(run.world.IsSceneLoaded("Intro"));
  // The load stops at 0.9 while it may not yet activate, so 50 frames, one second, do not bring
  // the menu in before the animation has ended.
  EXPECT_FLOAT_EQ(run.intro->MenuLoad().Progress(), 0.9f);
  run.intro->FinishedAllTrans();
  Frames(20);
  EXPECT_TRUE(MenuShown());
  EXPECT_FALSE(run.world.IsSceneLoaded("Intro"));
}

TEST_F(IntroHandOver, AnAnimationEndedFirstWaitsForTheLoad) {
  run.intro->FinishedAllTrans();
  Frames(50);
  EXPECT_FALSE(MenuShown());  // nothing loads the menu before it is asked for
  run.intro->LoadMainMenu();
  Frames(20);
  EXPECT_TRUE(MenuShown());
}

TEST_F(IntroHandOver, ASecondLoadRequestIsTheSameLoad) {
  run.intro->LoadMainMenu();
  // The handle is kept from the first request and checked after the second. If the second request
  // had begun a new load, this one might never finish, or a further scene might be left loaded.
  const engine::LoadOperation first = run.intro->MenuLoad();
  run.intro->LoadMainMenu();
  run.intro->FinishedAllTrans();
  Frames(20);
  EXPECT_TRUE(first.IsDone());
  EXPECT_FALSE(first.Failed());
  EXPECT_EQ(run.world.LoadedScenes().size(), 1u);
}

TEST(IntroWithoutMenu, AMissingMenuSceneIsReportedAndNothingWaits) {
  engine::World world;
  world.RegisterScene("Intro", [](engine::World& w, engine::Scene&) {
    w.CreateObject("Intro").AddComponent<Intro>();
  });
  ASSERT_TRUE(world.LoadScene("Intro"));
  world.Tick(kFrame);
  Intro* intro = world.FindObjectOfType<Intro>();
  ASSERT_NE(intro, nullptr);
  // Opened only after the first frame, so errors from the start-up are not counted as the answer
  // to the request.
  engine::ScopedLogCapture log;
  intro->LoadMainMenu();
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
  // A routine still waiting here would wait for a load that can never finish.
  EXPECT_EQ(world.RoutineCount(), 0);
}

}  // namespace
