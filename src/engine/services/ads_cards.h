// What the local ads provider puts on the screen: the house banner and the full-screen
// card (interstitial or rewarded countdown) with its close button. One object, "Ads",
// that survives scene loads as a network's overlay would; every frame it advances the
// provider by the real frame time (a paused game still counts an ad down) and shows its
// state. Widget names: "AdsBanner", "AdsCard", "AdsCardTitle", "AdsCardCountdown",
// "AdsCardClose".
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

namespace engine {

class LocalAds;

class AdsOverlay final : public Component {
 public:
  explicit AdsOverlay(LocalAds& ads) : ads_(&ads) {}

  void OnCreate() override;
  void OnUpdate() override;
  // The provider is going away: the overlay only waits for its own removal.
  void Detach() { ads_ = nullptr; }
  // Shows the provider's state now (OnUpdate does it every frame).
  void Sync();

 private:
  LocalAds* ads_;
  Ref<GameObject> banner_;
  Ref<GameObject> card_;
  Ref<Label> card_title_;
  Ref<Label> card_countdown_;
};

}  // namespace engine
