// The result screen's rewarded video and share, and the drive's banner and full-screen
// ads, on a running drive of the small test map with the process's local providers.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/services/ads_local.h"
#include "engine/services/social_local.h"
#include "game/controls/input_controller.h"
#include "game/gameplay/lesson_drive_fixture.h"
#include "game/services/ads_wrapper.h"
#include "platform/ui.h"

namespace {

// The ad and social providers belong to the whole process, so they are reset both before and after
// each test; otherwise an open card or a changed option would reach the next one.
class ResultScreenAds : public lesson_drive::LessonDrive {
 protected:
  engine::LocalAds& ads = engine::LocalAds::Process();
  engine::LocalSocial& social = engine::LocalSocial::Process();
  engine::GameObject* video_button = nullptr;
  std::filesystem::path folder;

  void SetUp() override {
    LessonDrive::SetUp();
    ads.Reset();
    // A short video, so that tests can run past its end in a little over two seconds.
    ads.options.rewarded_seconds = 2;
    // The game's start-up hook does this once per process; its preload of the first
    // interstitial is repeated for each test's fresh provider.
    Tandrel::GlobalAdsWrapper::Instance().Initialize();
    ads.LoadInterstitial();
    social.Reset();
    // The test's name is part of the path, which keeps tests from seeing each other's share files.
    // Leftovers of an earlier run are deleted before the folder is handed over.
    folder = std::filesystem::temp_directory_path() /
             ("quillrun-result-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    social.SetDataFolder(folder.string());
  }
  void TearDown() override {
    ads.Reset();
    social.Reset();
    std::filesystem::remove_all(folder);
    LessonDrive::TearDown();
  }
  // Wins a drive with a rewarded-video button in place. The button must be handed to main before
  // JobComplete, where its visibility is settled.
  void StartAndWin() {
    Start();
    video_button = &world.CreateObject("btn_watch_rewarded");
    video_button->AddComponent<engine::Button>();
    video_button->AddComponent<InputController>()->watch_rewarded = true;
    // Hidden at first, so a visible button later can only be the result of the win.
    video_button->SetActive(false);
    main->btn_watch_rewarded = video_button;
    main->JobComplete(true);
  }
  // A failed ASSERT leaves only this helper; the calling test is marked failed but goes on.
  void ClickVideo() { ASSERT_TRUE(world.Ui().Click("btn_watch_rewarded")); }
};

TEST_F(ResultScreenAds, TheDriveShowsTheBannerAtTheTopFromItsFirstFrame) {
  Start();
  EXPECT_EQ(ads.Banner(), engine::LocalAds::BannerState::Shown);
  EXPECT_EQ(ads.BannerPlace(), engine::AdsBannerPlace::Top);
  ASSERT_NE(world.Find("AdsBanner"), nullptr);  // drawn as a widget strip
}

TEST_F(ResultScreenAds, TheResultsInterstitialIsShownASecondLaterAndClosedByThePlayer) {
  Start();
  main->JobComplete(true);
  // Just past the one-second wait before the ad.
  Run(1.1f);
  EXPECT_EQ(ads.ShowingCard(), engine::LocalAds::Card::Interstitial);
  EXPECT_EQ(main->full_ads_shown, 1);
  ASSERT_TRUE(world.Ui().Click("AdsCardClose"));
  EXPECT_EQ(ads.ShowingCard(), engine::LocalAds::Card::None);
}

TEST_F(ResultScreenAds, NoRewardedVideoAvailableHidesTheDoublePointsButton) {
  for (bool available : {true, false}) {
    SCOPED_TRACE(available);
    // Must be set before the drive is won, as the button is shown or hidden then.
    ads.options.rewarded_available = available;
    StartAndWin();
    EXPECT_EQ(video_button->ActiveSelf(), available);
    EXPECT_EQ(main->rewarded_video_available, available);
    world.RegisterScene("Elsewhere", [](engine::World&, engine::Scene&) {});
    world.LoadScene("Elsewhere");
    // The drive's scene has been left, so the old pointer must not be used before the next Start.
    main = nullptr;
  }
}

TEST_F(ResultScreenAds, TheDoublePointsVideoPaysOnlyWhenItsCardRunsToTheEnd) {
  Level::SetTotalXP(0);
  StartAndWin();
  // The win has already paid its own points, so total is the base on which the video adds the same
  // amount again.
  const int points = main->xp_points;
  const int total = Level::GetTotalXP();
  ClickVideo();
  EXPECT_EQ(ads.ShowingCard(), engine::LocalAds::Card::Rewarded);
  Run(1.0f);
  EXPECT_EQ(Level::GetTotalXP(), total);  // still counting down
  // 1.0 and 1.2 seconds make 2.2, past the two-second length, so the card closes itself and pays.
  Run(1.2f);
  EXPECT_EQ(ads.ShowingCard(), engine::LocalAds::Card::None);
  EXPECT_EQ(Level::GetTotalXP(), total + points);
  ClickVideo();
  Run(2.2f);
  // A second full viewing pays the same points once more; the reward is not limited to one per
  // result.
  EXPECT_EQ(Level::GetTotalXP(), total + 2 * points);
}

TEST_F(ResultScreenAds, ClosingTheVideoEarlyPaysNothing) {
  StartAndWin();
  const int total = Level::GetTotalXP();
  ClickVideo();
  Run(1.0f);
  ASSERT_TRUE(world.Ui().Click("AdsCardClose"));
  // 3.5 seconds in all, well past the time at which a full viewing would have paid, so a late
  // payment would show.
  Run(2.5f);
  EXPECT_EQ(Level::GetTotalXP(), total);
}

TEST_F(ResultScreenAds, TheShareButtonWritesTheShareAndMarksTheProfile) {
  Start();
  engine::GameObject& share = world.CreateObject("btn_share");
  share.AddComponent<engine::Button>();
  // The flag on the controller chooses what the click does, so it is set before clicking.
  share.AddComponent<InputController>()->share_fb = true;
  ASSERT_TRUE(world.Ui().Click("btn_share"));
  EXPECT_EQ(Level::GetFbShared(), 1);
  ASSERT_FALSE(social.WrittenFiles().empty());
  EXPECT_TRUE(std::filesystem::exists(social.WrittenFiles().back()));
}

}  // namespace
