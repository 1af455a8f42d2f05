// The local game services' own SQLite file beside the profile: the local player, the
// achievements each player unlocked and every score submitted to each board (a board's
// best is the highest of them). Kept apart from the profile so that the profile's facts
// stay exactly the game's keys.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_services.h"

namespace engine {

struct ScoreEntry {
  std::int64_t score = 0;
  std::int64_t submitted_at = 0;  // Unix seconds
};

class ServicesDb {
 public:
  // Opens or creates the file; null with `error` naming the file and the reason.
  static std::unique_ptr<ServicesDb> Open(const std::string& path, std::string& error);
  ~ServicesDb();
  ServicesDb(const ServicesDb&) = delete;
  ServicesDb& operator=(const ServicesDb&) = delete;

  // The local player, made with a new id the first time. Null with `error` when the file
  // cannot be read or written.
  std::optional<GamePlayer> LocalPlayer(std::string& error);

  // False with `error` when the write failed. `newly` says whether it was locked before.
  bool Unlock(const std::string& player_id, const std::string& achievement_id, bool& newly,
              std::string& error);
  std::vector<std::string> Unlocked(const std::string& player_id) const;

  bool AddScore(const std::string& player_id, const std::string& board_id, std::int64_t score,
                std::string& error);
  std::optional<std::int64_t> Best(const std::string& player_id, const std::string& board_id) const;
  // Oldest first.
  std::vector<ScoreEntry> History(const std::string& player_id, const std::string& board_id) const;

  const std::string& Path() const { return path_; }

 private:
  struct Connection;
  ServicesDb(std::string path, std::unique_ptr<Connection> connection);
  std::string path_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace engine
