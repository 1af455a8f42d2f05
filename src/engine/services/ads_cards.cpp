/*
 * Builds the banner and the full-screen card once, both inactive, then on each update ticks
 * LocalAds and copies its state onto them. Sync only reads the provider and writes visibility,
 * place and text; the close button is the way back, through CloseCard. The provider is a plain
 * pointer that Detach clears, so the click handler, OnUpdate and Sync test it before use.
 */
#include "engine/services/ads_cards.h"

#include <cmath>
#include <string>

#include "engine/services/ads_local.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

namespace {

// Above the HUD: an ad covers whatever the drive shows.
constexpr int kBannerDepth = 900;
// Higher than the banner and its text, so the card covers them; the card's own children take the
// next three depths.
constexpr int kCardDepth = 1000;

GameObject& Child(GameObject& parent, const char* name) {
  return parent.world().CreateObject(name, &parent.transform());
}

Label& AddLabel(GameObject& parent, const char* name, std::string text, int size,
                Vec2 anchor_min, Vec2 anchor_max, int depth) {
  Label& label = *Child(parent, name).AddComponent<Label>();
  label.text = std::move(text);
  label.font_size = size;
  label.depth = depth;
  label.rect().anchor_min = anchor_min;
  label.rect().anchor_max = anchor_max;
  return label;
}

}  // namespace

void AdsOverlay::OnCreate() {
  GameObject& root = game_object();

  GameObject& banner = Child(root, "AdsBanner");
  Sprite& strip = *banner.AddComponent<Sprite>();
  strip.color = Color(0.10f, 0.18f, 0.32f, 0.95f);
  strip.depth = kBannerDepth;
  AddLabel(banner, "AdsBannerText", "Quillrun - learn the road, one lesson at a time", 22,
           {0, 0}, {1, 1}, kBannerDepth + 1);
  banner.SetActive(false);
  banner_ = &banner;

  GameObject& card = Child(root, "AdsCard");
  Sprite& backdrop = *card.AddComponent<Sprite>();
  backdrop.color = Color(0.04f, 0.05f, 0.08f, 0.96f);
  backdrop.depth = kCardDepth;
  backdrop.raycast_target = true;  // the drive beneath takes no touches while it shows
  backdrop.rect().Stretch();
  card_title_ = &AddLabel(card, "AdsCardTitle", "", 40, {0.1f, 0.55f}, {0.9f, 0.75f},
                          kCardDepth + 1);
  card_countdown_ = &AddLabel(card, "AdsCardCountdown", "", 28, {0.1f, 0.35f},
                              {0.9f, 0.5f}, kCardDepth + 1);
  GameObject& close = Child(card, "AdsCardClose");
  Button& button = *close.AddComponent<Button>();
  button.color = Color(0.85f, 0.85f, 0.85f, 1);
  button.depth = kCardDepth + 2;
  button.rect().anchor_min = {0.4f, 0.12f};
  button.rect().anchor_max = {0.6f, 0.24f};
  // Syncing here hides the card with the click instead of at the next update. Sync tests ads_
  // again, because a listener called by CloseCard may reset the provider and so detach this
  // overlay.
  button.on_click.push_back([this](const PointerEvent&) {
    if (ads_) ads_->CloseCard();
    Sync();
  });
  AddLabel(close, "AdsCardCloseText", "Close", 24, {0, 0}, {1, 1}, kCardDepth + 3);
  card.SetActive(false);
  card_ = &card;
}

void AdsOverlay::OnUpdate() {
  if (!ads_) return;
  // Ticking first lets a load or countdown that ends in this frame show its result in the same
  // frame.
  ads_->Tick(world().clock().UnscaledDeltaTime());
  Sync();
}

void AdsOverlay::Sync() {
  if (!ads_) return;
  if (GameObject* banner = banner_.get()) {
    banner->SetActive(ads_->Banner() == LocalAds::BannerState::Shown);
    if (auto* strip = banner->GetComponent<Sprite>()) {
      const bool top = ads_->BannerPlace() == AdsBannerPlace::Top;
      // The standard banner: the width of the screen, 60 pixels high, at one edge.
      RectTransform& r = strip->rect();
      // Both anchors sit on the same edge, so the height comes from the offsets alone: -60 to 0
      // hangs down from the top, 0 to 60 rises from the bottom.
      r.anchor_min = {0, top ? 1.0f : 0.0f};
      r.anchor_max = {1, top ? 1.0f : 0.0f};
      r.offset_min = {0, top ? -60.0f : 0.0f};
      r.offset_max = {0, top ? 0.0f : 60.0f};
    }
  }
  GameObject* card = card_.get();
  if (!card) return;
  const LocalAds::Card shown = ads_->ShowingCard();
  // With no card showing, the old texts stay in the hidden labels; they are rewritten when the
  // next card appears.
  card->SetActive(shown != LocalAds::Card::None);
  if (shown == LocalAds::Card::Interstitial) {
    if (card_title_) card_title_->text = "Quillrun: every map has an exam. Are you ready?";
    if (card_countdown_) card_countdown_->text = "";
  } else if (shown == LocalAds::Card::Rewarded) {
    if (card_title_) card_title_->text = "Watch to the end for your reward";
    // Rounded up, so 2.1 seconds left reads 3 and the last second reads 1 rather than 0.
    if (card_countdown_)
      card_countdown_->text =
          "Reward in " + std::to_string(static_cast<int>(std::ceil(ads_->CardSecondsLeft()))) +
          " s";
  }
}

}  // namespace engine
