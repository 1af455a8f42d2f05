/*
 * Signs the player in and out of the platform's game services and handles achievements, score
 * submission and the service screens. Login is the hub: a request that needs a signed-in player
 * leaves a flag or a callback, and the attempt ends in AfterSignIn or SignInFailed. Both unlock
 * input, store the outcome in the profile and reset the flags, but only AfterSignIn acts on them
 * first. Answers arrive through callbacks holding a plain this pointer, so the wrapper must
 * outlive any request still pending.
 */
#include "game/services/game_services_wrapper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>

#include "game/profile/level.h"
#include "game/services/gpgs_ids.h"
#include "game/services/startup_hooks.h"
#include "platform/log.h"

namespace Tandrel {
namespace {

using engine::log::Error;
using engine::log::Info;
using engine::log::Warning;

// Snapshot names only have to be new within a run; starting from the clock in
// milliseconds also keeps a later run from reusing an earlier run's name, which with
// snapshots kept on disk would write over that save.
std::int64_t CounterStart() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool IsIPhone(const std::string& platform) {
  return platform == "IPhonePlayer" || platform == "iOS";
}

// Linked into a program whenever the wrapper is, so its start-up hook is there to run.
const bool kHookRegistered = (GameServicesWrapper::RegisterStartupHook(), true);

}  // namespace

// The provider is only borrowed: the wrapper keeps the pointer and never deletes it. Naming
// kHookRegistered here counts as a use of a constant that exists only for its side effect.
GameServicesWrapper::GameServicesWrapper(engine::GameServices* provider)
    : provider_(provider), snapshot_counter_(CounterStart()) {
  (void)kHookRegistered;
}

// Instance() sits inside the lambda, so registering during static initialisation does not itself
// create the wrapper.
void GameServicesWrapper::RegisterStartupHook() {
  StartupHooks::Register("GameServicesWrapper", [] { Instance().Initialize(); });
}

engine::GameServices& GameServicesWrapper::Services() const {
  if (provider_ == nullptr) throw std::runtime_error("no game services provider is bound");
  return *provider_;
}

// Does not throw when no provider is bound but logs the text instead. Catch blocks rely on that,
// since they may be handling the very exception Services() threw for the missing provider.
void GameServicesWrapper::Dialog(const std::string& title, const std::string& text) {
  if (provider_ == nullptr) {
    Warning("No game services provider for the dialog " + title + ": " + text);
    return;
  }
  provider_->ShowDialog(title, text);
}

void GameServicesWrapper::Unlock() {
  if (provider_ != nullptr) provider_->UnlockInput();
}

// Signs in at start-up if the last attempt succeeded and the player has not logged out since; on
// an iPhone it tries at every start. The provider has to be bound before this runs, because a
// login without one fails and clears the stored flag.
void GameServicesWrapper::Initialize() {
  Info("Initialize GameServicesWrapper");
  const bool iphone = provider_ != nullptr && IsIPhone(provider_->PlatformName());
  if ((Level::GetLoggedToGameServices() || iphone) && !IsLoggedIn()) Login();
}

bool GameServicesWrapper::IsLoggedIn() const {
  return provider_ != nullptr && provider_->IsSignedIn();
}

// Does not return the outcome: onSuccess runs once the player is signed in and is dropped if
// signing in fails. A player already signed in takes the same AfterSignIn path, so pending flags
// are handled there too.
void GameServicesWrapper::Login(Callback onSuccess) {
  Info("Try to game services login.");
  if (IsLoggedIn()) {
    Info("Game services already logged in.");
    AfterSignIn(onSuccess);
    return;
  }
  try {
    engine::GameServices& services = Services();
    // The lock is released by AfterSignIn or SignInFailed, so every outcome below has to reach one
    // of them.
    services.LockInput();
    services.SignIn([this, onSuccess](std::optional<engine::ServiceResult> result) {
      if (!result) {
        Warning("Failed to login. Null result.");
        SignInFailed();
      } else if (!result->ok) {
        Warning("Failed to login: " + result->text);
        SignInFailed();
      } else {
        Info("Game services successfully logged in.");
        AfterSignIn(onSuccess);
      }
    });
  } catch (const std::exception& e) {
    Error(std::string("Error login game services: ") + e.what());
    SignInFailed();
  }
}

// The order matters: the flags are acted on, then reset, and only then does onSuccess run, so a
// request made from the callback starts with default flags.
void GameServicesWrapper::AfterSignIn(const Callback& onSuccess) {
  Unlock();
  Level::SetLoggedToGameServices(true);
  const std::optional<engine::GamePlayer> player =
      provider_ != nullptr ? provider_->Player() : std::nullopt;
  if (player) {
    Info("Player logged in game services: " + player->id + " " + player->alias + " " +
         player->display_name);
  } else {
    Info("Player logged in game services:   ");
  }
  UpdateAchievementList();
  // Scores go out on every pass through here unless SubmitLeaderboards cleared the flag, which
  // includes a cloud save by a player already signed in.
  if (_submitLeaderboardsOnLogin) SubmitScores({}, false);
  // If both screens were asked for while signing in, achievements win and the leaderboard request
  // is dropped by the reset.
  if (_showAchievementsOnLogin) {
    ShowAchievementsScreen();
  } else if (_showLeaderboardsOnLogin) {
    ShowLeaderboardsScreen(_leaderboardId.value_or(""));
  }
  ResetFlags();
  if (onSuccess) onSuccess();
}

void GameServicesWrapper::SignInFailed() {
  Unlock();
  Level::SetLoggedToGameServices(false);
  ResetFlags();
  Info("Player failed to login in game services. State reset.");
}

void GameServicesWrapper::ResetFlags() {
  _showAchievementsOnLogin = false;
  _showLeaderboardsOnLogin = false;
  _leaderboardId.reset();
  // True is the resting value, unlike the other flags: sending scores is the default, and
  // SubmitLeaderboards switches it off for one login.
  _submitLeaderboardsOnLogin = true;
}

void GameServicesWrapper::ResetState() {
  Level::SetLoggedToGameServices(false);
  ResetFlags();
}

void GameServicesWrapper::Logout() {
  Info("Try to logout from game services.");
  // Done before the signed-in check, so logging out clears the stored flag even when there is no
  // session to end.
  ResetState();
  if (!IsLoggedIn()) return;
  try {
    engine::GameServices& services = Services();
    services.LockInput();
    services.SignOut([this](std::optional<engine::ServiceResult> result) {
      Unlock();
      // Reset again whatever the result, because flags may have been set while the answer was
      // pending. After a failed sign-out the profile still says logged out.
      ResetState();
      if (!result) {
        Dialog("Game services", "Failed to sign out.");
        Warning("Failed to sing out. Null result.");
      } else if (result->ok) {
        Info("Singed out google play services!");
        Dialog("Game services", "Sign out completed successfully.");
      } else {
        Dialog("Game services", "Failed to sign out: " + result->text);
        Warning("Failed to sing out: " + result->text);
      }
    });
  } catch (const std::exception& e) {
    Unlock();
    Error(std::string("Error signing out google play services: ") + e.what());
  }
}

void GameServicesWrapper::LogInOut() {
  if (IsLoggedIn()) {
    Logout();
  } else {
    Login();
  }
}

void GameServicesWrapper::UpdateAchievementList() {
  // The list belongs to one player, so it is emptied first; otherwise ids from a previous player
  // would block this player's unlocks.
  _achievementIdList.clear();
  if (!IsLoggedIn()) return;
  const std::optional<engine::GamePlayer> player = provider_->Player();
  // The stored ids are in place before the service answers, so UnlockAchievement can already skip
  // them, and they remain if loading fails.
  if (player) _achievementIdList = Level::GetAchievementList(player->id);
  try {
    provider_->LoadAchievements([this, player](engine::AchievementsLoad load) {
      if (!load.ok) {
        Warning("Failed loading achievements: " + load.error);
        return;
      }
      // Only ids not listed yet: appending every unlocked one at every sign-in would grow
      // the stored list without end.
      for (const engine::AchievementInfo& a : load.achievements) {
        // Only entries whose state and type are both 0 are taken into the list.
        if (a.state != 0 || a.type != 0) continue;
        if (std::find(_achievementIdList.begin(), _achievementIdList.end(), a.id) ==
            _achievementIdList.end())
          _achievementIdList.push_back(a.id);
      }
      if (player) Level::SetAchievementList(player->id, _achievementIdList);
    });
  } catch (const std::exception& e) {
    Warning(std::string("Failed loading achievements. Error: ") + e.what());
  }
}

// An id already in the list is not sent again. The id is added only after the service confirms it,
// so a failed unlock can be requested again later.
void GameServicesWrapper::UnlockAchievement(const std::string& id) {
  Info("Start unlocked achievement " + id);
  if (!IsLoggedIn()) return;
  if (std::find(_achievementIdList.begin(), _achievementIdList.end(), id) !=
      _achievementIdList.end())
    return;
  try {
    provider_->UnlockAchievement(id, [this, id](std::optional<engine::ServiceResult> result) {
      if (!result) {
        Warning("Achievement unlocked failed!");
        return;
      }
      if (!result->ok) {
        Warning("Achievement unlocked failed! " + result->text);
        return;
      }
      // Looked up a second time because two requests for the same id may both be under way before
      // either is confirmed.
      if (std::find(_achievementIdList.begin(), _achievementIdList.end(), id) ==
          _achievementIdList.end())
        _achievementIdList.push_back(id);
      Info("Achievement unlocked! " + result->text);
      if (provider_ != nullptr) {
        if (const auto player = provider_->Player())
          Level::SetAchievementList(player->id, _achievementIdList);
      }
    });
  } catch (const std::exception& e) {
    Warning(std::string("Achievement unlocked failed! ") + e.what());
  }
}

void GameServicesWrapper::ShowAchievements() {
  Info("Show Achievements");
  if (IsLoggedIn()) {
    _showAchievementsOnLogin = false;
    ShowAchievementsScreen();
  } else {
    // Set before Login, because AfterSignIn reads it as soon as the answer comes.
    _showAchievementsOnLogin = true;
    Login();
  }
}

void GameServicesWrapper::ShowAchievementsScreen() {
  try {
    Services().ShowAchievementsUI([](std::optional<engine::ServiceResult> result) {
      if (!result) {
        Warning("Error google play services show UI: null result.");
      } else if (result->ok) {
        Info("Google play services UI shown successfully.");
      } else {
        Warning("Error google play services show UI: " + result->text);
      }
    });
  } catch (const std::exception& e) {
    Warning(std::string("Error google play services show UI: ") + e.what());
  }
}

void GameServicesWrapper::ShowLeaderboards(const std::string& id) {
  Info("Show Leaderboards: " + id);
  if (IsLoggedIn()) {
    _leaderboardId.reset();
    _showLeaderboardsOnLogin = false;
    ShowLeaderboardsScreen(id);
  } else {
    _showLeaderboardsOnLogin = true;
    // Keeps the requested board until AfterSignIn opens it; ResetFlags then forgets it, also after
    // a failed sign-in.
    _leaderboardId = id;
    Login();
  }
}

void GameServicesWrapper::ShowLeaderboardsScreen(const std::string& id) {
  try {
    Services().ShowLeaderboardUI(id, [](std::optional<engine::ServiceResult> result) {
      if (!result) {
        Warning("Leaderboards load failed! Empty result.");
      } else if (result->ok) {
        Info("Google play services Leaderboards loaded! " + result->text);
      } else {
        Warning("Google play services Leaderboards failed to load! " + result->text);
      }
    });
  } catch (const std::exception& e) {
    Warning(std::string("Google play services Leaderboards failed to load! ") + e.what());
  }
}

void GameServicesWrapper::SubmitLeaderboards(Callback onComplete, bool showConfirmation) {
  Info("Try to submit scores");
  // Keeps AfterSignIn from sending the scores itself, as the callback below sends them; otherwise
  // they would go out twice. ResetFlags turns the flag back on before that callback runs.
  _submitLeaderboardsOnLogin = false;
  Login([this, onComplete, showConfirmation] { SubmitScores(onComplete, showConfirmation); });
}

void GameServicesWrapper::SubmitScores(const Callback& onComplete, bool showConfirmation) {
  try {
    engine::GameServices& services = Services();
    const std::int64_t xp = Level::GetTotalXP();
    // Whole minutes, rounded down: 3599 seconds count as 59.
    const std::int64_t minutes = Level::GetTotalTime() / 60;
    const float distance_km = Level::GetTotalDistance();
    // A stored distance that is not a number or beyond any score is sent as 0.
    std::int64_t distance = 0;
    // The limit lies below the largest 64-bit integer, about 9.22e18, so llround cannot overflow.
    // It rounds to the nearest whole number: 12.4 becomes 12 and 12.5 becomes 13.
    if (std::isfinite(distance_km) && std::fabs(distance_km) < 9.0e18f)
      distance = std::llround(distance_km);
    Info("Submit leaderboards");
    Info("totalXP: " + std::to_string(xp) + ", totalMinutesPlaytime: " + std::to_string(minutes) +
         ", totalDistance: " + std::to_string(distance));
    // Each of the three callbacks holds its own copy of sent, so the count is shared through a
    // pointer. It counts answers, not successes: it goes from 3 to 0 even if a board refuses its
    // score, and onComplete runs on the last one.
    auto remaining = std::make_shared<int>(3);
    auto sent = [remaining, onComplete](const char* label, bool ok) {
      Info(std::string(label) + (ok ? "True" : "False"));
      if (--*remaining == 0) {
        Info("All scores sent successfully.");
        if (onComplete) onComplete();
      }
    };
    services.SubmitScore(std::string(GPGSIds::leaderboard_top_xp), xp, 0,
                         [sent](bool ok) { sent("SubmitScore xp: ", ok); });
    services.SubmitScore(std::string(GPGSIds::leaderboard_top_playtime), minutes, 0,
                         [sent](bool ok) { sent("SubmitScore total minutes playtime: ", ok); });
    services.SubmitScore(std::string(GPGSIds::leaderboard_top_driven_distance), distance, 0,
                         [sent](bool ok) { sent("SubmitScore total distance: ", ok); });
    if (showConfirmation) Dialog("Leaderboards", "Scores sent");
  } catch (const std::exception& e) {
    Error(std::string("Error sending scores: ") + e.what());
    Dialog("Error", std::string("Failed to send scores: ") + e.what());
  }
}

}  // namespace Tandrel
