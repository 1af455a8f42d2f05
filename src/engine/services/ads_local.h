// The local ads provider: house ads shown as in-game cards, with no network. A banner
// across the top or bottom of the screen, an interstitial card the player closes, and a
// rewarded "video": a card with a countdown that pays only when it runs to its end.
// Loads take a frame (or are held until a test lets them finish); what fills, what is
// available and which calls fail are settable, so every path of the game's wrapper can be
// reached without an ads network.
//
// The state lives here; the cards are widgets on one object of the current world that
// survives scene loads (ads_cards.h), refreshed from this state every frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/object.h"

namespace engine {

class AdsOverlay;

class LocalAds final : public AdsSdk {
 public:
  enum class BannerState { None, Loading, Shown, Hidden };
  enum class Card { None, Interstitial, Rewarded };

  struct Options {
    bool banner_fill = true;        // a banner load succeeds
    bool interstitial_fill = true;  // an interstitial load succeeds
    bool rewarded_available = true;
    int load_frames = 1;            // frames a load takes (at least 1)
    bool hold_loads = false;        // loads wait for FinishLoads()
    float rewarded_seconds = 5;     // the rewarded card's countdown, real seconds
  };
  Options options;

  LocalAds() = default;
  ~LocalAds() override;
  LocalAds(const LocalAds&) = delete;
  LocalAds& operator=(const LocalAds&) = delete;

  // The provider Ads() hands out.
  static LocalAds& Process();

  // From now on the call of that name ("LoadBanner", "ShowRewardedVideo", ...) throws
  // AdsError with `error`, as a failing network would.
  void FailCall(const std::string& call, const std::string& error);
  void ClearFailures() { failures_.clear(); }
  // Back to a fresh provider: no banner, nothing loaded, default options, no failures.
  // The listener stays.
  void Reset();

  // --- AdsSdk ---
  void SetListener(AdsListener* listener) override { listener_ = listener; }
  void SetConsent(bool consent) override;
  void SetMetaData(const std::string& key, const std::string& value) override;
  void Init(const std::string& app_key) override;
  void SetAdaptersDebug(bool on) override;
  void ValidateIntegration() override;
  void OnApplicationPause(bool paused) override;
  void LoadBanner(AdsBannerPlace place) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() override;
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo() override;

  // --- what the player sees and does ---
  BannerState Banner() const { return banner_; }
  AdsBannerPlace BannerPlace() const { return banner_place_; }
  int BannerLoadsStarted() const { return banner_loads_; }
  bool InterstitialLoading() const { return interstitial_loading_; }
  int InterstitialLoadsStarted() const { return interstitial_loads_; }
  int InterstitialsShown() const { return interstitials_shown_; }
  Card ShowingCard() const { return card_; }
  // Seconds the rewarded card still counts down (0 for other cards).
  float CardSecondsLeft() const { return card_left_; }
  int RewardsPaid() const { return rewards_paid_; }
  // The player closes the card; a rewarded card closed before its end pays nothing.
  void CloseCard();
  // Completes every load in progress now.
  void FinishLoads();
  // One frame: loads count down their frames, the rewarded card its seconds.
  void Tick(float real_dt);

  bool Consent() const { return consent_; }
  const std::map<std::string, std::string>& MetaData() const { return metadata_; }
  const std::string& AppKey() const { return app_key_; }
  bool AdaptersDebug() const { return adapters_debug_; }
  int IntegrationChecks() const { return integration_checks_; }
  bool ApplicationPaused() const { return app_paused_; }

 private:
  void Check(const char* call) const;
  void EnsureOverlay();
  void CompleteBannerLoad();
  void CompleteInterstitialLoad();
  void EndCard(bool rewarded);

  AdsListener* listener_ = nullptr;
  std::map<std::string, std::string> failures_;
  bool consent_ = false;
  std::map<std::string, std::string> metadata_;
  std::string app_key_;
  bool adapters_debug_ = false;
  int integration_checks_ = 0;
  bool app_paused_ = false;

  BannerState banner_ = BannerState::None;
  AdsBannerPlace banner_place_ = AdsBannerPlace::Top;
  int banner_frames_left_ = 0;
  int banner_loads_ = 0;

  bool interstitial_loading_ = false;
  bool interstitial_ready_ = false;
  int interstitial_frames_left_ = 0;
  int interstitial_loads_ = 0;
  int interstitials_shown_ = 0;

  Card card_ = Card::None;
  float card_left_ = 0;
  int rewards_paid_ = 0;

  Ref<AdsOverlay> overlay_;
};

}  // namespace engine
