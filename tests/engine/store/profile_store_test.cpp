// Opening the player's profile: the default location, folders that are missing or not
// writable, and files that are damaged or not a profile, which are moved aside and never
// lost.
#include "engine/store/profile_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "platform/log.h"
#include "store_test_util.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_test::ReadBytes;
using store_test::WriteBytes;

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
 public:
  void Set(const char* name, const char* value) {
    // Only the first call for a name records the old value. After two calls for "HOME" the
    // destructor still restores what was there before the first, not the value set in between.
    if (saved_.find(name) == saved_.end()) {
      // The text is copied into saved_ before setenv runs, because the pointer from getenv may not
      // stay valid after the variable changes.
      const char* old = std::getenv(name);
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  // Maps each touched name to its earlier value. No value means that the variable was unset, which
  // is kept apart from one set to an empty string.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DefaultProfilePathTest, PrefersXdgDataHomeOverHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  // A trailing slash must not be doubled in the result, and an empty XDG_DATA_HOME counts as
  // unset, so both it and nullptr fall back to HOME.
  const Case cases[] = {
      {"/data/ann", "/data/ann/quillrun/profile.db"},
      {"/data/ann/", "/data/ann/quillrun/profile.db"},
      {"", "/home/ann/.local/share/quillrun/profile.db"},
      {nullptr, "/home/ann/.local/share/quillrun/profile.db"},
  };
  for (const Case& c : cases) {
    // Created inside the loop so that the environment is restored after each case and none
    // inherits the settings of the one before.
    EnvironmentGuard env;
    env.Set("HOME", "/home/ann");
    env.Set("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultProfilePath(), c.expected) << (c.xdg ? c.xdg : "<unset>");
  }
}

class ProfileStoreTest : public ::testing::Test {
 protected:
  store_test::TempFolder folder_;
  // Initialised from folder_, so folder_ must stay declared above it. Only the path is made here;
  // each test decides what, if anything, lies there.
  std::string path_ = folder_.File("profile.db");
};

TEST_F(ProfileStoreTest, DefaultFolderIsCreatedAndTheProfileKeepsItsValues) {
  // Both "data" and "quillrun" are missing, so more than one level of folders has to be created.
  const std::string path = folder_.File("data/quillrun/profile.db");
  {
    // The inner block closes the store before the path is opened again, so the value read back
    // comes from the file.
    OpenProfileResult opened = OpenProfileStore(path, true);
    ASSERT_TRUE(opened.Ok()) << opened.error;
    opened.store->SetInt("money", 40);
  }
  OpenProfileResult reopened = OpenProfileStore(path, true);
  ASSERT_TRUE(reopened.Ok()) << reopened.error;
  EXPECT_EQ(reopened.store->GetInt("money"), 40);
  // A profile written by the store itself must not be taken for a damaged one on the next opening.
  EXPECT_TRUE(reopened.moved_aside_to.empty());
}

TEST_F(ProfileStoreTest, BadFolderGivesAnErrorNamingIt) {
  WriteBytes(folder_.File("plain-file"), "not a folder");
  struct Case {
    const char* what;
    std::string folder;
    // True lets the missing folder be created, as for the default location; false demands that it
    // exists already.
    bool create_default_folder;
    // Only the start of the message is compared, because the system's own reason may follow, as it
    // does after the colon in the last case.
    std::string expected_error;
  };
  const Case cases[] = {
      {"missing folder named by the player", folder_.File("nowhere"), false,
       "profile folder does not exist: " + folder_.File("nowhere")},
      {"a file where the folder should be", folder_.File("plain-file"), false,
       "profile folder is not a folder: " + folder_.File("plain-file")},
      {"a file in the way of the default folder", folder_.File("plain-file/quillrun"), true,
       "cannot create profile folder " + folder_.File("plain-file/quillrun") + ": "},
  };
  for (const Case& c : cases) {
    OpenProfileResult opened = OpenProfileStore(c.folder + "/profile.db", c.create_default_folder);
    EXPECT_FALSE(opened.Ok()) << c.what;
    EXPECT_EQ(opened.error.substr(0, c.expected_error.size()), c.expected_error) << c.what;
  }
  // The failed opening must not have created the folder as a side effect.
  EXPECT_FALSE(fs::exists(folder_.File("nowhere")));
}

// Whether a file can be created in `folder` right now (root ignores permission bits).
bool CanCreateFileIn(const std::string& folder) {
  const std::string probe = folder + "/probe";
  // Creating a file for real gives the answer for the current user, which the permission bits
  // alone would not.
  FILE* f = std::fopen(probe.c_str(), "w");
  if (f == nullptr) return false;
  std::fclose(f);
  std::remove(probe.c_str());
  return true;
}

TEST_F(ProfileStoreTest, UnwritableFolderGivesAnErrorNamingIt) {
  const std::string locked = folder_.File("locked");
  fs::create_directory(locked);
  // Without the write bit the folder can still be entered and listed, so the failure comes from
  // creating files and not from finding the folder.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  std::string folder = locked;
  // Root writes through permission bits; /sys refuses new files even to root.
  if (CanCreateFileIn(folder)) folder = "/sys";
  // The replacement folder is probed too. Where it is absent or accepts files, the test is
  // skipped, since there is nothing to provoke the error with.
  if (!fs::is_directory(folder) || CanCreateFileIn(folder)) {
    GTEST_SKIP() << "no folder here refuses new files to this user";
  }

  OpenProfileResult opened = OpenProfileStore(folder + "/profile.db", false);

  EXPECT_FALSE(opened.Ok());
  const std::string expected = "profile folder is not writable: " + folder;
  EXPECT_EQ(opened.error.substr(0, expected.size()), expected) << opened.error;
}

TEST_F(ProfileStoreTest, PathThatIsNotAFileGivesAnError) {
  fs::create_directory(path_);
  OpenProfileResult opened = OpenProfileStore(path_, false);
  EXPECT_FALSE(opened.Ok());
  // The whole message is compared here, and the next check shows that the folder was left in place
  // and not moved aside like a damaged file.
  EXPECT_EQ(opened.error, "profile path is not a regular file: " + path_);
  EXPECT_TRUE(fs::is_directory(path_));

  // SQLite would take an empty name for a temporary database and lose every write.
  EXPECT_EQ(OpenProfileStore("", false).error, "profile path is empty");
}

// Writes a real profile holding enough entries to span many pages.
void WriteProfile(const std::string& path, int entries) {
  OpenProfileResult opened = OpenProfileStore(path, false);
  // A fatal assertion in a helper leaves only the helper. The calling test goes on, so it needs
  // its own check that the file is there.
  ASSERT_TRUE(opened.Ok()) << opened.error;
  for (int i = 0; i < entries; ++i) {
    // At 200 characters a value, 300 entries hold 60,000 bytes before keys and page overhead. The
    // store closes when this function returns, so callers can then alter the file.
    opened.store->SetString("vehiclenameplate" + std::to_string(i), std::string(200, 'n'));
  }
}

struct DamagedCase {
  const char* name;
  std::function<void(const std::string& path)> make;
};

const DamagedCase kDamagedCases[] = {
    {"TextFile", [](const std::string& path) { WriteBytes(path, "money=100\nlevel=3\n"); }},
    {"RandomBytes",
     [](const std::string& path) {
       // A fixed seed gives the same bytes on every run, so a failure can be repeated.
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
       WriteBytes(path, bytes);
     }},
    {"TruncatedProfile",
     [](const std::string& path) {
       WriteProfile(path, 300);
       // The first half survives with the SQLite header in it, so the opening bytes alone do not
       // give the damage away.
       fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"OtherSqliteSchema",
     [](const std::string& path) {
       // This database is intact but holds no profile; it must be kept aside like a damaged file
       // and not be written into.
       store_test::RawDb raw(path);
       raw.Exec(
           "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     }},
};

class DamagedProfileTest : public ::testing::TestWithParam<DamagedCase> {
 protected:
  store_test::TempFolder folder_;
  std::string path_ = folder_.File("profile.db");
};

TEST_P(DamagedProfileTest, IsMovedAsideAndAFreshProfileStarts) {
  GetParam().make(path_);
  // Taken before the opening, to compare with the moved file byte for byte.
  const std::string original = ReadBytes(path_);
  // An empty file opens as a new profile and is not moved aside, so a case that wrote nothing
  // would not test the move.
  ASSERT_FALSE(original.empty());

  ScopedLogCapture log;
  OpenProfileResult opened = OpenProfileStore(path_, false);

  ASSERT_TRUE(opened.Ok()) << opened.error;
  EXPECT_TRUE(opened.store->Entries().empty());
  const std::string prefix = path_ + ".damaged-";
  // substr throws when its start lies beyond the end. With an empty moved_aside_to the smaller
  // size, 0, is used, the stamp is empty and the checks below fail without an exception.
  const std::string stamp =
      opened.moved_aside_to.substr(std::min(prefix.size(), opened.moved_aside_to.size()));
  EXPECT_EQ(opened.moved_aside_to.rfind(prefix, 0), 0u) << opened.moved_aside_to;
  // all_of is true for an empty range, so emptiness has to be ruled out separately.
  EXPECT_TRUE(!stamp.empty() && std::all_of(stamp.begin(), stamp.end(), ::isdigit))
      << opened.moved_aside_to;
  EXPECT_EQ(ReadBytes(opened.moved_aside_to), original);
  ASSERT_EQ(log.Lines().size(), 1u);
  const LogLine& line = log.Lines()[0];
  EXPECT_EQ(line.level, LogLevel::Warning);
  EXPECT_EQ(line.text.rfind("profile " + path_ + " is damaged or not a profile (", 0), 0u)
      << line.text;
  EXPECT_NE(line.text.find("moved it aside to " + opened.moved_aside_to), std::string::npos);

  // The fresh profile is a real one: it keeps a value and opens again without a warning.
  opened.store->SetInt("money", 3);
  // Closes the store before the second opening, and clearing the log leaves only what that opening
  // writes.
  opened.store.reset();
  log.Clear();
  OpenProfileResult again = OpenProfileStore(path_, false);
  ASSERT_TRUE(again.Ok()) << again.error;
  EXPECT_EQ(again.store->GetInt("money"), 3);
  EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedProfileTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ProfileStoreTest, MovingAsideTakesTheCompanionsAndNeverOverwrites) {
  WriteBytes(path_, "not a database");
  // SQLite finds a write-ahead log by the database's name plus "-wal". Left behind, this one would
  // lie next to the fresh profile, so it has to move along under the matching name.
  WriteBytes(path_ + "-wal", "stale wal");
  // Names a move in this second or the next few could pick are taken already.
  const std::time_t now = std::time(nullptr);
  // If now is 1000, the names ending in 1000, 1001 and 1002 are taken, so the move has to settle
  // on another name.
  for (std::time_t t = now; t < now + 3; ++t) {
    WriteBytes(path_ + ".damaged-" + std::to_string(t), "older damaged file");
  }

  OpenProfileResult opened = OpenProfileStore(path_, false);

  ASSERT_TRUE(opened.Ok()) << opened.error;
  EXPECT_EQ(ReadBytes(opened.moved_aside_to), "not a database");
  EXPECT_EQ(ReadBytes(opened.moved_aside_to + "-wal"), "stale wal");
  for (std::time_t t = now; t < now + 3; ++t) {
    EXPECT_EQ(ReadBytes(path_ + ".damaged-" + std::to_string(t)), "older damaged file");
  }
}

TEST_F(ProfileStoreTest, UsableFilesAreNotMovedAside) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"an empty file", [&] { WriteBytes(path_, ""); }},
      {"an empty SQLite database",
       [&] {
         store_test::RawDb raw(path_);
         // Setting the version writes a database header without creating a table, which gives a
         // valid file that is not yet a profile.
         raw.Exec("PRAGMA user_version = 1");
       }},
      {"a profile sharing its file with another table",
       [&] {
         WriteProfile(path_, 1);
         store_test::RawDb raw(path_);
         raw.Exec("CREATE TABLE snapshots (id INTEGER)");
       }},
  };
  for (const Case& c : cases) {
    // Clears the previous case's files, including the companions SQLite would otherwise pair with
    // the next database. Removing a file that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    c.make();
    ScopedLogCapture log;
    OpenProfileResult opened = OpenProfileStore(path_, false);
    ASSERT_TRUE(opened.Ok()) << c.what << ": " << opened.error;
    EXPECT_TRUE(opened.moved_aside_to.empty()) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.what;
  }
  // The last profile kept both its entry and the other table.
  store_test::RawDb raw(path_);
  // Relies on the last case being the one with the extra table, so the order of the cases matters.
  // The 0 below means that the table exists and is empty; had it been dropped, the query would
  // fail.
  EXPECT_EQ(raw.QueryText("SELECT count(*) FROM preferences"), "1");
  EXPECT_EQ(raw.QueryText("SELECT count(*) FROM snapshots"), "0");
}

}  // namespace
}  // namespace engine
