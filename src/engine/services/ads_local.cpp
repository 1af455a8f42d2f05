/*
 * Acts as an ad network inside the process: requests change state and counters, and Tick, called
 * by AdsOverlay each frame, completes loads and counts a rewarded card down. An interstitial must
 * be loaded before it can be shown, while a rewarded video needs no load. Results reach an
 * optional listener, called directly from the request or tick that caused them. Requests such as
 * LoadBanner start with Check, which throws a failure set through FailCall.
 */
#include "engine/services/ads_local.h"

#include <algorithm>

#include "engine/services/ads_cards.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

AdsSdk& Ads() { return LocalAds::Process(); }

LocalAds& LocalAds::Process() {
  static LocalAds ads;
  return ads;
}

// Detach comes before Destroy because the overlay may still run before it is removed, and its
// pointer to this provider would then dangle.
LocalAds::~LocalAds() {
  if (AdsOverlay* overlay = overlay_.get()) {
    overlay->Detach();
    overlay->world().Destroy(overlay->game_object());
  }
}

// The failure is not used up by a throw: it holds for each later call of that name until it is
// replaced or Reset clears it.
void LocalAds::FailCall(const std::string& call, const std::string& error) {
  failures_[call] = error;
}

// Returns state, counters, options and prepared failures to their starting values but keeps the
// listener registered.
void LocalAds::Reset() {
  AdsListener* listener = listener_;
  if (AdsOverlay* overlay = overlay_.get()) {
    overlay->Detach();
    overlay->world().Destroy(overlay->game_object());
  }
  // Cleared at once so that the next EnsureOverlay builds a new overlay instead of finding the
  // detached one.
  overlay_.reset();
  failures_.clear();
  consent_ = false;
  metadata_.clear();
  app_key_.clear();
  adapters_debug_ = false;
  integration_checks_ = 0;
  app_paused_ = false;
  banner_ = BannerState::None;
  banner_place_ = AdsBannerPlace::Top;
  banner_frames_left_ = 0;
  banner_loads_ = 0;
  interstitial_loading_ = false;
  interstitial_ready_ = false;
  interstitial_frames_left_ = 0;
  interstitial_loads_ = 0;
  interstitials_shown_ = 0;
  card_ = Card::None;
  card_left_ = 0;
  rewards_paid_ = 0;
  options = Options{};
  listener_ = listener;
}

// The key is the method's name as its caller spells it. Callers check before they change anything,
// so a throw leaves the state as it was.
void LocalAds::Check(const char* call) const {
  if (auto it = failures_.find(call); it != failures_.end()) throw AdsError(it->second);
}

void LocalAds::SetConsent(bool consent) {
  Check("SetConsent");
  consent_ = consent;
}

void LocalAds::SetMetaData(const std::string& key, const std::string& value) {
  Check("SetMetaData");
  metadata_[key] = value;
}

void LocalAds::Init(const std::string& app_key) {
  Check("Init");
  app_key_ = app_key;
  log::Info("Ads: the local house provider serves this game");
}

void LocalAds::SetAdaptersDebug(bool on) {
  Check("SetAdaptersDebug");
  adapters_debug_ = on;
}

void LocalAds::ValidateIntegration() {
  Check("ValidateIntegration");
  ++integration_checks_;
  log::Info("Ads: integration of the local house provider is complete");
}

void LocalAds::OnApplicationPause(bool paused) {
  Check("OnApplicationPause");
  app_paused_ = paused;
}

// The overlay also drives Tick, so without a current world a load stays pending unless Tick or
// FinishLoads is called some other way. Later load and show requests try again.
void LocalAds::EnsureOverlay() {
  if (overlay_) return;
  World* world = World::Current();
  if (!world) return;  // no screen: the state is kept all the same
  GameObject& object = world->CreateObject("Ads");
  world->MarkPersistent(object);
  overlay_ = object.AddComponent<AdsOverlay>(*this);
}

// Starts over even when a banner is shown or loading: the state returns to Loading and the
// countdown restarts.
void LocalAds::LoadBanner(AdsBannerPlace place) {
  Check("LoadBanner");
  EnsureOverlay();
  banner_place_ = place;
  banner_ = BannerState::Loading;
  // At least one tick, so the listener is never called from inside the request itself.
  banner_frames_left_ = std::max(1, options.load_frames);
  ++banner_loads_;
}

void LocalAds::DisplayBanner() {
  Check("DisplayBanner");
  // Only a hidden banner reacts; one that is loading appears by itself on completion.
  if (banner_ == BannerState::Hidden) banner_ = BannerState::Shown;
}

void LocalAds::HideBanner() {
  Check("HideBanner");
  // Like the networks' banners, a load in flight is not touched: it shows when it lands.
  if (banner_ == BannerState::Shown) banner_ = BannerState::Hidden;
}

void LocalAds::DestroyBanner() {
  Check("DestroyBanner");
  // Also like theirs, destroying does not call back a load in flight.
  if (banner_ != BannerState::Loading) banner_ = BannerState::None;
}

void LocalAds::LoadInterstitial() {
  Check("LoadInterstitial");
  EnsureOverlay();
  // A repeated request is dropped without being counted, so an ad that is ready isn't lost.
  if (interstitial_ready_ || interstitial_loading_) return;
  interstitial_loading_ = true;
  interstitial_frames_left_ = std::max(1, options.load_frames);
  ++interstitial_loads_;
}

bool LocalAds::IsInterstitialReady() {
  Check("IsInterstitialReady");
  return interstitial_ready_;
}

void LocalAds::ShowInterstitial() {
  Check("ShowInterstitial");
  // One card at a time: an interstitial refused because a card is up stays ready for later.
  if (!interstitial_ready_ || card_ != Card::None) {
    if (listener_) listener_->OnInterstitialShowFailed("no interstitial is ready");
    return;
  }
  EnsureOverlay();
  // The ad is used up before the listener runs, so a listener may request the next load straight
  // away.
  interstitial_ready_ = false;
  card_ = Card::Interstitial;
  card_left_ = 0;
  ++interstitials_shown_;
  if (listener_) {
    listener_->OnInterstitialOpened();
    listener_->OnInterstitialShowSucceeded();
  }
}

bool LocalAds::IsRewardedVideoAvailable() {
  Check("IsRewardedVideoAvailable");
  return options.rewarded_available && card_ == Card::None;
}

void LocalAds::ShowRewardedVideo() {
  Check("ShowRewardedVideo");
  if (!options.rewarded_available || card_ != Card::None) {
    if (listener_) listener_->OnRewardedVideoShowFailed("no rewarded video is available");
    return;
  }
  EnsureOverlay();
  card_ = Card::Rewarded;
  card_left_ = std::max(0.0f, options.rewarded_seconds);
  if (listener_) {
    listener_->OnRewardedVideoOpened();
    listener_->OnRewardedVideoStarted();
  }
  // A length of 0 or less leaves nothing to count down, so the card ends within this call.
  if (card_left_ <= 0) EndCard(true);
}

void LocalAds::CloseCard() {
  if (card_ == Card::None) return;
  EndCard(false);
}

// Closes either kind of card. A reward is paid only for a rewarded card watched to its end, and is
// counted even without a listener; one closed early reports just the closing.
void LocalAds::EndCard(bool watched_to_end) {
  const Card card = card_;
  // Cleared before the callbacks, so a listener can show another card from inside them.
  card_ = Card::None;
  card_left_ = 0;
  if (!listener_) {
    if (card == Card::Rewarded && watched_to_end) ++rewards_paid_;
    return;
  }
  if (card == Card::Interstitial) {
    listener_->OnInterstitialClosed();
    return;
  }
  if (watched_to_end) {
    ++rewards_paid_;
    listener_->OnRewardedVideoEnded();
    listener_->OnRewardedVideoRewarded();
  }
  listener_->OnRewardedVideoClosed();
}

void LocalAds::CompleteBannerLoad() {
  if (options.banner_fill) {
    banner_ = BannerState::Shown;
    if (listener_) listener_->OnBannerLoaded();
  } else {
    // An unfilled request also leaves no earlier banner behind, since LoadBanner already replaced
    // its state.
    banner_ = BannerState::None;
    if (listener_) listener_->OnBannerLoadFailed("no house banner to fill the request");
  }
}

void LocalAds::CompleteInterstitialLoad() {
  // Cleared first, or a listener that retries after a failure would have its request dropped as
  // already loading.
  interstitial_loading_ = false;
  if (options.interstitial_fill) {
    interstitial_ready_ = true;
    if (listener_) listener_->OnInterstitialReady();
  } else if (listener_) {
    listener_->OnInterstitialLoadFailed("no house interstitial to fill the request");
  }
}

void LocalAds::FinishLoads() {
  // Each completion may start another load from its listener; that one waits its turn.
  const bool banner = banner_ == BannerState::Loading;
  const bool interstitial = interstitial_loading_;
  if (banner) CompleteBannerLoad();
  if (interstitial) CompleteInterstitialLoad();
}

// Loads count ticks, whatever their duration, while the card counts seconds: with load_frames at 3
// a load completes on the third tick. hold_loads freezes the loads but not the card, and
// FinishLoads completes them regardless.
void LocalAds::Tick(float real_dt) {
  if (!options.hold_loads) {
    if (banner_ == BannerState::Loading && --banner_frames_left_ <= 0) CompleteBannerLoad();
    if (interstitial_loading_ && --interstitial_frames_left_ <= 0) CompleteInterstitialLoad();
  }
  // An interstitial has no countdown and stays until CloseCard. The test on real_dt also keeps NaN
  // out of card_left_.
  if (card_ == Card::Rewarded && real_dt > 0) {
    card_left_ -= real_dt;
    if (card_left_ <= 0) EndCard(true);
  }
}

}  // namespace engine
