// The game's one entry to the platform's game services: keeps the player signed in across
// runs, unlocks each achievement at most once per player, submits the three leaderboard
// scores and saves and restores the profile as a saved-game snapshot. Errors of the
// service are caught here, logged and, where the player must know, shown in the native
// dialog; nothing is retried.
//
// A process-wide singleton made and initialised by a start-up hook before the first scene.
// The provider is bound with UseProvider (as the profile binds its store); while none is
// bound every request fails as a service that cannot be reached.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/services/cloud_save_message.h"
#include "game/services/singletons.h"
#include "platform/game_services.h"

namespace Tandrel {

class GameServicesWrapper : public SimpleSingletonBase<GameServicesWrapper> {
 public:
  using Callback = std::function<void()>;

  // The game uses Instance(); a test may make its own wrapper round its own provider.
  explicit GameServicesWrapper(engine::GameServices* provider = nullptr);

  void UseProvider(engine::GameServices* provider) { provider_ = provider; }
  engine::GameServices* Provider() const { return provider_; }

  // Registers the start-up hook that makes and initialises the instance.
  static void RegisterStartupHook();

  void Initialize();
  bool IsLoggedIn() const;
  void Login(Callback onSuccess = {});
  void Logout();
  void LogInOut();

  void ShowAchievements();
  void UnlockAchievement(const std::string& id);
  void ShowLeaderboards(const std::string& id = {});
  void SubmitLeaderboards(Callback onComplete = {}, bool showConfirmation = false);

  void CloudSave();
  void ShowCloudSaveUI();

  // The main menu's RefreshStats, run after a saved game is applied while a menu exists.
  std::function<void()> refresh_stats;

  // The record of the current profile, and applying one to it. Apply checks the whole
  // record (and the played time) before it writes anything: on an error it throws
  // std::runtime_error naming the fault and the profile is as it was.
  static CloudSaveMessage BuildCloudSave();
  static void ApplyCloudSave(const std::vector<std::uint8_t>& bytes,
                             std::optional<std::int64_t> played_time_ms = std::nullopt);
  static std::string LevelProgressText();
  static std::string VehicleOwnershipText();

  const std::vector<std::string>& AchievementIds() const { return _achievementIdList; }
  // The snapshot name the next save uses.
  std::string NextSnapshotName() const;

 private:
  void AfterSignIn(const Callback& onSuccess);
  void SignInFailed();
  void ResetState();
  void ResetFlags();
  void UpdateAchievementList();
  void ShowAchievementsScreen();
  void ShowLeaderboardsScreen(const std::string& id);
  void SubmitScores(const Callback& onComplete, bool showConfirmation);
  void CreateSnapshot(Callback success, std::function<void(const std::string&)> failure);
  void WriteSnapshot(std::shared_ptr<engine::SavedGameSnapshot> snapshot, Callback success,
                     std::function<void(const std::string&)> failure);
  void LoadSnapshot(const engine::SnapshotMetadata& metadata, Callback success,
                    std::function<void(const std::string&)> failure);
  void Dialog(const std::string& title, const std::string& text);
  void Unlock();
  // The bound provider; throws when none is, so callers treat it as a failed request.
  engine::GameServices& Services() const;

  engine::GameServices* provider_ = nullptr;
  std::vector<std::string> _achievementIdList;
  bool _showAchievementsOnLogin = false;
  bool _showLeaderboardsOnLogin = false;
  std::optional<std::string> _leaderboardId;
  bool _submitLeaderboardsOnLogin = true;
  std::int64_t snapshot_counter_;
};

}  // namespace Tandrel
