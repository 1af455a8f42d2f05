#include "engine/store/sqlite_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace engine {
namespace {

// Another process (the game and quillrun-sim on one profile) may hold the write lock for
// a moment; wait for it rather than failing the write.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, type, value FROM preferences";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct Outcome {
  StoreOpenStatus status = StoreOpenStatus::Ok;
  std::string reason;
};

// NOTADB and CORRUPT mean the bytes are not a readable profile: the caller may move the
// file aside. Anything else (permissions, I/O, locks) must leave the file where it is.
Outcome FromError(sqlite3* db, int rc, std::string_view doing) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB) return {StoreOpenStatus::Damaged, "not a SQLite database"};
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (primary == SQLITE_CORRUPT) return {StoreOpenStatus::Damaged, "damaged: " + message};
  return {StoreOpenStatus::Failed, std::string(doing) + ": " + message};
}

int Prepare(sqlite3* db, const char* sql, StmtHandle& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  return rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// A null data pointer would bind SQL NULL instead of an empty text.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data() != nullptr ? text.data() : "", text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

// Looks at an existing file through a read-only connection, so that a file which turns
// out not to be ours is left byte for byte as it was (a read-write connection may write
// the journal mode into its header or checkpoint a stray -wal into it on close).
Outcome CheckExistingFile(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) return FromError(raw, rc, "opening");
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  StmtHandle tables;
  rc = Prepare(raw, "SELECT name FROM sqlite_schema WHERE type = 'table'", tables);
  if (rc != SQLITE_OK) return FromError(raw, rc, "reading the table list");
  bool has_ours = false;
  int others = 0;
  while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
    const std::string name = ColumnText(tables.get(), 0);
    if (name == "preferences") {
      has_ours = true;
    } else if (name.rfind("sqlite_", 0) != 0) {
      ++others;
    }
  }
  if (rc != SQLITE_DONE) return FromError(raw, rc, "reading the table list");
  // A database with no tables at all is as good as a new file.
  if (!has_ours && others > 0) {
    return {StoreOpenStatus::Damaged, "a SQLite database of something else: no preferences table"};
  }

  if (has_ours) {
    StmtHandle columns;
    rc = Prepare(raw, "SELECT name FROM pragma_table_info('preferences')", columns);
    if (rc != SQLITE_OK) return FromError(raw, rc, "reading the table shape");
    std::set<std::string> names;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
      names.insert(ColumnText(columns.get(), 0));
    }
    if (rc != SQLITE_DONE) return FromError(raw, rc, "reading the table shape");
    if (names.count("key") == 0 || names.count("type") == 0 || names.count("value") == 0) {
      return {StoreOpenStatus::Damaged, "its preferences table lacks the key, type, value columns"};
    }
  }

  StmtHandle check;
  rc = Prepare(raw, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return FromError(raw, rc, "checking the file");
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return FromError(raw, rc, "checking the file");
  const std::string verdict = ColumnText(check.get(), 0);
  if (verdict != "ok") return {StoreOpenStatus::Damaged, "quick_check: " + verdict};
  return {};
}

struct Decoded {
  std::optional<PrefValue> value;
  std::string problem;  // why value is empty
};

// Turns the type and value columns of one row back into a value, or says why it cannot.
Decoded DecodeRow(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return {std::nullopt, "type is not a number"};
  const sqlite3_int64 type = sqlite3_column_int64(row, 1);
  const int storage = sqlite3_column_type(row, 2);
  switch (type) {
    case static_cast<int>(PrefType::Int): {
      if (storage != SQLITE_INTEGER) return {std::nullopt, "int entry without an integer value"};
      const sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v < std::numeric_limits<std::int32_t>::min() ||
          v > std::numeric_limits<std::int32_t>::max()) {
        return {std::nullopt, "int value " + std::to_string(v) + " does not fit 32 bits"};
      }
      return {PrefValue{static_cast<std::int32_t>(v)}, {}};
    }
    case static_cast<int>(PrefType::Float): {
      // SQLite stores a NaN as NULL; Set writes NaN that way, so read it back as NaN.
      if (storage == SQLITE_NULL) return {PrefValue{std::numeric_limits<float>::quiet_NaN()}, {}};
      if (storage != SQLITE_FLOAT) return {std::nullopt, "float entry without a real value"};
      const double v = sqlite3_column_double(row, 2);
      if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return {std::nullopt, "float value " + std::string(text) + " does not fit 32 bits"};
      }
      return {PrefValue{static_cast<float>(v)}, {}};
    }
    case static_cast<int>(PrefType::String):
      if (storage != SQLITE_TEXT) return {std::nullopt, "string entry without a text value"};
      return {PrefValue{ColumnText(row, 2)}, {}};
    default:
      return {std::nullopt, "unknown type " + std::to_string(type)};
  }
}

}  // namespace

struct SqlitePreferenceStore::Connection {
  DbHandle db;
  StmtHandle upsert;
  StmtHandle erase;
};

SqlitePreferenceStore::SqlitePreferenceStore(std::string path,
                                             std::unique_ptr<Connection> connection)
    : path_(std::move(path)), connection_(std::move(connection)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

SqliteOpenResult SqlitePreferenceStore::Open(const std::string& path) {
  SqliteOpenResult result;
  auto finish = [&result](Outcome outcome) {
    result.status = outcome.status;
    result.reason = std::move(outcome.reason);
    return std::move(result);
  };

  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > 0) {
    Outcome checked = CheckExistingFile(path);
    if (checked.status != StoreOpenStatus::Ok) return finish(std::move(checked));
  }

  auto connection = std::make_unique<Connection>();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  connection->db.reset(raw);
  if (rc != SQLITE_OK) return finish(FromError(raw, rc, "opening"));
  // SQLite falls back to read-only for a write-protected file; every setter would fail.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    return finish({StoreOpenStatus::Failed, "the file is write-protected"});
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  // WAL with synchronous=NORMAL keeps every committed write across a process crash without
  // a sync per write; only a power loss may roll back the last few.
  StmtHandle journal;
  rc = Prepare(raw, "PRAGMA journal_mode=WAL", journal);
  if (rc == SQLITE_OK) rc = sqlite3_step(journal.get());
  if (rc != SQLITE_ROW) return finish(FromError(raw, rc, "setting the journal mode"));
  const std::string mode = ColumnText(journal.get(), 0);
  journal.reset();
  if (mode != "wal") {
    log::Warning("profile " + path + ": journal mode stays " + mode + " (WAL is not available)");
  }
  rc = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return finish(FromError(raw, rc, "creating the preferences table"));
  rc = Prepare(raw, kUpsert, connection->upsert);
  if (rc == SQLITE_OK) rc = Prepare(raw, kDelete, connection->erase);
  if (rc != SQLITE_OK) return finish(FromError(raw, rc, "preparing the writes"));

  std::unique_ptr<SqlitePreferenceStore> store(
      new SqlitePreferenceStore(path, std::move(connection)));
  rc = store->Load();
  if (rc != SQLITE_DONE) return finish(FromError(raw, rc, "reading the preferences"));
  result.store = std::move(store);
  return finish({});
}

int SqlitePreferenceStore::Load() {
  sqlite3* db = connection_->db.get();
  StmtHandle select;
  int rc = Prepare(db, kSelectAll, select);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    // Rows that cannot be read are skipped but never rewritten or deleted here: a newer
    // game may have written them, and nothing stored is lost.
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
      ++skipped_rows_;
      log::Warning("profile " + path_ +
                   ": skipped an entry whose key is not text; it stays in the file");
      continue;
    }
    std::string key = ColumnText(row, 0);
    Decoded decoded = DecodeRow(row);
    if (!decoded.value) {
      ++skipped_rows_;
      log::Warning("profile " + path_ + ": skipped the entry \"" + key + "\" (" + decoded.problem +
                   "); it stays in the file");
      continue;
    }
    values_.insert_or_assign(std::move(key), std::move(*decoded.value));
  }
  return rc;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::optional<PrefValue> SqlitePreferenceStore::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void SqlitePreferenceStore::Set(std::string_view key, PrefValue value) {
  sqlite3_stmt* stmt = connection_->upsert.get();
  BindText(stmt, 1, key);
  sqlite3_bind_int(stmt, 2, static_cast<int>(TypeOf(value)));
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_int(stmt, 3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
  } else {
    BindText(stmt, 3, std::get<std::string>(value));
  }
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) {
    log::Error("profile " + path_ + ": could not store \"" + std::string(key) + "\": " +
               sqlite3_errmsg(connection_->db.get()) + "; the value is kept for this run only");
  }

  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  // Deletes the row even when the key was skipped at load: the caller asked for it gone.
  sqlite3_stmt* stmt = connection_->erase.get();
  BindText(stmt, 1, key);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) {
    log::Error("profile " + path_ + ": could not delete \"" + std::string(key) +
               "\": " + sqlite3_errmsg(connection_->db.get()));
  }
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

std::vector<PrefEntry> SqlitePreferenceStore::Entries() const {
  std::vector<PrefEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

}  // namespace engine
