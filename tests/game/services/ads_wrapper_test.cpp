// The ads wrapper over the local provider: the banner's requests made while it loads,
// the interstitial kept loaded ahead, rewards handed to the callbacks that asked, and
// provider errors that never reach the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/ads_local.h"
#include "game/services/ads_wrapper.h"
#include "platform/log.h"

namespace {

using Tandrel::BannerPosition;
using Tandrel::GlobalAdsWrapper;
using Banner = engine::LocalAds::BannerState;

// The wrapper is built from the provider, so ads has to be declared before it: members are
// constructed in this order and destroyed in reverse.
class AdsWrapper : public ::testing::Test {
 protected:
  engine::LocalAds ads;
  GlobalAdsWrapper wrapper{ads};

  void SetUp() override {
    // This has to come before Initialize, which already starts the first interstitial load. Set
    // later, that load would no longer be held.
    ads.options.hold_loads = true;  // each test lets loads land when it wants
    wrapper.Initialize(Tandrel::AdsSettings{"android-key", "ios-key", true, true});
  }
  // Watches the rewarded card's countdown to its end.
  void WatchToEnd() { ads.Tick(ads.options.rewarded_seconds + 0.1f); }
};

TEST_F(AdsWrapper, InitialisationSetsConsentMetadataKeyAndPreloadsAnInterstitial) {
  EXPECT_FALSE(ads.Consent());
  for (const char* key : {"do_not_sell", "is_child_directed", "AdMob_TFUA", "UnityAds_coppa"})
    EXPECT_EQ(ads.MetaData().at(key), "false") << key;
  EXPECT_EQ(ads.AppKey(), "ios-key");  // not running on Android
  EXPECT_TRUE(ads.AdaptersDebug());
  EXPECT_EQ(ads.IntegrationChecks(), 1);
  // SetUp's Initialize started this load, and it stays pending until a test calls FinishLoads.
  EXPECT_EQ(ads.InterstitialLoadsStarted(), 1);
}

// The fixture is not used because its SetUp has already initialised the wrapper with valid
// settings. Each block has its own provider and log capture, so the counts start from zero. Absent
// settings end the start at once, whereas settings with empty keys give one warning and the
// interstitial is still requested.
TEST(AdsWrapperSettings, MissingSettingsStopBeforeTheProviderAnEmptyKeyOnlyWarns) {
  {
    engine::LocalAds ads;
    GlobalAdsWrapper wrapper{ads};
    engine::ScopedLogCapture log;
    wrapper.Initialize(std::nullopt);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Ads: the ads settings are not defined"), 1);
    EXPECT_EQ(ads.InterstitialLoadsStarted(), 0);
    EXPECT_TRUE(ads.AppKey().empty());
  }
  {
    engine::LocalAds ads;
    ads.options.hold_loads = true;
    GlobalAdsWrapper wrapper{ads};
    engine::ScopedLogCapture log;
    wrapper.Initialize(Tandrel::AdsSettings{"", "", false, false});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Ads: the ads SDK cannot be initialised"), 1);
    EXPECT_EQ(ads.InterstitialLoadsStarted(), 1);  // the rest of the start still runs
    // and the events are heard: a banner that loads counts as loaded.
    wrapper.ShowBanner(BannerPosition::Top);
    ads.FinishLoads();
    EXPECT_TRUE(wrapper.IsBannerLoaded());
  }
}

// A hide can't act on a banner that isn't there yet, so the request is remembered and applied when
// the load ends. The banner is then kept, hidden but loaded, which is why the count of loads stays
// at 1.
TEST_F(AdsWrapper, HideWhileLoadingHidesTheBannerAsItLandsAndAShowThenNeedsNoLoad) {
  wrapper.ShowBanner(BannerPosition::Top);
  wrapper.HideBanner();
  EXPECT_EQ(ads.Banner(), Banner::Loading);
  ads.FinishLoads();
  EXPECT_EQ(ads.Banner(), Banner::Hidden);
  EXPECT_TRUE(wrapper.IsBannerLoaded());
  wrapper.ShowBanner(BannerPosition::Top);
  EXPECT_EQ(ads.Banner(), Banner::Shown);
  EXPECT_EQ(ads.BannerLoadsStarted(), 1);
}

// Unlike a hide, a destroy leaves nothing to show again, so the second request has to start load
// number 2.
TEST_F(AdsWrapper, DestroyWhileLoadingDestroysTheBannerAsItLandsAndAShowThenLoadsAgain) {
  wrapper.ShowBanner(BannerPosition::Top);
  wrapper.DestroyBanner();
  ads.FinishLoads();
  EXPECT_EQ(ads.Banner(), Banner::None);
  EXPECT_FALSE(wrapper.IsBannerLoaded());
  wrapper.ShowBanner(BannerPosition::Top);
  EXPECT_EQ(ads.BannerLoadsStarted(), 2);
  ads.FinishLoads();
  EXPECT_EQ(ads.Banner(), Banner::Shown);  // the new request cleared the pending destroy
}

TEST_F(AdsWrapper, ABannerThatFailsToLoadIsNotLoaded) {
  ads.options.banner_fill = false;
  wrapper.ShowBanner(BannerPosition::Top);
  ads.FinishLoads();
  EXPECT_FALSE(wrapper.IsBannerLoaded());
  // The failed load must not leave the wrapper believing that one is still running, or this
  // request would start nothing.
  wrapper.ShowBanner(BannerPosition::Top);
  EXPECT_EQ(ads.BannerLoadsStarted(), 2);
}

// Positions arrive as plain ints, so values outside the known ones are possible. Everything except
// 1 goes to the bottom, including 0 and 7.
TEST_F(AdsWrapper, OnlyTopPlacesTheBannerAtTheTop) {
  const struct {
    int position;
    engine::AdsBannerPlace place;
  } cases[] = {{1, engine::AdsBannerPlace::Top},
               {2, engine::AdsBannerPlace::Bottom},
               {0, engine::AdsBannerPlace::Bottom},
               {7, engine::AdsBannerPlace::Bottom}};
  for (const auto& c : cases) {
    // Destroying first makes each position a request of its own, independent of the banner asked
    // for by the case before.
    wrapper.DestroyBanner();
    wrapper.ShowBanner(c.position);
    EXPECT_EQ(ads.BannerPlace(), c.place) << c.position;
  }
}

TEST_F(AdsWrapper, AnInterstitialAskedForBeforeOneIsReadyShowsNothingTheNextIsLoadedAfterClose) {
  wrapper.ShowInterstitial();  // the first is still loading
  EXPECT_EQ(ads.ShowingCard(), engine::LocalAds::Card::None);
  ads.FinishLoads();
  wrapper.ShowInterstitial();
  EXPECT_EQ(ads.ShowingCard(), engine::LocalAds::Card::Interstitial);
  // Showing a card doesn't start the next load; closing it does. The count therefore stays at 1
  // here and reaches 2 after CloseCard.
  EXPECT_EQ(ads.InterstitialLoadsStarted(), 1);
  ads.CloseCard();
  EXPECT_TRUE(ads.InterstitialLoading());
  EXPECT_EQ(ads.InterstitialLoadsStarted(), 2);
}

// Callbacks wait in a list for the next reward and are not tied to one card. Closing a second
// before the end pays nothing and leaves the first callback waiting, so the next completed card
// calls both, in the order they were added.
TEST_F(AdsWrapper, ARewardedCardClosedEarlyPaysNothingItsCallbackWaitsForTheNextReward) {
  std::vector<std::string> paid;
  wrapper.ShowRewardedVideo([&] { paid.push_back("first"); });
  ads.Tick(ads.options.rewarded_seconds - 1);
  ads.CloseCard();
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(ads.RewardsPaid(), 0);
  wrapper.ShowRewardedVideo([&] { paid.push_back("second"); });
  WatchToEnd();
  EXPECT_EQ(paid, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(wrapper.OnShowRewardedVideoComplete.Count(), 1u);  // only the empty one left
}

// A callback must leave the list once it is paid. Were the first one kept, the second card would
// call it again and the total would be 3.
TEST_F(AdsWrapper, TwoCompletedCardsPayTwice) {
  int paid = 0;
  for (int i = 0; i < 2; ++i) {
    wrapper.ShowRewardedVideo([&] { ++paid; });
    WatchToEnd();
  }
  EXPECT_EQ(paid, 2);
}

// The inner request adds a callback while the list is being run. It must not be called for the
// reward in progress, or paid would already be 2 after the first card.
TEST_F(AdsWrapper, ACallbackAskingForAnotherVideoWaitsForThatVideo) {
  int paid = 0;
  wrapper.ShowRewardedVideo([&] {
    ++paid;
    wrapper.ShowRewardedVideo([&] { ++paid; });
  });
  WatchToEnd();
  EXPECT_EQ(paid, 1);
  WatchToEnd();
  EXPECT_EQ(paid, 2);
}

TEST_F(AdsWrapper, NoRewardedVideoAvailableShowsNoCard) {
  ads.options.rewarded_available = false;
  EXPECT_FALSE(wrapper.IsRewardVideoAvailable());
  int paid = 0;
  wrapper.ShowRewardedVideo([&] { ++paid; });
  EXPECT_EQ(ads.ShowingCard(), engine::LocalAds::Card::None);
  // Time passing without a card must pay nothing, even though a callback was handed over.
  WatchToEnd();
  EXPECT_EQ(paid, 0);
}

// The failures are set by call name and stay until cleared. The last check shows that the earlier
// false came from the error, since nothing but ClearFailures lies between the two answers.
TEST_F(AdsWrapper, ProviderErrorsAreDroppedAndAvailabilityReadsFalse) {
  for (const char* call : {"LoadBanner", "DisplayBanner", "HideBanner", "DestroyBanner",
                           "IsInterstitialReady", "ShowInterstitial", "LoadInterstitial",
                           "ShowRewardedVideo", "IsRewardedVideoAvailable"})
    ads.FailCall(call, "network down");
  EXPECT_NO_THROW({
    wrapper.ShowBanner(BannerPosition::Top);
    wrapper.HideBanner();
    wrapper.DestroyBanner();
    wrapper.ShowInterstitial();
    wrapper.ShowRewardedVideo([] {});
  });
  EXPECT_FALSE(wrapper.IsRewardVideoAvailable());
  ads.ClearFailures();
  EXPECT_TRUE(wrapper.IsRewardVideoAvailable());
}

}  // namespace
