// The shipped language tables: each loads, carries every English key with its own text
// and the English placeholders, and is written sorted in the two-space format, so that
// a button never falls back to English or to its bare key in another language.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "content/data_paths.h"
#include "platform/localization.h"

namespace {

using nlohmann::json;

std::string TablePath(const std::string& language) {
  return content::DataDir() + "/lang/" + language + ".json";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The table as key to text; empty when the file is not a JSON object of texts (the
// loading test names that fault).
std::map<std::string, std::string> ReadTable(const std::string& language) {
  std::map<std::string, std::string> table;
  const json doc = json::parse(ReadText(TablePath(language)), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return table;
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.value().is_string()) table[it.key()] = it.value().get<std::string>();
  return table;
}

const std::map<std::string, std::string>& English() {
  static const auto table = ReadTable("English");
  return table;
}

// The value slots a text is formatted with ({0}, %s, %d, %.1f ...), sorted: a
// translation may move a numbered slot to where its grammar wants it.
std::vector<std::string> Placeholders(const std::string& text) {
  static const std::regex slot(R"(\{[0-9]+\}|%[0-9]*\$?[-+0#]*[0-9]*(\.[0-9]+)?[sdiufxXc])");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slot); it != std::sregex_iterator();
       ++it)
    out.push_back(it->str());
  std::sort(out.begin(), out.end());
  return out;
}

// A copied text is allowed when it is a name or unit ("XP", "OK", "<"); a copy counts
// against the table only when it reads as a word of English.
bool CountsAsEnglishWords(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

int WordCount(const std::string& text) {
  std::istringstream words(text);
  int n = 0;
  for (std::string w; words >> w;) ++n;
  return n;
}

TEST(ShippedLanguageTables, EveryTableLoads) {
  engine::Localization texts;
  EXPECT_EQ(texts.LoadFolder(content::DataDir() + "/lang"), 6);
  for (const std::string language :
       {"English", "Italian", "French", "German", "Spanish", "Brazilian"}) {
    engine::Localization one;
    EXPECT_TRUE(one.LoadTable(language, ReadText(TablePath(language)), TablePath(language)))
        << language;
  }
  ASSERT_FALSE(English().empty());
}

class ShippedTable : public ::testing::TestWithParam<std::string> {
 protected:
  std::map<std::string, std::string> table = ReadTable(GetParam());
};

TEST_P(ShippedTable, HasEveryEnglishKeyAndNoOther) {
  ASSERT_FALSE(table.empty()) << TablePath(GetParam()) << " does not read as a table";
  for (const auto& [key, english] : English()) {
    auto it = table.find(key);
    if (it == table.end()) {
      ADD_FAILURE() << GetParam() << " lacks '" << key << "' (English: " << english << ")";
      continue;
    }
    EXPECT_FALSE(it->second.empty()) << GetParam() << " has an empty text for '" << key << "'";
  }
  // A key that English lacks is a misspelt one: the game never asks for it.
  for (const auto& [key, text] : table)
    EXPECT_TRUE(English().count(key)) << GetParam() << " has '" << key << "', unknown in English";
}

TEST_P(ShippedTable, KeepsThePlaceholdersOfTheEnglishText) {
  for (const auto& [key, text] : table) {
    auto english = English().find(key);
    if (english == English().end()) continue;
    EXPECT_EQ(Placeholders(text), Placeholders(english->second))
        << GetParam() << " '" << key << "': " << text;
  }
}

TEST_P(ShippedTable, TranslatesRatherThanCopiesTheEnglish) {
  std::vector<std::string> copies;
  for (const auto& [key, text] : table) {
    auto english = English().find(key);
    if (english == English().end() || text != english->second) continue;
    if (!CountsAsEnglishWords(text)) continue;
    copies.push_back(key);
    // Names and shared words are single words or two; a copied sentence is untranslated.
    EXPECT_LT(WordCount(text), 3) << GetParam() << " copies the English of '" << key
                                  << "': " << text;
  }
  // Brand names, the languages' own names and a few shared words ("Garage", "Chat").
  EXPECT_LE(copies.size() * 10, English().size())
      << GetParam() << " copies " << copies.size() << " of " << English().size()
      << " English texts verbatim";
}

TEST_P(ShippedTable, IsWrittenSortedWithTwoSpaceIndent) {
  // Re-writing the parsed table reproduces the file byte for byte: keys sorted, one
  // per line, no key given twice (a second one silently replaces the first).
  const std::string text = ReadText(TablePath(GetParam()));
  const json doc = json::parse(text, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << TablePath(GetParam());
  const std::string expected = doc.dump(2) + "\n";
  if (expected == text) return;
  std::istringstream want(expected), have(text);
  std::string want_line, have_line;
  for (int line = 1;; ++line) {
    const bool more_want = static_cast<bool>(std::getline(want, want_line));
    const bool more_have = static_cast<bool>(std::getline(have, have_line));
    if (want_line != have_line || more_want != more_have) {
      ADD_FAILURE() << TablePath(GetParam()) << " line " << line << " reads '" << have_line
                    << "' where the sorted table has '" << want_line << "'";
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Translations, ShippedTable,
                         ::testing::Values("Italian", "French", "German", "Spanish", "Brazilian"),
                         [](const auto& info) { return info.param; });

TEST(ShippedLanguageTables, EnglishIsWrittenSortedWithTwoSpaceIndent) {
  const std::string text = ReadText(TablePath("English"));
  EXPECT_EQ(json::parse(text).dump(2) + "\n", text);
}

TEST(Placeholders, FindsEverySlotAFormatterFills) {
  struct Case {
    const char* text;
    std::vector<std::string> slots;
  };
  const Case cases[] = {
      {"Lesson {0} of {1}", {"{0}", "{1}"}}, {"%s earned %d coins", {"%d", "%s"}},
      {"Speed %.1f %s", {"%.1f", "%s"}},     {"%1$s and %2$s", {"%1$s", "%2$s"}},
      {"100% clean, {x} is not a slot", {}}, {"No slots here", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Placeholders(c.text), c.slots) << c.text;
  // A translation that drops, swaps in or doubles a slot no longer fills the same values.
  EXPECT_NE(Placeholders("Lezione {0}"), Placeholders("Lesson {0} of {1}"));
  EXPECT_NE(Placeholders("%d monete"), Placeholders("%s coins"));
  EXPECT_EQ(Placeholders("{1} di {0}"), Placeholders("{0} of {1}"));
}

}  // namespace
