// The game's one entry to the ads service: the banner, full-screen interstitials and
// rewarded videos. It keeps the banner's state so that a hide or destroy asked for while
// the banner is still loading takes effect when it lands, keeps one interstitial loaded
// ahead, and hands each completed rewarded video to the callbacks that asked for one.
// No ads error reaches the player: every provider call is guarded and its error dropped.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/singletons.h"
#include "platform/ads.h"

namespace Tandrel {

enum class BannerPosition { Top = 1, Bottom = 2 };

// The ads settings of the game: its keys at the ads network and two switches.
struct AdsSettings {
  std::string android_app_key;
  std::string ios_app_key;
  bool adapter_debug = false;
  bool integration_check = false;
};

// The settings this game ships with.
AdsSettings GameAdsSettings();

// Callbacks waiting for the next completed rewarded video. Adding swaps the list with
// compare-and-swap, so a callback added from any thread is never lost.
class RewardEvent {
 public:
  using Callback = std::function<void()>;
  RewardEvent();
  RewardEvent(const RewardEvent&) = delete;
  RewardEvent& operator=(const RewardEvent&) = delete;

  void Add(Callback callback);
  // Runs every waiting callback once, oldest first, and leaves one empty callback. The
  // list is taken before the first runs, so a callback that asks for another video
  // waits for that video's reward.
  void RaiseAndReset();
  // Callbacks including the empty one.
  std::size_t Count() const { return list_.load()->size(); }

 private:
  using List = std::vector<Callback>;
  static std::shared_ptr<const List> Fresh();
  std::atomic<std::shared_ptr<const List>> list_;
};

class GlobalAdsWrapper : public SimpleSingletonBase<GlobalAdsWrapper>,
                         private engine::AdsListener {
 public:
  // A wrapper over `sdk`; the game's own is Instance(), over the process's provider.
  explicit GlobalAdsWrapper(engine::AdsSdk& sdk) : sdk_(sdk) {}
  ~GlobalAdsWrapper() override;
  GlobalAdsWrapper(const GlobalAdsWrapper&) = delete;
  GlobalAdsWrapper& operator=(const GlobalAdsWrapper&) = delete;

  // Adds the start-up hook that creates and initialises Instance() before the first
  // scene loads (its errors are swallowed).
  static void RegisterStartup();

  // At application start, with the game's settings; `settings` empty means that the
  // game has none. Later calls do nothing.
  void Initialize() { Initialize(GameAdsSettings()); }
  void Initialize(const std::optional<AdsSettings>& settings);

  void ShowBanner(BannerPosition position);
  // Values other than Top place the banner at the bottom.
  void ShowBanner(int position);
  void HideBanner();
  void DestroyBanner();
  void ShowInterstitial();
  bool IsRewardVideoAvailable();
  void ShowRewardedVideo(std::function<void()> onReward);

  RewardEvent OnShowRewardedVideoComplete;

  bool IsBannerLoaded() const { return _isBannerLoaded; }
  bool DestroyBannerAtLoad() const { return _destroyBannerAtLoad; }
  bool HideBannerAtLoad() const { return _hideBannerAtLoad; }

 private:
  friend class SimpleSingletonBase<GlobalAdsWrapper>;
  GlobalAdsWrapper() : sdk_(engine::Ads()) {}

  // A provider call whose error is dropped.
  template <class Call>
  void Guarded(Call&& call);

  void OnBannerLoaded() override;
  void OnBannerLoadFailed(const std::string& error) override;
  void OnInterstitialClosed() override;
  void OnRewardedVideoRewarded() override;

  engine::AdsSdk& sdk_;
  bool initialize_ran_ = false;
  bool initialized_ = false;  // listening to the provider
  bool _isBannerLoaded = false;
  bool _destroyBannerAtLoad = false;
  bool _hideBannerAtLoad = false;
};

}  // namespace Tandrel
