/*
 * Pins down how a preference store is shown, looked up and edited as text through the static
 * functions of ProfileFacts. Listing merges the defaults of known facts with whatever the store
 * holds, and resolving splits a key into a fact and an optional index suffix. Reading and writing
 * by text take the same keys and report unknown ones as errors. The store is handed to the
 * listing, reading and writing calls, so these tests need no global binding. Many of them are
 * tables of cases, with the key traced or streamed so that a failing row can be told apart.
 */
#include "game/profile/profile_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "test_store.h"

namespace {

using engine::PrefValue;

// The pointer leads into the caller's vector, so it holds only while that vector is alive and
// unchanged. A key without a row gives null, which callers assert against before they read through
// it.
const FactRow* FindRow(const std::vector<FactRow>& rows, std::string_view key) {
  const auto it =
      std::find_if(rows.begin(), rows.end(), [&](const FactRow& r) { return r.key == key; });
  return it == rows.end() ? nullptr : &*it;
}

// The indexed families are probed at the ends of their listed range: vehiclepaint0 and
// vehiclepaint105 have rows in an empty store, while vehiclepaint106 has none. A suffix such as
// the 00 of levelinfo00 is two indexes written without a separator.
TEST(ProfileFactsShowTest, FreshProfileListsEveryDefault) {
  const TestStore store;
  const std::vector<FactRow> rows = ProfileFacts::ShowAllFacts(store);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"money", "0"},
      {"level", "1"},
      {"gametime", "12.0"},
      {"sensitivity", "1.0"},
      {"gamevolume", "1.0"},
      {"interiorzoom", "0.0"},
      {"gameplayresolution", "2"},
      {"espon", "1"},
      {"licenseplatetxt", "PLAYER"},
      {"lang", ""},
      {"mpusername", "Player"},
      {"mpmap", "0"},
      {"loggedToGameServices", "0"},
      {"vehicle_pos_y", "0.0"},
      {"vehiclepaint0", "-1"},
      {"vehiclepaint105", "-1"},
      {"vehiclepurchasedtime12", "0"},
      {"oilpercent7", "1.0"},
      {"vehiclenameplate3", ""},
      {"levelinfo00", "0"},
      {"levelstars194", "0"},
      {"levelinfoforchallenges1399", "0"},
  };
  for (const auto& [key, value] : expected) {
    const FactRow* row = FindRow(rows, key);
    ASSERT_NE(row, nullptr) << key;
    EXPECT_EQ(row->value, value) << key;
    EXPECT_FALSE(row->stored) << key;
    EXPECT_TRUE(row->note.empty()) << key;
  }
  // Dereferencing without a check is fine here, because the loop above has already asserted that a
  // row exists for both keys.
  EXPECT_EQ(FindRow(rows, "gametime")->type, "float");
  EXPECT_EQ(FindRow(rows, "loggedToGameServices")->type, "presence");
  // Families outside the ranges the game uses, and those without a fixed range, appear
  // only where stored.
  for (const char* key : {"vehiclepaint106", "levelinfo05", "levelinfo200", "collctedcoin0",
                          "fuel_left_0", "hireddriver0", "AchievementList_"}) {
    // A missing row is the expected answer, not a row with an empty value. Listing families
    // without a fixed range by default would have no natural end.
    EXPECT_EQ(FindRow(rows, key), nullptr) << key;
  }
}

TEST(ProfileFactsShowTest, RowsAreOrderedByKeyWithoutRepeats) {
  TestStore store;
  store.SetInt("money", 5);
  // An unknown key that sorts ahead of the known lower-case ones shows that stored keys are merged
  // into the order and not appended after the defaults.
  store.SetInt("aaa_unknown", 1);
  const std::vector<FactRow> rows = ProfileFacts::ShowAllFacts(store);
  ASSERT_FALSE(rows.empty());
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // The strict comparison covers both halves of the rule: equal neighbours would fail it too, as
    // would happen if the stored money were listed beside its own default row.
    EXPECT_LT(rows[i - 1].key, rows[i].key);
  }
}

TEST(ProfileFactsShowTest, StoredValuesAndUnknownKeysAreShown) {
  TestStore store;
  store.SetInt("money", 250);
  store.SetFloat("gametime", 6.5f);
  store.SetInt("collctedcoin7", 1);
  store.SetFloat("fuel_left_3", 0.5f);
  // Index 200 lies outside the range listed by default, yet the stored key still resolves to its
  // family and gets that family's type, without being treated as unknown.
  store.SetInt("vehiclepaint200", 4);
  store.SetInt("loggedToGameServices", 1);
  store.SetString("AchievementList_p1", "[\"a\"]");
  store.SetInt("mystery", 3);
  // The fact is an int, so this text can't be used as its value. The checks at the end expect the
  // default 1 in the row and the stored text in the note.
  store.SetString("level", "high");
  const std::vector<FactRow> rows = ProfileFacts::ShowAllFacts(store);

  struct Expected {
    std::string key;
    std::string value;
    std::string type;
  };
  for (const Expected& e : std::vector<Expected>{
           {"money", "250", "int"},
           {"gametime", "6.5", "float"},
           {"collctedcoin7", "1", "int"},
           {"fuel_left_3", "0.5", "float"},
           {"vehiclepaint200", "4", "int"},
           {"loggedToGameServices", "1", "presence"},
           {"AchievementList_p1", "[\"a\"]", "achievement-list"},
       }) {
    const FactRow* row = FindRow(rows, e.key);
    ASSERT_NE(row, nullptr) << e.key;
    EXPECT_EQ(row->value, e.value) << e.key;
    EXPECT_EQ(row->type, e.type) << e.key;
    EXPECT_TRUE(row->stored) << e.key;
  }

  // With no fact to name a type, the row takes it from the stored value, and the note sets it
  // apart from a known key.
  const FactRow* unknown = FindRow(rows, "mystery");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->value, "3");
  EXPECT_EQ(unknown->type, "int");
  EXPECT_EQ(unknown->note, "unknown key");

  // The game reads the default of a value stored with the wrong type; say so.
  const FactRow* mistyped = FindRow(rows, "level");
  ASSERT_NE(mistyped, nullptr);
  EXPECT_EQ(mistyped->value, "1");
  EXPECT_NE(mistyped->note.find("string \"high\""), std::string::npos) << mistyped->note;
}

// Shortest form means the fewest digits that read back as the same float, so 0.1f gives 0.1 and
// not 0.100000001. Integral values get a .0 so that they still look like floats. The largest
// finite float comes out with an exponent and needs no such ending.
TEST(ProfileFactsFormatTest, FloatsInShortestRoundTripFormWithPointZeroWhenIntegral) {
  const std::vector<std::pair<float, std::string>> cases = {
      {1.0f, "1.0"},
      {12.0f, "12.0"},
      {0.5f, "0.5"},
      {0.0f, "0.0"},
      {-1.0f, "-1.0"},
      {0.1f, "0.1"},
      {1234567.0f, "1234567.0"},
      {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ProfileFacts::FormatFloat(value), text);
}

// For a plain key the suffix is empty. For a family, base and suffix joined give back the whole
// key, as in levelinfo plus 32.
struct ResolveCase {
  std::string key;
  std::optional<std::string> base;  // nullopt: belongs to no fact
  std::string suffix;
};

// A family's suffix must be an index in the one form that printing an int gives. That rules out
// 05, +5 and 12a, as well as 99999999999, which is above the 32-bit limit of 2147483647, but
// allows -3. AchievementList_ is looser and takes a player id such as g12-ab. A plain key takes no
// suffix at all, so vehicle12 and money2 match nothing.
TEST(ProfileFactsResolveTest, KeyBelongsToTheFactWhoseKeyOrFamilyItMatches) {
  const std::vector<ResolveCase> cases = {
      {"money", "money", ""},
      {"ChallengeType", "ChallengeType", ""},
      {"vehicle", "vehicle", ""},
      {"loggedToGameServices", "loggedToGameServices", ""},
      // The longer base wins where a shorter one is also a prefix.
      {"vehiclepurchasedtime12", "vehiclepurchasedtime", "12"},
      {"vehiclepurchased12", "vehiclepurchased", "12"},
      {"levelinfoforchallenges32", "levelinfoforchallenges", "32"},
      {"levelinfo32", "levelinfo", "32"},
      {"levelstars1399", "levelstars", "1399"},
      {"collctedcoin7", "collctedcoin", "7"},
      {"hireddriver-3", "hireddriver", "-3"},
      {"levelinfo-1-1", "levelinfo", "-1-1"},
      {"fuel_left_5", "fuel_left_", "5"},
      {"vehicle_damage5", "vehicle_damage", "5"},
      {"AchievementList_g12-ab", "AchievementList_", "g12-ab"},
      // Not keys the game ever writes.
      {"Money", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"collectedcoin7", std::nullopt, ""},
      {"vehiclepaint", std::nullopt, ""},
      {"vehiclepaint12a", std::nullopt, ""},
      {"vehiclepaint05", std::nullopt, ""},
      {"vehiclepaint+5", std::nullopt, ""},
      {"vehiclepaint99999999999", std::nullopt, ""},
      {"levelinfo3", std::nullopt, ""},  // two indexes need at least two digits
      {"vehicle12", std::nullopt, ""},
      {"money2", std::nullopt, ""},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.key);
    const auto resolved = ProfileFacts::ResolveFact(c.key);
    if (!c.base) {
      // The streamed text is evaluated only when the expectation fails, which is when resolved has
      // a value, so the dereference never touches an empty optional.
      EXPECT_FALSE(resolved.has_value()) << "resolved to " << resolved->fact.key;
      continue;
    }
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->fact.key, *c.base);
    EXPECT_EQ(resolved->suffix, c.suffix);
  }
  // The type belongs to the family, so any accepted suffix gives the same one.
  EXPECT_EQ(ProfileFacts::ResolveFact("fuel_left_5")->fact.type, FactType::Float);
  EXPECT_EQ(ProfileFacts::ResolveFact("AchievementList_x")->fact.type, FactType::AchievementList);
}

// GoogleTest builds a new fixture object for each test, so each starts with an empty store and
// nothing written by one is seen by another.
class ProfileFactsEditTest : public ::testing::Test {
 protected:
  TestStore store_;
};

TEST_F(ProfileFactsEditTest, GetShowsStoredValueOrDefault) {
  EXPECT_EQ(ProfileFacts::GetFactText(store_, "gametime").text, "12.0");
  // A missing list reads as an empty JSON array, which is the counterpart of deleting the key when
  // an empty list is set.
  EXPECT_EQ(ProfileFacts::GetFactText(store_, "AchievementList_p").text, "[]");
  store_.SetInt("vehiclepaint12", 3);
  const FactResult r = ProfileFacts::GetFactText(store_, "vehiclepaint12");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.text, "3");

  store_.SetString("money", "lots");
  // A value of the wrong type is not an error: the caller gets the default, with a note quoting
  // what is stored. Only a key that resolves to no fact fails.
  const FactResult mistyped = ProfileFacts::GetFactText(store_, "money");
  EXPECT_EQ(mistyped.text, "0");
  EXPECT_NE(mistyped.note.find("\"lots\""), std::string::npos) << mistyped.note;

  const FactResult unknown = ProfileFacts::GetFactText(store_, "nope");
  EXPECT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error, "unknown key: nope");
}

// The stored value is typed, so a case checks the kind written as well as the number: 7 for
// gametime must arrive as the float 7.0f, not as an int.
struct SetCase {
  std::string key;
  std::string text;
  PrefValue stored;
  std::string shown;
};

// The shown text is rebuilt from the parsed value and may differ from the input. The gametime text
// 7 comes back as 7.0, and the spaced JSON array comes back, and is stored, in compact form. The
// lowest int, -2147483648, is still in range.
TEST_F(ProfileFactsEditTest, SetWritesTheParsedValueUnderTheGivenKey) {
  const std::vector<SetCase> cases = {
      {"money", "42", 42, "42"},
      {"money", "-2147483648", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {"gametime", "6.5", 6.5f, "6.5"},
      {"gametime", "7", 7.0f, "7.0"},
      {"licenseplatetxt", "ABC 12", std::string("ABC 12"), "ABC 12"},
      {"lang", "", std::string(""), ""},
      {"vehiclepaint12", "3", 3, "3"},
      {"levelinfoforchallenges1399", "2", 2, "2"},
      {"fuel_left_2", "0.25", 0.25f, "0.25"},
      {"AchievementList_p", "[ \"a\", \"b\" ]", std::string(R"(["a","b"])"), R"(["a","b"])"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.text);
    const FactResult r = ProfileFacts::SetFactFromText(store_, c.key, c.text);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.text, c.shown);
    EXPECT_EQ(store_.Get(c.key), c.stored);
  }
}

// What counts for this fact is whether the key exists, so turning it off removes the key and
// doesn't store a 0.
TEST_F(ProfileFactsEditTest, PresenceWritesOneOrDeletes) {
  for (const char* on : {"1", "true"}) {
    ASSERT_TRUE(ProfileFacts::SetFactFromText(store_, "loggedToGameServices", on).ok());
    EXPECT_EQ(store_.Get("loggedToGameServices"), PrefValue{1}) << on;
    for (const char* off : {"0", "false"}) {
      // The key is put back before each off word, since the word before it deleted the key and the
      // check would then pass without any work done.
      store_.SetInt("loggedToGameServices", 1);
      ASSERT_TRUE(ProfileFacts::SetFactFromText(store_, "loggedToGameServices", off).ok());
      EXPECT_FALSE(store_.HasKey("loggedToGameServices")) << off;
    }
  }
}

TEST_F(ProfileFactsEditTest, EmptyAchievementListDeletesTheKey) {
  store_.SetString("AchievementList_p", "[\"a\"]");
  ASSERT_TRUE(ProfileFacts::SetFactFromText(store_, "AchievementList_p", "[]").ok());
  EXPECT_FALSE(store_.HasKey("AchievementList_p"));
}

// Only a part of the message is compared, so a case can pin the wording that matters to it, such
// as the range remark, and leave out the rest.
struct BadSetCase {
  std::string key;
  std::string text;
  std::string error_part;
};

// The store starts with a valid value for four kinds of fact, so a refused text that overwrote,
// reset or deleted one would show. 2147483648 is one above the highest int. 1e999 is a well-formed
// number but too large for a float, so it gets the range remark.
TEST_F(ProfileFactsEditTest, BadValueIsRefusedAndNothingIsWritten) {
  store_.SetInt("money", 7);
  store_.SetFloat("gametime", 3.5f);
  store_.SetInt("loggedToGameServices", 1);
  store_.SetString("AchievementList_p", "[\"x\"]");
  const std::vector<engine::PrefEntry> before = store_.Entries();

  const std::vector<BadSetCase> cases = {
      {"money", "abc", "money: expected an int (32-bit), got \"abc\""},
      {"money", "1.5", "money: expected an int (32-bit), got \"1.5\""},
      {"money", "2147483648", "got \"2147483648\" (out of range)"},
      {"money", "", "money: expected an int"},
      {"money", " 5", "money: expected an int"},
      {"money", "+5", "money: expected an int"},
      {"vehiclepaint12", "red", "vehiclepaint12: expected an int"},
      {"gametime", "noon", "gametime: expected a finite float, got \"noon\""},
      {"gametime", "nan", "gametime: expected a finite float"},
      {"gametime", "inf", "gametime: expected a finite float"},
      {"gametime", "1e999", "(out of range)"},
      {"loggedToGameServices", "yes", "expected 1, true, 0 or false, got \"yes\""},
      {"AchievementList_p", "[1]", "AchievementList_p: expected a JSON array of strings"},
      {"AchievementList_p", "null", "AchievementList_p: expected a JSON array of strings"},
      {"AchievementList_p", "nope", "AchievementList_p: expected a JSON array of strings"},
      {"nokey", "1", "unknown key: nokey"},
  };
  for (const BadSetCase& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.text);
    const FactResult r = ProfileFacts::SetFactFromText(store_, c.key, c.text);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
    const std::vector<engine::PrefEntry> after = store_.Entries();
    // Being fatal, this check keeps the index loop inside both vectors. It also catches a refused
    // write that adds a key, as vehiclepaint12 and nokey are not stored beforehand.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].key, before[i].key);
      EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
    }
  }
}

}  // namespace
