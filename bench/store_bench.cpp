// What the SQLite preference store costs: its setter against a bare prepared upsert doing
// the same writes into the same table shape under the same journal settings (WAL,
// synchronous=NORMAL), and its getter, which answers from memory.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "engine/store/sqlite_store.h"

namespace {

// The bare upsert inserts rows for the first 1000 iterations of a run. After that the index wraps
// to 0 and it updates rows that already exist.
constexpr int kKeys = 1000;

// A temporary folder made by the constructor and deleted with its contents by the destructor. The
// benchmarks declare it ahead of the database inside it, so the database is closed before the
// folder goes.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillrun-store-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in place, which is why it gets the string's
    // own buffer. On failure path_ stays empty, and Ok() reports that.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    // With an error_code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, while the other owner may still be using
  // it.
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  bool Ok() const { return !path_.empty(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The writes both setter benchmarks make, built beforehand so that neither pays for them:
// profile-like keys cycling over the three value types.
struct Workload {
  std::vector<std::string> keys;
  std::vector<engine::PrefValue> values;
};

// Built on the first call and kept until the process ends, so the strings' addresses stay valid.
// The benchmarks fetch it before their timed loops.
const Workload& Writes() {
  static const Workload workload = [] {
    Workload w;
    for (int i = 0; i < kKeys; ++i) {
      w.keys.push_back("vehiclepaint" + std::to_string(i));
      // The remainder picks the type: i = 3 gives the int 3, i = 4 the float 2.0 and i = 5
      // "PLAYER5". Over 1000 keys that makes 334 ints, 333 floats and 333 strings.
      switch (i % 3) {
        case 0:
          w.values.emplace_back(std::int32_t{i});
          break;
        case 1:
          w.values.emplace_back(static_cast<float>(i) * 0.5f);
          break;
        default:
          w.values.emplace_back("PLAYER" + std::to_string(i));
          break;
      }
    }
    return w;
  }();
  return workload;
}

void BM_StoreSet(benchmark::State& state) {
  BenchFolder folder;
  engine::SqliteOpenResult opened = engine::SqlitePreferenceStore::Open(folder.File("profile.db"));
  if (!folder.Ok() || opened.store == nullptr) {
    state.SkipWithError(("cannot open the store: " + opened.reason).c_str());
    return;
  }
  const Workload& w = Writes();
  int i = 0;
  for (auto _ : state) {
    opened.store->Set(w.keys[i], w.values[i]);
    if (++i == kKeys) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareSqliteSet(benchmark::State& state) {
  BenchFolder folder;
  sqlite3* db = nullptr;
  const std::string path = folder.File("bare.db");
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* upsert = nullptr;
  const int rc = sqlite3_exec(db,
                              "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                              "CREATE TABLE preferences (key TEXT NOT NULL PRIMARY KEY,"
                              " type INTEGER NOT NULL, value) WITHOUT ROWID",
                              nullptr, nullptr, nullptr);
  if (!folder.Ok() || rc != SQLITE_OK ||
      sqlite3_prepare_v2(db,
                         "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = "
                         "excluded.value",
                         -1, &upsert, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return;
  }
  const Workload& w = Writes();
  int i = 0;
  for (auto _ : state) {
    const std::string& key = w.keys[i];
    const engine::PrefValue& value = w.values[i];
    // SQLITE_STATIC lets SQLite keep the pointer instead of copying the text, which holds because
    // the workload outlives the statement.
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
    if (const auto* iv = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int(upsert, 3, *iv);
    } else if (const auto* fv = std::get_if<float>(&value)) {
      sqlite3_bind_double(upsert, 3, static_cast<double>(*fv));
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    if (sqlite3_step(upsert) != SQLITE_DONE) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    // A statement that has been stepped must be reset before it can be bound again. The old
    // bindings survive the reset, and the next pass overwrites all three.
    sqlite3_reset(upsert);
    if (++i == kKeys) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  // Finalized first, since sqlite3_close_v2 keeps the connection open until its last statement is
  // gone.
  sqlite3_finalize(upsert);
  sqlite3_close_v2(db);
}

void BM_StoreGet(benchmark::State& state) {
  BenchFolder folder;
  engine::SqliteOpenResult opened = engine::SqlitePreferenceStore::Open(folder.File("profile.db"));
  if (!folder.Ok() || opened.store == nullptr) {
    state.SkipWithError(("cannot open the store: " + opened.reason).c_str());
    return;
  }
  const Workload& w = Writes();
  // Filled outside the timed loop, so only the lookups are measured.
  for (int k = 0; k < kKeys; ++k) opened.store->Set(w.keys[k], w.values[k]);
  int i = 0;
  for (auto _ : state) {
    // The typed getters the game calls; only every third key holds an int.
    benchmark::DoNotOptimize(opened.store->GetInt(w.keys[i], -1));
    if (++i == kKeys) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_StoreSet);
BENCHMARK(BM_BareSqliteSet);
BENCHMARK(BM_StoreGet);

}  // namespace

int main(int argc, char** argv) {
  // The last two strings must match the benchmark names registered above.
  return bench::RunAndPrintRatios(
      argc, argv, {{"setter ratio (ours / bare sqlite)", "BM_StoreSet", "BM_BareSqliteSet"}});
}
