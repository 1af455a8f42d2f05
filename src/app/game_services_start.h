// The platform services of the desktop game, started in the order the game relies on:
// the local game-services provider bound to its wrapper, then the start-up hook of every
// service wrapper (game services, ads, social), once per process, before the first scene
// loads. The providers draw their screens and cards as widgets of the world that is
// current when they start, so the services are started in the world the player sees,
// after it is made and before it loads a scene.
//
// Also what --open puts over a drive: one of the game services' screens or an ad card.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/world.h"

namespace engine {
class LocalGameServices;
}

namespace app {

class GameServicesStart {
 public:
  // Opens the local game services beside the profile at `profile_path`, for `world`.
  // When their file cannot be opened the game goes on without them: `out` says so, and
  // the stored sign-in is left as it is rather than reset by a failed sign-in.
  GameServicesStart(engine::World& world, const std::string& profile_path, std::ostream& out);
  // Unbinds the provider, whose screens die with the world.
  ~GameServicesStart();
  GameServicesStart(const GameServicesStart&) = delete;
  GameServicesStart& operator=(const GameServicesStart&) = delete;

  engine::LocalGameServices* Services() const { return services_.get(); }

 private:
  std::unique_ptr<engine::LocalGameServices> services_;
};

// What --open can show.
enum class OpenScreen { Achievements, Leaderboards, SavedGames, Interstitial, RewardedVideo };
inline constexpr const char* kOpenScreenNames[] = {"achievements", "leaderboards", "saved-games",
                                                   "interstitial", "rewarded-video"};
std::optional<OpenScreen> ParseOpenScreen(std::string_view name);

// Asks the services for `screen`; true once it is asked for. An interstitial waits until
// the ads provider has one loaded (false until then: ask again next frame).
bool TryOpenScreen(OpenScreen screen, std::ostream& out);

// Says what the ads cards do, as they do it: shown, closed, rewarded.
class AdsCardNarrator {
 public:
  void Watch(std::ostream& out);

 private:
  int card_ = 0;  // engine::LocalAds::Card
  int rewards_ = 0;
};

}  // namespace app
