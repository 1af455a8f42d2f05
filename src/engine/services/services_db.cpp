/*
 * Keeps the local player, unlocked achievements and submitted scores in one SQLite file. Open
 * connects, sets the connection up and creates missing tables; the other methods use that
 * connection through short-lived Statement objects. Writes report failure by return value and an
 * `error` text naming the file, while the list and best-score reads return plain values with no
 * error text.
 */
#include "engine/services/services_db.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace engine {
namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// Runs at every open, hence IF NOT EXISTS. The slot check allows a single player row, the
// achievements key allows one row per player and achievement, and scores has no unique key, so
// repeated scores are all kept.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS local_player (slot INTEGER PRIMARY KEY CHECK (slot = 1), "
    "id TEXT NOT NULL, alias TEXT NOT NULL, display_name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements (player_id TEXT NOT NULL, "
    "achievement_id TEXT NOT NULL, unlocked_at INTEGER NOT NULL, "
    "PRIMARY KEY (player_id, achievement_id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS scores (player_id TEXT NOT NULL, board_id TEXT NOT NULL, "
    "score INTEGER NOT NULL, submitted_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores (player_id, board_id);";

// Owns one prepared statement and finalizes it on scope exit. If preparing fails, stmt stays null
// and sqlite3_step returns an error code, so callers that check the step result catch both
// failures in one place.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  void Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
    // Parameter indexes start at 1, column indexes at 0.
    sqlite3_bind_text64(stmt, index, text.c_str(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt, index, value); }
  std::string Text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // A NULL column becomes an empty string. The byte count is asked for after the text, as SQLite
    // advises, because fetching the text may convert the value.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : "";
  }
};

std::string NewPlayerId() {
  std::random_device device;
  std::uniform_int_distribution<std::uint64_t> pick;
  // 16 hex digits and the terminator. Zero padding gives every id the same length: "local-" plus
  // 16 digits.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(pick(device)));
  return std::string("local-") + text;
}

std::string Alias() {
  const char* user = std::getenv("USER");
  return user != nullptr && *user != '\0' ? user : "player";
}

}  // namespace

// Closes the handle on every path, including a failed open, where SQLite usually still returns a
// handle that must be released.
struct ServicesDb::Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  std::string Error() const { return sqlite3_errmsg(db); }
};

ServicesDb::ServicesDb(std::string path, std::unique_ptr<Connection> connection)
    : path_(std::move(path)), connection_(std::move(connection)) {}
ServicesDb::~ServicesDb() = default;

std::unique_ptr<ServicesDb> ServicesDb::Open(const std::string& path, std::string& error) {
  auto connection = std::make_unique<Connection>();
  int rc = sqlite3_open_v2(path.c_str(), &connection->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    // Set before the first statement, since changing the journal mode or creating tables can
    // already meet another connection's lock.
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    rc = sqlite3_exec(connection->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
                      nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(connection->db, kSchema, nullptr, nullptr, nullptr);
  // Covers a failure of any step above. The handle is null only if SQLite could not allocate it,
  // and then the text has to come from the result code.
  if (rc != SQLITE_OK) {
    error = "cannot open the game services file " + path + ": " +
            (connection->db != nullptr ? connection->Error() : sqlite3_errstr(rc));
    return nullptr;
  }
  return std::unique_ptr<ServicesDb>(new ServicesDb(path, std::move(connection)));
}

// Returns the stored player, or creates and stores one on the first run. Later runs find that row,
// so the id stays the same and so does its link to achievements and scores.
std::optional<GamePlayer> ServicesDb::LocalPlayer(std::string& error) {
  sqlite3* db = connection_->db;
  {
    Statement select(db, "SELECT id, alias, display_name FROM local_player WHERE slot = 1");
    const int rc = sqlite3_step(select.stmt);
    if (rc == SQLITE_ROW) return GamePlayer{select.Text(0), select.Text(1), select.Text(2)};
    // SQLITE_DONE means there is no row yet. Any other code is a read failure and must not lead to
    // creating a new player.
    if (rc != SQLITE_DONE) {
      error = "cannot read the local player from " + path_ + ": " + connection_->Error();
      return std::nullopt;
    }
  }
  GamePlayer player{NewPlayerId(), Alias(), "Local Player"};
  Statement insert(
      db, "INSERT INTO local_player (slot, id, alias, display_name) VALUES (1, ?1, ?2, ?3)");
  insert.Bind(1, player.id);
  insert.Bind(2, player.alias);
  insert.Bind(3, player.display_name);
  if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
    error = "cannot write the local player to " + path_ + ": " + connection_->Error();
    return std::nullopt;
  }
  return player;
}

bool ServicesDb::Unlock(const std::string& player_id, const std::string& achievement_id,
                        bool& newly, std::string& error) {
  Statement insert(connection_->db,
                   "INSERT OR IGNORE INTO achievements (player_id, achievement_id, unlocked_at) "
                   "VALUES (?1, ?2, ?3)");
  insert.Bind(1, player_id);
  insert.Bind(2, achievement_id);
  insert.Bind(3, static_cast<std::int64_t>(std::time(nullptr)));
  if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
    error = "cannot write the achievement to " + path_ + ": " + connection_->Error();
    return false;
  }
  // A repeated unlock is ignored by the insert, which keeps the first unlocked_at and changes 0
  // rows, so `newly` is false while the call still succeeds.
  newly = sqlite3_changes(connection_->db) > 0;
  return true;
}

std::vector<std::string> ServicesDb::Unlocked(const std::string& player_id) const {
  // Times are whole seconds, so the id settles the order of unlocks made within the same second.
  Statement select(connection_->db,
                   "SELECT achievement_id FROM achievements WHERE player_id = ?1 "
                   "ORDER BY unlocked_at, achievement_id");
  select.Bind(1, player_id);
  std::vector<std::string> ids;
  while (sqlite3_step(select.stmt) == SQLITE_ROW) ids.push_back(select.Text(0));
  return ids;
}

// Adds a row for every call, even for a score equal to or below the best; Best and History work
// from these rows.
bool ServicesDb::AddScore(const std::string& player_id, const std::string& board_id,
                          std::int64_t score, std::string& error) {
  Statement insert(connection_->db,
                   "INSERT INTO scores (player_id, board_id, score, submitted_at) "
                   "VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, player_id);
  insert.Bind(2, board_id);
  insert.Bind(3, score);
  insert.Bind(4, static_cast<std::int64_t>(std::time(nullptr)));
  if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
    error = "cannot write the score to " + path_ + ": " + connection_->Error();
    return false;
  }
  return true;
}

std::optional<std::int64_t> ServicesDb::Best(const std::string& player_id,
                                             const std::string& board_id) const {
  Statement select(connection_->db,
                   "SELECT MAX(score) FROM scores WHERE player_id = ?1 AND board_id = ?2");
  select.Bind(1, player_id);
  select.Bind(2, board_id);
  // MAX over no rows still returns one row, holding NULL. Without the type test a board with no
  // scores would report a best of 0. Scores 300, 500 and 400 give 500: higher is better.
  if (sqlite3_step(select.stmt) != SQLITE_ROW || sqlite3_column_type(select.stmt, 0) == SQLITE_NULL)
    return std::nullopt;
  return sqlite3_column_int64(select.stmt, 0);
}

std::vector<ScoreEntry> ServicesDb::History(const std::string& player_id,
                                            const std::string& board_id) const {
  // Ordering by rowid gives the order of insertion, which submitted_at cannot do for scores sent
  // within the same second.
  Statement select(connection_->db,
                   "SELECT score, submitted_at FROM scores WHERE player_id = ?1 AND board_id = ?2 "
                   "ORDER BY rowid");
  select.Bind(1, player_id);
  select.Bind(2, board_id);
  std::vector<ScoreEntry> out;
  while (sqlite3_step(select.stmt) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(select.stmt, 0), sqlite3_column_int64(select.stmt, 1)});
  return out;
}

}  // namespace engine
