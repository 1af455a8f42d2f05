/*
 * Turns the game's ad requests into guarded provider calls and receives the provider's callbacks
 * through the listener interface. Initialize sets consent and metadata before Init, then registers
 * the wrapper as listener and asks for the first interstitial. Banner requests and banner
 * callbacks meet in three flags: show, hide and destroy record what is wanted, and the load
 * callback acts on it. Reward callbacks wait in a list that is replaced as a whole, not edited in
 * place.
 */
#include "game/services/ads_wrapper.h"

#include <exception>
#include <utility>

#include "game/services/component_event_raiser.h"
#include "game/services/startup_hooks.h"
#include "platform/log.h"
#include "platform/world.h"

namespace Tandrel {

AdsSettings GameAdsSettings() {
  // The house provider needs no account; the keys name the game to it.
  return AdsSettings{"quillrun-android", "quillrun-ios", false, false};
}

// --- RewardEvent ---

std::shared_ptr<const RewardEvent::List> RewardEvent::Fresh() {
  // One empty callback is present from the start, so Count() is 1 when nobody waits for a reward.
  return std::make_shared<const List>(List{[] {}});
}

RewardEvent::RewardEvent() : list_(Fresh()) {}

void RewardEvent::Add(Callback callback) {
  std::shared_ptr<const List> seen = list_.load();
  for (;;) {
    // Edits a copy because another thread may still be reading the published list. When the
    // exchange fails, `seen` receives the current list and the copy is rebuilt from it, so a
    // concurrent addition is kept.
    auto next = std::make_shared<List>(*seen);
    // Copied rather than moved, since a failed exchange runs this line again.
    next->push_back(callback);
    std::shared_ptr<const List> replacement = std::move(next);
    if (list_.compare_exchange_weak(seen, replacement)) return;
  }
}

void RewardEvent::RaiseAndReset() {
  // A single exchange takes the list, so two raises at the same time cannot run the same callback
  // twice.
  const std::shared_ptr<const List> taken = list_.exchange(Fresh());
  for (const Callback& callback : *taken)
    if (callback) callback();
}

// --- GlobalAdsWrapper ---

namespace {

bool RunningOnAndroid() {
  engine::World* world = engine::World::Current();
  return world && world->Device().platform == "Android";
}

}  // namespace

GlobalAdsWrapper::~GlobalAdsWrapper() {
  // A wrapper that never registered leaves the provider's listener alone, as it may belong to
  // another wrapper.
  if (initialized_) sdk_.SetListener(nullptr);
}

void GlobalAdsWrapper::RegisterStartup() {
  StartupHooks::Register("ads", [] {
    try {
      Instance().Initialize();
    } catch (...) {
      // Ads never stop the game from starting.
    }
  });
}

template <class Call>
void GlobalAdsWrapper::Guarded(Call&& call) {
  try {
    // Exceptions not derived from std::exception still pass through to the caller.
    call();
  } catch (const std::exception&) {
  }
}

void GlobalAdsWrapper::Initialize(const std::optional<AdsSettings>& settings) {
  if (initialize_ran_) return;
  // Set before the work, so an attempt that ends early, as with empty settings, is not repeated.
  initialize_ran_ = true;
  // The pause handler needs the event raiser, which lives in a world; at start-up there
  // may be none yet, and then the application's pause is not passed on.
  if (engine::World::Current()) {
    if (ComponentEventRaiser* raiser = ComponentEventRaiser::Instance()) {
      engine::AdsSdk* sdk = &sdk_;
      // Captures the provider's pointer instead of `this`, so the handler does not depend on the
      // wrapper's lifetime.
      raiser->ApplicationPause.Add([sdk](bool paused) {
        try {
          sdk->OnApplicationPause(paused);
        } catch (const std::exception&) {
        }
      });
    }
  }
  // Each call has its own guard, so an error in one does not skip those after it.
  Guarded([&] { sdk_.SetConsent(false); });
  Guarded([&] { sdk_.SetMetaData("do_not_sell", "false"); });
  Guarded([&] { sdk_.SetMetaData("is_child_directed", "false"); });
  Guarded([&] { sdk_.SetMetaData("AdMob_TFUA", "false"); });
  Guarded([&] { sdk_.SetMetaData("UnityAds_coppa", "false"); });

  if (!settings) {
    engine::log::Error("Ads: the ads settings are not defined; the ads are not initialised");
    return;
  }
  const std::string& key = RunningOnAndroid() ? settings->android_app_key : settings->ios_app_key;
  if (key.empty())
    engine::log::Warning("Ads: the ads SDK cannot be initialised without an app key");
  else
    Guarded([&] { sdk_.Init(key); });
  if (settings->adapter_debug) Guarded([&] { sdk_.SetAdaptersDebug(true); });
  if (settings->integration_check) Guarded([&] { sdk_.ValidateIntegration(); });
  // Registered before the interstitial is requested, so that the wrapper is already listening when
  // the load reports back.
  sdk_.SetListener(this);
  initialized_ = true;
  Guarded([&] { sdk_.LoadInterstitial(); });
}

void GlobalAdsWrapper::ShowBanner(BannerPosition position) {
  // The newest request wins: a hide or destroy still pending from before must not remove the
  // banner when it lands.
  _destroyBannerAtLoad = false;
  _hideBannerAtLoad = false;
  if (_isBannerLoaded) {
    Guarded([&] { sdk_.DisplayBanner(); });
  } else {
    const engine::AdsBannerPlace place =
        position == BannerPosition::Top ? engine::AdsBannerPlace::Top : engine::AdsBannerPlace::Bottom;
    Guarded([&] { sdk_.LoadBanner(place); });
  }
}

void GlobalAdsWrapper::ShowBanner(int position) {
  ShowBanner(position == static_cast<int>(BannerPosition::Top) ? BannerPosition::Top
                                                               : BannerPosition::Bottom);
}

void GlobalAdsWrapper::HideBanner() {
  // The flag outlives this call, so a banner that loads later is hidden too, until a show or
  // destroy clears it.
  _hideBannerAtLoad = true;
  Guarded([&] { sdk_.HideBanner(); });
}

void GlobalAdsWrapper::DestroyBanner() {
  _destroyBannerAtLoad = true;
  _hideBannerAtLoad = false;
  Guarded([&] { sdk_.DestroyBanner(); });
  _isBannerLoaded = false;
}

void GlobalAdsWrapper::OnBannerLoaded() {
  // Destroy is tested before hide. For example, ShowBanner then DestroyBanner during the load ends
  // here with the banner destroyed and IsBannerLoaded() false.
  if (_destroyBannerAtLoad) {
    _isBannerLoaded = false;
    Guarded([&] { sdk_.DestroyBanner(); });
    return;
  }
  _isBannerLoaded = true;
  if (_hideBannerAtLoad) Guarded([&] { sdk_.HideBanner(); });
}

void GlobalAdsWrapper::OnBannerLoadFailed(const std::string& /*error*/) { _isBannerLoaded = false; }

void GlobalAdsWrapper::ShowInterstitial() {
  Guarded([&] {
    // When none is ready this call only starts a load; showing it takes another call.
    if (sdk_.IsInterstitialReady())
      sdk_.ShowInterstitial();
    else
      sdk_.LoadInterstitial();
  });
}

void GlobalAdsWrapper::OnInterstitialClosed() {
  // An interstitial is used up once closed, so the next is requested at once.
  Guarded([&] { sdk_.LoadInterstitial(); });
}

bool GlobalAdsWrapper::IsRewardVideoAvailable() {
  try {
    return sdk_.IsRewardedVideoAvailable();
  } catch (const std::exception&) {
    // A provider error counts as no video available.
    return false;
  }
}

void GlobalAdsWrapper::ShowRewardedVideo(std::function<void()> onReward) {
  // Queued before the show call, so a reward reported during that call already finds it.
  OnShowRewardedVideoComplete.Add(std::move(onReward));
  Guarded([&] { sdk_.ShowRewardedVideo(); });
}

void GlobalAdsWrapper::OnRewardedVideoRewarded() { OnShowRewardedVideoComplete.RaiseAndReset(); }

}  // namespace Tandrel
