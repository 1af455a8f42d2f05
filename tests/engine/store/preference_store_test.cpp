// Behaviour every preference store shares, run against the in-memory store and the SQLite
// store alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "store_test_util.h"

namespace engine {
namespace {

// Runs one set of tests against two implementations of PreferenceStore. Each StoreKind pairs a
// name with a factory; the fixture calls the factory with a path in its own temporary folder, and
// the tests then use the store only through the base interface. The last statement of the tests
// creates a copy of every test for each entry in kKinds, so a further store joins by adding an
// entry there.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PreferenceStore>(const std::string& path)> make;
};

const StoreKind kKinds[] = {
    {"Memory", [](const std::string&) { return std::make_unique<MemoryPreferenceStore>(); }},
    {"Sqlite",
     [](const std::string& path) -> std::unique_ptr<PreferenceStore> {
       // The open status is dropped here; a store that comes back null is caught by the assertion
       // in SetUp.
       return SqlitePreferenceStore::Open(path).store;
     }},
};

class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    store_ = GetParam().make(folder_.File("profile.db"));
    ASSERT_NE(store_, nullptr);
  }

  // Declared before store_ so that it is destroyed after it: the store is gone before its folder
  // object is.
  store_test::TempFolder folder_;
  std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreTest, EachTypeReadsBackThroughItsGetter) {
  store_->SetInt("money", -250);
  store_->SetFloat("gamevolume", 0.35f);
  store_->SetString("licenseplatetxt", "QR 123");

  EXPECT_EQ(store_->GetInt("money", 7), -250);
  // Exact comparison is intended, as a float has to come back unchanged.
  EXPECT_EQ(store_->GetFloat("gamevolume", 7.0f), 0.35f);
  EXPECT_EQ(store_->GetString("licenseplatetxt", "x"), "QR 123");
  EXPECT_EQ(store_->Get("money"), PrefValue{std::int32_t{-250}});
  EXPECT_TRUE(store_->HasKey("gamevolume"));
  EXPECT_FALSE(store_->HasKey("speed"));
  EXPECT_EQ(store_->Get("speed"), std::nullopt);
}

TEST_P(PreferenceStoreTest, GetterOfAnotherTypeReturnsTheFallback) {
  store_->SetInt("i", 3);
  store_->SetFloat("f", 2.5f);
  store_->SetString("s", "text");

  // Getters do not convert: the stored 2.5 is not rounded to an int, and the fallback 42 matches
  // no stored value, so it can only come from the argument.
  for (const char* key : {"f", "s", "missing"}) EXPECT_EQ(store_->GetInt(key, 42), 42) << key;
  for (const char* key : {"i", "s", "missing"}) EXPECT_EQ(store_->GetFloat(key, 4.5f), 4.5f) << key;
  for (const char* key : {"i", "f", "missing"}) {
    EXPECT_EQ(store_->GetString(key, "fallback"), "fallback") << key;
  }
}

TEST_P(PreferenceStoreTest, OverwriteReplacesValueAndType) {
  store_->SetInt("mpmap", 5);
  store_->SetString("mpmap", "5");

  EXPECT_EQ(store_->GetString("mpmap"), "5");
  // The text "5" is not parsed into a number, and the earlier int 5 must not shine through.
  EXPECT_EQ(store_->GetInt("mpmap", -1), -1);
  ASSERT_EQ(store_->Entries().size(), 1u);
  EXPECT_EQ(TypeOf(store_->Entries()[0].value), PrefType::String);
}

TEST_P(PreferenceStoreTest, DeleteKeyRemovesOnlyThatKey) {
  store_->SetInt("loggedToGameServices", 1);
  store_->SetInt("money", 10);

  store_->DeleteKey("loggedToGameServices");
  // Deleting a key that was never stored has to be harmless and leave the other entries alone.
  store_->DeleteKey("never-stored");

  EXPECT_FALSE(store_->HasKey("loggedToGameServices"));
  EXPECT_EQ(store_->GetInt("loggedToGameServices", -1), -1);
  EXPECT_EQ(store_->GetInt("money"), 10);
  ASSERT_EQ(store_->Entries().size(), 1u);

  // A deleted key can be stored again; the deletion leaves no lasting mark.
  store_->SetInt("loggedToGameServices", 1);
  EXPECT_TRUE(store_->HasKey("loggedToGameServices"));
}

TEST_P(PreferenceStoreTest, EntriesAreOrderedByKeyBytes) {
  // Capitals before lower case, digits compared as text, bytes above ASCII last.
  const std::vector<std::string> inserted = {
      "money", "ChallengeType",      "levelinfo12", "\xc3\xa9t\xc3\xa9",
      "",      "AchievementList_p1", "levelinfo2",  "a"};
  for (std::size_t i = 0; i < inserted.size(); ++i) {
    // The value is the key's position in the inserted list, so an entry paired with the wrong
    // value shows up in the comparison with Get below.
    store_->SetInt(inserted[i], static_cast<std::int32_t>(i));
  }

  // "levelinfo12" precedes "levelinfo2" because '1' is less than '2'. The accented key comes last
  // only if bytes compare as unsigned, since 0xc3 is negative as a signed char. The empty key is
  // valid and sorts first.
  const std::vector<std::string> expected = {"",      "AchievementList_p1", "ChallengeType",
                                             "a",     "levelinfo12",        "levelinfo2",
                                             "money", "\xc3\xa9t\xc3\xa9"};
  std::vector<std::string> keys;
  for (const PrefEntry& e : store_->Entries()) {
    keys.push_back(e.key);
    EXPECT_EQ(e.value, store_->Get(e.key)) << e.key;
  }
  EXPECT_EQ(keys, expected);
}

// The kind's name ends the test's name, so it must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllStores, PreferenceStoreTest, ::testing::ValuesIn(kKinds),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine
