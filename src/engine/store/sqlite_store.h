// The player's profile on disk: a PreferenceStore over one SQLite file holding one table,
// key -> (type, value). Every entry is loaded at open, so getters answer from memory; every
// setter is its own committed write, so a value survives a killed process once the setter
// has returned. Opening tells a damaged or foreign file apart from one that merely cannot
// be opened, and never changes a file it does not recognise, so the caller can move it
// aside instead of losing it (profile_store.h does). Another process may write the same
// file at the same time (each waits for the other's lock); its writes are seen at the
// next open, since getters answer from what was loaded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/preference_store.h"

namespace engine {

struct SqliteOpenResult;

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  // Opens the store file at `path`, creating it when missing. Never throws.
  static SqliteOpenResult Open(const std::string& path);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool HasKey(std::string_view key) const override;
  std::optional<PrefValue> Get(std::string_view key) const override;
  // A write that fails (disk full, file locked past the busy timeout) is logged as an
  // error naming the key; the value is still kept in memory for the rest of the run.
  void Set(std::string_view key, PrefValue value) override;
  void DeleteKey(std::string_view key) override;
  std::vector<PrefEntry> Entries() const override;

  const std::string& Path() const { return path_; }
  // Rows found at open that could not be read (unknown type, or a value not of its type).
  // Each was logged; they stay in the file untouched until a setter replaces the key.
  int SkippedRows() const { return skipped_rows_; }

 private:
  struct Connection;
  SqlitePreferenceStore(std::string path, std::unique_ptr<Connection> connection);
  // Reads every row into values_; returns the SQLite result code of the read.
  int Load();

  std::string path_;
  std::unique_ptr<Connection> connection_;
  std::map<std::string, PrefValue, std::less<>> values_;
  int skipped_rows_ = 0;
};

enum class StoreOpenStatus {
  Ok,
  Damaged,  // not a SQLite file, damaged, or a SQLite file of something else
  Failed,   // could not be opened for another reason (permissions, I/O, locked)
};

struct SqliteOpenResult {
  StoreOpenStatus status = StoreOpenStatus::Failed;
  std::unique_ptr<SqlitePreferenceStore> store;  // set when status is Ok
  std::string reason;                            // why not, otherwise
};

}  // namespace engine
