// The game services of a machine with no online account: one local player, achievements
// and leaderboards in a SQLite file beside the profile, saved-game snapshots as files in a
// folder beside it, and the services' screens as in-game widget panels (achievements,
// leaderboards, the saved-game selection, the message dialog and the busy indicator).
// Every answer is given at once, before the request returns, except the selection
// screen's, which comes when the player presses one of its buttons.
//
// Files for the profile P.db in folder F: F/P-services.db and F/P-saves/.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/game_services.h"
#include "platform/world.h"

namespace engine {

class ServicesDb;
class SnapshotFiles;
class ServicesScreens;
struct StoredSnapshot;

struct NamedId {
  std::string id;
  std::string name;
};

struct LocalGameServicesOptions {
  std::string profile_path;  // the files go beside it
  std::vector<NamedId> achievements;
  std::vector<NamedId> leaderboards;
  std::string device_name;  // empty: the host name
};

struct BoardStanding {
  NamedId board;
  std::optional<std::int64_t> best;
  std::vector<std::int64_t> history;  // oldest first
};

struct SnapshotListing {
  SnapshotMetadata metadata;
  std::int64_t modified = 0;
  std::string problem;  // set when its metadata cannot be read
};

class LocalGameServices final : public GameServices {
 public:
  // Null with `error` naming the file when the services file cannot be opened.
  static std::unique_ptr<LocalGameServices> Open(World& world, LocalGameServicesOptions options,
                                                 std::string& error);
  ~LocalGameServices() override;

  void SignIn(ResultCallback done) override;
  void SignOut(ResultCallback done) override;
  bool IsSignedIn() const override { return signed_in_; }
  std::optional<GamePlayer> Player() const override;

  void ShowAchievementsUI(ResultCallback done) override;
  void UnlockAchievement(const std::string& id, ResultCallback done) override;
  void LoadAchievements(std::function<void(AchievementsLoad)> done) override;

  void ShowLeaderboardUI(const std::string& board_id, ResultCallback done) override;
  void SubmitScore(const std::string& board_id, std::int64_t score, std::int64_t context,
                   std::function<void(bool)> done) override;

  void OpenSnapshot(const std::string& name, bool create_if_missing, SnapshotConflictPolicy policy,
                    std::function<void(SnapshotOpen)> done) override;
  void CommitAndClose(std::shared_ptr<SavedGameSnapshot> snapshot, SnapshotMetadataChange change,
                      std::function<void(SnapshotCommit)> done) override;
  void ShowSelectSavedGameUI(const std::string& title,
                             std::function<void(SnapshotSelection)> done) override;

  void ShowDialog(const std::string& title, const std::string& text) override;
  void TakeScreenshot(int size, std::function<void(std::optional<RgbImage>)> done) override;
  void LockInput() override;
  void UnlockInput() override;
  std::string PlatformName() const override;

  // What the programs and tests look at.
  std::vector<AchievementInfo> Achievements() const;  // of the local player
  std::vector<BoardStanding> Boards() const;
  std::vector<SnapshotListing> Snapshots() const;
  const std::vector<std::pair<std::string, std::string>>& Dialogs() const { return dialogs_; }
  int UnlockRequests() const { return unlock_requests_; }
  bool InputLocked() const { return input_locked_; }
  bool SelectionOpen() const { return static_cast<bool>(selection_done_); }
  const std::string& SavesFolder() const;
  const std::string& DatabasePath() const;

  // Called with every dialog shown (the sim prints them).
  std::function<void(const std::string& title, const std::string& text)> on_dialog;
  // Where screenshots come from; headless runs leave it empty and get a plain cover
  // picture of the game's colours.
  std::function<std::optional<RgbImage>(int size)> screenshot_source;
  // Makes the next sign-in fail with this text (tests of the failure paths).
  std::optional<std::string> fail_next_sign_in;

 private:
  LocalGameServices(World& world, LocalGameServicesOptions options, std::unique_ptr<ServicesDb> db,
                    std::unique_ptr<SnapshotFiles> files, GamePlayer player);
  void ChooseSnapshot(SnapshotSelection selection);

  World& world_;
  LocalGameServicesOptions options_;
  std::unique_ptr<ServicesDb> db_;
  std::unique_ptr<SnapshotFiles> files_;
  std::unique_ptr<ServicesScreens> screens_;
  GamePlayer player_;
  bool signed_in_ = false;
  bool input_locked_ = false;
  int unlock_requests_ = 0;
  std::vector<std::pair<std::string, std::string>> dialogs_;
  std::function<void(SnapshotSelection)> selection_done_;
};

}  // namespace engine
