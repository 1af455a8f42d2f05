/*
 * Brings up the game services, ads and social wrappers for one world, then opens their screens or
 * ad cards on request. The constructor keeps the provider, lends the wrapper singleton a raw
 * pointer to it, registers the start-up hooks and runs them last; the destructor takes the pointer
 * back. TryOpenScreen reaches the services through the same singletons, and AdsCardNarrator polls
 * the ads state and prints what differs from its previous call.
 */
#include "app/game_services_start.h"

#include <ostream>
#include <span>
#include <vector>

#include "engine/services/ads_local.h"
#include "engine/services/local_game_services.h"
#include "game/services/ads_wrapper.h"
#include "game/services/game_services_wrapper.h"
#include "game/services/gpgs_ids.h"
#include "game/services/social_wrapper.h"
#include "game/services/startup_hooks.h"
#include "platform/log.h"

namespace app {
namespace {

std::vector<engine::NamedId> Names(std::span<const Tandrel::GPGSName> names) {
  std::vector<engine::NamedId> out;
  for (const Tandrel::GPGSName& n : names) out.push_back({std::string(n.id), std::string(n.name)});
  return out;
}

}  // namespace

GameServicesStart::GameServicesStart(engine::World& world, const std::string& profile_path,
                                     std::ostream& out) {
  // The providers' screens and cards go into the current world.
  world.MakeCurrent();
  engine::LocalGameServicesOptions options;
  options.profile_path = profile_path;
  options.achievements = Names(Tandrel::kGPGSAchievements);
  options.leaderboards = Names(Tandrel::kGPGSLeaderboards);
  std::string error;
  // A null result means failure, and `error` then holds the reason printed below.
  services_ = engine::LocalGameServices::Open(world, std::move(options), error);
  Tandrel::GameServicesWrapper& wrapper = Tandrel::GameServicesWrapper::Instance();
  if (services_) {
    // Holds `out` by reference, so the stream must outlive the provider.
    services_->on_dialog = [&out](const std::string& title, const std::string& text) {
      out << "dialog \"" << title << "\": " << text << '\n';
    };
    // Bound before RunOnce below, so the provider is in place when the hooks run.
    wrapper.UseProvider(services_.get());
    Tandrel::GameServicesWrapper::RegisterStartupHook();
  } else {
    out << "quillrun: no game services (" << error << "); achievements, leaderboards and "
        << "saved games are off this run\n";
    // A sign-in with no provider would fail and forget that the player was signed in.
    Tandrel::StartupHooks::Register("GameServicesWrapper", [] {
      engine::log::Warning("Game services are not available this run; not signing in");
    });
  }
  Tandrel::GlobalAdsWrapper::RegisterStartup();
  Tandrel::SocialWrapper::RegisterStartup();
  Tandrel::StartupHooks::RunOnce();
}

GameServicesStart::~GameServicesStart() {
  Tandrel::GameServicesWrapper& wrapper = Tandrel::GameServicesWrapper::Instance();
  // Runs before services_ is destroyed, so the wrapper is not left with a dangling pointer. The
  // comparison spares a provider that someone else has bound since.
  if (wrapper.Provider() == services_.get()) wrapper.UseProvider(nullptr);
}

std::optional<OpenScreen> ParseOpenScreen(std::string_view name) {
  // The index of the name becomes the enum value, so kOpenScreenNames must keep the order of
  // OpenScreen: "saved-games" at index 2 gives SavedGames. The match is exact, case included.
  for (std::size_t i = 0; i < std::size(kOpenScreenNames); ++i)
    if (name == kOpenScreenNames[i]) return static_cast<OpenScreen>(i);
  return std::nullopt;
}

bool TryOpenScreen(OpenScreen screen, std::ostream& out) {
  Tandrel::GameServicesWrapper& services = Tandrel::GameServicesWrapper::Instance();
  Tandrel::GlobalAdsWrapper& ads = Tandrel::GlobalAdsWrapper::Instance();
  switch (screen) {
    case OpenScreen::Achievements:
      services.ShowAchievements();
      break;
    case OpenScreen::Leaderboards:
      services.ShowLeaderboards();
      break;
    case OpenScreen::SavedGames:
      services.ShowCloudSaveUI();
      break;
    case OpenScreen::Interstitial:
      // One is loaded from start-up on; until it lands there is nothing to show.
      if (!engine::LocalAds::Process().IsInterstitialReady()) return false;
      ads.ShowInterstitial();
      break;
    case OpenScreen::RewardedVideo:
      if (!ads.IsRewardVideoAvailable()) {
        out << "no rewarded video is available\n";
        break;
      }
      // The callback refers to `out`, which must still exist when the reward is paid.
      ads.ShowRewardedVideo([&out] { out << "the rewarded video paid its reward\n"; });
      break;
  }
  out << "opened " << kOpenScreenNames[static_cast<int>(screen)] << '\n';
  return true;
}

void AdsCardNarrator::Watch(std::ostream& out) {
  const engine::LocalAds& ads = engine::LocalAds::Process();
  const int card = static_cast<int>(ads.ShowingCard());
  // card_ starts at 0, so a first call that finds card value 0 prints nothing. A card that opens
  // and closes between two calls goes unreported.
  if (card != card_) {
    if (ads.ShowingCard() == engine::LocalAds::Card::Interstitial)
      out << "the interstitial card is shown\n";
    else if (ads.ShowingCard() == engine::LocalAds::Card::Rewarded)
      out << "the rewarded video card counts down\n";
    else
      out << "the ads card is closed\n";
    card_ = card;
  }
  // Compares totals, so a rise from 0 to 2 between calls prints one line, not two.
  if (ads.RewardsPaid() != rewards_) {
    rewards_ = ads.RewardsPaid();
    out << "a rewarded video ran to its end\n";
  }
}

}  // namespace app
