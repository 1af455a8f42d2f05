// The SQLite store: what survives closing and reopening, the file it leaves behind, rows it
// cannot read, and other connections to the same file.
#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "store_test_util.h"

namespace engine {
namespace {

using namespace std::string_literals;

// Floats compared bit for bit, so that -0 and NaN count too.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  // Rules out different types first; std::get<float>(b) below would throw if b held something
  // else.
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a)) {
    // With ==, -0.0f would equal 0.0f although their sign bits differ, and a NaN would not equal
    // itself.
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  // Opens the store on the fixture's path and hands over ownership. A failure is recorded without
  // stopping the test, because a function that returns a value cannot use ASSERT, so callers check
  // the pointer themselves.
  std::unique_ptr<SqlitePreferenceStore> OpenStore() {
    SqliteOpenResult opened = SqlitePreferenceStore::Open(path_);
    EXPECT_EQ(opened.status, StoreOpenStatus::Ok) << opened.reason;
    return std::move(opened.store);
  }
  // Every row of the file, as SQL literals, to see that nothing in it changed.
  std::string FileRows() const {
    store_test::RawDb raw(path_);
    // The inner query sorts by key so that the text can be compared. quote() keeps the storage
    // class visible: the number 5 prints as 5, the text as '5' and a blob as X'..'. An int entry
    // reads 'money',0,120, with the type code in the middle.
    return raw.QueryText(
        "SELECT group_concat(quote(key) || ',' || quote(type) || ',' || quote(value), ';') "
        "FROM (SELECT * FROM preferences ORDER BY key)");
  }

  store_test::TempFolder folder_;
  std::string path_ = folder_.File("profile.db");
};

TEST_F(SqliteStoreTest, ValuesSurviveReopen) {
  // Values a trip through SQLite could easily change: SQLite turns a bound NaN into NULL, and text
  // handled as a C string would end at the NUL. The s suffix keeps that NUL in the literal, so
  // "a\0b"s has three characters.
  const std::vector<PrefEntry> values = {
      {"int_min", std::numeric_limits<std::int32_t>::min()},
      {"int_max", std::numeric_limits<std::int32_t>::max()},
      {"int_minus_one", std::int32_t{-1}},
      {"float_fraction", 0.1f},
      {"float_max", std::numeric_limits<float>::max()},
      {"float_tiny", std::numeric_limits<float>::denorm_min()},
      {"float_minus_zero", -0.0f},
      {"float_minus_inf", -std::numeric_limits<float>::infinity()},
      {"float_nan", std::numeric_limits<float>::quiet_NaN()},
      {"string_empty", ""s},
      {"string_utf8", "Fahrschüler \xe2\x9c\x93"s},
      {"string_with_nul", "a\0b"s},
      {"string_long", std::string(100000, 'q')},
      {"key with spaces and \"quotes\"", std::int32_t{5}},
  };
  {
    // This store is destroyed at the end of the block, so the second one has to load its values
    // from the file.
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    for (const PrefEntry& e : values) store->Set(e.key, e.value);
    store->SetInt("changes_type", 3);
    store->SetString("changes_type", "three");
    store->SetInt("deleted", 1);
    store->DeleteKey("deleted");
  }

  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->SkippedRows(), 0);
  for (const PrefEntry& e : values) {
    const auto got = store->Get(e.key);
    ASSERT_TRUE(got.has_value()) << e.key;
    EXPECT_TRUE(SameValue(*got, e.value)) << e.key;
  }
  EXPECT_EQ(store->GetString("changes_type"), "three");
  EXPECT_FALSE(store->HasKey("deleted"));
  // The one extra entry is "changes_type", stored twice under one key; "deleted" adds nothing.
  EXPECT_EQ(store->Entries().size(), values.size() + 1);
}

TEST_F(SqliteStoreTest, EachWriteIsInTheFileWhenTheSetterReturns) {
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  store_test::RawDb raw(path_);
  // In this mode a second connection can read the file while the store keeps its own open.
  EXPECT_EQ(raw.QueryText("PRAGMA journal_mode"), "wal");

  store->SetInt("money", 120);
  // 12.5 is exact in binary, so it prints as 12.5 in the row text below.
  store->SetFloat("gametime", 12.5f);
  store->SetString("mpusername", "Ann");
  // Another connection sees only committed writes; the store is still open.
  EXPECT_EQ(FileRows(), "'gametime',1,12.5;'money',0,120;'mpusername',2,'Ann'");

  store->DeleteKey("money");
  EXPECT_EQ(raw.QueryText("SELECT count(*) FROM preferences WHERE key = 'money'"), "0");
}

TEST_F(SqliteStoreTest, UnreadableRowsAreSkippedWithAWarningAndLeftInTheFile) {
  struct BadRow {
    const char* what;
    const char* values;  // SQL row literal
    const char* key;     // named in the warning, when it is text
  };
  // 4294967296 is 2 to the power of 32; cut to 32 bits it would pass as 0. 1e300 lies far beyond
  // the largest float. Both must be refused, not squeezed into range.
  const BadRow bad_rows[] = {
      {"unknown type", "('future', 7, 1)", "future"},
      {"type as text", "('typetext', 'int', 1)", "typetext"},
      {"int holding text", "('inttext', 0, 'seven')", "inttext"},
      {"int beyond 32 bits", "('intbig', 0, 4294967296)", "intbig"},
      {"float holding text", "('floattext', 1, 'x')", "floattext"},
      {"float beyond 32 bits", "('floatbig', 1, 1e300)", "floatbig"},
      {"string holding a number", "('stringnum', 2, 5)", "stringnum"},
      {"string holding a blob", "('stringblob', 2, x'0102')", "stringblob"},
      {"key not text", "(x'00ff', 0, 1)", nullptr},
  };
  {
    // Opened once to create the table and one good row, then closed before the bad rows go in by
    // plain SQL.
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("money", 10);
  }
  {
    store_test::RawDb raw(path_);
    for (const BadRow& row : bad_rows) {
      // Exec returns the error text, so an empty string means that the row was inserted.
      ASSERT_EQ(raw.Exec("INSERT INTO preferences VALUES "s + row.values), "") << row.what;
    }
  }
  const std::string rows_before = FileRows();

  ScopedLogCapture log;
  {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    // Bad rows must not keep the good one from loading.
    EXPECT_EQ(store->GetInt("money"), 10);
    EXPECT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->SkippedRows(), static_cast<int>(std::size(bad_rows)));
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(std::size(bad_rows)));
  for (const BadRow& row : bad_rows) {
    // The blob key has no text to look for; the total above still counts its warning.
    if (row.key == nullptr) continue;
    // With the quotes included, a key is not found inside a longer one.
    const std::string quoted = "\""s + row.key + "\"";
    int naming = 0;
    for (const LogLine& line : log.Lines()) naming += line.text.find(quoted) != std::string::npos;
    EXPECT_EQ(naming, 1) << row.what;
  }
  // Skipping must neither delete nor rewrite the rows, so the file reads the same as before.
  EXPECT_EQ(FileRows(), rows_before);
}

TEST_F(SqliteStoreTest, WriteWaitsForAnotherWriterInsteadOfFailing) {
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  store_test::RawDb other(path_);
  // Takes the write lock at once, where a plain BEGIN would wait for the first write and leave the
  // store free to go ahead.
  ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), "");
  // The other writer lets go a moment after the store has started waiting.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.Exec("COMMIT");
  });

  ScopedLogCapture log;
  store->SetInt("money", 99);
  // The thread uses `other` by reference, so it has to finish before that connection is destroyed.
  release.join();

  // The setter's call gives no result to check, so a write that gave up waiting shows only as a
  // logged error and a missing row.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(FileRows(), "'money',0,99");
}

TEST_F(SqliteStoreTest, FailedWriteIsLoggedNamingTheKey) {
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  {
    store_test::RawDb raw(path_);
    // Dropping the table through a second connection makes the store's next write fail while its
    // own connection stays open.
    ASSERT_EQ(raw.Exec("DROP TABLE preferences"), "");
  }

  ScopedLogCapture log;
  store->SetInt("money", 5);

  // Stops the test when nothing was logged, since back() on an empty list is undefined.
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_NE(log.Lines().back().text.find("\"money\""), std::string::npos);
  // The run goes on with what the game wrote.
  EXPECT_EQ(store->GetInt("money"), 5);
}

}  // namespace
}  // namespace engine
