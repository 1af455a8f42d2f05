// Text by key in the current language, from one JSON table per language
// (<folder>/<Language>.json, an object of key to text). English is the default: a key
// missing in the current language falls back to English, then to the key itself.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
 public:
  static constexpr const char* kDefaultLanguage = "English";

  // Loads every table in the folder. A table that cannot be read is skipped with an
  // error naming the file; returns the number of tables loaded.
  int LoadFolder(const std::string& folder);
  // Parses one table; false (and an error naming `source`) when it is not a JSON object
  // of strings.
  bool LoadTable(const std::string& language, std::string_view json_text,
                 const std::string& source);
  void SetTable(const std::string& language, std::map<std::string, std::string> table);

  const std::string& Language() const { return language_; }
  // Any name is accepted; a language without a table reads as English.
  void SetLanguage(std::string language) { language_ = std::move(language); }
  std::vector<std::string> Languages() const;
  bool HasKey(std::string_view key) const;

  std::string Get(std::string_view key) const;

 private:
  std::string language_ = kDefaultLanguage;
  std::map<std::string, std::map<std::string, std::string, std::less<>>> tables_;
};

}  // namespace engine
