// The ads service the game reaches through: a banner, full-screen interstitials and
// rewarded videos, plus the consent and metadata settings an ads network takes. One
// provider serves the whole process (Ads()); the engine's is a local house provider that
// shows its ads as in-game cards.
//
// Calls may throw AdsError (a network that is not reachable, a provider in a bad state);
// the game's wrapper catches them. Results come back as listener events on the main
// thread, never from inside the call that asked for them unless the call says so.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class AdsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AdsBannerPlace { Top, Bottom };

// Every event the provider raises. Each has an empty default, so a listener overrides
// the ones it acts on and still hears the rest.
class AdsListener {
 public:
  virtual ~AdsListener() = default;

  virtual void OnBannerLoaded() {}
  virtual void OnBannerLoadFailed(const std::string& /*error*/) {}
  virtual void OnBannerClicked() {}
  virtual void OnBannerScreenPresented() {}
  virtual void OnBannerScreenDismissed() {}
  virtual void OnBannerLeftApplication() {}

  virtual void OnInterstitialReady() {}
  virtual void OnInterstitialLoadFailed(const std::string& /*error*/) {}
  virtual void OnInterstitialOpened() {}
  virtual void OnInterstitialShowSucceeded() {}
  virtual void OnInterstitialShowFailed(const std::string& /*error*/) {}
  virtual void OnInterstitialClicked() {}
  virtual void OnInterstitialClosed() {}

  virtual void OnRewardedVideoOpened() {}
  virtual void OnRewardedVideoStarted() {}
  virtual void OnRewardedVideoEnded() {}
  virtual void OnRewardedVideoRewarded() {}
  virtual void OnRewardedVideoClosed() {}
  virtual void OnRewardedVideoShowFailed(const std::string& /*error*/) {}
  virtual void OnRewardedVideoClicked() {}
  virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // The one listener that hears the events (null: nobody).
  virtual void SetListener(AdsListener* listener) = 0;

  virtual void SetConsent(bool consent) = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  virtual void Init(const std::string& app_key) = 0;
  virtual void SetAdaptersDebug(bool on) = 0;
  virtual void ValidateIntegration() = 0;
  virtual void OnApplicationPause(bool paused) = 0;

  // A banner of the standard size; loaded or failed comes as an event.
  virtual void LoadBanner(AdsBannerPlace place) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowInterstitial() = 0;

  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo() = 0;
};

// The process's ads provider, made on first use.
AdsSdk& Ads();

}  // namespace engine
