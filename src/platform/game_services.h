// Game services as the game sees them: sign-in of a player, achievements, leaderboards and
// saved-game snapshots, plus the native message dialog, a screenshot for a snapshot's
// cover and an input lock with a busy indicator. Every request answers through a callback
// on the main thread (a local provider may answer before the request returns). A result
// given as std::nullopt is a "missing result": the service answered with nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Success or failure of a request; `text` is the error text on failure and, where the
// service gives one, a JSON description on success.
struct ServiceResult {
  bool ok = false;
  std::string text;
};
using ResultCallback = std::function<void(std::optional<ServiceResult>)>;

struct GamePlayer {
  std::string id;
  std::string alias;
  std::string display_name;
};

// State 0 is unlocked, 1 revealed, 2 hidden; type 0 is standard, 1 incremental.
struct AchievementInfo {
  std::string id;
  std::string name;
  int state = 1;
  int type = 0;
};
struct AchievementsLoad {
  bool ok = false;
  std::string error;
  std::vector<AchievementInfo> achievements;
};

// Pixels top row first, three bytes (red, green, blue) each.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

struct SnapshotMetadata {
  std::string cover_image_uri;
  std::string title;
  std::string description;
  std::string device_name;
  std::int64_t played_time_ms = 0;
  std::int64_t progress_value = 0;
};

struct SnapshotMetadataChange {
  std::string description;
  std::int64_t played_time_ms = 0;
  std::int64_t progress_value = 0;
  std::optional<RgbImage> cover_image;
};

// An open snapshot: its bytes and metadata until it is committed and closed.
class SavedGameSnapshot {
 public:
  virtual ~SavedGameSnapshot() = default;
  virtual const SnapshotMetadata& Metadata() const = 0;
  virtual const std::vector<std::uint8_t>& ReadAllBytes() const = 0;
  virtual void WriteBytes(std::vector<std::uint8_t> bytes) = 0;
};

enum class SnapshotConflictPolicy { LastKnownGood };

struct SnapshotOpen {
  bool ok = false;
  std::string error;
  std::shared_ptr<SavedGameSnapshot> snapshot;
};
struct SnapshotCommit {
  bool ok = false;
  std::string error;
  SnapshotMetadata metadata;
};
enum class SnapshotChoice { Failed, Load, CreateNew };
struct SnapshotSelection {
  SnapshotChoice choice = SnapshotChoice::Failed;
  std::string error;
  SnapshotMetadata metadata;  // of the chosen snapshot, for Load
};

class GameServices {
 public:
  virtual ~GameServices() = default;

  // Sign-in.
  virtual void SignIn(ResultCallback done) = 0;
  virtual void SignOut(ResultCallback done) = 0;
  virtual bool IsSignedIn() const = 0;
  // The signed-in player, when there is one.
  virtual std::optional<GamePlayer> Player() const = 0;

  // Achievements.
  virtual void ShowAchievementsUI(ResultCallback done) = 0;
  virtual void UnlockAchievement(const std::string& id, ResultCallback done) = 0;
  virtual void LoadAchievements(std::function<void(AchievementsLoad)> done) = 0;

  // Leaderboards. An empty board id shows every board.
  virtual void ShowLeaderboardUI(const std::string& board_id, ResultCallback done) = 0;
  virtual void SubmitScore(const std::string& board_id, std::int64_t score, std::int64_t context,
                           std::function<void(bool)> done) = 0;

  // Saved games.
  virtual void OpenSnapshot(const std::string& name, bool create_if_missing,
                            SnapshotConflictPolicy policy,
                            std::function<void(SnapshotOpen)> done) = 0;
  virtual void CommitAndClose(std::shared_ptr<SavedGameSnapshot> snapshot,
                              SnapshotMetadataChange change,
                              std::function<void(SnapshotCommit)> done) = 0;
  virtual void ShowSelectSavedGameUI(const std::string& title,
                                     std::function<void(SnapshotSelection)> done) = 0;

  // The native message dialog, a screenshot whose longer side is `size` pixels, and the
  // input lock that shows a busy indicator while held.
  virtual void ShowDialog(const std::string& title, const std::string& text) = 0;
  virtual void TakeScreenshot(int size, std::function<void(std::optional<RgbImage>)> done) = 0;
  virtual void LockInput() = 0;
  virtual void UnlockInput() = 0;

  // The platform's name ("Linux", "IPhonePlayer", ...).
  virtual std::string PlatformName() const = 0;
};

}  // namespace engine
