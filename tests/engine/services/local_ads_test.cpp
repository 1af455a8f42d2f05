// The local ads provider: what fills, the rewarded card's countdown and its close
// button, drawn as widgets of the current world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/ads_local.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using engine::LocalAds;

// Records the events in the order they came.
struct Heard : engine::AdsListener {
  // Failure reasons are dropped, so tests compare just the kind and order of events.
  std::vector<std::string> events;
  void OnBannerLoaded() override { events.push_back("banner loaded"); }
  void OnBannerLoadFailed(const std::string&) override { events.push_back("banner failed"); }
  void OnInterstitialReady() override { events.push_back("interstitial ready"); }
  void OnInterstitialLoadFailed(const std::string&) override { events.push_back("interstitial failed"); }
  void OnInterstitialClosed() override { events.push_back("interstitial closed"); }
  void OnRewardedVideoRewarded() override { events.push_back("rewarded"); }
  void OnRewardedVideoClosed() override { events.push_back("rewarded closed"); }
  void OnRewardedVideoShowFailed(const std::string&) override { events.push_back("rewarded failed"); }
};

class LocalAdsCards : public ::testing::Test {
 protected:
  // Declared before the provider, so it is destroyed after it; the provider draws its widgets in
  // this world.
  engine::World world;
  LocalAds ads;
  Heard heard;
  void SetUp() override {
    ads.SetListener(&heard);
    // Three seconds are 30 of the frames below, which the frame counts in the tests are chosen
    // around.
    ads.options.rewarded_seconds = 3;
  }
  void Frames(int n) { world.RunFrames(n, 0.1f); }
};

TEST_F(LocalAdsCards, LoadsLandAfterTheirFramesAsFilledOrFailed) {
  const struct {
    bool fill;
    const char* banner_event;
    const char* interstitial_event;
  } cases[] = {{true, "banner loaded", "interstitial ready"},
               {false, "banner failed", "interstitial failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    // A new provider each turn, so no request or event carries over. The second turn expects no
    // strip, so the first provider must have taken its own away when it was destroyed.
    LocalAds fresh;
    Heard events;
    fresh.SetListener(&events);
    fresh.options.banner_fill = fresh.options.interstitial_fill = c.fill;
    fresh.options.load_frames = 2;
    // The banner is asked for first and both loads take two frames, so its event has to come first
    // on the same frame.
    fresh.LoadBanner(engine::AdsBannerPlace::Bottom);
    fresh.LoadInterstitial();
    Frames(1);
    EXPECT_TRUE(events.events.empty());
    Frames(1);
    EXPECT_EQ(events.events, (std::vector<std::string>{c.banner_event, c.interstitial_event}));
    EXPECT_EQ(fresh.IsInterstitialReady(), c.fill);
    // The strip is on the screen, at the bottom edge, only when a banner came.
    const engine::GameObject* strip = world.Find("AdsBanner");
    ASSERT_EQ(strip != nullptr, c.fill);
    if (strip) {
      // Screen y grows upwards from 0, so a strip placed at the bottom starts at 0.
      EXPECT_EQ(engine::ScreenRectOf(*strip).y, 0);
    }
  }
}

TEST_F(LocalAdsCards, TheRewardedCardCountsDownAndPaysAtItsEnd) {
  ads.ShowRewardedVideo();
  Frames(1);
  const engine::GameObject* card = world.Find("AdsCard");
  ASSERT_NE(card, nullptr);
  // After 0.1 s the label still reads the full 3: it shows whole seconds and hasn't dropped to 2.
  EXPECT_EQ(world.Find("AdsCardCountdown")->GetComponent<engine::Label>()->text, "Reward in 3 s");
  world.clock().SetTimeScale(0);  // a paused game still counts the card down
  // With the first frame this makes 2.6 s, still short of the 3 s; the ten frames after it go past
  // the end.
  Frames(25);
  EXPECT_EQ(ads.RewardsPaid(), 0);
  Frames(10);
  EXPECT_EQ(ads.RewardsPaid(), 1);
  // The reward is told before the close, so a listener that acts on closing already knows whether
  // it was earned.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"rewarded", "rewarded closed"}));
  EXPECT_EQ(world.Find("AdsCard"), nullptr);  // gone from the screen
}

TEST_F(LocalAdsCards, TheCloseButtonEndsTheRewardedCardWithoutPay) {
  ads.ShowRewardedVideo();
  Frames(5);
  ASSERT_TRUE(world.Ui().Click("AdsCardClose"));
  // Four more seconds, longer than the whole countdown, so a reward still pending after the close
  // would show up here.
  Frames(40);
  EXPECT_EQ(ads.RewardsPaid(), 0);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"rewarded closed"}));
}

TEST_F(LocalAdsCards, ACardTakesThePointersOfTheScreenBeneathIt) {
  engine::GameObject& below = world.CreateObject("below");
  // Stretched over the whole screen, this button would be hit at the tested point if the card let
  // pointers through.
  below.AddComponent<engine::Button>()->rect().Stretch();
  ads.ShowRewardedVideo();
  Frames(1);
  const engine::Rect screen = world.Ui().Screen();
  // A point near a corner, well away from the middle, so the card must block more than its own
  // centre.
  EXPECT_NE(world.Ui().HitTest(screen.width * 0.1f, screen.height * 0.9f),
            below.GetComponent<engine::Widget>());
}

TEST_F(LocalAdsCards, AvailabilityAndACardAlreadyShowingRefuseARewardedVideo) {
  ads.options.rewarded_available = false;
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  // Refused through the listener's failure event, and no card is put up.
  ads.ShowRewardedVideo();
  EXPECT_EQ(ads.ShowingCard(), LocalAds::Card::None);
  ads.options.rewarded_available = true;
  ads.ShowRewardedVideo();
  // The option says available, yet a card on show makes the answer no; the next call therefore
  // fails as the second recorded event.
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  ads.ShowRewardedVideo();
  EXPECT_EQ(heard.events, (std::vector<std::string>{"rewarded failed", "rewarded failed"}));
}

TEST_F(LocalAdsCards, AFailingCallThrowsUntilCleared) {
  ads.FailCall("ShowInterstitial", "offline");
  // This failure is thrown at the caller and not sent to the listener.
  EXPECT_THROW(ads.ShowInterstitial(), engine::AdsError);
  ads.ClearFailures();
  EXPECT_NO_THROW(ads.ShowInterstitial());
}

TEST(LocalAdsLifetime, AProviderGoneBeforeItsWorldLeavesNoCardBehind) {
  engine::World world;
  {
    // The inner scope destroys the provider with its card still up, while the world lives on.
    LocalAds ads;
    ads.ShowRewardedVideo();
    world.RunFrames(1, 0.1f);
  }
  // The check waits two frames, so removal may take effect at a frame's end instead of at once.
  world.RunFrames(2, 0.1f);
  EXPECT_EQ(world.Find("Ads"), nullptr);
}

}  // namespace
